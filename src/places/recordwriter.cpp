#include "places/recordwriter.h"

#include "places/codepage.h"
#include "places/recordreader.h"

#include <QFileInfo>

#include <cstring>

namespace places {

namespace {

constexpr qsizetype writeBufferLimit = 64 * 1024;

void appendRecord(QByteArray &out, const PlaceRecord &record)
{
    // Sized once for the longest line the record can give, then cut back.
    qsizetype longest = PlaceRecord::fieldCount - 1 + 2;
    for (int i = 0; i < PlaceRecord::fieldCount; ++i)
        longest += record.field(i).text().size() + 2;
    const qsizetype old = out.size();
    out.resize(old + longest);
    char *p = out.data() + old;
    for (int i = 0; i < PlaceRecord::fieldCount; ++i) {
        if (i > 0)
            *p++ = ',';
        const Field &f = record.field(i);
        if (!f.hasValue())
            continue;
        // Nothing is escaped: a text with a double quote in it can only have
        // come from an unquoted item, and reads back only unquoted. Written
        // quoted at first; the rare text with a quote loses the opening one.
        char *const start = p;
        *p++ = '"';
        bool quoteInside = false;
        for (const QChar ch : f.text()) {
            const char16_t u = ch.unicode();
            quoteInside |= u == u'"';
            *p++ = static_cast<char>(u < 0x80 ? u : cp1250::fromUnicode(ch));
        }
        if (quoteInside) {
            std::memmove(start, start + 1, size_t(p - start - 1));
            --p;
        } else {
            *p++ = '"';
        }
    }
    *p++ = '\r';
    *p++ = '\n';
    out.resize(p - out.constData());
}

// The same line from the bytes a record was read from. Every byte decodes to
// one character that encodes back to the same byte, so the bytes are the
// encoded text as they stand.
void appendRecord(QByteArray &out, const RecordBytes &record)
{
    qsizetype longest = PlaceRecord::fieldCount - 1 + 2;
    for (int i = 0; i < PlaceRecord::fieldCount; ++i)
        longest += record.bytes(i).size() + 2;
    const qsizetype old = out.size();
    out.resize(old + longest);
    char *p = out.data() + old;
    for (int i = 0; i < PlaceRecord::fieldCount; ++i) {
        if (i > 0)
            *p++ = ',';
        if (!record.hasValue(i))
            continue;
        const QByteArrayView text = record.bytes(i);
        // As above: a text with a double quote in it goes unquoted.
        const bool quoted = !record.quoteInside(i);
        if (quoted)
            *p++ = '"';
        std::memcpy(p, text.data(), size_t(text.size()));
        p += text.size();
        if (quoted)
            *p++ = '"';
    }
    *p++ = '\r';
    *p++ = '\n';
    out.resize(p - out.constData());
}

} // namespace

RecordWriter::RecordWriter(QFile *file, QString fileName)
    : m_file(file), m_fileName(fileName.isEmpty() ? file->fileName() : std::move(fileName))
{
    m_buffer.reserve(writeBufferLimit + 1024);
}

RecordWriter::~RecordWriter() = default;

QByteArray RecordWriter::encodeRecord(const PlaceRecord &record)
{
    QByteArray out;
    appendRecord(out, record);
    return out;
}

QByteArray RecordWriter::encodeRecord(const RecordBytes &bytes)
{
    QByteArray out;
    appendRecord(out, bytes);
    return out;
}

bool RecordWriter::writePlaceRecord(const PlaceRecord &record)
{
    if (m_failure)
        return false;
    const qsizetype start = m_buffer.size();
    appendRecord(m_buffer, record);
    if (m_observer)
        m_observer(QByteArrayView(m_buffer).sliced(start));
    return flushWhenFull();
}

bool RecordWriter::writePlaceRecord(const RecordBytes &bytes)
{
    if (m_failure)
        return false;
    const qsizetype start = m_buffer.size();
    appendRecord(m_buffer, bytes);
    if (m_observer)
        m_observer(QByteArrayView(m_buffer).sliced(start));
    return flushWhenFull();
}

bool RecordWriter::flushWhenFull()
{
    return m_buffer.size() < writeBufferLimit || flushBuffer();
}

bool RecordWriter::finish()
{
    if (m_failure)
        return false;
    return flushBuffer();
}

bool RecordWriter::flushBuffer()
{
    if (m_buffer.isEmpty())
        return true;
    const qint64 wanted = m_buffer.size();
    qint64 written = m_file->write(m_buffer.constData(), wanted);
    // QFile reports a write that the system took in part and then refused
    // (a full disk, a file size limit) as a short count with no error. The
    // rest is offered once more, so that a real failure comes with the
    // system's own reason.
    if (written >= 0 && written < wanted) {
        const qint64 more = m_file->write(m_buffer.constData() + written, wanted - written);
        if (more > 0)
            written += more;
    }
    // A short count is a failure even when the file reports no error.
    if (written == wanted && m_file->flush()) {
        m_committed += wanted;
        m_buffer.resize(0);
        return true;
    }
    m_failure = {FileFailure::File::None, FileFailure::Fault::WriteFailed, m_fileName, 0, m_file->errorString()};
    m_buffer.clear();
    cutBack();
    return false;
}

void RecordWriter::cutBack()
{
    if (m_file->resize(m_committed))
        return;
    // Remove only what is ours to remove: a plain file, or a link (which
    // goes, not what it points to); never a device that we were handed.
    const QFileInfo info(m_fileName);
    if (!info.isSymLink() && !info.isFile())
        return;
    // A QFile opened on a handle has no name of its own to remove.
    if (m_file->fileName().isEmpty())
        QFile::remove(m_fileName);
    else
        m_file->remove();
}

} // namespace places

#include "recordfile.h"

#include "codepage.h"
#include "codepage_p.h"

#include <QFileInfo>
#include <QIODevice>

#include <cerrno>
#include <cstring>

#if defined(Q_OS_WIN)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#elif defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace places {

namespace {

constexpr qint64 readBlockSize = 64 * 1024;
constexpr qsizetype writeBufferLimit = 64 * 1024;

using Kind = FileFailure::Kind;

// Makes text the characters of n bytes, sized once.
void decodeRun(QString &text, const unsigned char *bytes, qsizetype n)
{
    if (text.size() != n) // fields of one width need no call
        text.resize(n);
    auto *d = reinterpret_cast<char16_t *>(text.data());
    const char16_t *table = cp1250::decodeTable();
    if (n < 8) {
        for (qsizetype i = 0; i < n; ++i)
            d[i] = table[bytes[i]];
        return;
    }
    // Eight bytes at a time, the last eight overlapping the ones before (the
    // same bytes give the same characters); plain ASCII needs no table.
    constexpr quint64 high = 0x8080808080808080ull;
    const auto eight = [&](qsizetype at) {
        quint64 w;
        std::memcpy(&w, bytes + at, 8);
        if (w & high) {
            for (int k = 0; k < 8; ++k)
                d[at + k] = table[bytes[at + k]];
        } else {
            for (int k = 0; k < 8; ++k)
                d[at + k] = bytes[at + k];
        }
    };
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8)
        eight(i);
    if (i < n)
        eight(n - 8);
}

// True when a byte that may be a line end is among the n, so that the reader
// counts lines in a quoted text only then. Eight bytes at a time.
bool mayHoldLineEnd(const unsigned char *bytes, qsizetype n)
{
    if (n < 8) {
        unsigned char lowest = 0xFF;
        for (qsizetype i = 0; i < n; ++i)
            lowest = bytes[i] < lowest ? bytes[i] : lowest;
        return lowest <= '\r';
    }
    constexpr quint64 ones = 0x0101010101010101ull;
    constexpr quint64 high = 0x8080808080808080ull;
    quint64 below = 0;
    const auto eight = [&](qsizetype at) {
        quint64 w;
        std::memcpy(&w, bytes + at, 8);
        below |= (w - ones * 0x0E) & ~w & high; // nonzero if some byte is below 0x0E
    };
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8)
        eight(i);
    if (i < n)
        eight(n - 8);
    return below != 0;
}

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

// The reader reports the place list's kinds; the scratch file has its own.
FileFailure asResultFailure(FileFailure f, const QString &path)
{
    switch (f.kind) {
    case Kind::PlaceListTruncated: f.kind = Kind::ResultTooShort; break;
    case Kind::PlaceListUnreadable: f.kind = Kind::ResultUnreadable; break;
    default: break;
    }
    f.fileName = path;
    return f;
}

} // namespace

// Position of the first double quote in the n bytes at p, or -1. Sets
// lineEnd when a byte that may be a line end stands before it. Eight bytes at
// a time: in each word the lowest byte that a test finds is exact (the tests
// can only err above a true find), which is all that is looked at.
inline qsizetype findQuote(const unsigned char *p, qsizetype n, bool &lineEnd)
{
    constexpr quint64 ones = 0x0101010101010101ull;
    constexpr quint64 high = 0x8080808080808080ull;
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 w;
        std::memcpy(&w, p + i, 8);
        const quint64 x = w ^ (ones * '"');
        const quint64 quote = (x - ones) & ~x & high;   // bytes equal to '"'
        const quint64 below = (w - ones * 0x0E) & ~w & high; // bytes below 0x0E
        if (quote != 0) {
            if ((below & ((quote & (~quote + 1)) - 1)) != 0)
                lineEnd = true;
            return i + qCountTrailingZeroBits(quote) / 8;
        }
        if (below != 0)
            lineEnd = true;
    }
    for (; i < n; ++i) {
        if (p[i] == '"')
            return i;
        if (p[i] <= '\r')
            lineEnd = true;
    }
    return -1;
}

// ---- the bytes of a record

void RecordBytes::keepOwn()
{
    for (int i = 0; i < m_count; ++i) {
        Item &item = m_items[size_t(i)];
        if (item.own || !item.hasValue)
            continue;
        item.offset = m_own.size();
        m_own.append(item.data, item.size);
        item.own = true;
    }
}

void RecordBytes::decodeInto(int i, Field &field) const
{
    const Item &item = m_items[size_t(i)];
    if (!item.hasValue) {
        field.clear();
        return;
    }
    const QByteArrayView text = bytes(i);
    decodeRun(field.fillText(), reinterpret_cast<const unsigned char *>(text.data()), text.size());
}

// ---- reader

RecordReader::RecordReader(QIODevice *device, QString fileName)
    : m_device(device), m_fileName(std::move(fileName))
{
}

void RecordReader::fail(FileFailure::Kind kind, qint64 line)
{
    m_failure = {kind, m_fileName, line,
                 kind == Kind::PlaceListUnreadable ? m_device->errorString() : QString()};
}

bool RecordReader::fill()
{
    if (m_pos < m_buffer.size())
        return true;
    if (m_eof || m_failure)
        return false;
    // The block is read over: the records handed out keep their bytes.
    for (RecordBytes &r : m_records)
        r.keepOwn();
    m_blockStart += m_buffer.size();
    m_buffer.resize(readBlockSize); // keeps its capacity from block to block
    const qint64 n = m_device->read(m_buffer.data(), readBlockSize);
    m_pos = 0;
    if (n < 0) {
        m_buffer.resize(0);
        fail(Kind::PlaceListUnreadable, m_line);
        return false;
    }
    m_buffer.resize(n);
    if (n == 0) {
        m_eof = true;
        return false;
    }
    return true;
}

inline int RecordReader::peek()
{
    if (m_pos < m_buffer.size())
        return static_cast<unsigned char>(m_buffer.constData()[m_pos]);
    return fill() ? static_cast<unsigned char>(m_buffer.constData()[m_pos]) : -1;
}

// CR LF, a lone CR and a lone LF are each one line end.
void RecordReader::takeLineEnd(int c)
{
    advance();
    if (c == '\r' && peek() == '\n')
        advance();
    ++m_line;
}

// Takes the comma or line end that ends an item; dropOthers skips what stands
// before it (behind a closing quote).
RecordReader::ItemEnd RecordReader::takeItemEnd(bool dropOthers)
{
    for (;;) {
        const int c = peek();
        if (c == ',') {
            advance();
            return ItemEnd::Comma;
        }
        if (c == '\r' || c == '\n') {
            takeLineEnd(c);
            return ItemEnd::LineEnd;
        }
        if (c < 0 || !dropOthers)
            return ItemEnd::EndOfFile;
        advance();
    }
}

bool RecordReader::atEnd()
{
    if (m_failure)
        return true;
    if (m_pending > 0)
        return false;
    // Only looks on: blanks are skipped before an item anyway, and each line
    // end passed here is an empty line, one item of no value, kept pending.
    for (;;) {
        const int c = peek();
        if (c < 0) {
            m_pending = 0;
            return true;
        }
        if (c == ' ') {
            advance();
        } else if (c == '\r' || c == '\n') {
            takeLineEnd(c);
            ++m_pending;
        } else {
            return false;
        }
    }
}

// Gathers an item that runs past the block at hand, a slice at a time. A
// quoted item ends at a double quote and counts the line ends inside it; any
// other ends at a comma or line end, which are left for takeItemEnd. False at
// the end of the file (or a failure) before the item's end.
bool RecordReader::gatherAcrossBlocks(RecordBytes &out, bool quoted)
{
    // The items before it first, so that the refills below find nothing to
    // put between this item's bytes.
    out.keepOwn();
    out.beginOwnItem();
    bool afterCr = false;
    for (;;) {
        if (!fill())
            return false;
        const char *begin = m_buffer.constData() + m_pos;
        const qsizetype slice = m_buffer.size() - m_pos;
        qsizetype n = 0;
        for (; n < slice; ++n) {
            const char b = begin[n];
            if (quoted) {
                if (b == '"')
                    break;
                if (b == '\r' || (b == '\n' && !afterCr))
                    ++m_line;
                afterCr = b == '\r';
            } else if (b == ',' || b == '\r' || b == '\n') {
                break;
            }
        }
        out.appendOwn(begin, n);
        m_pos += n;
        if (n < slice)
            return true;
    }
}

bool RecordReader::readItem(RecordBytes &out)
{
    if (m_pending > 0) {
        --m_pending;
        out.addNoValue();
        m_lastEnd = ItemEnd::LineEnd;
        return true;
    }
    int c = peek();
    while (c == ' ') {
        advance();
        c = peek();
    }
    if (m_failure)
        return false;
    if (c < 0) {
        // Only a comma right before the end opens one last, empty item.
        if (m_lastEnd != ItemEnd::Comma)
            return false;
        out.addNoValue();
        m_lastEnd = ItemEnd::EndOfFile;
        return true;
    }
    if (c == ',' || c == '\r' || c == '\n') {
        out.addNoValue();
        m_lastEnd = takeItemEnd(false);
        return true;
    }

    const char *block = m_buffer.constData();
    if (c == '"') {
        const qint64 openLine = m_line;
        advance();
        // Most items end inside the block at hand: found at once, and left
        // where they stand.
        const qsizetype rest = m_buffer.size() - m_pos;
        if (const void *q = rest > 0 ? std::memchr(block + m_pos, '"', size_t(rest)) : nullptr) {
            const char *text = block + m_pos;
            const qsizetype n = static_cast<const char *>(q) - text;
            out.addItem(text, n);
            const auto *u = reinterpret_cast<const unsigned char *>(text);
            if (mayHoldLineEnd(u, n)) {
                bool afterCr = false;
                for (qsizetype i = 0; i < n; ++i) {
                    if (u[i] == '\r' || (u[i] == '\n' && !afterCr))
                        ++m_line;
                    afterCr = u[i] == '\r';
                }
            }
            m_pos += n + 1; // and the closing quote
            // Mostly a comma follows at once.
            if (m_pos < m_buffer.size() && block[m_pos] == ',') {
                ++m_pos;
                m_lastEnd = ItemEnd::Comma;
            } else {
                m_lastEnd = takeItemEnd(true);
            }
            return true;
        }
        if (!gatherAcrossBlocks(out, true)) {
            if (!m_failure)
                fail(Kind::UnclosedQuote, openLine);
            return false;
        }
        out.endItem();
        advance(); // the closing quote
        m_lastEnd = takeItemEnd(true);
        return true;
    }

    qsizetype n = m_pos;
    const qsizetype size = m_buffer.size();
    while (n < size && block[n] != ',' && block[n] != '\r' && block[n] != '\n')
        ++n;
    if (n < size) {
        const QByteArrayView text(block + m_pos, n - m_pos);
        out.addItem(text.data(), text.size(), text.contains('"'));
        m_pos = n;
        m_lastEnd = takeItemEnd(false);
        return true;
    }
    if (gatherAcrossBlocks(out, false))
        m_lastEnd = takeItemEnd(false);
    else if (m_failure)
        return false;
    else
        m_lastEnd = ItemEnd::EndOfFile;
    const QByteArrayView text = out.bytes(out.m_count);
    out.m_items[size_t(out.m_count)].quoteInside = text.contains('"');
    out.endItem();
    return true;
}

// The common item of a place list: quoted, right at hand, its closing quote
// in the block and a comma or CR LF right behind it, no line end inside. Taken
// at once; anything else is left untouched for readItem.
inline bool RecordReader::takeQuotedInBlock(RecordBytes &out)
{
    const qsizetype size = m_buffer.size();
    const auto *block = reinterpret_cast<const unsigned char *>(m_buffer.constData());
    if (m_pending > 0 || m_pos >= size || block[m_pos] != '"')
        return false;
    const qsizetype begin = m_pos + 1;
    bool lineEnd = false;
    const qsizetype n = findQuote(block + begin, size - begin, lineEnd);
    if (n < 0 || lineEnd)
        return false;
    const qsizetype after = begin + n + 1;
    if (after < size && block[after] == ',') {
        m_pos = after + 1;
        m_lastEnd = ItemEnd::Comma;
    } else if (after + 1 < size && block[after] == '\r' && block[after + 1] == '\n') {
        m_pos = after + 2;
        ++m_line;
        m_lastEnd = ItemEnd::LineEnd;
    } else {
        return false;
    }
    out.addItem(m_buffer.constData() + begin, n);
    return true;
}

const RecordBytes &RecordReader::readRecordBytes()
{
    RecordBytes &record = m_records[m_next];
    m_next ^= 1;
    record.clear();
    if (m_failure)
        return record;
    const qint64 startLine = line();
    for (int i = 0; i < PlaceRecord::fieldCount; ++i) {
        if (takeQuotedInBlock(record))
            continue;
        if (!readItem(record)) {
            if (!m_failure)
                fail(Kind::PlaceListTruncated, startLine);
            break;
        }
    }
    return record;
}

bool RecordReader::readPlaceRecord(PlaceRecord &record)
{
    const RecordBytes &bytes = readRecordBytes();
    Field *const fields[PlaceRecord::fieldCount] = {
        &record.placeGerman,    &record.placeRomanian,    &record.placeHungarian, &record.districtGerman,
        &record.districtRomanian, &record.extra1, &record.extra2};
    for (int i = 0; i < bytes.itemCount(); ++i)
        bytes.decodeInto(i, *fields[i]);
    return bytes.isWhole();
}

// ---- writer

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
    m_failure = {Kind::ResultWriteFailed, m_fileName, 0, m_file->errorString()};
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

// ---- opening and closing

namespace {

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

#ifdef Q_OS_WIN
QString windowsErrorText(DWORD error)
{
    wchar_t *text = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                       | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    const QString out = n > 0 ? QString::fromWCharArray(text, int(n)).trimmed()
                              : QStringLiteral("Fehler %1").arg(error);
    LocalFree(text);
    return out;
}

const wchar_t *nativePath(const QString &path)
{
    return reinterpret_cast<const wchar_t *>(path.utf16());
}

// Hands the handle to file, which closes it from then on.
bool adoptHandle(QFile &file, HANDLE h, QIODevice::OpenMode mode)
{
    const int flags = (mode & QIODevice::WriteOnly) ? _O_WRONLY : _O_RDONLY;
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), flags | _O_BINARY);
    if (fd < 0) {
        CloseHandle(h);
        return false;
    }
    if (!file.open(fd, mode | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        _close(fd);
        return false;
    }
    return true;
}
#endif

// Opens a file for reading; anything but a regular file is refused without
// waiting on it (a FIFO with no writer would block the open).
FileFailure openRegularForReading(QFile &file, const QString &path, Kind missing, Kind unreadable)
{
#if defined(Q_OS_WIN)
    // Named pipes live apart from folders here; a folder or a device is
    // still refused.
    const HANDLE h = CreateFileW(nativePath(QDir::toNativeSeparators(path)), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        const bool gone = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        return {gone ? missing : unreadable, path, 0, windowsErrorText(error)};
    }
    if (GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        return {unreadable, path, 0, {}};
    }
    if (!adoptHandle(file, h, QIODevice::ReadOnly))
        return {unreadable, path, 0, file.errorString()};
    return {};
#elif defined(Q_OS_UNIX)
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        return {error == ENOENT ? missing : unreadable, path, 0, errnoText(error)};
    }
    struct stat st;
    int error = 0;
    if (::fstat(fd, &st) != 0)
        error = errno;
    else if (!S_ISREG(st.st_mode))
        error = -1; // no reason of the system's to give
    if (error == 0) {
        // Reads wait again as for any file.
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
            error = errno;
    }
    if (error != 0) {
        ::close(fd);
        return {unreadable, path, 0, error > 0 ? errnoText(error) : QString()};
    }
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {unreadable, path, 0, file.errorString()};
    }
    return {};
#else
    if (file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    return {QFileInfo::exists(path) ? unreadable : missing, path, 0, file.errorString()};
#endif
}

} // namespace

FileFailure openPlaceListForReading(QFile &file, const QString &path)
{
    return openRegularForReading(file, path, Kind::PlaceListMissing, Kind::PlaceListUnreadable);
}

FileFailure openResultForReading(QFile &file, const QString &path)
{
    return openRegularForReading(file, path, Kind::ResultMissing, Kind::ResultUnreadable);
}

FileFailure createResultFile(QFile &file, const QString &path, const QFile *placeList)
{
    const auto refused = [&path](const QString &why) {
        return FileFailure{Kind::ResultNotCreatable, path, 0, why};
    };
#if defined(Q_OS_WIN)
    // OPEN_ALWAYS does not empty the file; a link is opened as itself.
    const HANDLE h = CreateFileW(nativePath(QDir::toNativeSeparators(path)), GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                                 nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return refused(windowsErrorText(GetLastError()));
    BY_HANDLE_FILE_INFORMATION info{};
    bool own = GetFileType(h) == FILE_TYPE_DISK && GetFileInformationByHandle(h, &info)
        && (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) == 0
        && info.nNumberOfLinks == 1;
    if (own && placeList && placeList->handle() >= 0) {
        const auto lh = reinterpret_cast<HANDLE>(_get_osfhandle(placeList->handle()));
        BY_HANDLE_FILE_INFORMATION list{};
        if (lh != INVALID_HANDLE_VALUE && GetFileInformationByHandle(lh, &list))
            own = !(list.dwVolumeSerialNumber == info.dwVolumeSerialNumber
                    && list.nFileIndexHigh == info.nFileIndexHigh
                    && list.nFileIndexLow == info.nFileIndexLow);
    }
    if (!own) {
        CloseHandle(h);
        return refused({});
    }
    // The handle stands at the start: this empties the file.
    if (!SetEndOfFile(h)) {
        const DWORD error = GetLastError();
        CloseHandle(h);
        return refused(windowsErrorText(error));
    }
    if (!adoptHandle(file, h, QIODevice::WriteOnly))
        return refused(file.errorString());
    return {};
#elif defined(Q_OS_UNIX)
    // Not O_TRUNC: the file is emptied only once it is known to be ours.
    // O_NONBLOCK keeps a FIFO under the name from holding the open.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return refused(errnoText(errno));
    struct stat st;
    bool own = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1;
    struct stat list;
    if (own && placeList && placeList->handle() >= 0 && ::fstat(placeList->handle(), &list) == 0)
        own = !(list.st_dev == st.st_dev && list.st_ino == st.st_ino);
    if (!own) {
        ::close(fd);
        return refused({});
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 || ::ftruncate(fd, 0) != 0) {
        const int error = errno;
        ::close(fd);
        return refused(errnoText(error));
    }
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return refused(file.errorString());
    }
    return {};
#else
    Q_UNUSED(placeList);
    if (QFileInfo(path).isSymLink())
        return refused({});
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return {};
    return refused(file.errorString());
#endif
}

FileFailure closeResultFile(QFile &file, const QString &path)
{
    if (!file.isOpen())
        return {};
    // close() keeps an error of the system's closing call, with its reason.
    file.close();
    if (file.error() == QFileDevice::NoError)
        return {};
    return {Kind::ResultWriteFailed, path, 0, file.errorString()};
}

// ---- the scratch file

void deleteResultFile(const QDir &dir)
{
    QFile::remove(dir.filePath(resultFileName));
}

FileFailure readResultRecord(const QDir &dir, int index, PlaceRecord &record)
{
    const QString path = dir.filePath(resultFileName);
    QFile file(path);
    if (FileFailure f = openResultForReading(file, path))
        return f;
    RecordReader reader(&file, path);
    FileFailure result;
    for (int i = 0; i <= index; ++i) {
        if (reader.atEnd()) {
            result = reader.failure() ? asResultFailure(reader.failure(), path)
                                      : FileFailure{Kind::ResultTooShort, path, reader.line(), {}};
            break;
        }
        if (!reader.readPlaceRecord(record)) {
            result = asResultFailure(reader.failure(), path);
            break;
        }
    }
    file.close();
    return result;
}

FileFailure readAllResultRecords(const QDir &dir, PlaceRecord &record,
                                 const std::function<void(PlaceRecord &)> &visit)
{
    const QString path = dir.filePath(resultFileName);
    QFile file(path);
    if (FileFailure f = openResultForReading(file, path))
        return f;
    RecordReader reader(&file, path);
    while (!reader.atEnd()) {
        if (!reader.readPlaceRecord(record))
            break;
        visit(record);
    }
    file.close();
    return reader.failure() ? asResultFailure(reader.failure(), path) : FileFailure{};
}

} // namespace places

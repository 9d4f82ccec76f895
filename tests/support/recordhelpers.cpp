/*
 * Turns place records into one-line strings and back, and gathers what a record reader delivers
 * into one value that a test can compare. Bytes are wrapped in a buffer and go through the same
 * device path as a file. Records read before a failure stay in the outcome, next to that failure.
 */
#include "support/recordhelpers.h"
#include "places/recordreader.h"

#include <QBuffer>
#include <QFile>

namespace testing {

places::PlaceRecord rec(const QString &notation)
{
    const QStringList parts = notation.split(u'|');
    // Empty parts count: "a||~" splits into a text, an empty text and a field without a value.
    Q_ASSERT(parts.size() == places::PlaceRecord::fieldCount);
    places::PlaceRecord r;
    for (int i = 0; i < places::PlaceRecord::fieldCount; ++i) {
        if (parts[i] == u"~")
            r.field(i).clear();
        else
            r.field(i).setText(parts[i]);
    }
    return r;
}

QString show(const places::PlaceRecord &r)
{
    QStringList parts;
    for (int i = 0; i < places::PlaceRecord::fieldCount; ++i) {
        const places::Field &f = r.field(i);
        QString t = f.hasValue() ? f.text() : QStringLiteral("~");
        t.replace(u'\r', QStringLiteral("<CR>")).replace(u'\n', QStringLiteral("<LF>"));
        parts << t;
    }
    return parts.join(u'|');
}

ReadOutcome readAll(QIODevice *device)
{
    places::RecordReader reader(device);
    ReadOutcome out;
    places::PlaceRecord r;
    places::forEachRecord(reader, r, [&out](const places::PlaceRecord &record) { out.records << record; });
    out.failure = reader.failure();
    return out;
}

ReadOutcome readAll(const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return readAll(&buffer);
}

QStringList shown(const QList<places::PlaceRecord> &records)
{
    QStringList out;
    for (const auto &r : records)
        out << show(r);
    return out;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // An empty file gives the same result as one that cannot be opened.
    return f.readAll();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A short write counts as failure too.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace testing

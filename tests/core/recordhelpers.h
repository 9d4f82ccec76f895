#pragma once

// Small helpers shared by the core tests.

#include "placerecord.h"
#include "recordfile.h"

#include <QBuffer>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTest>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace testing {

// Which file failed and how, compared as one.
struct Failed {
    places::FileFailure::File file = places::FileFailure::File::None;
    places::FileFailure::Fault fault = places::FileFailure::Fault::None;
    friend bool operator==(const Failed &, const Failed &) = default;
};

inline Failed failed(const places::FileFailure &f)
{
    return {f.file, f.fault};
}

inline char *toString(const Failed &f)
{
    return QTest::toString(QStringLiteral("file %1, fault %2").arg(int(f.file)).arg(int(f.fault)));
}

// A record from "a|b|~|..." : seven fields split at '|', "~" = no value.
inline places::PlaceRecord rec(const QString &notation)
{
    const QStringList parts = notation.split(u'|');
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

// The inverse of rec(), with line ends made visible.
inline QString show(const places::PlaceRecord &r)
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

struct ReadOutcome {
    QList<places::PlaceRecord> records;
    places::FileFailure failure;
};

// Reads bytes the way the search reads the place list.
inline ReadOutcome readAll(const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    places::RecordReader reader(&buffer);
    ReadOutcome out;
    places::PlaceRecord r;
    places::forEachRecord(reader, r, [&out](const places::PlaceRecord &record) { out.records << record; });
    out.failure = reader.failure();
    return out;
}

inline QStringList shown(const QList<places::PlaceRecord> &records)
{
    QStringList out;
    for (const auto &r : records)
        out << show(r);
    return out;
}

inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The system's text for a full disk, as a failing write reports it.
inline QString noSpaceText()
{
    return QString::fromLocal8Bit(std::strerror(ENOSPC));
}

// A file whose writes fail once `budget` bytes have been written, as on a
// full disk: the write that crosses the budget writes its share and reports
// the short count with no error (as QFile does), the next one fails with the
// system's reason. With failResize the cut back fails too; with failClose the
// system's closing call fails (its handle is gone before QFile closes it).
class FailingFile : public QFile {
public:
    using QFile::QFile;
    qint64 budget = 0;
    bool failResize = false;
    bool failClose = false;

    bool resize(qint64 size) override
    {
        return failResize ? false : QFile::resize(size);
    }

    void close() override
    {
#ifdef Q_OS_UNIX
        if (failClose && isOpen() && handle() >= 0)
            ::close(handle());
#endif
        QFile::close();
    }

protected:
    qint64 writeData(const char *data, qint64 len) override
    {
        if (budget <= 0) {
            setErrorString(noSpaceText());
            return -1;
        }
        const qint64 n = QFile::writeData(data, qMin(len, budget));
        if (n > 0)
            budget -= n;
        return n;
    }
};

} // namespace testing

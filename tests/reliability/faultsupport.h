#pragma once

// What the fault and load tests check after every search: which files the
// process holds open, and that the scratch file holds whole records only.

#include "codepage.h"
#include "recordfile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTest>

namespace reliability {

// The files this process holds open, where the system tells (Linux); an
// empty list and false elsewhere.
inline bool openFiles(QStringList &targets)
{
    targets.clear();
#ifdef Q_OS_LINUX
    const QDir fds(QStringLiteral("/proc/self/fd"));
    if (!fds.exists())
        return false;
    for (const QFileInfo &fd : fds.entryInfoList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System))
        targets << fd.symLinkTarget();
    targets.sort();
    return true;
#else
    return false;
#endif
}

// Open files are compared by count: the listing of /proc/self/fd holds one
// of its own each time, and pipes and sockets come under changing names.
class OpenFileCount {
public:
    OpenFileCount() { m_known = openFiles(m_before); }
    bool known() const { return m_known; }
    // Fails the test if the count changed or a file of folder is open.
    bool unchanged(const QString &folder) const
    {
        if (!m_known)
            return true;
        QStringList now;
        openFiles(now);
        for (const QString &t : now) {
            if (t.startsWith(folder)) {
                qWarning("still open: %s", qPrintable(t));
                return false;
            }
        }
        if (now.size() != m_before.size()) {
            qWarning("open before: %s", qPrintable(m_before.join(QLatin1String(", "))));
            qWarning("open after:  %s", qPrintable(now.join(QLatin1String(", "))));
            return false;
        }
        return true;
    }

private:
    QStringList m_before;
    bool m_known = false;
};

// True when path is no file, or a file of whole records in the written
// form: every byte of it belongs to a record that reads and writes back
// exactly.
inline bool wholeRecordsOrNone(const QString &path, QString *why)
{
    if (!QFileInfo(path).isFile())
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("cannot read ") + path;
        return false;
    }
    QByteArray bytes = file.readAll();
    file.close();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    places::RecordReader reader(&buffer);
    places::PlaceRecord r;
    QByteArray again;
    places::forEachRecord(reader, r, [&again](const places::PlaceRecord &record) {
        again += places::RecordWriter::encodeRecord(record);
    });
    if (reader.failure()) {
        *why = QStringLiteral("a record is cut off at line %1").arg(reader.failure().line);
        return false;
    }
    if (again != bytes) {
        *why = QStringLiteral("not in the written form");
        return false;
    }
    return true;
}

// Removes what stands under path: a file or a whole folder.
inline bool removeAny(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return !info.exists() || QFile::remove(path);
}

} // namespace reliability

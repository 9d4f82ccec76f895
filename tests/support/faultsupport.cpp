/*
 * Lets a test compare the process's open descriptors before and after some work, check that a file
 * is made of whole records, and clear a path. OpenFileCount takes its first listing when
 * constructed and its second in unchanged, so it must be built before the work starts.
 */
#include "support/faultsupport.h"

#include "places/recordwriter.h"
#include "support/recordhelpers.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace reliability {

bool openFiles(QStringList &targets)
{
    targets.clear();
#ifdef Q_OS_LINUX
    const QDir fds(QStringLiteral("/proc/self/fd"));
    if (!fds.exists())
        return false;
    // QDir::System keeps entries whose link leads to no regular file, such as pipes and sockets.
    for (const QFileInfo &fd : fds.entryInfoList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System))
        targets << fd.symLinkTarget();
    targets.sort();
    return true;
#else
    return false;
#endif
}

bool OpenFileCount::unchanged(const QString &folder) const
{
    if (!m_known)
        return true;
    QStringList now;
    openFiles(now);
    for (const QString &t : now) {
        // Looked at before the count, since one file left open can be offset by another closed.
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

bool wholeRecordsOrNone(const QString &path, QString *why)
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
    const testing::ReadOutcome read = testing::readAll(&buffer);
    // Encoding the parsed records again must give back the same bytes, so a deviation that the
    // reader tolerates still shows.
    QByteArray again;
    for (const places::PlaceRecord &r : read.records)
        again += places::RecordWriter::encodeRecord(r);
    if (read.failure) {
        *why = QStringLiteral("a record is cut off at line %1").arg(read.failure.line);
        return false;
    }
    if (again != bytes) {
        *why = QStringLiteral("not in the written form");
        return false;
    }
    return true;
}

bool removeAny(const QString &path)
{
    const QFileInfo info(path);
    // A link to a folder is removed as a link, so the folder behind it keeps its contents.
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return !info.exists() || QFile::remove(path);
}

} // namespace reliability

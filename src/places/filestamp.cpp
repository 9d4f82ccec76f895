#include "filestamp.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#elif defined(Q_OS_WIN)
#include <io.h>
#include <windows.h>
#endif

namespace places {

namespace {

#if defined(Q_OS_UNIX)
qint64 nanoseconds(const struct timespec &t)
{
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}
#endif

#if defined(Q_OS_WIN)
qint64 fileTime(DWORD high, DWORD low)
{
    return qint64((quint64(high) << 32) | low);
}
#endif

} // namespace

FileStamp stampOf(QFile &openFile)
{
    FileStamp s;
    const int fd = openFile.handle();
    if (fd < 0)
        return s;
#if defined(Q_OS_UNIX)
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return s;
    s.device = quint64(st.st_dev);
    s.fileId = quint64(st.st_ino);
    s.size = qint64(st.st_size);
#if defined(Q_OS_DARWIN)
    s.modifiedNs = nanoseconds(st.st_mtimespec);
    s.changedNs = nanoseconds(st.st_ctimespec);
#else
    s.modifiedNs = nanoseconds(st.st_mtim);
    s.changedNs = nanoseconds(st.st_ctim);
#endif
    s.regular = S_ISREG(st.st_mode);
    s.valid = true;
#elif defined(Q_OS_WIN)
    const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    BY_HANDLE_FILE_INFORMATION info;
    if (h == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(h, &info))
        return s;
    s.device = info.dwVolumeSerialNumber;
    s.fileId = (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    s.size = qint64((quint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    // In units of 100 ns; only compared, never shown.
    s.modifiedNs = fileTime(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime);
    FILE_BASIC_INFO basic;
    if (GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic))
        s.changedNs = basic.ChangeTime.QuadPart;
    s.regular = GetFileType(h) == FILE_TYPE_DISK && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    s.valid = true;
#else
    // No file number here: size and times of the named file.
    const QFileInfo info(openFile.fileName());
    s.size = info.size();
    s.modifiedNs = info.lastModified().toMSecsSinceEpoch() * 1000000;
    s.changedNs = info.metadataChangeTime().toMSecsSinceEpoch() * 1000000;
    s.regular = info.isFile();
    s.valid = info.exists();
#endif
    return s;
}

} // namespace places

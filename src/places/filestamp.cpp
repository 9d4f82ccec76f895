#include "places/filestamp.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#elif defined(Q_OS_WIN)
#include <io.h>
#include <windows.h>

#include <string>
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

bool stampOfHandle(HANDLE h, FileStamp &s)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (h == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(h, &info))
        return false;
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
    return true;
}
#endif

} // namespace

FileStamp stampOf(QFile &openFile)
{
    FileStamp s;
    if (!openFile.isOpen())
        return s;
#if defined(Q_OS_UNIX)
    const int fd = openFile.handle();
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0)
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
    // A file that Qt opened by name has no C file number; but while it is
    // open it cannot be removed or renamed (Qt does not share it for
    // deletion), so the file under its name is the open one.
    const int fd = openFile.handle();
    if (fd >= 0 && stampOfHandle(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), s))
        return s;
    const std::wstring path = QDir::toNativeSeparators(openFile.fileName()).toStdWString();
    const HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        stampOfHandle(h, s);
        CloseHandle(h);
    }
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

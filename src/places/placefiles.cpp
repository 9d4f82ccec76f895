/*
 * Opens the place list and the scratch file through the system's own calls and hands each to the
 * caller's QFile only after checking what was really opened. The checks look at the open handle,
 * not at the path, so renaming something in between cannot change their answer. Until QFile takes
 * the handle over, each failing step closes it; after that QFile owns it. Outcomes travel as a
 * FileFailure, whose default value means success. Writers end with closeResultFile, because a
 * failure may show only at the closing.
 */
#include "places/placefiles.h"

#include <QDir>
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

using File = FileFailure::File;
using Fault = FileFailure::Fault;

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

#ifdef Q_OS_WIN
// Gives the system's message for a Windows error code, or "Fehler" and the number when the system
// has none, so 5 without a text becomes "Fehler 5".
QString windowsErrorText(DWORD error)
{
    wchar_t *text = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text itself and stores its address in text,
    // hence the cast of a pointer to a pointer. IGNORE_INSERTS leaves placeholders alone, as no
    // arguments are passed.
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                       | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    // System messages end with a line break, which trimmed() takes off.
    const QString out = n > 0 ? QString::fromWCharArray(text, int(n)).trimmed()
                              : QStringLiteral("Fehler %1").arg(error);
    // If the call failed, text is still null, which LocalFree accepts.
    LocalFree(text);
    return out;
}

// The pointer leads into path's own storage and holds only as long as that string. A temporary
// passed inside a call lasts until the call returns.
const wchar_t *nativePath(const QString &path)
{
    return reinterpret_cast<const wchar_t *>(path.utf16());
}

// Hands the handle to file, which closes it from then on.
bool adoptHandle(QFile &file, HANDLE h, QIODevice::OpenMode mode)
{
    const int flags = (mode & QIODevice::WriteOnly) ? _O_WRONLY : _O_RDONLY;
    // Binary mode keeps the bytes as they are; in text mode the C runtime would write each LF as
    // CR LF. On success the file number owns h.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), flags | _O_BINARY);
    if (fd < 0) {
        CloseHandle(h);
        return false;
    }
    if (!file.open(fd, mode | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        // This closes h too, so callers must not close the handle after a false result.
        _close(fd);
        return false;
    }
    return true;
}
#endif

// Opens a file for reading; anything but a regular file is refused without
// waiting on it (a FIFO with no writer would block the open).
FileFailure openRegularForReading(QFile &file, const QString &path, File which)
{
#if defined(Q_OS_WIN)
    // Named pipes live apart from folders here; a folder or a device is
    // still refused.
    const HANDLE h = CreateFileW(nativePath(QDir::toNativeSeparators(path)), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        // Fetched first, before another system call can replace it.
        const DWORD error = GetLastError();
        // A missing folder on the way counts as a missing file as well.
        const bool gone = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        return {which, gone ? Fault::Missing : Fault::Unreadable, path, 0, windowsErrorText(error)};
    }
    if (GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        return {which, Fault::Unreadable, path, 0, {}};
    }
    if (!adoptHandle(file, h, QIODevice::ReadOnly))
        return {which, Fault::Unreadable, path, 0, file.errorString()};
    return {};
#elif defined(Q_OS_UNIX)
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Saved at once, since later calls may overwrite errno.
        const int error = errno;
        return {which, error == ENOENT ? Fault::Missing : Fault::Unreadable, path, 0, errnoText(error)};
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
        // Clears only O_NONBLOCK and keeps the other status flags as they were read.
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
            error = errno;
    }
    if (error != 0) {
        ::close(fd);
        // A folder arrives here with error -1 and so gives an empty system message; a failed fstat
        // gives the system's reason.
        return {which, Fault::Unreadable, path, 0, error > 0 ? errnoText(error) : QString()};
    }
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {which, Fault::Unreadable, path, 0, file.errorString()};
    }
    return {};
#else
    // Here file opens under the name it already carries; path serves only for the report.
    if (file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    return {which, QFileInfo::exists(path) ? Fault::Unreadable : Fault::Missing, path, 0, file.errorString()};
#endif
}

} // namespace

FileFailure openPlaceListForReading(QFile &file, const QString &path)
{
    return openRegularForReading(file, path, File::PlaceList);
}

FileFailure openResultForReading(QFile &file, const QString &path)
{
    return openRegularForReading(file, path, File::Results);
}

FileFailure createResultFile(QFile &file, const QString &path, const QFile *placeList)
{
    const auto refused = [&path](const QString &why) {
        return FileFailure{File::Results, Fault::NotCreatable, path, 0, why};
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
    // A file with two names has a link count of 2 and is refused, since emptying it would empty it
    // under the other name too. The attributes are read only if the query before them succeeded.
    bool own = GetFileType(h) == FILE_TYPE_DISK && GetFileInformationByHandle(h, &info)
        && (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) == 0
        && info.nNumberOfLinks == 1;
    // A list opened by openPlaceListForReading has a C file number, because adoptHandle gave it
    // one. Volume and file index together identify a file, whatever path led to it.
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
    // O_NOFOLLOW makes a symbolic link fail here, as does a FIFO without a reader.
    if (fd < 0)
        return refused(errnoText(errno));
    struct stat st;
    bool own = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1;
    struct stat list;
    // Device and inode together tell whether both descriptors lead to the same file; an inode
    // number alone is unique only within one device.
    if (own && placeList && placeList->handle() >= 0 && ::fstat(placeList->handle(), &list) == 0)
        own = !(list.st_dev == st.st_dev && list.st_ino == st.st_ino);
    if (!own) {
        ::close(fd);
        return refused({});
    }
    const int flags = ::fcntl(fd, F_GETFL);
    // Emptying comes last, so a failing fcntl leaves the old content in place.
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
    // A file that is not open counts as success, so a second call does no harm.
    if (!file.isOpen())
        return {};
    // close() keeps an error of the system's closing call, with its reason.
    file.close();
    // close() returns nothing, so error() is the only way to learn how it went.
    if (file.error() == QFileDevice::NoError)
        return {};
    return {File::Results, Fault::WriteFailed, path, 0, file.errorString()};
}

} // namespace places

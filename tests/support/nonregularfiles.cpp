/*
 * Creates FIFOs and sockets for tests and frees a test stuck on a FIFO. FifoRelease starts its
 * thread on construction; run waits out the grace time, then keeps opening both ends until stop
 * sets m_stop and joins.
 */
#include "support/nonregularfiles.h"

#include <QFile>

#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace testing {

bool makeFifo(const QString &path)
{
#ifdef Q_OS_UNIX
    return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
#else
    Q_UNUSED(path);
    return false;
#endif
}

bool makeSocket(const QString &path)
{
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un addr{};
    // The terminating zero needs room too: with a sun_path of 108 bytes, the longest name accepted
    // has 107.
    if (name.size() >= qsizetype(sizeof addr.sun_path))
        return false;
    addr.sun_family = AF_UNIX;
    memcpy(addr.sun_path, name.constData(), size_t(name.size()));
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (s < 0)
        return false;
    const bool ok = ::bind(s, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) == 0;
    ::close(s);
    return ok;
#else
    Q_UNUSED(path);
    return false;
#endif
}

FifoRelease::FifoRelease(const QString &path, std::chrono::milliseconds grace)
    : m_path(QFile::encodeName(path))
{
#ifdef Q_OS_UNIX
    m_thread = std::thread([this, grace] { run(grace); });
#else
    Q_UNUSED(grace);
#endif
}

void FifoRelease::stop()
{
    m_stop = true;
    // After the first join the thread is no longer joinable, so the destructor may call stop
    // again.
    if (m_thread.joinable())
        m_thread.join();
}

#ifdef Q_OS_UNIX
void FifoRelease::run(std::chrono::milliseconds grace)
{
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + grace;
    while (!m_stop && clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (m_stop)
        return;
    m_fired = true;
    // The read end stays open (and drained), so that a writer let through
    // never meets a FIFO without readers; the write end is closed at
    // once, so that a reader let through sees the end of the file.
    int readEnd = -1;
    char sink[4096];
    while (!m_stop) {
        // With O_NONBLOCK, opening to read succeeds without a writer, but opening to write fails
        // while there is no reader, so the read end comes first.
        if (readEnd < 0)
            readEnd = ::open(m_path.constData(), O_RDONLY | O_NONBLOCK);
        const int writeEnd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
        if (writeEnd >= 0)
            ::close(writeEnd);
        // Reads until 0 (no writer) or -1 (nothing there yet), so that a writer is not held up by
        // a full pipe.
        while (readEnd >= 0 && ::read(readEnd, sink, sizeof sink) > 0) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (readEnd >= 0)
        ::close(readEnd);
}
#endif

} // namespace testing

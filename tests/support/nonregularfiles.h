#pragma once

// Files that are no regular files, made under a test's names: FIFOs, sockets,
// links. POSIX only; elsewhere make() reports false and the tests skip.

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <thread>

namespace testing {

bool makeFifo(const QString &path);

// A bound Unix socket; it lives in the folder until removed.
bool makeSocket(const QString &path);

// Keeps a test that waits on a FIFO from hanging: after a grace time it opens
// the FIFO from both ends, without waiting, until it is stopped, so that an
// open or a read that waits for the other end comes back. fired() tells that
// the grace time ran out, i.e. that something was still waiting.
class FifoRelease {
public:
    explicit FifoRelease(const QString &path, std::chrono::milliseconds grace = std::chrono::seconds(5));
    ~FifoRelease() { stop(); }
    FifoRelease(const FifoRelease &) = delete;
    FifoRelease &operator=(const FifoRelease &) = delete;

    void stop();
    bool fired() const { return m_fired; }

private:
#ifdef Q_OS_UNIX
    void run(std::chrono::milliseconds grace);
#endif

    QByteArray m_path;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_fired{false};
    std::thread m_thread;
};

} // namespace testing

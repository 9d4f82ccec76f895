/*
 * Makes a QFile run out of room on demand: writeData spends a byte budget, while resize and close
 * misbehave when their switches are set.
 */
#include "support/failingfile.h"

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace testing {

QString noSpaceText()
{
    return QString::fromLocal8Bit(std::strerror(ENOSPC));
}

bool FailingFile::resize(qint64 size)
{
    return failResize ? false : QFile::resize(size);
}

void FailingFile::close()
{
#ifdef Q_OS_UNIX
    if (failClose && isOpen() && handle() >= 0)
        ::close(handle());
#endif
    QFile::close();
}

qint64 FailingFile::writeData(const char *data, qint64 len)
{
    if (budget <= 0) {
        setErrorString(noSpaceText());
        return -1;
    }
    // With a budget of 10, a 16-byte write passes on 10; the next returns -1.
    const qint64 n = QFile::writeData(data, qMin(len, budget));
    if (n > 0)
        budget -= n;
    return n;
}

} // namespace testing

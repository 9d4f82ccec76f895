#include "ui/program.h"

#include "ui/valdrun1.h"

#include <QApplication>

#include <csignal>

namespace {

void prepareProcess()
{
#ifdef Q_OS_UNIX
    // Under a file-size limit (RLIMIT_FSIZE) the default for SIGXFSZ ends the
    // process halfway through a record. Ignored, the write fails with EFBIG
    // instead: the scratch file is cut back and the user is told.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // Windows has no such signal: a write over a quota or a full disk simply
    // fails there.
}

} // namespace

int runProgram(int argc, char *argv[])
{
    prepareProcess();
    QApplication app(argc, argv);
    Valdrun1 window;
    window.show();
    return app.exec();
}

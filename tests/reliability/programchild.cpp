// The program as it starts, driven from inside for one search: the real
// start (runProgram, as main calls it), then three blanks and Enter typed
// into the input field. Every message box is written to standard output as
// "message: <title>|<text>" and closed; at the end "lines: <n>" gives the
// result list's length, and the window is closed as by its close box, which
// leaves the scratch file as the search left it.

#include "ui/message.h"
#include "ui/program.h"
#include "ui/valdrun1.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

void say(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

void drive()
{
    setMessageObserver([](QMessageBox *box) {
        say(QStringLiteral("message: ") + box->windowTitle() + QLatin1Char('|')
            + box->property("valdrunText").toString().replace(QChar(13), QChar(10)));
        QTimer::singleShot(0, box, [box] { box->button(QMessageBox::Ok)->click(); });
    });
    // Once the event loop runs, the window is shown.
    QTimer::singleShot(0, qApp, [] {
        Valdrun1 *window = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *v = qobject_cast<Valdrun1 *>(w))
                window = v;
        if (!window) {
            say(QStringLiteral("no main window"));
            QCoreApplication::exit(2);
            return;
        }
        auto *input = window->findChild<QLineEdit *>(QStringLiteral("Text1"));
        input->setFocus();
        QTest::keyClicks(input, QStringLiteral("   "));
        QTest::keyClick(input, Qt::Key_Return);
        const auto *list = window->findChild<QAbstractItemView *>(QStringLiteral("List1"));
        say(QStringLiteral("lines: %1").arg(list->model()->rowCount()));
        window->close();
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(drive)

int main(int argc, char *argv[])
{
    return runProgram(argc, argv);
}

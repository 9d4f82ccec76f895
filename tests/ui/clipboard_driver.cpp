// Runs the main window as the program does and works it as a user would:
// a search, a pick, a click on the bottom field, a pause of the given
// milliseconds, then "Programmende". Prints the copied text. The place list is the one in the working folder. Used by
// the X11 tests, which look at the clipboard after this process has ended.

#include "ui/resultlist.h"
#include "ui/valdrun1.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString term = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("war");
    const int pause = argc > 2 ? std::atoi(argv[2]) : 0; // milliseconds
    Valdrun1 window;
    window.show();
    QTimer::singleShot(0, &window, [&window, term, pause] {
        if (!QTest::qWaitForWindowExposed(&window))
            QCoreApplication::exit(2);
        auto *text1 = window.findChild<QLineEdit *>(QStringLiteral("Text1"));
        auto *list = window.findChild<ResultList *>(QStringLiteral("List1"));
        auto *text16 = window.findChild<QLineEdit *>(QStringLiteral("Text16"));
        auto *end = window.findChild<QPushButton *>(QStringLiteral("Command3"));
        QTest::keyClicks(text1, term);
        QTest::keyClick(text1, Qt::Key_Return);
        if (list->count() == 0) {
            QCoreApplication::exit(3);
            return;
        }
        const QRect line = list->visualRect(list->model()->index(0, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line.center());
        QTest::mouseClick(text16, Qt::LeftButton);
        std::printf("%s\n", text16->text().toUtf8().constData());
        std::fflush(stdout);
        QTest::qWait(pause); // the move from the bottom field to the button
        QTest::mouseClick(end, Qt::LeftButton);
    });
    return app.exec();
}

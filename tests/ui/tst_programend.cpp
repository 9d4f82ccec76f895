// How the program ends, with the real event loop running: the end button
// closes every window and stops the loop; the main window's close box leaves
// an open help window open, and the program ends with its last window.

#include "ui/info.h"
#include "ui/valdrun1.h"
#include "support/workfolder.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <memory>

class TstProgramEnd : public QObject {
    Q_OBJECT
private slots:
    // Each test starts with a scratch file on disk, the main window shown
    // and the help window opened.
    void init();
    void cleanup();
    void closeBoxLeavesHelpWindowOpen();
    void endButtonClosesEveryWindow();

private:
    std::unique_ptr<WorkFolder> work;
    QPointer<Valdrun1> window;
    QPointer<Info> help;
};

namespace {

// Runs the event loop until the program ends; false if it does not within
// a few seconds.
bool runUntilEnd()
{
    bool ended = true;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&ended] {
        ended = false;
        QApplication::closeAllWindows();
        QCoreApplication::exit(1);
    });
    guard.start(5000);
    const int code = QApplication::exec();
    return ended && code == 0;
}


} // namespace

void TstProgramEnd::init()
{
    work = std::make_unique<WorkFolder>();
    work->writeBytes("ergebdat.txt", "\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\"\r\n");
    window = new Valdrun1;
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTest::mouseClick(window->findChild<QWidget *>("Command4"), Qt::LeftButton);
    help = window->helpWindow();
    QVERIFY(help && help->isVisible());
}

void TstProgramEnd::cleanup()
{
    delete window;
    delete help;
    work.reset();
}

void TstProgramEnd::closeBoxLeavesHelpWindowOpen()
{
    bool helpOpenAfterClose = false;
    bool mainStillThere = false;
    bool scratchKept = false;
    QTimer::singleShot(0, [&] {
        window->windowHandle()->close(); // as the close box does
        QTimer::singleShot(100, [&] {
            helpOpenAfterClose = help && help->isVisible();
            mainStillThere = window && !window->isVisible();
            scratchKept = work->exists("ergebdat.txt");
            if (help)
                help->windowHandle()->close();
        });
    });
    QVERIFY(runUntilEnd());
    QVERIFY(helpOpenAfterClose);
    QVERIFY(mainStillThere);
    QVERIFY(scratchKept);
}

void TstProgramEnd::endButtonClosesEveryWindow()
{
    QTimer::singleShot(0, [&] {
        QTest::mouseClick(window->findChild<QWidget *>("Command3"), Qt::LeftButton);
    });
    QVERIFY(runUntilEnd());
    QVERIFY(!work->exists("ergebdat.txt"));
    QVERIFY(!window->isVisible());
    QVERIFY(!help || !help->isVisible());
    delete window;
    QVERIFY(!help); // the help window went with the end
}

QTEST_MAIN(TstProgramEnd)
#include "tst_programend.moc"


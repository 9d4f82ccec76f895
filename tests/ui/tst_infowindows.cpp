// The help window and the information message as the main window opens
// them: one help window at most, loaded afresh after it was closed, and
// neither of them touching the main window, its search or the scratch file.

#include "support/harness.h"
#include "ui/info.h"
#include "ui/infotexts.h"
#include "support/messagecatcher.h"
#include "support/workfolder.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace {

// VALDRUN_ORT has to expand to a string literal, set by the build. The list is only copied from
// here; the tests work on the copy.
const QString listPath = QStringLiteral(VALDRUN_ORT);

// The help windows that exist and are not on their way out.
QList<Info *> helpWindows()
{
    // A closed window is hidden before it is deleted, so the visibility test leaves it out. A
    // minimised one still counts as visible in Qt, which secondClickOpensNoSecondWindow() relies
    // on.
    QList<Info *> found;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *info = qobject_cast<Info *>(w); info && info->isVisible())
            found.append(info);
    return found;
}

// Everything of the main window that a handler could change, and the files.
struct Snapshot {
    QMap<QString, QString> texts;      // every text box by name
    QMap<QString, bool> options;       // Option1, Option2
    QStringList lines;
    int currentRow = -1;
    QStringList selected;
    QString searchTerm;
    qint32 recordsRead = 0;
    qint32 hitCount = 0;
    places::PlaceRecord currentRecord;
    QByteArray resultFile;
    QByteArray placeList;

    // The defaulted comparison takes in the members one by one, so a new member is compared
    // without further work as long as its type has an operator==.
    friend bool operator==(const Snapshot &, const Snapshot &) = default;
};

// Reads state only, so taking a snapshot does not disturb the comparison with a later one. Text
// boxes without an object name are left out, as they would share one empty key in the map.
Snapshot snapshot(const Harness &h, const WorkFolder &work)
{
    Snapshot s;
    for (QLineEdit *e : h.window->findChildren<QLineEdit *>())
        if (!e->objectName().isEmpty())
            s.texts.insert(e->objectName(), e->text());
    for (const char *n : {"Option1", "Option2"})
        s.options.insert(QString::fromLatin1(n), h.get<QAbstractButton>(n)->isChecked());
    s.lines = h.listLines();
    s.currentRow = h.list()->currentRow();
    for (const QModelIndex &line : h.list()->selectionModel()->selectedRows())
        s.selected.append(line.data().toString());
    s.searchTerm = h.window->searchState().searchTerm;
    s.recordsRead = h.window->searchState().recordsRead;
    s.hitCount = h.window->searchState().hitCount;
    s.currentRecord = h.window->searchState().currentRecord;
    // A missing file reads as an empty array, so the snapshot cannot tell it from an empty file.
    s.resultFile = work.readBytes(QStringLiteral("ergebdat.txt"));
    s.placeList = work.readBytes(QStringLiteral("valdrun.ort"));
    return s;
}

} // namespace

// Works the help window and the information message through the main window's own controls. Each
// test gets a new folder, message catcher and window from init(), and cleanup() takes them down in
// reverse order.
class TstInfoWindows : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void helpWindowOpensBesideMainWindow();
    void secondClickOpensNoSecondWindow();
    void closedHelpWindowLoadsAfresh();
    void closingMainWindowLeavesHelpOpen();
    void informationMessage();
    void nothingChangesInMainWindow_data();
    void nothingChangesInMainWindow();

private:
    Info *openHelp() const;

    std::unique_ptr<WorkFolder> work;
    std::unique_ptr<MessageCatcher> catcher;
    std::unique_ptr<Harness> h;
};

void TstInfoWindows::init()
{
    // The folder comes first, so that the process is already in it, with the place list at hand,
    // when the window is made. The catcher is in place before the window can show a message.
    work = std::make_unique<WorkFolder>();
    QFile::copy(listPath, work->filePath(QStringLiteral("valdrun.ort")));
    catcher = std::make_unique<MessageCatcher>();
    h = std::make_unique<Harness>();
}

void TstInfoWindows::cleanup()
{
    // The window goes while the catcher and the folder still exist.
    h.reset();
    QTest::qWait(0);
    // Delivers outstanding deferred deletions now, so that a closed help window does not live on
    // into the next test and get counted there.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    catcher.reset();
    work.reset();
}

// Returns null when the click opened no window, so callers check the result before using it. A
// window that is not exposed in time only causes a warning.
Info *TstInfoWindows::openHelp() const
{
    h->click("Command4");
    Info *help = h->window->helpWindow();
    if (help && !QTest::qWaitForWindowExposed(help))
        qWarning("help window not exposed");
    return help;
}

void TstInfoWindows::helpWindowOpensBesideMainWindow()
{
    QVERIFY(!h->window->helpWindow());
    Info *help = openHelp();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QCOMPARE(help->parentWidget(), nullptr);
    QCOMPARE(help->windowModality(), Qt::NonModal);
    QCOMPARE(help->infotext()->toPlainText(), helpText());
    QCOMPARE(helpWindows().size(), 1);

    // The main window stays usable: a search runs while the help is open
    // and leaves the help alone.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(h->window->isEnabled());
    h->search(QStringLiteral("war"));
    // The hit count proves that the search really ran beside the open help window.
    QCOMPARE(h->list()->count(), 3);
    QCOMPARE(h->window->helpWindow(), help);
    QCOMPARE(help->infotext()->toPlainText(), helpText());
}

void TstInfoWindows::secondClickOpensNoSecondWindow()
{
    // The guarded pointer turns null if the window is deleted, so the checks below also notice a
    // window that was replaced by a new one.
    QPointer<Info> help = openHelp();
    QVERIFY(help);
    QPlainTextEdit *box = help->infotext();
    // Puts the note in front of the help text, which gives a text that a freshly loaded window
    // could not have.
    box->moveCursor(QTextCursor::Start);
    QTest::keyClicks(box, QStringLiteral("Notiz: "));
    const QString edited = box->toPlainText();
    QCOMPARE(edited, QStringLiteral("Notiz: ") + helpText());

    h->click("Command4");
    // Gives a deletion queued by the click the chance to happen before the pointer is checked.
    QTest::qWait(0);
    QVERIFY(help);
    QCOMPARE(h->window->helpWindow(), help.data());
    QCOMPARE(helpWindows().size(), 1);
    QCOMPARE(help->infotext()->toPlainText(), edited);

    // A minimised help window comes back, still as it was.
    help->showMinimized();
    h->click("Command4");
    QCOMPARE(h->window->helpWindow(), help.data());
    QCOMPARE(helpWindows().size(), 1);
    QCOMPARE(help->infotext()->toPlainText(), edited);
}

void TstInfoWindows::closedHelpWindowLoadsAfresh()
{
    QPointer<Info> first = openHelp();
    QVERIFY(first);
    first->infotext()->setPlainText(QStringLiteral("alles weg"));
    first->close();
    QTRY_VERIFY(first.isNull());
    // The main window must forget the deleted window too, or the next click would use a dangling
    // pointer.
    QVERIFY(!h->window->helpWindow());
    QCOMPARE(helpWindows().size(), 0);

    Info *second = openHelp();
    QVERIFY(second);
    QCOMPARE(second->infotext()->toPlainText(), helpText());
    QCOMPARE(helpWindows().size(), 1);
}

void TstInfoWindows::closingMainWindowLeavesHelpOpen()
{
    QPointer<Info> help = openHelp();
    QVERIFY(help);
    h->window->close();
    // Lets work queued by the closing run first, so that a help window about to go with it would
    // be noticed.
    QTest::qWait(0);
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QCOMPARE(helpWindows().size(), 1);
}

void TstInfoWindows::informationMessage()
{
    // Two clicks, two identical boxes, one after the other.
    h->click("Picture2");
    h->click("Picture2");
    QCOMPARE(catcher->seen.size(), 2);
    for (const SeenMessage &m : catcher->seen) {
        QCOMPARE(m.title, informationTitle());
        QCOMPARE(m.text, informationText());
        QVERIFY(!m.shownText.contains(QChar(13)));
        // One line feed for each of the 13 carriage returns in informationText().
        QCOMPARE(m.shownText.count(QChar(10)), 13);
        QCOMPARE(m.icon, QMessageBox::NoIcon);
        QCOMPARE(m.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(m.format, Qt::PlainText);
        QVERIFY(m.modal);
    }
    // No help window came with it.
    QVERIFY(!h->window->helpWindow());
}

void TstInfoWindows::nothingChangesInMainWindow_data()
{
    // The test reads the action by its words: the beginning picks help window or message, and an
    // ending of "edited" or "escape" adds the extra step.
    QTest::addColumn<QString>("action");
    QTest::newRow("help window opened") << QStringLiteral("help");
    QTest::newRow("help window opened, edited and closed") << QStringLiteral("help edited");
    QTest::newRow("information message") << QStringLiteral("message");
    QTest::newRow("information message closed with Escape") << QStringLiteral("message escape");
}

// The search and the pick come first so that the list, the selection, the counters and the text
// boxes hold values that a stray change would alter.
void TstInfoWindows::nothingChangesInMainWindow()
{
    QFETCH(QString, action);

    // Between a search and a pick, with a place shown.
    h->search(QStringLiteral("neu"));
    QCOMPARE(h->list()->count(), 12);
    h->clickLine(2);
    QCOMPARE(h->text("Text5")->text(), QStringLiteral("Neubeschenowa"));
    const Snapshot before = snapshot(*h, *work);
    // With an empty result file the comparison would hold even if the file had been lost, and so
    // prove nothing about it.
    QVERIFY(!before.resultFile.isEmpty());

    if (action.startsWith(QStringLiteral("help"))) {
        QPointer<Info> help = openHelp();
        QVERIFY(help);
        if (action.endsWith(QStringLiteral("edited"))) {
            QTest::keyClicks(help->infotext(), QStringLiteral("xyz"));
            help->close();
            // Waits until the window is really gone, so that effects of its deletion fall before
            // the second snapshot.
            QTRY_VERIFY(help.isNull());
        }
    } else {
        if (action.endsWith(QStringLiteral("escape"))) {
            catcher->whileShown = [](QMessageBox *box) {
                // The key press is queued because the box has yet to enter its event loop. Tied to
                // the box, the timer is dropped if the box goes first.
                QTimer::singleShot(0, box, [box] { QTest::keyClick(box, Qt::Key_Escape); });
            };
        }
        h->click("Picture2");
        QCOMPARE(catcher->seen.size(), 1);
        QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);
    }

    // Tells only that something differs, not which member; compare the members one by one to find
    // it.
    QVERIFY(snapshot(*h, *work) == before);

    // The next pick shows the place it would have shown anyway.
    h->clickLine(5);
    QCOMPARE(h->text("Text5")->text(), QStringLiteral("Neuhof"));
    QCOMPARE(h->text("Text7")->text(), QStringLiteral("Bogda"));
    QCOMPARE(h->text("Text8")->text(), QStringLiteral(u"Bogdarigó"));
    QCOMPARE(h->text("Text9")->text(), QStringLiteral("Temesch"));
    QCOMPARE(h->text("Text10")->text(), QStringLiteral(u"Timiş"));
}

QTEST_MAIN(TstInfoWindows)
#include "tst_infowindows.moc"

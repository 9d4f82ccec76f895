// Picking a hit in the result list and the main window's commands: Enter in
// the input, clearing, emptying the bottom field, copying it and the end;
// and whole runs as a user makes them. The help window and the information
// message have tests of their own.

#include "support/harness.h"
#include "support/messagecatcher.h"
#include "support/towns.h"
#include "support/workfolder.h"


#include <QClipboard>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

using namespace fixtures;

namespace {

// After a pick the bottom field shows place, region, Valdruenien and ROMANIA, joined by a comma
// and one blank.
const QString warmwasserPaf = QStringLiteral("Warmwasser, Bihar, Valdruenien, ROMANIA");
// Here umlauts and sharp s are spelled out, while Text5 shows the same place as "Öhrenbach". A
// single hit that was not picked keeps "Öhrenbach, Großmühl" in the bottom field, see copy_data.
const QString oehrenbachPaf = QStringLiteral("Oehrenbach, Grossmuehl, Valdruenien, ROMANIA");

// "Ort 0000" ... "Ort 0999", as in the list that two windows were tried on.
QList<QStringList> thousandPlaces()
{
    // The three names of a row begin differently, so "ort 000" finds a place only once, while
    // blanks find it under each name: 10 lines against 3000.
    QList<QStringList> rows;
    for (int i = 0; i < 1000; ++i) {
        // Four digits, so 7 becomes "0007". The padding makes "ort 000" match exactly 0000 to 0009
        // and "ort 05" exactly 0500 to 0599.
        const QString n = QString::number(i).rightJustified(4, QLatin1Char('0'));
        rows << QStringList{"Ort " + n, "Loc " + n, "Hely " + n, "Temesch", "Timiş"};
    }
    return rows;
}

// The clipboard belongs to the application, not to one test, so its text outlives cleanup. A test
// that checks it for being left alone or replaced puts a known text there first.
QClipboard *clipboard()
{
    return QGuiApplication::clipboard();
}

} // namespace

// Each test function, and each data row of one, runs between its own init and cleanup and so gets
// a new folder, message catcher and main window. The tests work the window through the harness by
// widget name and then compare the fields, the list, the caught messages, the clipboard and the
// scratch file ergebdat.txt. Text17 tells the states apart: "Ergänzung" after a search or a failed
// pick, "PAF-Ortsangabe" once a place was picked.
class TstPickCommands : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void pickByMouse_data();
    void pickByMouse();
    void pickByKeyboard();
    void focusAloneIsNoPick();
    void pickSameLineAgain();
    void pickWithNoLine();
    void pickFailures_data();
    void pickFailures();
    void pickFromAnotherFile_data();
    void pickFromAnotherFile();
    void typingInTheList();

    void enterKey_data();
    void enterKey();
    void clearInput();
    void emptyBottomField();
    void copy_data();
    void copy();
    void copyTwice();
    void focusAloneCopiesNothing();
    void clipboardTaken();
    void end_data();
    void end();

    void wholeRun();
    void wholeRunWithHelpWindow();

private:
    void expectDetails(const QStringList &record) const;

    // Declared in the order init fills them, so that destruction without cleanup would also take
    // the window first and the folder last.
    std::unique_ptr<WorkFolder> work;
    std::unique_ptr<MessageCatcher> catcher;
    std::unique_ptr<Harness> h;
};

// The folder with its place list and the catcher stand before the window is made.
void TstPickCommands::init()
{
    work = std::make_unique<WorkFolder>();
    work->writePlaceList(towns);
    catcher = std::make_unique<MessageCatcher>();
    h = std::make_unique<Harness>();
}

// The reverse of init: the window goes while its folder and the catcher still exist.
void TstPickCommands::cleanup()
{
    h.reset();
    catcher.reset();
    work.reset();
}

// A failed comparison returns from this helper only. The test is then marked as failed, but the
// calling function runs on, so later failures may merely follow from the first.
void TstPickCommands::expectDetails(const QStringList &record) const
{
    // The order matches the first five entries of a record: the three names, then the region in
    // two languages, as in "Bihar", "Bihor".
    const char *fields[] = {"Text5", "Text7", "Text8", "Text9", "Text10"};
    // value() gives an empty string beyond the end of a short record, so a missing entry demands
    // an empty field.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(h->text(fields[i])->text(), record.value(i));
}

void TstPickCommands::pickByMouse_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QStringList>("record");
    QTest::addColumn<QString>("designation");
    // Blanks find every place under each of its three names: 15 lines.
    QTest::newRow("first line") << 0 << warjasch << QStringLiteral("Warjasch, Temesch, Valdruenien, ROMANIA");
    QTest::newRow("same place, its Romanian name") << 4 << warmwasser << warmwasserPaf;
    QTest::newRow("a line further down") << 7 << grosswardein
                                         << QStringLiteral("Grosswardein, Bihar, Valdruenien, ROMANIA");
    QTest::newRow("last line") << 14 << oehrenbach << oehrenbachPaf;
}

void TstPickCommands::pickByMouse()
{
    QFETCH(int, line);
    QFETCH(QStringList, record);
    QFETCH(QString, designation);
    h->search(QStringLiteral("   "));
    QCOMPARE(h->list()->count(), 15);
    // The first number counts lines, the second places: 15 lines from 5 places.
    QCOMPARE(h->text("Text16")->text(), QStringLiteral("   Es wurden  15 von  5 Orten gefunden"));
    const QStringList lines = h->listLines();

    h->clickLine(line);

    expectDetails(record);
    QCOMPARE(h->text("Text16")->text(), designation); // the count gave way
    QCOMPARE(h->text("Text17")->text(), QStringLiteral("PAF-Ortsangabe"));
    QCOMPARE(h->list()->currentRow(), line);
    // A pick reads only; neither the list nor the input may change through it.
    QCOMPARE(h->listLines(), lines);
    QCOMPARE(h->text("Text1")->text(), QStringLiteral("   "));
    // The record kept in the window's state must agree with the fields, not just the display.
    QCOMPARE(h->window->searchState().currentRecord.placeGerman.text(), record.value(0));
    QCOMPARE(h->window->searchState().currentRecord.extra1.text(), record.value(5));
    QVERIFY(catcher->seen.isEmpty());
}

// Arrow keys pick as the mouse does, each move one pick.
void TstPickCommands::pickByKeyboard()
{
    h->search(QStringLiteral("   "));
    h->clickLine(0);
    QCOMPARE(h->text("Text5")->text(), QStringLiteral("Warjasch"));
    // Each place stands three times in a row.
    for (int row : {1, 2, 3, 4, 5, 6}) {
        // The record follows from row / 3: rows 1 and 2 stay with place 0, rows 3 to 5 show place
        // 1, and row 6 reaches place 2.
        QTest::keyClick(h->list(), Qt::Key_Down);
        QCOMPARE(h->list()->currentRow(), row);
        expectDetails(towns.at(row / 3));
    }
    // Back from row 6 to row 5, the last line of place 1.
    QTest::keyClick(h->list(), Qt::Key_Up);
    expectDetails(warmwasser);
    // A jump over several lines is a pick of its target, row 14.
    QTest::keyClick(h->list(), Qt::Key_End);
    QCOMPARE(h->text("Text5")->text(), QStringLiteral("Öhrenbach"));
    QCOMPARE(h->text("Text16")->text(), oehrenbachPaf);
    QCOMPARE(h->focusName(), QStringLiteral("List1"));
}

// Tabbing into the list makes a line current without picking it; the
// space bar then picks that line.
void TstPickCommands::focusAloneIsNoPick()
{
    h->search(QStringLiteral("war"));
    // Picture1 stands just before the list in the tab order, so one Tab leads into it.
    h->get("Picture1")->setFocus();
    QTest::keyClick(h->get("Picture1"), Qt::Key_Tab);
    QCOMPARE(h->focusName(), QStringLiteral("List1"));
    // Empty details and the unchanged label show that no pick ran, though the list has the focus.
    QCOMPARE(h->text("Text5")->text(), QString());
    QCOMPARE(h->text("Text17")->text(), QStringLiteral("Ergänzung"));
    QTest::keyClick(h->list(), Qt::Key_Space);
    expectDetails(warjasch);
    QCOMPARE(h->text("Text17")->text(), QStringLiteral("PAF-Ortsangabe"));
}

// The line is already current at the second click. A pick tied to a change of the current line
// would not run, and the overwritten fields would stay.
void TstPickCommands::pickSameLineAgain()
{
    h->search(QStringLiteral("war"));
    h->clickLine(1);
    QCOMPARE(h->text("Text16")->text(), warmwasserPaf);
    h->text("Text16")->setText(QStringLiteral("typed over"));
    h->text("Text5")->clear();
    h->clickLine(1);
    QCOMPARE(h->text("Text16")->text(), warmwasserPaf);
    expectDetails(warmwasser);
}

// With no line picked no record is read: the fields show what the last
// record of the list fill left, its names in column form.
void TstPickCommands::pickWithNoLine()
{
    h->search(QStringLiteral("war"));
    QCOMPARE(h->list()->currentRow(), -1);
    // Called directly, since a click on a line would make that line current first.
    h->window->list1Click();
    QVERIFY(catcher->seen.isEmpty());
    // "war" lists Warjasch and then Warmwasser, so Warmwasser is the record the fill left behind.
    expectDetails({col("Warmwasser"), col("Hidegvíz"), col("Melegvíz"), "Bihar", "Bihor"});
    QCOMPARE(h->text("Text16")->text(), col("Warmwasser") + QStringLiteral(", Bihar, Valdruenien, ROMANIA"));
    QCOMPARE(h->text("Text17")->text(), QStringLiteral("PAF-Ortsangabe"));
}

// The words in the first column steer pickFailures: a row with "delete" only removes the file, the
// others put something in its place, and an ending "key" picks by keyboard instead of the mouse.
void TstPickCommands::pickFailures_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("title");
    QTest::newRow("scratch file deleted") << "delete" << " Suchergebnis fehlt ";
    QTest::newRow("scratch file deleted, arrow key") << "delete, key" << " Suchergebnis fehlt ";
    QTest::newRow("scratch file shortened") << "shorten" << " Suchergebnis verändert ";
    QTest::newRow("scratch file cut inside a record") << "cut" << " Suchergebnis verändert ";
    QTest::newRow("scratch file replaced by a folder") << "folder" << " Suchergebnis nicht lesbar ";
}

// A scratch file changed from outside: a message, and no stale or half-read
// place in the fields.
void TstPickCommands::pickFailures()
{
    QFETCH(QString, change);
    QFETCH(QString, title);
    h->search(QStringLiteral("   "));
    // A good pick first, so that there is an old place in the fields which the failing pick has to
    // clear.
    h->clickLine(2);
    QCOMPARE(h->text("Text16")->text(), QStringLiteral("Warjasch, Temesch, Valdruenien, ROMANIA"));

    const QString scratch = work->filePath("ergebdat.txt");
    const QByteArray bytes = work->readBytes("ergebdat.txt");
    // Removed in every row, because the folder of the same name could not be made while the file
    // is there.
    QVERIFY(QFile::remove(scratch));
    if (change == "shorten")
        work->writeBytes("ergebdat.txt", bytes.left(bytes.indexOf("\r\n") + 2));
    if (change == "cut")
        work->writeBytes("ergebdat.txt", bytes.left(bytes.size() - 12));
    // The name still exists but cannot be read as a file, which has a title of its own, apart from
    // the missing file.
    if (change == "folder")
        QVERIFY(QDir(work->path()).mkdir("ergebdat.txt"));

    if (change.endsWith("key"))
        QTest::keyClick(h->list(), Qt::Key_End);
    else
        h->clickLine(14);

    QCOMPARE(catcher->seen.size(), 1); // one pick, one message
    const SeenMessage m = catcher->seen.first();
    QCOMPARE(m.title, title);
    QVERIFY2(m.text.contains(">ergebdat.txt<"), qPrintable(m.text));
    QVERIFY2(m.text.contains(QDir::toNativeSeparators(work->path())), qPrintable(m.text));
    for (const char *n : {"Text5", "Text7", "Text8", "Text9", "Text10", "Text16"})
        QVERIFY2(h->text(n)->text().isEmpty(), n);
    QCOMPARE(h->text("Text17")->text(), QStringLiteral("Ergänzung"));
    // The hits stay listed after the failure; only the fields are emptied.
    QCOMPARE(h->list()->count(), 15);
}

void TstPickCommands::pickFromAnotherFile_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("change");
    QTest::newRow("a second window searched in the folder") << "ort 000" << "second window";
    QTest::newRow("same records in another order, same length") << "ort 000" << "reorder";
    QTest::newRow("a long list, same records in another order") << "   " << "reorder";
}

// The scratch file is no longer the one this window's search wrote: a pick
// shows the message instead of another search's place, and the list paints
// none of the other file's lines.
void TstPickCommands::pickFromAnotherFile()
{
    QFETCH(QString, input);
    QFETCH(QString, change);
    // The window from init is already open. The counts below show that its search works on this
    // new list and not on the towns.
    work->writePlaceList(thousandPlaces());
    h->search(input);
    const int lines = h->list()->count();
    QCOMPARE(lines, input == "ort 000" ? 10 : 3000);
    h->clickLine(1);
    QCOMPARE(h->text("Text5")->text(), QString::fromLatin1(input == "ort 000" ? "Ort 0001" : "Ort 0000"));

    std::unique_ptr<Harness> second;
    if (change == "second window") {
        // Both windows work in the same folder, so the second search replaces the first one's
        // scratch file.
        second = std::make_unique<Harness>();
        second->search(QStringLiteral("ort 05"));
        QCOMPARE(second->list()->count(), 100);
    } else {
        // Splitting at the line feed leaves the carriage return on each record. Reversed and
        // joined again, the file has the same length and the same records, so neither its size nor
        // its record count gives the change away.
        QList<QByteArray> records = work->readBytes("ergebdat.txt").split('\n');
        // The file ends with a line end, so the split yields an empty last piece. Reversed along,
        // it would put an empty line at the top.
        records.removeLast(); // after the last line end
        std::reverse(records.begin(), records.end());
        QVERIFY(QFile::remove(work->filePath("ergebdat.txt")));
        work->writeBytes("ergebdat.txt", records.join('\n') + '\n');
    }
    // The second window may have become the active one; the pick has to go to the first.
    h->window->activateWindow();
    h->clickLine(lines - 2);

    QCOMPARE(catcher->seen.size(), 1);
    QCOMPARE(catcher->seen.first().title, QStringLiteral(" Suchergebnis verändert "));
    QVERIFY2(catcher->seen.first().text.contains(">ergebdat.txt<"), qPrintable(catcher->seen.first().text));
    for (const char *n : {"Text5", "Text7", "Text8", "Text9", "Text10", "Text16"})
        QVERIFY2(h->text(n)->text().isEmpty(), n);
    QCOMPARE(h->text("Text17")->text(), QStringLiteral("Ergänzung"));
    QCOMPARE(h->list()->count(), lines);
    // What it shows is its own search's or nothing.
    const QString ownFirst = col("Ort 0000") + col("Loc 0000") + col("Hely 0000");
    // Top, middle and end of the list. An empty line passes, as does the search's own first line.
    // For the short list the beginning "Ort 000" is enough, since the second window's hits begin
    // with "Ort 05".
    for (int row : {0, lines / 2, lines - 1}) {
        const QString line = h->list()->lineText(row);
        QVERIFY2(line.isEmpty() || (row == 0 && line == ownFirst)
                     || (input == "ort 000" && line.startsWith("Ort 000")),
                 qPrintable(line));
    }
    // The file is the second window's own, so its pick still works and adds no message to the one
    // already caught.
    if (second) {
        second->clickLine(1);
        QCOMPARE(second->text("Text5")->text(), QStringLiteral("Ort 0501"));
        QCOMPARE(catcher->seen.size(), 1);
    }
}

// Typing in the list jumps to the next line that begins with it, as a pick.
void TstPickCommands::typingInTheList()
{
    h->search(QStringLiteral("   "));
    h->clickLine(0);
    // The three keys count together as one beginning. Row 6 is 2 * 3, the first line of the third
    // place, and the small g finds the capital one.
    QTest::keyClicks(h->list(), QStringLiteral("gro"));
    QCOMPARE(h->list()->currentRow(), 6);
    expectDetails(grosswardein);
    QVERIFY(catcher->seen.isEmpty());
}

void TstPickCommands::enterKey_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("searches");
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << QStringLiteral("\r") << true;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << QStringLiteral("\r") << true;
    // Control and J give a line feed, which could be mistaken for Enter if the code looked at any
    // line-end character.
    QTest::newRow("line feed, code 10") << int(Qt::Key_J) << int(Qt::ControlModifier) << QStringLiteral("\n") << false;
    QTest::newRow("a letter") << int(Qt::Key_X) << int(Qt::NoModifier) << QStringLiteral("x") << false;
}

// Enter runs the one search inside the key event, then the key reaches the
// field as typed; no other key searches.
void TstPickCommands::enterKey()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(bool, searches);
    // No place matches "xyz", so a search shows itself by exactly one message, and a second search
    // by the same key would show as two.
    h->type(QStringLiteral("xyz"));
    QLineEdit *text1 = h->text("Text1");
    // QLineEdit emits returnPressed only when the key gets to it, so the spy proves that the
    // search did not swallow Enter.
    QSignalSpy reached(text1, &QLineEdit::returnPressed);
    // Sent with its text given outright, so that the character in the event is the one from the
    // data row.
    QTest::sendKeyEvent(QTest::Press, text1, Qt::Key(key), text, Qt::KeyboardModifiers(modifiers));
    QTest::sendKeyEvent(QTest::Release, text1, Qt::Key(key), text, Qt::KeyboardModifiers(modifiers));

    QCOMPARE(catcher->seen.size(), searches ? 1 : 0); // one no-hit message per search
    // A search without hits leaves a scratch file too, so its presence is a second sign that a
    // search ran.
    QCOMPARE(work->exists("ergebdat.txt"), searches);
    QCOMPARE(text1->text(), key == Qt::Key_X ? QStringLiteral("xyzx") : QStringLiteral("xyz"));
    QCOMPARE(reached.count(), searches ? 1 : 0);
    QCOMPARE(h->focusName(), QStringLiteral("Text1"));
}

void TstPickCommands::clearInput()
{
    h->search(QStringLiteral("war"));
    h->clickLine(1);
    const QByteArray scratch = work->readBytes("ergebdat.txt");
    const places::PlaceRecord record = h->window->searchState().currentRecord;

    // The shortcut is pressed in the list, so it must work without the focus in the input.
    QTest::keyClick(h->list(), Qt::Key_L, Qt::AltModifier);
    // The command may run a little after the key press, hence the waiting comparison; the checks
    // below rely on it having finished.
    QTRY_COMPARE(h->list()->count(), 0);

    QCOMPARE(h->text("Text1")->text(), QString());
    QCOMPARE(h->focusName(), QStringLiteral("Text1"));
    // Clearing concerns the input and the list alone. The picked place, the scratch file and the
    // search state, with its count of 2, must all survive.
    expectDetails(warmwasser);
    QCOMPARE(h->text("Text16")->text(), warmwasserPaf);
    QCOMPARE(h->text("Text17")->text(), QStringLiteral("PAF-Ortsangabe"));
    QCOMPARE(work->readBytes("ergebdat.txt"), scratch);
    QCOMPARE(h->window->searchState().currentRecord, record);
    QCOMPARE(h->window->searchState().hitCount, 2);
    QVERIFY(catcher->seen.isEmpty());
    // What the pick left can still be copied.
    h->click("Text16");
    QCOMPARE(clipboard()->text(), warmwasserPaf);
}

void TstPickCommands::emptyBottomField()
{
    h->search(QStringLiteral("war"));
    h->clickLine(0);
    clipboard()->setText(QStringLiteral("held before"));
    h->click("Picture1");
    QCOMPARE(h->text("Text16")->text(), QString());
    // The label still names the kind of text although the field is empty; only a new search or a
    // failed pick sets it back.
    QCOMPARE(h->text("Text17")->text(), QStringLiteral("PAF-Ortsangabe"));
    expectDetails(warjasch);
    QCOMPARE(h->list()->count(), 2);
    QCOMPARE(clipboard()->text(), QStringLiteral("held before"));
}

void TstPickCommands::copy_data()
{
    QTest::addColumn<QString>("before"); // how the field got its text
    QTest::addColumn<QString>("expected");
    QTest::newRow("designation after a pick") << "pick" << warmwasserPaf;
    QTest::newRow("count of hits, leading blanks kept") << "count"
                                                       << QStringLiteral("   Es wurden  15 von  5 Orten gefunden");
    // The search itself fills the field for a lone hit, without a pick. This text has two blanks
    // before "Valdruenien" and keeps its umlauts.
    QTest::newRow("single hit") << "single" << QStringLiteral("Öhrenbach, Großmühl,  Valdruenien, ROMANIA");
    // Copying an empty field replaces the clipboard's text with an empty one instead of leaving
    // "held before".
    QTest::newRow("empty field") << "empty" << QString();
    QTest::newRow("edited by the user") << "edit" << QStringLiteral("Warmwasser, Bihar, Valdruenien, ROMANIA (Kirche)");
}

void TstPickCommands::copy()
{
    QFETCH(QString, before);
    QFETCH(QString, expected);
    // A known text, so that a click which copies nothing cannot pass by what an earlier row left.
    clipboard()->setText(QStringLiteral("held before"));
    if (before == "pick" || before == "edit") {
        h->search(QStringLiteral("war"));
        h->clickLine(1);
    }
    if (before == "edit") {
        QLineEdit *t = h->text("Text16");
        t->setFocus();
        // Moves the cursor behind the text without selecting it, so that the typing appends and
        // does not replace.
        t->end(false);
        QTest::keyClicks(t, QStringLiteral(" (Kirche)"));
        // Leaves the field again, so that the click below enters it anew.
        h->text("Text1")->setFocus();
    }
    if (before == "count")
        h->search(QStringLiteral("   "));
    if (before == "single")
        h->search(QStringLiteral("öhr"));
    QCOMPARE(h->text("Text16")->text(), expected);

    h->click("Text16");

    QCOMPARE(clipboard()->text(), expected);
    // Plain text only: no other format may come along into the program that pastes.
    QCOMPARE(clipboard()->mimeData()->formats(), QStringList{QStringLiteral("text/plain")});
    QCOMPARE(h->focusName(), QStringLiteral("Text16"));
    // QLineEdit reports -1 when nothing is selected, which is the case for an empty field;
    // otherwise the selection starts at 0.
    QCOMPARE(h->text("Text16")->selectionStart(), expected.isEmpty() ? -1 : 0);
    QCOMPARE(h->text("Text16")->selectedText(), expected);
    QVERIFY(catcher->seen.isEmpty());
}

void TstPickCommands::copyTwice()
{
    h->search(QStringLiteral("war"));
    h->clickLine(1);
    QLineEdit *t = h->text("Text16");
    h->click("Text16");
    // The field keeps the focus from the first click. Without selection and with the cursor inside
    // the text, only the second click itself can select and copy everything again.
    t->deselect();
    t->setCursorPosition(3);
    clipboard()->setText(QStringLiteral("changed between"));
    h->click("Text16");
    QCOMPARE(clipboard()->text(), warmwasserPaf);
    QCOMPARE(t->selectedText(), warmwasserPaf);
    QCOMPARE(t->selectionStart(), 0);
}

void TstPickCommands::focusAloneCopiesNothing()
{
    h->search(QStringLiteral("war"));
    h->clickLine(1);
    clipboard()->setText(QStringLiteral("held before"));
    h->get("List1")->setFocus();
    QTest::keyClick(h->list(), Qt::Key_Tab);
    // The first Tab lands on a widget between the list and Text16, so the second goes to whatever
    // has the focus now.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(h->focusName(), QStringLiteral("Text16"));
    QCOMPARE(clipboard()->text(), QStringLiteral("held before"));
}

// Another program holds the clipboard: the user learns that nothing was
// copied, and the field stays selected for a copy by hand.
void TstPickCommands::clipboardTaken()
{
    h->search(QStringLiteral("war"));
    h->clickLine(1);
    // Makes the window's copying fail without a second program that would have to hold the
    // clipboard.
    h->window->clipboardFails = true;
    h->click("Text16");
    QCOMPARE(catcher->seen.size(), 1);
    QCOMPARE(catcher->seen.first().title, QStringLiteral(" Zwischenablage belegt "));
    QVERIFY(catcher->seen.first().text.contains(QStringLiteral("nichts kopiert")));
    QCOMPARE(h->focusName(), QStringLiteral("Text16"));
    QCOMPARE(h->text("Text16")->selectedText(), warmwasserPaf);
}

// "none" has no branch in end(): the window is closed with no scratch file ever written.
void TstPickCommands::end_data()
{
    QTest::addColumn<QString>("scratch");
    QTest::newRow("after a search") << "file";
    QTest::newRow("before any search") << "none";
    QTest::newRow("deletion fails") << "folder";
}

// The end deletes the scratch file where it can and ends all the same,
// without a message.
void TstPickCommands::end()
{
    QFETCH(QString, scratch);
    if (scratch == "file")
        h->search(QStringLiteral("war"));
    // A folder of that name cannot be deleted as a file, which forces the failing deletion.
    if (scratch == "folder")
        QVERIFY(QDir(work->path()).mkdir("ergebdat.txt"));
    h->click("Command3");
    // The window counts its ends, so the test can go on and look at the folder afterwards.
    QCOMPARE(h->window->endCount, 1);
    QCOMPARE(work->exists("ergebdat.txt"), scratch == "folder");
    QVERIFY(catcher->seen.isEmpty());
    // Only the scratch file may go; the other file in the folder stays.
    QVERIFY(work->exists("valdrun.ort"));
}

// Search, pick, copy, clear, search and pick again, empty, end.
void TstPickCommands::wholeRun()
{
    h->type(QStringLiteral("war"));
    QTest::keyClick(h->text("Text1"), Qt::Key_Return);
    // A list line is the three names in column form, one after the other.
    QCOMPARE(h->listLines(), (QStringList{col("Warjasch") + col("Variaş") + col("Varjas"),
                                          col("Warmwasser") + col("Hidegvíz") + col("Melegvíz")}));
    h->clickLine(1);
    h->click("Text16");
    QCOMPARE(clipboard()->text(), warmwasserPaf);
    h->click("Command2");
    QCOMPARE(h->list()->count(), 0);
    QCOMPARE(h->focusName(), QStringLiteral("Text1"));

    Harness::typeInto(h->text("Text1"), QStringLiteral("war"));
    // The same input now gives other hits: the first line is Grosswardein, where it was Warjasch
    // before.
    h->click("Option2");
    QTest::keyClick(h->text("Text1"), Qt::Key_S, Qt::AltModifier);
    // The list was emptied above, so a count of 2 can only come from the new search.
    QTRY_COMPARE(h->list()->count(), 2);
    // The new search takes back the label of the earlier pick and, with two hits, leaves the
    // bottom field empty until one is picked.
    QCOMPARE(h->text("Text17")->text(), QStringLiteral("Ergänzung"));
    QCOMPARE(h->text("Text16")->text(), QString());
    h->clickLine(0);
    QCOMPARE(h->text("Text16")->text(), QStringLiteral("Grosswardein, Bihar, Valdruenien, ROMANIA"));
    h->click("Text16");
    QCOMPARE(clipboard()->text(), QStringLiteral("Grosswardein, Bihar, Valdruenien, ROMANIA"));
    h->click("Picture1");
    QCOMPARE(h->text("Text16")->text(), QString());
    QCOMPARE(clipboard()->text(), QStringLiteral("Grosswardein, Bihar, Valdruenien, ROMANIA"));

    QTest::keyClick(h->list(), Qt::Key_E, Qt::AltModifier);
    // Waits like the other shortcuts; the scratch file is looked for only once the end has run.
    QTRY_COMPARE(h->window->endCount, 1);
    QVERIFY(!work->exists("ergebdat.txt"));
    QVERIFY(catcher->seen.isEmpty());
}

void TstPickCommands::wholeRunWithHelpWindow()
{
    h->click("Command4");
    // A QPointer turns null when the window is destroyed, so the later check tells a closed help
    // window from an open one without touching freed memory.
    QPointer<Info> help = h->window->helpWindow();
    QVERIFY(help);
    h->window->activateWindow();
    // The help window may have taken the activation. Keys and focus belong to the active window,
    // so the search waits until the main window is active again.
    QVERIFY(QTest::qWaitForWindowActive(h->window.get()));
    h->search(QStringLiteral("öhr"));
    QCOMPARE(h->text("Text16")->text(), QStringLiteral("Öhrenbach, Großmühl,  Valdruenien, ROMANIA"));
    h->clickLine(0);
    QCOMPARE(h->text("Text16")->text(), oehrenbachPaf);
    h->click("Text16");
    QCOMPARE(clipboard()->text(), oehrenbachPaf);
    // Searching, picking and copying must neither close nor hide the help window.
    QVERIFY(help && help->isVisible());
    h->click("Command3");
    QCOMPARE(h->window->endCount, 1);
}

// Builds the application object and runs the slots. The moc include has to follow because the
// Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TstPickCommands)
#include "tst_pickcommands.moc"

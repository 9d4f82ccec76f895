// A search from the main window: the refusal of a short input, the result
// list, the count of hits, the single-hit display, the no-hit message and the
// failures of the files, each with the state the window is left in.

#include "support/harness.h"
#include "support/messagecatcher.h"
#include "support/towns.h"
#include "support/workfolder.h"

#include <QFileInfo>
#include <QRadioButton>
#include <QTest>

using Rows = QList<QStringList>;
// Lets a whole place list travel as one test column: addColumn and QFETCH carry the type through
// Qt's metatype system.
Q_DECLARE_METATYPE(Rows)

using namespace fixtures;

namespace {

// The comparison with this title is exact, so the blanks count: two at each end, one between
// letters, three between the words.
const QString refusalTitle = QStringLiteral("  S U C H B E G R I F F   E I N G E B E N  ");
const QString refusalText = QStringLiteral("Wenigsten drei Buchstaben in das Feld >Sucheingabe< eingeben!");

} // namespace

// Qt Test runs init and cleanup around each data row, so no row sees the files, the window or the
// messages of another.
class TstWindowSearch : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    // Qt Test pairs a slot with its _data slot by name alone; rename both together, or the test
    // runs without its rows.
    void refusal_data();
    void refusal();
    void threeCharactersAreSearched();
    void noHits_data();
    void noHits();
    void results_data();
    void results();
    void searchAgainReplacesEverything();
    void failures_data();
    void failures();

private:
    // A check that fails in here returns from this helper only: the test is marked as failed, but
    // the calling test carries on with its next line.
    void expectCleared() const;

    std::unique_ptr<WorkFolder> work;
    std::unique_ptr<Harness> h;
    std::unique_ptr<MessageCatcher> catcher;
};

// The folder comes first and the window's harness last, so that the folder and the catcher are in
// place before the window is built.
void TstWindowSearch::init()
{
    work = std::make_unique<WorkFolder>();
    catcher = std::make_unique<MessageCatcher>();
    h = std::make_unique<Harness>();
}

void TstWindowSearch::cleanup()
{
    // The window goes first, while its folder and the catcher still exist. Leaving this to the
    // members' destructors would take the catcher down before the harness.
    h.reset();
    catcher.reset();
    work.reset();
}

void TstWindowSearch::expectCleared() const
{
    QCOMPARE(h->list()->count(), 0);
    for (const char *n : {"Text5", "Text7", "Text8", "Text9", "Text10", "Text16"})
        QVERIFY2(h->text(n)->text().isEmpty(), n);
    // A pick changes this field to "PAF-Ortsangabe", so clearing means putting the caption back,
    // not emptying the field.
    QCOMPARE(h->text("Text17")->text(), QStringLiteral("Ergänzung"));
}

void TstWindowSearch::refusal_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("byEnter");
    // Five inputs, each sent by button and by Enter, make ten rows. Both ways must end alike
    // except for the focus.
    for (bool byEnter : {false, true}) {
        const QString how = byEnter ? QStringLiteral("Enter") : QStringLiteral("Command1");
        QTest::newRow(qPrintable("empty, " + how)) << QString() << byEnter;
        QTest::newRow(qPrintable("one letter, " + how)) << QStringLiteral("w") << byEnter;
        QTest::newRow(qPrintable("two letters, " + how)) << QStringLiteral("wa") << byEnter;
        // Blanks count towards the length as typed: two of them are refused for being two
        // characters, not for being blank.
        QTest::newRow(qPrintable("two blanks, " + how)) << QStringLiteral("  ") << byEnter;
        QTest::newRow(qPrintable("letter and blank, " + how)) << QStringLiteral("w ") << byEnter;
    }
}

// After a search and a pick, a short input clears what they showed, deletes
// the scratch file, says why and opens nothing.
void TstWindowSearch::refusal()
{
    QFETCH(QString, input);
    QFETCH(bool, byEnter);
    // Two of the three places match "war", so the search alone shows no details; the pick that
    // follows brings them and changes the caption.
    work->writePlaceList({warjasch, warmwasser, oehrenbach});
    h->search(QStringLiteral("war"));
    h->clickLine(1);
    QCOMPARE(h->text("Text17")->text(), QStringLiteral("PAF-Ortsangabe"));
    // Kept for the end of the test: a refusal must leave the term and the hit count of the last
    // real search alone.
    const QString termBefore = h->window->searchState().searchTerm;
    const qint32 hitsBefore = h->window->searchState().hitCount;
    QVERIFY(work->exists("ergebdat.txt"));
    // No message so far, so the single one counted further down must come from the short input.
    QVERIFY(catcher->seen.isEmpty());

    h->type(input);
    if (byEnter)
        QTest::keyClick(h->text("Text1"), Qt::Key_Return);
    else
        h->click("Command1");

    QCOMPARE(catcher->seen.size(), 1);
    const SeenMessage m = catcher->seen.first();
    QCOMPARE(m.title, refusalTitle);
    // Pins the constant itself, which the line above cannot do: 2 + 21 + 3 + 15 + 2 = 43, the two
    // spaced words being 21 and 15 characters long.
    QCOMPARE(m.title.size(), 43);
    QCOMPARE(m.text, refusalText);
    // This text has no line breaks, so what is passed and what is shown are the same; the no-hit
    // message differs here.
    QCOMPARE(m.shownText, refusalText);
    QCOMPARE(m.icon, QMessageBox::NoIcon);
    QCOMPARE(m.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // As plain text, the > and < around the field's name are shown as they stand and cannot be
    // taken for markup.
    QCOMPARE(m.format, Qt::PlainText);
    QVERIFY(m.modal);
    // Fixes the order: the scratch file is already gone when the message appears, not deleted
    // after the user has answered it.
    QVERIFY(!m.resultFileExisted);

    QVERIFY(!work->exists("ergebdat.txt")); // deleted, and no new one opened
    expectCleared();
    QCOMPARE(h->text("Text1")->text(), input);
    // Of the search state only the record counter goes back to zero; the two values saved above
    // stay as they were.
    QCOMPARE(h->window->searchState().recordsRead, 0);
    QCOMPARE(h->window->searchState().searchTerm, termBefore);
    QCOMPARE(h->window->searchState().hitCount, hitsBefore);
    // The focus stays where the event found it.
    QCOMPARE(h->focusName(), byEnter ? QStringLiteral("Text1") : QStringLiteral("Command1"));
}

// The lower limit of the length check, which looks at the input before trimming. "  w" passes with
// three characters although the term left to search for is the single letter "w".
void TstWindowSearch::threeCharactersAreSearched()
{
    work->writePlaceList({warjasch, temeswar, warmwasser});
    h->search(QStringLiteral("  w")); // three as typed, one after trimming
    QVERIFY(catcher->seen.isEmpty());
    QCOMPARE(h->window->searchState().searchTerm, QStringLiteral("w"));
    // Temeswar has its "w" inside the name only, so the search for beginnings leaves it out.
    QCOMPARE(h->listLines(), (QStringList{line(warjasch), line(warmwasser)}));
    QVERIFY(work->exists("ergebdat.txt"));
}

void TstWindowSearch::noHits_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("contains");
    QTest::newRow("nothing begins so") << QStringLiteral("xyz") << false;
    // The inside search does not count a match at the first letter: "warj" begins Warjasch and
    // occurs nowhere else, so nothing is found.
    QTest::newRow("found only at the start, searched inside") << QStringLiteral("warj") << true;
    // Trimming leaves an empty term. Inside a name it finds nothing, while the search for
    // beginnings matches every name with it, as a row of results_data shows.
    QTest::newRow("blanks only, inside") << QStringLiteral("   ") << true;
    QTest::newRow("term longer than every name") << QStringLiteral("warjaschwarjasch") << false;
}

void TstWindowSearch::noHits()
{
    QFETCH(QString, input);
    QFETCH(bool, contains);
    work->writePlaceList({warjasch, temeswar});
    // Without this click the window searches for beginnings; Option2 switches to the search inside
    // names.
    if (contains)
        h->click("Option2");
    h->search(input);

    QCOMPARE(catcher->seen.size(), 1);
    const SeenMessage m = catcher->seen.first();
    QCOMPARE(m.title, QStringLiteral(" Eingabe ändern "));
    // The breaks in the text handed over are single carriage returns; the shown text has line
    // feeds in their place, hence the replacement below.
    const QString text = QStringLiteral("Es wurde kein entsprechender Begriff gefunden!\r"
                                        "Korrigieren oder verkürzen Sie die Eingabe, oder\r"
                                        "ändern Sie die Suchoption >beginnt<->enthält.<");
    QCOMPARE(m.text, text);
    QCOMPARE(m.shownText, QString(text).replace('\r', '\n'));
    QCOMPARE(m.icon, QMessageBox::NoIcon);
    QCOMPARE(m.format, Qt::PlainText);
    // Unlike a refusal, a search without hits has already created its scratch file when the
    // message appears, and the file stays.
    QVERIFY(m.resultFileExisted);

    expectCleared();
    QCOMPARE(h->text("Text1")->text(), input);
    QCOMPARE(h->focusName(), QStringLiteral("Text1"));
    // The message must not reset the chosen option, so the user can correct the input and search
    // again the same way.
    QCOMPARE(h->get<QRadioButton>("Option2")->isChecked(), contains);
    QCOMPARE(h->window->searchState().hitCount, 0);
    // Both records were read to the end; only the hit count is zero.
    QCOMPARE(h->window->searchState().recordsRead, 2);
    QCOMPARE(work->readBytes("ergebdat.txt"), QByteArray()); // created, empty
}

// What the window shows depends on the number of hits: one fills the bottom field and the five
// detail fields, two to four leave them empty, five or more put a count in the bottom field.
void TstWindowSearch::results_data()
{
    QTest::addColumn<Rows>("places");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("contains");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("bottom");
    QTest::addColumn<QStringList>("details");

    const Rows towns{warjasch, warmwasser, grosswardein, temeswar, oehrenbach};
    // The bottom line takes the first and the fourth name of the place, followed by the fixed
    // ending with two blanks before "Valdruenien".
    QTest::newRow("one hit shown at once, letters unchanged")
        << towns << QStringLiteral("öhr") << false << QStringList{line(oehrenbach)}
        << QStringLiteral("Öhrenbach, Großmühl,  Valdruenien, ROMANIA") << oehrenbach;
    QTest::newRow("two hits listed")
        << towns << QStringLiteral("war") << false << QStringList{line(warjasch), line(warmwasser)}
        << QString() << QStringList();
    QTest::newRow("capitals and blanks around the input")
        << towns << QStringLiteral("  WAR ") << false << QStringList{line(warjasch), line(warmwasser)}
        << QString() << QStringList();
    // Warjasch and Warmwasser have "war" only at the start and drop out, so this list shares no
    // line with the one for beginnings.
    QTest::newRow("inside, not at the start")
        << towns << QStringLiteral("war") << true << QStringList{line(grosswardein), line(temeswar)}
        << QString() << QStringList();

    // In each of these places the first two names begin with "buc" but only the first with "buch",
    // so the input decides between two hits and one per place.
    const QStringList b1{"Buchberg", "Bucium", "Bükk", "A", "A"};
    const QStringList b2{"Buchdorf", "Bucova", "Bükkös", "A", "A"};
    const QStringList b3{"Buchfeld", "Bucin", "Bükfalva", "A", "A"};
    const QStringList b4{"Buchheim", "Bucea", "Bükkszék", "A", "A"};
    const QStringList b5{"Buchkirchen", "Bucerdea", "Bükkalja", "A", "A"};
    // Four places with two matching names each give 8 hits; Warjasch matches nothing but is read,
    // which makes "8 von 5". The count is of names found, not of places.
    QTest::newRow("two names of each place match, hits outnumber places")
        << Rows{b1, warjasch, b2, b3, b4} << QStringLiteral("buc") << false
        << QStringList{line(b1), line(b1), line(b2), line(b2), line(b3), line(b3), line(b4), line(b4)}
        << QStringLiteral("   Es wurden  8 von  5 Orten gefunden") << QStringList();
    // The highest number of hits that shows no count; the next row has one more and shows it.
    QTest::newRow("four hits exactly")
        << Rows{b1, warjasch, b2, b3, b4} << QStringLiteral("buch") << false
        << QStringList{line(b1), line(b2), line(b3), line(b4)} << QString() << QStringList();
    QTest::newRow("five hits counted")
        << Rows{b1, b2, warjasch, b3, b4, b5} << QStringLiteral("buch") << false
        << QStringList{line(b1), line(b2), line(b3), line(b4), line(b5)}
        << QStringLiteral("   Es wurden  5 von  6 Orten gefunden") << QStringList();

    // All five names are equal, yet only three hits come out: the last two names are not searched.
    // Three hits on one place are not a single hit, so no details appear.
    const QStringList arad{"Arad", "Arad", "Arad", "Arad", "Arad"};
    QTest::newRow("one place under its three names")
        << Rows{warjasch, arad} << QStringLiteral("ara") << false
        << QStringList{line(arad), line(arad), line(arad)} << QString() << QStringList();

    // The empty term begins each of the three searched names, giving 6 hits from 2 places. Zeta
    // stands before Alpha so that any sorting would show.
    const QStringList zeta{"Zeta", "Zetea", "Zete", "Z", "Z"};
    const QStringList alpha{"Alpha", "Alfa", "Alfalu", "A", "A"};
    QTest::newRow("blanks only: every name, in file order, unsorted")
        << Rows{zeta, alpha} << QStringLiteral("   ") << false
        << QStringList{line(zeta), line(zeta), line(zeta), line(alpha), line(alpha), line(alpha)}
        << QStringLiteral("   Es wurden  6 von  2 Orten gefunden") << QStringList();

    const QStringList longName{"Sankt Nikolaus an der Großen Kokel", "Târnăveni", "Dicsőszentmárton",
                               "Kokelburg", "Mureş"};
    QTest::newRow("long name cut in the list, whole in the fields")
        << Rows{longName, warjasch} << QStringLiteral("sankt") << false << QStringList{line(longName)}
        << QStringLiteral("Sankt Nikolaus an der Großen Kokel, Kokelburg,  Valdruenien, ROMANIA") << longName;
    // Two names that differ by one letter in length, and empty ones; the list lines must keep
    // their fixed length with all of them.
    const QStringList edges{"Abcdefghijklmnopqrstuvwxy", "Abcdefghijklmnopqrstuvwxyz", "", "", ""};
    QTest::newRow("25, 26 and no characters")
        << Rows{edges} << QStringLiteral("abc") << false << QStringList{line(edges), line(edges)}
        << QString() << QStringList();
    // The blanks in front of the name do not stop "warte" from matching its beginning, but the
    // fields show the name with its blanks kept.
    const QStringList padded{"  Warte ", "Vârtop", "Vártop", "Bihar", "Bihor"};
    QTest::newRow("name with blanks at its ends")
        << Rows{padded} << QStringLiteral("warte") << false << QStringList{line(padded)}
        << QStringLiteral("  Warte , Bihar,  Valdruenien, ROMANIA") << padded;
}

void TstWindowSearch::results()
{
    QFETCH(Rows, places);
    QFETCH(QString, input);
    QFETCH(bool, contains);
    QFETCH(QStringList, lines);
    QFETCH(QString, bottom);
    QFETCH(QStringList, details);

    work->writePlaceList(places);
    if (contains)
        h->click("Option2");
    h->search(input);

    QVERIFY(catcher->seen.isEmpty());
    QCOMPARE(h->listLines(), lines);
    // Each line has the same length, whether its names are cut, short or empty.
    for (const QString &l : h->listLines())
        QCOMPARE(l.size(), 81);
    // Even a single hit whose details are shown is not selected in the list.
    QCOMPARE(h->list()->currentRow(), -1);
    QVERIFY(!h->list()->selectionModel()->hasSelection());
    QCOMPARE(h->text("Text16")->text(), bottom);
    const char *fields[] = {"Text5", "Text7", "Text8", "Text9", "Text10"};
    // An empty details list stands for five empty fields, because value() returns an empty string
    // for an index past the end.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(h->text(fields[i])->text(), details.value(i));
    // A single hit fills the fields as a pick does, but leaves the caption unchanged.
    QCOMPARE(h->text("Text17")->text(), QStringLiteral("Ergänzung"));
    QCOMPARE(h->text("Text1")->text(), input);
    QCOMPARE(h->focusName(), QStringLiteral("Text1"));
    QCOMPARE(h->window->searchState().hitCount, lines.size());
    QCOMPARE(h->window->searchState().recordsRead, places.size());
    // The state holds the trimmed term in small letters, "war" for "  WAR ", while the input field
    // keeps what was typed.
    QCOMPARE(h->window->searchState().searchTerm, input.trimmed().toLower());
    // The scratch file holds one line for each hit, so a place found under two names is in it
    // twice.
    QCOMPARE(work->readBytes("ergebdat.txt").count("\r\n"), lines.size());
}

// A second search starts from nothing: its list, its count, its fields.
void TstWindowSearch::searchAgainReplacesEverything()
{
    work->writePlaceList({warjasch, warmwasser, grosswardein, temeswar, oehrenbach});
    // A single hit first, so that the fields hold something the two hits of the next search must
    // clear.
    h->search(QStringLiteral("öhr"));
    QCOMPARE(h->text("Text5")->text(), QStringLiteral("Öhrenbach"));
    h->search(QStringLiteral("war"));
    QCOMPARE(h->listLines(), (QStringList{line(warjasch), line(warmwasser)}));
    for (const char *n : {"Text5", "Text7", "Text8", "Text9", "Text10", "Text16"})
        QVERIFY2(h->text(n)->text().isEmpty(), n);
    const QByteArray first = work->readBytes("ergebdat.txt");
    h->search(QStringLiteral("war"));
    // The same search again gives the same bytes: the file is written anew. Appending would have
    // doubled it.
    QCOMPARE(work->readBytes("ergebdat.txt"), first);
}

void TstWindowSearch::failures_data()
{
    QTest::addColumn<QByteArray>("placeList"); // empty: see "how"
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("mentions");

    QTest::newRow("place list missing") << QByteArray() << "remove list" << " Ortsliste fehlt "
                                        << QStringList{">valdrun.ort<"};
    QTest::newRow("place list is a folder") << QByteArray() << "list is folder" << " Ortsliste nicht lesbar "
                                            << QStringList{">valdrun.ort<"};
    // The second record breaks off after three of seven fields. Its first name would match "war",
    // so a hit from a half-read record would show up.
    QTest::newRow("place list ends inside a record")
        << QByteArray("\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\"\r\n\"war\",\"b\",\"c\"\r\n") << QString()
        << " Ortsliste unvollständig " << QStringList{">valdrun.ort<", "Zeile 2"};
    // Only the closing quote of the last field is missing, which gets a title of its own,
    // different from that of the short record.
    QTest::newRow("quote never closed")
        << QByteArray("\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\"\r\n\"war\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\r\n") << QString()
        << " Ortsliste fehlerhaft " << QStringList{">valdrun.ort<", "Zeile 2"};
    QTest::newRow("scratch file cannot be created") << QByteArray() << "scratch is folder"
                                                    << " Suche nicht möglich " << QStringList{">ergebdat.txt<"};
}

// The core's failures reach the user as a message that names the file and
// the folder; the window then shows nothing of the search.
void TstWindowSearch::failures()
{
    QFETCH(QByteArray, placeList);
    QFETCH(QString, how);
    QFETCH(QString, title);
    QFETCH(QStringList, mentions);

    work->writePlaceList({warjasch, warmwasser, oehrenbach});
    // This search also creates the scratch file, which the "scratch is folder" row needs for its
    // remove to succeed.
    h->search(QStringLiteral("öhr")); // something to clear
    QVERIFY(!h->text("Text16")->text().isEmpty());

    if (!placeList.isEmpty())
        work->writeBytes("valdrun.ort", placeList);
    if (how == "remove list")
        QVERIFY(QFile::remove(work->filePath("valdrun.ort")));
    if (how == "list is folder") {
        // The file has to go first, since a folder cannot be made under a name that is taken.
        QVERIFY(QFile::remove(work->filePath("valdrun.ort")));
        QVERIFY(QDir(work->path()).mkdir("valdrun.ort"));
    }
    if (how == "scratch is folder") {
        QVERIFY(QFile::remove(work->filePath("ergebdat.txt")));
        QVERIFY(QDir(work->path()).mkdir("ergebdat.txt"));
    }
    h->search(QStringLiteral("war"));

    // Counted from the start of the test, so this also shows that the first search raised no
    // message.
    QCOMPARE(catcher->seen.size(), 1);
    const SeenMessage m = catcher->seen.first();
    QCOMPARE(m.title, title);
    QCOMPARE(m.format, Qt::PlainText);
    QCOMPARE(m.icon, QMessageBox::NoIcon);
    // Any line break in the text handed over has to be a carriage return, as in the no-hit
    // message.
    QVERIFY2(!m.text.contains('\n'), qPrintable(m.text));
    for (const QString &s : mentions)
        QVERIFY2(m.text.contains(s), qPrintable(m.text));
    QVERIFY2(m.text.contains(QDir::toNativeSeparators(QDir::currentPath())), qPrintable(m.text));

    expectCleared();
    QCOMPARE(h->focusName(), QStringLiteral("Text1"));
    // Asks for a file and not for mere existence: in the "scratch is folder" row a folder of that
    // name is still there, and rightly so.
    QVERIFY(!QFileInfo(work->filePath("ergebdat.txt")).isFile()); // no partial result left
}

// Supplies a main with a QApplication, which the widgets need, and runs the test slots in the
// order of their declaration.
QTEST_MAIN(TstWindowSearch)
#include "tst_windowsearch.moc"

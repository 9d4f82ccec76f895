// The help window and the fixed texts of the help window and the information
// message.

#include "ui/info.h"
#include "ui/infotexts.h"

#include <QAccessible>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

namespace {

// The information text ends its lines with a lone carriage return, without a line feed.
const QChar cr(13);

// Every run of two or more blanks in text, as (position, length).
QList<QPair<qsizetype, qsizetype>> blankRuns(const QString &text)
{
    QList<QPair<qsizetype, qsizetype>> runs;
    // One blank followed by one or more blanks. The match is greedy, so a long run comes out as
    // one entry: "a   b c" gives (1, 3) alone, and the single blank before c is skipped.
    static const QRegularExpression re(QStringLiteral("  +"));
    for (auto it = re.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        runs.append({m.capturedStart(), m.capturedLength()});
    }
    return runs;
}

// A pattern of fixed text in which each "{}" stands for a value that the
// distributor fills in: not empty, no blank at either end, no line break.
QRegularExpression linePattern(const QString &pattern)
{
    // Placeholders are the separators, so "{}@{}" splits into an empty part, "@" and an empty
    // part. An empty pattern gives one empty part and ends up as "^$", which accepts only an empty
    // line.
    const QStringList fixed = pattern.split(QStringLiteral("{}"));
    QStringList escaped;
    // Without escaping, the full stops and parentheses of the fixed text would act as regular
    // expression syntax.
    for (const QString &part : fixed)
        escaped.append(QRegularExpression::escape(part));
    // The group takes one character that is neither blank nor line break, then optionally more
    // that end in another such character. "A" and "N. N." fit; an empty value or " A" does not.
    // The anchors make the pattern cover the whole line, not just a part of it.
    return QRegularExpression(QStringLiteral("^")
                              + escaped.join(QStringLiteral("([^ \\r\\n](?:[^\\r\\n]*[^ \\r\\n])?)"))
                              + QStringLiteral("$"));
}

} // namespace

// Checks the two fixed texts character by character and the help window on its own, without the
// main window. Qt Test runs the private slots in turn, and a slot ending in _data fills the table
// for the slot it is named after. The window tests build their own Info, so edits made in one do
// not reach the next.
class TestInfo : public QObject {
    Q_OBJECT
private slots:
    // The help text.
    void helpTextPassages_data();
    void helpTextPassages();
    void helpTextWhole();
    void helpTextBlankRuns();

    // The information message.
    void informationTitle_();
    void informationTextBreaks();
    void informationTextLines_data();
    void informationTextLines();
    void informationTextNeutralValues();

    // The help window.
    void windowProperties();
    void textBoxProperties();
    void resizeKeepsTextBox_data();
    void resizeKeepsTextBox();
    void noScrollBarsWithMoreText();
    void textIsEditable();
    void closingUnloads();
};

// The passages join without gap or overlap: 0 + 381 = 381, 381 + 250 = 631, 631 + 405 = 1036, and
// 1036 + 436 = 1472 is the length of the whole text. A change in the length of one passage moves
// the start of those after it.
void TestInfo::helpTextPassages_data()
{
    // The type named here, in the rows and in QFETCH must agree. That is why the rows cast their
    // numbers: a plain int is not a qsizetype on 64-bit platforms.
    QTest::addColumn<qsizetype>("start");
    QTest::addColumn<qsizetype>("length");
    QTest::addColumn<QString>("begins");
    QTest::addColumn<QString>("ends");

    QTest::newRow("passage 1, indented, ends mid-sentence")
        << qsizetype(0) << qsizetype(381) << QStringLiteral("       Geben Sie")
        << QStringLiteral("angezeigt. In der");
    // The trailing blanks belong to the length: 147 characters of text and 103 blanks make 250.
    QTest::newRow("passage 2, one blank then the sentence's rest, 103 blanks")
        << qsizetype(381) << qsizetype(250) << QStringLiteral(" Liste können")
        << QStringLiteral("gesucht wird.") + QString(103, u' ');
    QTest::newRow("passage 3, 157 blanks")
        << qsizetype(631) << qsizetype(405) << QStringLiteral("Die Optionen >beginnt<")
        << QStringLiteral(">Großwardein bis Temeswar<.") + QString(157, u' ');
    QTest::newRow("passage 4, no blank at the end")
        << qsizetype(1036) << qsizetype(436) << QStringLiteral("Im untersten Textfeld")
        << QStringLiteral("in richtiger Schreibweise einfügen.");
}

void TestInfo::helpTextPassages()
{
    QFETCH(qsizetype, start);
    QFETCH(qsizetype, length);
    QFETCH(QString, begins);
    QFETCH(QString, ends);

    const QString passage = helpText().mid(start, length);
    // mid() returns fewer characters when the text ends early, so this catches a text that is too
    // short before its wording is compared.
    QCOMPARE(passage.size(), length);
    QVERIFY2(passage.startsWith(begins), qPrintable(passage.left(begins.size())));
    QVERIFY2(passage.endsWith(ends), qPrintable(passage.right(ends.size())));
}

void TestInfo::helpTextWhole()
{
    const QString text = helpText();
    // 1472 characters in total.
    QCOMPARE(text.size(), 381 + 250 + 405 + 436);
    QCOMPARE(text.left(12), QStringLiteral("       Geben"));
    QVERIFY(text.endsWith(QStringLiteral("einfügen.")));
    // The help text has no line breaks; its paragraphs are parted by the long runs of blanks
    // alone.
    QVERIFY(!text.contains(QChar(13)));
    QVERIFY(!text.contains(QChar(10)));
    // Kept as the program has always spelt it.
    QVERIFY(text.contains(QStringLiteral("auf die Suchen-Schaltfäche, oder drücken")));
    QVERIFY(text.contains(QStringLiteral(">Warjasch, Warmwasser, Waroli<")));
    // Same text at every call.
    QCOMPARE(helpText(), text);
}

void TestInfo::helpTextBlankRuns()
{
    // The indent and the two paragraph ends are the only runs of blanks.
    const QString text = helpText();
    // As numbers the runs are (0, 7), (528, 103) and (879, 157). The second and third end exactly
    // where passages 3 and 4 begin, at 631 and 1036.
    const QList<QPair<qsizetype, qsizetype>> expected{{0, 7}, {631 - 103, 103}, {1036 - 157, 157}};
    QCOMPARE(blankRuns(text), expected);
    // The five characters that end at 528, just before the first long run.
    QCOMPARE(text.mid(631 - 103 - 5, 5), QStringLiteral("wird."));
    QCOMPARE(text.mid(1036 - 157 - 10, 10), QStringLiteral("Temeswar<."));
    // Spans the seam at 381: "In der" ends passage 1 and " Liste" opens passage 2. There must be a
    // single blank between them, or the sentence would run together or show up as a further run.
    QCOMPARE(text.mid(375, 12), QStringLiteral("In der Liste"));
}

// The trailing underscore keeps the slot from hiding the free function informationTitle(), which
// its body calls.
void TestInfo::informationTitle_()
{
    const QString title = informationTitle();
    // Four blanks, eleven letters with ten blanks between them, and two blanks at the end make 27.
    QCOMPARE(title.size(), 27);
    QCOMPARE(title, QStringLiteral("    I N F O R M A T I O N  "));
}

void TestInfo::informationTextBreaks()
{
    const QString text = informationText();
    // Thirteen lines, the last one ended by a break as well.
    QCOMPARE(text.count(cr), 13);
    QVERIFY(!text.contains(QChar(10)));
    QCOMPARE(text.back(), cr);
    QVERIFY(text.front() != cr);
    // Four blocks: lines 4 to 9 are parted by four empty lines (5 to 8).
    QVERIFY(text.contains(QStringLiteral("Beratung.\r\r\r\r\rDie Daten")));
    QVERIFY(text.contains(QStringLiteral(" Internet.\r\rRückmeldungen")));
    QCOMPARE(informationText(), text);
}

void TestInfo::informationTextLines_data()
{
    // Counted from one, like the numbers in the row names.
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("pattern");

    QTest::newRow("1 maker's organisation and short name") << 1
        << QStringLiteral("Dieses Programm wurde vom derzeitigen Leiter der {} ({})");
    QTest::newRow("2 author") << 2
        << QStringLiteral("{} geschrieben und dient als Hilfe zur Fundwerk in Valdrünien. Die Richtigkeit");
    QTest::newRow("3 reservation and count") << 3
        << QStringLiteral("der Angaben kann nicht garantiert werden. Derzeit sind über 570 Orte enthalten.");
    QTest::newRow("4 thanks") << 4
        << QStringLiteral("Besonderen Dank an Hr. Dr. {}, {} für seine Unterstützung und Beratung.");
    // An empty pattern demands a line with nothing in it, not even blanks.
    QTest::newRow("5 empty") << 5 << QString();
    QTest::newRow("6 empty") << 6 << QString();
    QTest::newRow("7 empty") << 7 << QString();
    QTest::newRow("8 empty") << 8 << QString();
    QTest::newRow("9 sources, blank before the break") << 9
        << QStringLiteral("Die Daten selbst sind aus mehreren Quellen zusammengestellt worden. "
                          "Als Grundlage diente das ");
    QTest::newRow("10 printed source") << 10
        << QStringLiteral("{} {} ({}, {}) und einige Seiten aus dem Internet.");
    QTest::newRow("11 empty") << 11 << QString();
    QTest::newRow("12 feedback") << 12
        << QStringLiteral("Rückmeldungen, Korrekturen, Verbesserungvorschläge und Ergänzungen bitte an:");
    // Only the shape of the address is checked here; informationTextNeutralValues() looks at its
    // domain.
    QTest::newRow("13 address") << 13 << QStringLiteral("{}@{}");
}

void TestInfo::informationTextLines()
{
    QFETCH(int, line);
    QFETCH(QString, pattern);

    const QStringList lines = informationText().split(cr);
    QCOMPARE(lines.size(), 14); // the last break ends the text
    QCOMPARE(lines.last(), QString());
    const QString actual = lines.at(line - 1);
    const QRegularExpression re = linePattern(pattern);
    // A broken pattern would match nothing and put the blame on the text.
    QVERIFY(re.isValid());
    QVERIFY2(re.match(actual).hasMatch(), qPrintable(actual));
}

void TestInfo::informationTextNeutralValues()
{
    // Indexes count from zero here: at(3) is the line that the table calls 4.
    const QStringList lines = informationText().split(cr);
    // No person is named: the author and the thanked person are "N. N.".
    QVERIFY(lines.at(1).startsWith(QStringLiteral("N. N. geschrieben")));
    QVERIFY(lines.at(3).startsWith(QStringLiteral("Besonderen Dank an Hr. Dr. N. N., ")));
    // The organisation is named after the program.
    QVERIFY(lines.at(0).contains(QStringLiteral("Fundwerk in Valdrünien (")));
    // Feedback goes to the reserved example domain.
    QVERIFY(lines.at(12).endsWith(QStringLiteral("@example.org")));
}

// Sizes in twips are converted at 15 to the pixel: 7830 / 15 = 522 and 5715 / 15 = 381.
void TestInfo::windowProperties()
{
    Info info;
    info.show();
    QVERIFY(QTest::qWaitForWindowExposed(&info));

    QCOMPARE(info.objectName(), QStringLiteral("info"));
    // Read out by its caption, not by its name in the code.
    QCOMPARE(QAccessible::queryAccessibleInterface(&info)->text(QAccessible::Name),
             QStringLiteral("Kurzinformation"));
    QCOMPARE(info.windowTitle(), QStringLiteral("Kurzinformation"));
    QVERIFY(info.isWindow());
    QCOMPARE(info.parentWidget(), nullptr);
    QCOMPARE(info.windowModality(), Qt::NonModal);
    QVERIFY(!info.isModal());

    // Client area 7830 x 5715 twips.
    QCOMPARE(info.size(), QSize(522, 381));

    const Qt::WindowFlags flags = info.windowFlags();
    // The type is compared under its mask because Qt::Dialog and Qt::Tool contain the Qt::Window
    // bit too, so testing for that bit alone would accept them.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window);
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::MSWindowsFixedSizeDialogHint));
    // With no minimum, no maximum and no fixed-size hint, the user can resize the window freely,
    // which resizeKeepsTextBox() builds on.
    QCOMPARE(info.minimumSize(), QSize(0, 0));
    QCOMPARE(info.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    // A layout would stretch the text box along with the window.
    QVERIFY(info.layout() == nullptr);

    const QFont f = info.font();
    // QFont reports the families asked for, not the face found on the machine, so this holds where
    // the first family is not installed.
    QCOMPARE(f.families().value(0), QStringLiteral("MS Sans Serif"));
    QVERIFY(f.families().contains(QStringLiteral("Liberation Sans")));
    QCOMPARE(f.styleHint(), QFont::SansSerif);
    // pointSize() would give a whole number and lose the fraction.
    QCOMPARE(f.pointSizeF(), 9.75);
    QCOMPARE(f.weight(), QFont::Normal);
    QVERIFY(!f.italic());
}

// At 15 twips to the pixel the box measures 7815 / 15 = 521 by 5655 / 15 = 377, one pixel narrower
// and four lower than the client area.
void TestInfo::textBoxProperties()
{
    Info info;
    info.show();
    QVERIFY(QTest::qWaitForWindowExposed(&info));

    // The text box has inner widgets of its own, such as its viewport, which a recursive search
    // would count as well.
    const auto boxes = info.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(boxes.size(), 1);
    auto *box = info.findChild<QPlainTextEdit *>(QStringLiteral("infotext"));
    QVERIFY(box);
    QCOMPARE(box, info.infotext());
    QCOMPARE(box->accessibleName(), QString()); // not its name in the code

    // (0, 0), 7815 x 5655 twips.
    QCOMPARE(box->geometry(), QRect(0, 0, 521, 377));
    QCOMPARE(box->toPlainText(), helpText());
    QCOMPARE(box->font(), info.font());
    QVERIFY(!box->isReadOnly());
    QCOMPARE(box->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(box->wordWrapMode(), QTextOption::WordWrap);
    QCOMPARE(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(box->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QVERIFY(box->frameShape() != QFrame::NoFrame);
    QCOMPARE(QApplication::focusWidget(), box);
}

void TestInfo::resizeKeepsTextBox_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("enlarged") << QSize(900, 700);
    QTest::newRow("shrunk") << QSize(200, 120);
    QTest::newRow("wider only") << QSize(800, 381);
}

void TestInfo::resizeKeepsTextBox()
{
    QFETCH(QSize, size);
    Info info;
    info.show();
    QVERIFY(QTest::qWaitForWindowExposed(&info));

    info.resize(size);
    // The window system may apply a new size later, so the size is polled before the box is
    // measured.
    QTRY_COMPARE(info.size(), size);
    QCOMPARE(info.infotext()->geometry(), QRect(0, 0, 521, 377));
}

// Twenty more copies of the text overflow the box downwards, and a word that word wrapping cannot
// break overflows it sideways, so both bars would have a reason to appear.
void TestInfo::noScrollBarsWithMoreText()
{
    Info info;
    info.show();
    QVERIFY(QTest::qWaitForWindowExposed(&info));
    QPlainTextEdit *box = info.infotext();
    for (int i = 0; i < 20; ++i)
        box->appendPlainText(helpText());
    box->appendPlainText(QString(2000, u'x')); // one word wider than the box
    // Lets pending layout and show events run; checked earlier, a bar about to appear could be
    // missed.
    QApplication::processEvents();
    QVERIFY(!box->verticalScrollBar()->isVisible());
    QVERIFY(!box->horizontalScrollBar()->isVisible());
}

void TestInfo::textIsEditable()
{
    Info info;
    info.show();
    QVERIFY(QTest::qWaitForWindowExposed(&info));
    QPlainTextEdit *box = info.infotext();
    // Typing goes in at the cursor, and the comparison below expects the note after the help text.
    box->moveCursor(QTextCursor::End);
    QTest::keyClicks(box, QStringLiteral(" Notiz"));
    QCOMPARE(box->toPlainText(), helpText() + QStringLiteral(" Notiz"));
}

// The window is made with new because closing it deletes it; an object on the stack would be
// destroyed a second time at the end of the function.
void TestInfo::closingUnloads()
{
    // A closed help window is gone, so the next one is loaded afresh.
    QPointer<Info> info = new Info;
    info->show();
    QVERIFY(QTest::qWaitForWindowExposed(info));
    info->infotext()->setPlainText(QStringLiteral("geändert"));
    info->close();
    // The deletion may wait for the event loop, so the guarded pointer is polled until it turns
    // null.
    QTRY_VERIFY(info.isNull());

    Info again;
    QCOMPARE(again.infotext()->toPlainText(), helpText());
}

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestInfo)
#include "tst_info.moc"

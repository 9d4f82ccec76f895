// Text that reaches the input field other than by typing: a paste by Ctrl+V,
// by Shift+Insert, by the context menu, by a middle click (X11's selection)
// and a drop. Line ends and other control characters never get into the
// field and a tab comes as a blank, so what the field shows is what the
// search takes. Typed text stays as typed, and Enter searches once.

#include "support/harness.h"
#include "support/messagecatcher.h"
#include "places/search.h"
#include "support/workfolder.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <memory>

namespace {

// pasted_data() crosses these with its cases through the table below, and paste() holds a branch
// for each. A new value needs both, or it goes untested or pastes nothing.
enum class Way { CtrlV, ShiftInsert, ContextMenu, MiddleClick, Drop };

const std::pair<Way, const char *> ways[] = {
    {Way::CtrlV, "Ctrl+V"},
    {Way::ShiftInsert, "Shift+Insert"},
    {Way::ContextMenu, "context menu"},
    {Way::MiddleClick, "middle click"},
    {Way::Drop, "drop"},
};

// The blank at either end belongs to the title, which is compared character by character.
const QString noHitTitle = QStringLiteral(" Eingabe ändern ");

} // namespace

// Lets a test table carry a Way as a column. The macro specialises a template of Qt's, so it has
// to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Way)

class TstInputPaste : public QObject {
    Q_OBJECT
private slots:
    // One window for all cases: on an X server without a window manager
    // each new window waits in vain to become active.
    void initTestCase();
    void cleanupTestCase();
    void init();

    void pasted_data();
    void pasted();
    void typed_data();
    void typed();

private:
    QLineEdit *input() const { return h->text("Text1"); }
    // The point is in the field's own coordinates. A middle click and a drop insert where the
    // mouse is and not at the caret, so they must hit this very spot for all ways to give the same
    // text.
    QPoint caretPoint() const
    {
        return input()->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    }
    void paste(Way way, const QString &text) const;

    std::unique_ptr<WorkFolder> work;
    std::unique_ptr<MessageCatcher> catcher;
    std::unique_ptr<Harness> h;
};

void TstInputPaste::initTestCase()
{
    // The list is written before the window is made, so it is there however early the window reads
    // it.
    work = std::make_unique<WorkFolder>();
    QList<QStringList> rows;
    // Gives "Ort 0000" to "Ort 0004". Thanks to the four digits, "ort 0001" finds one row and no
    // more.
    for (int i = 0; i < 5; ++i) {
        const QString n = QString::number(i).rightJustified(4, QLatin1Char('0'));
        rows << QStringList{QStringLiteral("Ort ") + n, QStringLiteral("Loc ") + n, QStringLiteral("Hely ") + n,
                            QStringLiteral("Temesch"), QStringLiteral("Timiş")};
    }
    // The one row for the ß cases: "großs" is to find it and "GROSSs" is not.
    rows << QStringList{QStringLiteral("Großsanktnikolaus"), QStringLiteral("Sânnicolau Mare"),
                        QStringLiteral("Nagyszentmiklós"), QStringLiteral("Großsanktnikolaus"),
                        QStringLiteral("Sânnicolau Mare")};
    work->writePlaceList(rows);
    catcher = std::make_unique<MessageCatcher>();
    h = std::make_unique<Harness>();
}

void TstInputPaste::cleanupTestCase()
{
    // Reverse order of making, so that the window goes while the catcher and its folder still
    // exist.
    h.reset();
    catcher.reset();
    work.reset();
}

// Runs before each data row. The window and its field carry over from the row before; the messages
// must not, since the tests count them.
void TstInputPaste::init()
{
    catcher->seen.clear();
}

// Pastes text at the caret the way given, as the user would.
void TstInputPaste::paste(Way way, const QString &text) const
{
    QLineEdit *in = input();
    QClipboard *clipboard = QGuiApplication::clipboard();
    switch (way) {
    case Way::CtrlV:
        clipboard->setText(text);
        QTest::keyClick(in, Qt::Key_V, Qt::ControlModifier);
        break;
    case Way::ShiftInsert:
        clipboard->setText(text);
        QTest::keyClick(in, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case Way::ContextMenu: {
        clipboard->setText(text);
        const QPoint at = caretPoint();
        // sendEvent() has to come back with the menu still open, because the next step looks for
        // it as the active popup.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, in->mapToGlobal(at));
        QApplication::sendEvent(in, &event);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        // The menu's paste entry, known by its shortcut whatever its language.
        const QString shortcut = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
        QAction *action = nullptr;
        // An entry's text reads like "&Paste\tCtrl+V": the label, a tab, then the shortcut. The
        // tab in the comparison keeps a longer shortcut with the same ending from matching.
        for (QAction *a : menu->actions())
            if (a->text().endsWith(QLatin1Char('\t') + shortcut))
                action = a;
        QVERIFY(action && action->isEnabled());
        // Triggered before the menu closes, since a menu may delete itself and its actions on
        // closing.
        action->trigger();
        menu->close();
        break;
    }
    case Way::MiddleClick:
        // X11's selection is a store apart from the clipboard that Ctrl+V reads, so the mode has
        // to be named.
        clipboard->setText(text, QClipboard::Selection);
        QTest::mouseClick(in, Qt::MiddleButton, {}, caretPoint());
        break;
    case Way::Drop: {
        // The three events below merely point to this object, so it must live until the drop has
        // been handled. They come in the order of a real drag, and the field has to accept the
        // first.
        QMimeData mime;
        mime.setText(text);
        const QPoint at = caretPoint();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(in, &enter);
        QVERIFY(enter.isAccepted());
        QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(in, &move);
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(in, &drop);
        break;
    }
    }
}

void TstInputPaste::pasted_data()
{
    QTest::addColumn<Way>("way");
    QTest::addColumn<QString>("before"); // typed first
    QTest::addColumn<int>("caret");      // where the caret stands for the paste
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("caretAfter");
    QTest::addColumn<int>("hits");

    struct Case {
        const char *name;
        QString before;
        int caret;
        QString pasted;
        QString shown;
        int caretAfter;
        int hits;
    };
    // Trace of the typed-text case: "ort 01" with the caret at 5 is split into "ort 0" and "1".
    // The paste "0\r\n0" loses its line end and goes in as "00", which gives "ort 0001" with the
    // caret at 5 + 2 = 7.
    const Case cases[] = {
        {"CR LF at the end, as a spreadsheet cell gives it", {}, 0, QStringLiteral("ort 0001\r\n"),
         QStringLiteral("ort 0001"), 8, 1},
        {"a line feed alone", {}, 0, QStringLiteral("ort 0001\n"), QStringLiteral("ort 0001"), 8, 1},
        {"blanks at both ends kept", {}, 0, QStringLiteral(" ort 0001 \r\n"), QStringLiteral(" ort 0001 "), 10, 1},
        {"a tab becomes a blank", {}, 0, QStringLiteral("ort\t0001"), QStringLiteral("ort 0001"), 8, 1},
        {"other control characters dropped", {}, 0, QStringLiteral("\x01o\x1fr\x1bt 0001\x0b\x0c"),
         QStringLiteral("ort 0001"), 8, 1},
        {"into typed text, the caret after the paste", QStringLiteral("ort 01"), 5, QStringLiteral("0\r\n0"),
         QStringLiteral("ort 0001"), 7, 1},
        {"two lines run together", {}, 0, QStringLiteral("ort 0001\r\nort 0002"),
         QStringLiteral("ort 0001ort 0002"), 16, 0},
        {"capitals kept as pasted", {}, 0, QStringLiteral("GROSSs\r\n"), QStringLiteral("GROSSs"), 6, 0},
        {"ß kept, a tab in front a blank", {}, 0, QStringLiteral("\tgroßs\r\n"), QStringLiteral(" großs"), 6, 1},
    };
    // Five ways by nine cases make 45 rows, named like "Ctrl+V: a line feed alone".
    for (const auto &[way, wayName] : ways)
        for (const Case &c : cases)
            QTest::addRow("%s: %s", wayName, c.name)
                << way << c.before << c.caret << c.pasted << c.shown << c.caretAfter << c.hits;
}

void TstInputPaste::pasted()
{
    QFETCH(Way, way);
    QFETCH(QString, before);
    QFETCH(int, caret);
    QFETCH(QString, pasted);
    QFETCH(QString, shown);
    QFETCH(int, caretAfter);
    QFETCH(int, hits);

    if (way == Way::MiddleClick && !QGuiApplication::clipboard()->supportsSelection())
        QSKIP("no selection to paste from on this platform (X11 has one)");
    h->type(before);
    input()->setCursorPosition(caret);
    paste(way, pasted);
    // A QVERIFY that fails inside paste() leaves paste() alone, so the test has to stop here by
    // itself.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(input()->text(), shown);
    QCOMPARE(input()->cursorPosition(), caretAfter);

    QTest::keyClick(input(), Qt::Key_Return);
    // The term is worked out from the text expected on show, so a character that reached the
    // search unseen would make the two differ.
    QCOMPARE(h->window->searchState().searchTerm, places::makeSearchTerm(shown));
    QCOMPARE(h->window->searchState().hitCount, hits);
    QCOMPARE(input()->text(), shown);
    // One hit fills the result fields without a message. For " großs" the trimmed start "gro" is
    // held against "Großsanktnikolaus", whatever the case. Without a hit there is exactly one
    // message, which also shows that Enter searched once.
    if (hits == 1) {
        QCOMPARE(catcher->seen.size(), 0);
        QVERIFY(h->text("Text5")->text().startsWith(shown.trimmed().left(3), Qt::CaseInsensitive));
    } else {
        QCOMPARE(catcher->seen.size(), 1);
        QCOMPARE(catcher->seen.first().title, noHitTitle);
    }
}

void TstInputPaste::typed_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("hits");
    QTest::addColumn<QStringList>("messages"); // titles, in order

    QTest::newRow("letters and blanks, blanks at both ends")
        << QStringLiteral("  Ort 0001  ") << 1 << QStringList();
    QTest::newRow("letters beyond ASCII") << QStringLiteral("Großs") << 1 << QStringList();
    QTest::newRow("nothing found: one search, one message")
        << QStringLiteral("xyz") << 0 << QStringList{noHitTitle};
    QTest::newRow("too short: one refusal")
        << QStringLiteral("or") << 0
        << QStringList{QStringLiteral("  S U C H B E G R I F F   E I N G E B E N  ")};
}

void TstInputPaste::typed()
{
    QFETCH(QString, typed);
    QFETCH(int, hits);
    QFETCH(QStringList, messages);

    h->type(typed);
    QCOMPARE(input()->text(), typed);
    QCOMPARE(input()->cursorPosition(), typed.size());
    QTest::keyClick(input(), Qt::Key_Return);
    QCOMPARE(input()->text(), typed);
    QCOMPARE(h->window->searchState().hitCount, hits);
    QStringList titles;
    // The whole list is compared, so a second message from a repeated search fails as surely as a
    // missing one.
    for (const SeenMessage &m : catcher->seen)
        titles << m.title;
    QCOMPARE(titles, messages);
}

QTEST_MAIN(TstInputPaste)
#include "tst_inputpaste.moc"

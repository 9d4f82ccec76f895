// The main window as it opens: its controls, their look, the start state,
// the order of focus, the tool tips, the accelerators and the frame.

#include "support/harness.h"
#include "support/messagecatcher.h"
#include "ui/picturebox.h"
#include "support/workfolder.h"

#include <QAccessible>
#include <QFontInfo>
#include <QHelpEvent>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTest>
#include <QToolTip>

// Each data row gets a window of its own, made in init() and destroyed in cleanup(), so a row may
// type, resize or select without regard to the next. The message catcher is shared by all rows.
class TstMainWindow : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Cleared before the window is made, so a message that appears while it opens counts for
        // this row.
        catcher.seen.clear();
        h = std::make_unique<Harness>();
    }
    // Runs after a failed row as well, so no window is left over to hold the focus that the next
    // row needs.
    void cleanup() { h.reset(); }

    void geometry_data();
    void geometry();
    void kinds_data();
    void kinds();
    void fonts_data();
    void fonts();
    void colours();
    void startState_data();
    void startState();
    void caption();
    void pictures();
    void outerHeight();
    void noMaximise();
    void resizingMovesNothing();
    void tabOrder();
    void toolTips_data();
    void toolTips();
    void typing_data();
    void typing();
    void optionsAreOneGroup();
    void optionArrowKeys_data();
    void optionArrowKeys();
    void optionArrowsNeverReachEndButton();
    void pictureFocusMark_data();
    void pictureFocusMark();
    void accessibleNamesAndRoles_data();
    void accessibleNamesAndRoles();
    void accessibleNamesFollowLabels();
    void accessibleOptionState();
    void accelerators_data();
    void accelerators();
    void enterAndEscapePressNoButton_data();
    void enterAndEscapePressNoButton();

private:
    std::unique_ptr<Harness> h;
    MessageCatcher catcher;
};

void TstMainWindow::geometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips");
    // Position, then width and height, in twips and relative to the window. All 24 controls are
    // listed; geometry() turns the numbers into pixels.
    const std::pair<const char *, QRect> table[] = {
        {"Text4", {120, 120, 3135, 285}},     {"Text1", {120, 360, 3135, 375}},
        {"Command4", {3360, 120, 2055, 615}}, {"Picture2", {5520, 120, 2175, 1215}},
        {"Option1", {120, 840, 975, 255}},    {"Command1", {1200, 840, 2055, 495}},
        {"Command2", {3360, 840, 2055, 495}}, {"Option2", {120, 1080, 975, 255}},
        {"Text15", {120, 1440, 7575, 285}},   {"List1", {120, 1680, 7575, 900}},
        {"Text11", {480, 2760, 1455, 375}},   {"Text5", {2040, 2760, 3975, 375}},
        {"Picture1", {6120, 2760, 1520, 1850}}, {"Text12", {360, 3240, 1575, 375}},
        {"Text7", {2040, 3240, 3975, 375}},   {"Text13", {480, 3720, 1455, 375}},
        {"Text8", {2040, 3720, 3975, 375}},   {"Text14", {240, 4200, 1695, 375}},
        {"Text9", {2040, 4200, 3975, 375}},   {"Text2", {0, 4680, 1935, 375}},
        {"Text10", {2040, 4680, 3975, 375}},  {"Command3", {6120, 4680, 1575, 375}},
        {"Text17", {120, 5160, 1815, 375}},   {"Text16", {2040, 5160, 5655, 360}},
    };
    for (const auto &[name, r] : table)
        QTest::newRow(name) << QString::fromLatin1(name) << r;
}

// 15 twips to the pixel; the two sizes that do not divide are rounded.
void TstMainWindow::geometry()
{
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    QWidget *w = h->window->findChild<QWidget *>(name);
    QVERIFY(w);
    // The position counts from the parent, so the numbers fit only while the control sits directly
    // in the window.
    QCOMPARE(w->parentWidget(), h->window.get());
    // Picture1 has the sizes that need rounding: 1520 / 15 = 101.3 gives 101 and 1850 / 15 = 123.3
    // gives 123. The other values divide evenly, such as 3135 / 15 = 209.
    const auto px = [](int t) { return qRound(t / 15.0); };
    QCOMPARE(w->geometry(), QRect(px(twips.x()), px(twips.y()), px(twips.width()), px(twips.height())));
    QVERIFY(w->isVisible());
    QVERIFY(w->isEnabled());
}

void TstMainWindow::kinds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("frame");
    QTest::addColumn<int>("alignment");
    const int left = Qt::AlignLeft | Qt::AlignVCenter;
    const int right = Qt::AlignRight | Qt::AlignVCenter;
    const int centre = Qt::AlignCenter;
    // The last three columns matter for the line edits. kinds() checks buttons, list and pictures
    // against fixed expectations of its own.
    QTest::newRow("Text4") << "Text4" << "QLineEdit" << true << true << centre;
    QTest::newRow("Text1") << "Text1" << "QLineEdit" << false << true << left;
    QTest::newRow("Text15") << "Text15" << "QLineEdit" << true << true << left;
    QTest::newRow("Text5") << "Text5" << "QLineEdit" << false << true << left;
    QTest::newRow("Text7") << "Text7" << "QLineEdit" << false << true << left;
    QTest::newRow("Text8") << "Text8" << "QLineEdit" << false << true << left;
    QTest::newRow("Text9") << "Text9" << "QLineEdit" << false << true << left;
    QTest::newRow("Text10") << "Text10" << "QLineEdit" << false << true << left;
    QTest::newRow("Text16") << "Text16" << "QLineEdit" << false << true << left;
    QTest::newRow("Text11 label") << "Text11" << "QLineEdit" << true << false << right;
    QTest::newRow("Text12 label") << "Text12" << "QLineEdit" << false << false << right;
    QTest::newRow("Text13 label") << "Text13" << "QLineEdit" << true << false << right;
    QTest::newRow("Text14 label") << "Text14" << "QLineEdit" << true << false << right;
    QTest::newRow("Text2 label") << "Text2" << "QLineEdit" << false << false << right;
    QTest::newRow("Text17 label") << "Text17" << "QLineEdit" << false << false << right;
    QTest::newRow("Command1") << "Command1" << "QPushButton" << false << false << 0;
    QTest::newRow("Command2") << "Command2" << "QPushButton" << false << false << 0;
    QTest::newRow("Command3") << "Command3" << "QPushButton" << false << false << 0;
    QTest::newRow("Command4") << "Command4" << "QPushButton" << false << false << 0;
    QTest::newRow("Option1") << "Option1" << "QRadioButton" << false << false << 0;
    QTest::newRow("Option2") << "Option2" << "QRadioButton" << false << false << 0;
    QTest::newRow("List1") << "List1" << "QListView" << false << true << 0;
    QTest::newRow("Picture1") << "Picture1" << "PictureBox" << false << true << 0;
    QTest::newRow("Picture2") << "Picture2" << "PictureBox" << false << true << 0;
}

void TstMainWindow::kinds()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(bool, readOnly);
    QFETCH(bool, frame);
    QFETCH(int, alignment);
    QWidget *w = h->window->findChild<QWidget *>(name);
    QVERIFY(w);
    // inherits() goes by the class name and accepts derived classes, so a control may be a
    // subclass of the kind named here. On failure the message tells the real class.
    QVERIFY2(w->inherits(kind.toLatin1()), w->metaObject()->className());
    // Even labels and pictures take the focus by Tab and by click; tabOrder() relies on this for
    // its full round.
    QCOMPARE(w->focusPolicy(), Qt::StrongFocus);
    // The order of these casts counts: a QListView is a QFrame too, so the list has to be asked
    // for before the plain frame, or its own checks would be passed over.
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        QCOMPARE(e->isReadOnly(), readOnly);
        QCOMPARE(e->hasFrame(), frame);
        QCOMPARE(int(e->alignment()), alignment);
        QCOMPARE(e->maxLength(), QLineEdit().maxLength()); // no limit of our own
    } else if (auto *b = qobject_cast<QPushButton *>(w)) {
        // A default button would be pressed by Enter from another control, which
        // enterAndEscapePressNoButton() rules out.
        QVERIFY(!b->isDefault());
        QVERIFY(!b->autoDefault());
    } else if (auto *l = qobject_cast<QListView *>(w)) {
        QCOMPARE(l->selectionMode(), QAbstractItemView::SingleSelection);
        QVERIFY(l->uniformItemSizes());
        QCOMPARE(l->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    } else if (auto *f = qobject_cast<QFrame *>(w)) {
        QCOMPARE(f->frameShadow(), QFrame::Sunken);
        QVERIFY(f->frameWidth() > 0);
    }
}

void TstMainWindow::fonts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qreal>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("fixed");
    const char *labels[] = {"Text11", "Text12", "Text13", "Text14", "Text2", "Text17"};
    for (const char *n : labels)
        QTest::newRow(n) << QString::fromLatin1(n) << 9.75 << true << false;
    const char *fields[] = {"Text1", "Text5", "Text7", "Text8", "Text9", "Text10"};
    for (const char *n : fields)
        QTest::newRow(n) << QString::fromLatin1(n) << 12.0 << false << false;
    QTest::newRow("Text16") << "Text16" << 9.75 << false << false;
    QTest::newRow("List1") << "List1" << 8.25 << false << true;
    // A sample of the controls that show the window's general font: a read-only field, the list's
    // heading, two buttons and an option.
    const char *windowFont[] = {"Text4", "Text15", "Command1", "Command4", "Option1"};
    for (const char *n : windowFont)
        QTest::newRow(n) << QString::fromLatin1(n) << 8.25 << false << false;
}

void TstMainWindow::fonts()
{
    QFETCH(QString, name);
    QFETCH(qreal, points);
    QFETCH(bool, bold);
    QFETCH(bool, fixed);
    QWidget *w = h->window->findChild<QWidget *>(name);
    QVERIFY(w);
    const QFont f = w->font();
    // pointSizeF() gives -1 for a font set in pixels, so this also checks that the size was given
    // in points.
    QCOMPARE(f.pointSizeF(), points);
    QCOMPARE(f.bold(), bold);
    // The names are in order of preference and the whole list is compared, so swapping two of them
    // fails.
    const QStringList wanted = fixed
        ? QStringList{"Courier New", "Liberation Mono"}
        : QStringList{"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans"};
    QCOMPARE(f.families(), wanted);
    // Whatever stands in, it is of the right kind.
    const QFontInfo shown(f);
    // QFont holds what was asked for, QFontInfo what the system found for it. The two can differ
    // from machine to machine, so the family found is not compared, just its pitch and weight.
    QCOMPARE(shown.fixedPitch(), fixed);
    QCOMPARE(shown.bold(), bold);
}

void TstMainWindow::colours()
{
    // Base is the background of a line edit. The labels are line edits as well and blend into the
    // window by taking its button colour for it.
    const QColor dialog = h->window->palette().color(QPalette::Button);
    QCOMPARE(h->text("Text1")->palette().color(QPalette::Base), QColor(192, 255, 255));
    for (const char *n : {"Text4", "Text11", "Text12", "Text13", "Text14", "Text2", "Text17"})
        QVERIFY2(h->text(n)->palette().color(QPalette::Base) == dialog, n);
    // A fresh QLineEdit supplies the colour to compare with, so the test holds under whatever
    // palette the platform brings.
    for (const char *n : {"Text15", "Text5", "Text7", "Text8", "Text9", "Text10", "Text16"})
        QVERIFY2(h->text(n)->palette().color(QPalette::Base) == QLineEdit().palette().color(QPalette::Base), n);
}

void TstMainWindow::startState_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    // Adds up to 7 + 50 + 9 + 45 + 9 = 120 characters, the length that startState() checks. The
    // words begin at columns 0, 57 and 111.
    const QString header = QStringLiteral("Deutsch") + QString(50, ' ') + QStringLiteral("Rumänisch")
        + QString(45, ' ') + QStringLiteral("Ungarisch");
    // The & in a button's text marks the letter of its Alt shortcut and is part of what text()
    // returns. accelerators() tests the same letters.
    const std::pair<const char *, QString> table[] = {
        {"Text4", "Sucheingabe"}, {"Text1", ""},  {"Text15", header},
        {"Text11", "Ort Deutsch"}, {"Text12", "Ort Rumänisch"}, {"Text13", "Ort Ungarisch"},
        {"Text14", "Bezirk Deutsch"}, {"Text2", "Bezirk Rumänisch"}, {"Text17", "Ergänzung"},
        {"Text5", ""}, {"Text7", ""}, {"Text8", ""}, {"Text9", ""}, {"Text10", ""}, {"Text16", ""},
        {"Command1", "&Suchen"}, {"Command2", "Eingabe &Löschen"},
        {"Command3", "Programm&ende"}, {"Command4", "&Kurzinformation"},
        {"Option1", "beginnt"}, {"Option2", "enthält"},
    };
    for (const auto &[name, text] : table)
        QTest::newRow(name) << QString::fromLatin1(name) << text;
}

void TstMainWindow::startState()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QWidget *w = h->window->findChild<QWidget *>(name);
    // What is not a line edit is taken for a button without a further check, so the table may name
    // controls of these two kinds and no others.
    if (auto *e = qobject_cast<QLineEdit *>(w))
        QCOMPARE(e->text(), text);
    else
        QCOMPARE(qobject_cast<QAbstractButton *>(w)->text(), text);

    // The rest of the start state, once for every row is cheap enough.
    QCOMPARE(h->text("Text15")->text().size(), 120);
    QVERIFY(h->get<QRadioButton>("Option1")->isChecked());
    QVERIFY(!h->get<QRadioButton>("Option2")->isChecked());
    QCOMPARE(h->list()->count(), 0);
    // -1 stands for no current line, as an empty list must have it.
    QCOMPARE(h->list()->currentRow(), -1);
    QCOMPARE(h->focusName(), QStringLiteral("Text1"));
    QCOMPARE(h->window->searchState().searchTerm, QString());
    QCOMPARE(h->window->searchState().recordsRead, 0);
    QCOMPARE(h->window->searchState().hitCount, 0);
    // A default-made record means that no place has been picked yet.
    QCOMPARE(h->window->searchState().currentRecord, places::PlaceRecord());
}

void TstMainWindow::caption()
{
    // The run of five blanks before "Version" is part of the title.
    QCOMPARE(h->window->windowTitle(), QStringLiteral("Fundwerk in Valdrünien     Version: 1.0"));
    QCOMPARE(h->window->objectName(), QStringLiteral("valdrun1"));
    const QIcon icon = h->window->windowIcon();
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.availableSizes(), QList<QSize>{QSize(48, 48)});
}

// Each picture at its natural size from the top-left corner inside the
// border: the small one whole, the large one its top-left part.
void TstMainWindow::pictures()
{
    struct Case { const char *name; QSize image; };
    for (const Case &c : {Case{"Picture1", {97, 119}}, Case{"Picture2", {640, 864}}}) {
        auto *box = h->get<PictureBox>(c.name);
        QCOMPARE(box->image().size(), c.image);
        // The grabbed image includes the border, so a pixel of the picture lies at its own
        // position plus the top-left corner of contentsRect().
        const QImage shown = box->grab().toImage();
        const QRect inside = box->contentsRect();
        // The smaller of the two in either direction. Picture1 shows all of its 97 x 119 pixels;
        // Picture2 shows what the border leaves of a 145 x 81 box, a small part of 640 x 864.
        const QSize visible = inside.size().boundedTo(c.image);
        // Four corners and the middle. A picture that was scaled, centred or shifted would bring
        // other pixels to these points. The last column and row are at width - 1 and height - 1.
        for (QPoint p : {QPoint(0, 0), QPoint(visible.width() - 1, 0), QPoint(0, visible.height() - 1),
                         QPoint(visible.width() / 2, visible.height() / 2),
                         QPoint(visible.width() - 1, visible.height() - 1)})
            QVERIFY2(shown.pixelColor(inside.topLeft() + p) == box->image().pixelColor(p), c.name);
    }
    // 97 x 119 fits exactly inside the 101 x 123 box with its border.
    QCOMPARE(h->get<PictureBox>("Picture1")->contentsRect().size(), QSize(97, 119));
}

void TstMainWindow::outerHeight()
{
    // The size of the frame is not known until the window system has shown the window, and it may
    // arrive later still, hence the repeated try below.
    QVERIFY(QTest::qWaitForWindowExposed(h->window.get()));
    // The height is the outer one, title bar included: 6130 / 15 = 408.7, rounded to 409. The
    // inside is therefore lower by whatever the frame takes.
    QTRY_COMPARE(h->window->frameGeometry().height(), qRound(6130 / 15.0));
    const QMargins frame = h->window->windowHandle()->frameMargins();
    // The width, unlike the height, is that of the inside: 7830 / 15 = 522, with the frame's sides
    // added on top.
    QCOMPARE(h->window->width(), 7830 / 15);
    QCOMPARE(h->window->frameGeometry().width(), 7830 / 15 + frame.left() + frame.right());
}

void TstMainWindow::noMaximise()
{
    const Qt::WindowFlags f = h->window->windowFlags();
    QVERIFY(!(f & Qt::WindowMaximizeButtonHint));
    QVERIFY(f & Qt::WindowMinimizeButtonHint);
    QVERIFY(f & Qt::WindowCloseButtonHint);
    QVERIFY(f & Qt::WindowSystemMenuHint);
    // A fixed size would get rid of the maximise button too, but the user is to go on resizing the
    // window by its edge.
    QVERIFY(h->window->maximumSize() == QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)); // still resizable
}

void TstMainWindow::resizingMovesNothing()
{
    QHash<QString, QRect> before;
    // Direct children only: the parts inside a control, such as the list's viewport, are its own
    // affair. The geometries are kept by object name, so the names have to differ.
    const auto children = h->window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *w : children)
        before.insert(w->objectName(), w->geometry());
    // One size smaller and one larger than the 522 pixels of width at the start. A layout would
    // move the controls, and a minimum size would keep the window from shrinking to 200 x 150.
    for (QSize size : {QSize(200, 150), QSize(900, 700)}) {
        h->window->resize(size);
        QTest::qWait(20);
        QCOMPARE(h->window->size(), size);
        for (QWidget *w : children)
            QCOMPARE(w->geometry(), before.value(w->objectName()));
    }
}

void TstMainWindow::tabOrder()
{
    // The order of focus differs from the order on screen. It names all 24 controls, so one that
    // drops out of the round is noticed.
    const QStringList order{"Text1",   "Text4",   "Command1", "Command2", "Text7",    "Text8",
                            "Text9",   "Text10",  "Text11",   "Text12",   "Text13",   "Text14",
                            "Option1", "Option2", "Command3", "Picture1", "List1",    "Text15",
                            "Text16",  "Picture2", "Text5",   "Text2",    "Text17",   "Command4"};
    QCOMPARE(h->focusName(), order.first());
    QStringList forward{h->focusName()};
    // Begins at 1 because the first control has the focus already: 23 Tabs reach the last one and
    // the 24th, after the loop, comes back to the start.
    for (int i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        forward << h->focusName();
    }
    QCOMPARE(forward, order);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(h->focusName(), order.first()); // round again

    QStringList backward;
    // The focus is on Text1 again, so the first step back goes round to Command4 and the 24th ends
    // on Text1. That is the list read from its end.
    for (int i = 0; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        backward << h->focusName();
    }
    QStringList reversed(order.crbegin(), order.crend());
    QCOMPARE(backward, reversed);
}

void TstMainWindow::toolTips_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tip");
    // The angle brackets and the double blank in the tip of Command2 would not survive being shown
    // as rich text, which makes it the telling row for toolTips().
    const std::pair<const char *, QString> table[] = {
        {"Text1", "Geben Sie den Ort, nachdem Sie suchen ein. Es genügen meist die ersten drei Buchstaben."},
        {"Command1", "Tastenkombination ALT + s"},
        {"Command2", "Löscht das Eingabefeld in >Sucheingabe<. Tastenkombination  ALT + l"},
        {"Command3", "Beendet das Programm. Tastenkombination ALT + e"},
        {"Option1", "Sucht nach Wortanfängen z.B.: \"Buch\" in Buchkirchen."},
        {"Option2", "Sucht nach Teilen im Wort z.B.: \"kirch\" in \"Buchkirchen\"."},
        {"List1", "Klicken Sie den gewünschten Ort an und Sie erhalten Details in den unteren Feldern."},
        {"Text16", "Ortsbezeichnung im PAF-Standart. Durch einfachen Klick in Zwischenablage kopieren."},
    };
    for (const auto &[name, tip] : table)
        QTest::newRow(name) << QString::fromLatin1(name) << tip;
    // The other 16 controls must have no tip at all, so one added by mistake fails here.
    for (const char *name : {"Text4", "Command4", "Picture2", "Text15", "Text11", "Text5", "Picture1",
                             "Text12", "Text7", "Text13", "Text8", "Text14", "Text9", "Text2",
                             "Text10", "Text17"})
        QTest::newRow(name) << QString::fromLatin1(name) << QString();
}

void TstMainWindow::toolTips()
{
    QFETCH(QString, name);
    QFETCH(QString, tip);
    QWidget *w = h->window->findChild<QWidget *>(name);
    QCOMPARE(w->toolTip(), tip);
    if (tip.isEmpty())
        return;
    // What shows is the text itself, blanks kept, nothing taken for markup.
    QHelpEvent e(QEvent::ToolTip, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
    // Sent straight to the control, which spares the test the wait of a mouse at rest.
    QApplication::sendEvent(w, &e);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), tip);
    // A tip left standing could pass for the tip of the next row.
    QToolTip::hideText();
}

void TstMainWindow::typing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepts");
    // Three of the labels, Text12, Text2 and Text17, can be typed into like the result fields. The
    // two lists agree with the readOnly column in kinds_data().
    for (const char *n : {"Text1", "Text5", "Text7", "Text8", "Text9", "Text10", "Text16", "Text12",
                          "Text2", "Text17"})
        QTest::newRow(n) << QString::fromLatin1(n) << true;
    for (const char *n : {"Text4", "Text11", "Text13", "Text14", "Text15"})
        QTest::newRow(n) << QString::fromLatin1(n) << false;
}

void TstMainWindow::typing()
{
    QFETCH(QString, name);
    QFETCH(bool, accepts);
    QLineEdit *e = h->window->findChild<QLineEdit *>(name);
    const QString before = e->text();
    e->setFocus();
    // Moves the caret to the end and drops a selection, so that "xy" is added and does not replace
    // the text.
    e->end(false);
    QTest::keyClicks(e, QStringLiteral("xy"));
    QCOMPARE(e->text(), accepts ? before + QStringLiteral("xy") : before);
    // Read-only or not, the usual keys select and copy.
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(e->selectedText(), e->text());
}

void TstMainWindow::optionsAreOneGroup()
{
    auto *o1 = h->get<QRadioButton>("Option1");
    auto *o2 = h->get<QRadioButton>("Option2");
    QTest::mouseClick(o2, Qt::LeftButton);
    QVERIFY(o2->isChecked());
    QVERIFY(!o1->isChecked());
    QTest::mouseClick(o1, Qt::LeftButton);
    QVERIFY(o1->isChecked());
    QVERIFY(!o2->isChecked());
    QTest::mouseClick(o1, Qt::LeftButton); // clicking the selected one keeps it
    QVERIFY(o1->isChecked());
    QVERIFY(!o2->isChecked());
    o2->setChecked(true); // by the program, likewise
    QVERIFY(!o1->isChecked());
    // The step before left o2 selected, so Space on o1 has a change to make.
    o1->setFocus();
    QTest::keyClick(o1, Qt::Key_Space);
    QVERIFY(o1->isChecked());
    QVERIFY(!o2->isChecked());
}

void TstMainWindow::optionArrowKeys_data()
{
    QTest::addColumn<QString>("selected"); // before the key
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("landsOn");
    const std::pair<const char *, Qt::Key> keys[] = {
        {"Down", Qt::Key_Down}, {"Up", Qt::Key_Up}, {"Left", Qt::Key_Left}, {"Right", Qt::Key_Right}};
    // Four keys by four starting points make 16 rows. The landing place depends on the focus
    // alone: Down with the focus on "enthält" goes to "beginnt" whichever of the two was selected.
    // newRow() copies its name, so a temporary string will do.
    for (const auto &[keyName, key] : keys) {
        QTest::newRow(qPrintable(QStringLiteral("%1 from selected beginnt").arg(keyName)))
            << "Option1" << "Option1" << int(key) << "Option2";
        QTest::newRow(qPrintable(QStringLiteral("%1 from selected enthält").arg(keyName)))
            << "Option2" << "Option2" << int(key) << "Option1";
        QTest::newRow(qPrintable(QStringLiteral("%1 from enthält, beginnt selected").arg(keyName)))
            << "Option1" << "Option2" << int(key) << "Option1";
        QTest::newRow(qPrintable(QStringLiteral("%1 from beginnt, enthält selected").arg(keyName)))
            << "Option2" << "Option1" << int(key) << "Option2";
    }
}

// Every arrow key goes to the other button of the pair and selects it, and
// the two stay tab stops in their order.
void TstMainWindow::optionArrowKeys()
{
    QFETCH(QString, selected);
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(QString, landsOn);
    auto *start = h->get<QRadioButton>(qPrintable(selected));
    // Selected first and focused afterwards, as half of the rows want the two on different
    // buttons.
    start->setChecked(true);
    QWidget *f = h->get(qPrintable(focus));
    f->setFocus(Qt::TabFocusReason);
    QCOMPARE(h->focusName(), focus);

    QTest::keyClick(f, Qt::Key(key));
    QCOMPARE(h->focusName(), landsOn);
    auto *on = h->get<QRadioButton>(qPrintable(landsOn));
    auto *off = h->get<QRadioButton>(landsOn == QLatin1String("Option1") ? "Option2" : "Option1");
    QVERIFY(on->isChecked());
    QVERIFY(!off->isChecked());

    // In an exclusive group Qt can take the tab stop away from the button that is not selected.
    // After the arrow key, Tab must still go through both buttons to Command3, and two steps back
    // must return to Option1.
    h->get("Option1")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(h->focusName(), QStringLiteral("Option2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(h->focusName(), QStringLiteral("Command3"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(h->focusName(), QStringLiteral("Option1"));
}

// Click "beginnt", Down, Down, Space: the program runs on.
void TstMainWindow::optionArrowsNeverReachEndButton()
{
    WorkFolder work;
    // Written so that the end of the test can see whether it still exists: it must outlast the key
    // presses.
    work.writeBytes("ergebdat.txt", "\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\"\r\n");
    // Command3 follows Option2 in the order of focus, so an arrow key that simply moved on to the
    // next control would land on the button that ends the program, and Space would press it.
    QSignalSpy ended(h->button("Command3"), &QAbstractButton::clicked);
    h->click("Option1");
    QCOMPARE(h->focusName(), QStringLiteral("Option1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(h->focusName(), QStringLiteral("Option2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(h->focusName(), QStringLiteral("Option1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTest::qWait(250); // longer than an animated click
    // The end is looked for by several signs: a click on the button, the window's own count, the
    // window being gone and the file being gone.
    QCOMPARE(ended.count(), 0);
    QCOMPARE(h->window->endCount, 0);
    QVERIFY(h->window->isVisible());
    QVERIFY(work.exists("ergebdat.txt"));
    QVERIFY(h->get<QRadioButton>("Option1")->isChecked());
    QVERIFY(!h->get<QRadioButton>("Option2")->isChecked());
}

void TstMainWindow::pictureFocusMark_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("before"); // the control before it in the order of focus
    QTest::addColumn<QString>("style");  // empty: the platform's
    // Two pictures in three styles make six rows. The control in the second column must be the
    // direct forerunner in tabOrder(), because the test reaches the picture by a single Tab.
    for (const char *style : {"", "Windows", "Fusion"}) {
        const QString suffix = *style ? QStringLiteral(" in %1").arg(QLatin1String(style)) : QString();
        QTest::newRow(qPrintable("Picture1" + suffix)) << "Picture1" << "Command3" << style;
        QTest::newRow(qPrintable("Picture2" + suffix)) << "Picture2" << "Text16" << style;
    }
}

// Reached by Tab, a picture box shows the style's focus mark along the
// picture's edge, inside its border; leaving it, the box looks as before.
void TstMainWindow::pictureFocusMark()
{
    QFETCH(QString, name);
    QFETCH(QString, before);
    QFETCH(QString, style);
    auto *box = h->get<PictureBox>(qPrintable(name));
    // setStyle() does not take ownership, so the style is held here for as long as the box uses
    // it. A name the factory does not know gives null, and the box then keeps the platform's
    // style.
    std::unique_ptr<QStyle> own(style.isEmpty() ? nullptr : QStyleFactory::create(style));
    if (own)
        box->setStyle(own.get());
    h->get(qPrintable(before))->setFocus(Qt::TabFocusReason);
    // Taken while the control before it has the focus, as the image of the box without a mark.
    const QImage plain = box->grab().toImage();

    // A real Tab and not setFocus(), since some styles draw the mark only once the keyboard has
    // been used to move the focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(h->focusName(), name);
    const QImage focused = box->grab().toImage();
    QCOMPARE(focused.size(), plain.size());
    const QRect inside = box->contentsRect();
    // The mark may use a strip three pixels wide along the edge. For Picture1, with 97 x 119
    // inside the border, the core that must not change is 91 x 113.
    const QRect core = inside.adjusted(3, 3, -3, -3);
    int changed = 0;
    int changedInCore = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            if (plain.pixel(x, y) != focused.pixel(x, y)) {
                QVERIFY2(inside.contains(x, y), "the border changed");
                ++changed;
                // The bool adds 1 for a changed pixel in the core and 0 for one in the strip.
                changedInCore += core.contains(x, y);
            }
    QVERIFY2(changed > 0, "no focus mark");
    // A mark along the edge; the picture itself stays as it is.
    QCOMPARE(changedInCore, 0);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(h->focusName() != name);
    QCOMPARE(box->grab().toImage(), plain);
    // The box has to let go of the style before the pointer above deletes it at the end of the
    // function.
    box->setStyle(nullptr);
}

void TstMainWindow::accessibleNamesAndRoles_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    // The heading as spoken: the long runs of blanks that line up the columns on screen shrink to
    // one blank each.
    const QString header = QStringLiteral("Deutsch Rumänisch Ungarisch");
    const int text = QAccessible::EditableText;
    const int button = QAccessible::Button;
    // A field shares the name of its label, as Text5 does with Text11, and the list that of its
    // heading. Button names come without the & of the shortcut: "Programm&ende" is read as
    // "Programmende".
    const std::tuple<const char *, QString, int> table[] = {
        {"Text4", "Sucheingabe", text},
        {"Text1", "Sucheingabe", text},
        {"Command4", "Kurzinformation", button},
        {"Picture2", "Bild: Karte von Valdrünien", QAccessible::Graphic},
        {"Option1", "beginnt", QAccessible::RadioButton},
        {"Command1", "Suchen", button},
        {"Command2", "Eingabe Löschen", button},
        {"Option2", "enthält", QAccessible::RadioButton},
        {"Text15", header, text},
        {"List1", header, QAccessible::List},
        {"Text11", "Ort Deutsch", text},
        {"Text5", "Ort Deutsch", text},
        {"Picture1", "Bild: Dorfkirche", QAccessible::Graphic},
        {"Text12", "Ort Rumänisch", text},
        {"Text7", "Ort Rumänisch", text},
        {"Text13", "Ort Ungarisch", text},
        {"Text8", "Ort Ungarisch", text},
        {"Text14", "Bezirk Deutsch", text},
        {"Text9", "Bezirk Deutsch", text},
        {"Text2", "Bezirk Rumänisch", text},
        {"Text10", "Bezirk Rumänisch", text},
        {"Command3", "Programmende", button},
        {"Text17", "Ergänzung", text},
        {"Text16", "Ergänzung", text},
    };
    for (const auto &[control, name, role] : table)
        QTest::newRow(control) << QString::fromLatin1(control) << name << role;
}

// What a screen reader hears: what a person sees, in the role of the
// control; the tool tips are the descriptions, and the names in the code
// stay as they are.
void TstMainWindow::accessibleNamesAndRoles()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(int, role);
    QWidget *w = h->window->findChild<QWidget *>(control);
    QVERIFY(w);
    // Naming a control for screen readers must leave its object name alone, since the tests find
    // the controls by it.
    QCOMPARE(w->objectName(), control);
    // Qt keeps and frees these interfaces itself, so the test must not delete them.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(int(iface->role()), role);
    // For a control without a tool tip both sides are empty, so a description without a tip fails
    // too.
    QCOMPARE(iface->text(QAccessible::Description), w->toolTip());
    QVERIFY(iface->state().focusable);
    QCOMPARE(iface->parent()->object(), h->window.get());

    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(h->window.get());
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Fundwerk in Valdrünien     Version: 1.0"));
}

// The bottom field is named as its label reads, after a pick and after the
// next search; a label that the user edits renames its field too.
void TstMainWindow::accessibleNamesFollowLabels()
{
    // The window was opened by init() before this list was written, so the search has to read the
    // list when it runs. Both German names begin with "Buch", which gives the two hits expected
    // below.
    WorkFolder work;
    work.writePlaceList({{"Buchkirchen", "Bucovăț", "Bükkös", "Temesch", "Timiș"},
                         {"Buchberg", "Dealu", "Hegyes", "Arad", "Arad"}});
    // Asks anew at each call, as the point is whether the name changes while the window is open.
    const auto nameOf = [](QWidget *w) { return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name); };
    QWidget *text16 = h->get("Text16");
    QWidget *text17 = h->get("Text17");
    h->search(QStringLiteral("buch"));
    QCOMPARE(h->list()->count(), 2);
    h->clickLine(1);
    QCOMPARE(h->text("Text17")->text(), QStringLiteral("PAF-Ortsangabe"));
    QCOMPARE(nameOf(text16), QStringLiteral("PAF-Ortsangabe"));
    QCOMPARE(nameOf(text17), QStringLiteral("PAF-Ortsangabe"));
    // The new search puts the label back to "Ergänzung", and the name of the field has to follow
    // it without a pick.
    h->search(QStringLiteral("buch"));
    QCOMPARE(nameOf(text16), QStringLiteral("Ergänzung"));
    QCOMPARE(nameOf(text17), QStringLiteral("Ergänzung"));

    QLineEdit *label = h->text("Text12");
    label->setFocus();
    label->end(false);
    // Two blanks are typed but the name has one: "Ort Rumänisch  neu" becomes "Ort Rumänisch neu",
    // by the same shortening as in the heading.
    QTest::keyClicks(label, QStringLiteral("  neu"));
    QCOMPARE(nameOf(h->get("Text7")), QStringLiteral("Ort Rumänisch neu"));
    QCOMPARE(nameOf(label), QStringLiteral("Ort Rumänisch neu"));
}

// The option buttons tell whether they are selected, and their action
// selects, as a click does; it never deselects.
void TstMainWindow::accessibleOptionState()
{
    auto *o1 = h->get<QRadioButton>("Option1");
    auto *o2 = h->get<QRadioButton>("Option2");
    QAccessibleInterface *a1 = QAccessible::queryAccessibleInterface(o1);
    QAccessibleInterface *a2 = QAccessible::queryAccessibleInterface(o2);
    QVERIFY(a1->state().checkable);
    QVERIFY(a1->state().checked);
    QVERIFY(!a2->state().checked);
    QAccessibleActionInterface *act = a2->actionInterface();
    QVERIFY(act);
    // The action must be on offer by name, because a screen reader picks from this list before it
    // calls doAction().
    QVERIFY(act->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    act->doAction(QAccessibleActionInterface::toggleAction());
    QVERIFY(o2->isChecked());
    QVERIFY(!o1->isChecked());
    QVERIFY(a2->state().checked);
    QVERIFY(!a1->state().checked);
    // The second call finds the button selected already and must leave it so, although the action
    // is called toggle.
    act->doAction(QAccessibleActionInterface::toggleAction());
    QVERIFY(o2->isChecked());
}

void TstMainWindow::accelerators_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("button");
    // The letters are those marked with & in the texts of startState_data().
    const std::pair<Qt::Key, const char *> keys[] = {
        {Qt::Key_S, "Command1"}, {Qt::Key_L, "Command2"}, {Qt::Key_E, "Command3"}, {Qt::Key_K, "Command4"}};
    // Six places by four keys make 24 rows. The places cover an input field, an editable result
    // field, a read-only one, the list, a picture and an option, as each kind handles keys in its
    // own way.
    for (const char *focus : {"Text1", "Text16", "List1", "Picture2", "Text4", "Option2"})
        for (const auto &[key, button] : keys)
            QTest::newRow(qPrintable(QStringLiteral("%1 in %2").arg(button, focus)))
                << QString::fromLatin1(focus) << int(key) << QString::fromLatin1(button);
}

void TstMainWindow::accelerators()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(QString, button);
    QWidget *f = h->window->findChild<QWidget *>(focus);
    f->setFocus();
    QCOMPARE(h->focusName(), focus);
    // The spy has to exist before the key is pressed, since it counts from its making on.
    QSignalSpy clicked(h->button(qPrintable(button)), &QAbstractButton::clicked);
    QTest::keyClick(f, Qt::Key(key), Qt::AltModifier);
    // The click may be animated and so come a little after the key, hence the repeated try.
    QTRY_COMPARE(clicked.count(), 1);
    // The window counts the request to end, so it can be checked here while the test runs on.
    if (button == QLatin1String("Command3"))
        QCOMPARE(h->window->endCount, 1);
    if (button == QLatin1String("Command4"))
        QVERIFY(h->window->helpWindow());
}

void TstMainWindow::enterAndEscapePressNoButton_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    // Text1 is left out, because Enter starts the search there, as the paste tests rely on.
    for (const char *focus : {"Text16", "Text5", "Text4", "List1", "Picture1", "Option1"}) {
        QTest::newRow(qPrintable(QStringLiteral("Enter in %1").arg(focus))) << QString::fromLatin1(focus) << int(Qt::Key_Return);
        QTest::newRow(qPrintable(QStringLiteral("Escape in %1").arg(focus))) << QString::fromLatin1(focus) << int(Qt::Key_Escape);
    }
}

void TstMainWindow::enterAndEscapePressNoButton()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    // A QSignalSpy is a QObject and cannot be copied into a list, so the list holds pointers. All
    // four buttons are watched, whichever has a part in the row.
    QList<QSignalSpy *> spies;
    for (const char *b : {"Command1", "Command2", "Command3", "Command4"})
        spies << new QSignalSpy(h->button(b), &QAbstractButton::clicked);
    QWidget *f = h->window->findChild<QWidget *>(focus);
    f->setFocus();
    QTest::keyClick(f, Qt::Key(key));
    QTest::qWait(250); // longer than an animated click
    for (QSignalSpy *s : spies)
        QCOMPARE(s->count(), 0);
    qDeleteAll(spies);
    // Nor may a search have been started by another path, which with nothing entered would be
    // likely to bring a message.
    QVERIFY(catcher.seen.isEmpty());
    // Escape closes a dialog in Qt; this window has to stay open.
    QVERIFY(h->window->isVisible());
}

QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"

#include "valdrun1.h"

#include "designation.h"
#include "failuretexts.h"
#include "info.h"
#include "infotexts.h"
#include "message.h"
#include "onelineinput.h"
#include "recordfile.h"
#include "resultlist.h"
#include "results.h"
#include "search.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTextDocument>
#include <QToolTip>
#include <QWindow>

#include <cstdlib>
#include <limits>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

const QString labelSearch = QStringLiteral("Ergänzung");
const QString labelPick = QStringLiteral("PAF-Ortsangabe");

const QString refusalTitle = QStringLiteral("  S U C H B E G R I F F   E I N G E B E N  ");
const QString refusalText = QStringLiteral("Wenigsten drei Buchstaben in das Feld >Sucheingabe< eingeben!");

const QString noHitTitle = QStringLiteral(" Eingabe ändern ");
const QString noHitText = QStringLiteral("Es wurde kein entsprechender Begriff gefunden!") + QChar(13)
    + QStringLiteral("Korrigieren oder verkürzen Sie die Eingabe, oder") + QChar(13)
    + QStringLiteral("ändern Sie die Suchoption >beginnt<->enthält.<");

QString columnHeader()
{
    return QStringLiteral("Deutsch") + QString(50, QChar(' ')) + QStringLiteral("Rumänisch")
        + QString(45, QChar(' ')) + QStringLiteral("Ungarisch");
}

// Twips to logical pixels; Qt scales those on screens of other densities.
// Caption bar and lower edge of a common window manager's frame.
constexpr int typicalFrameHeight = 25;

int px(int twips)
{
    return qRound(twips / double(Valdrun1::twipsPerPixel));
}

QRect twips(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}

// "MS Sans Serif" is a bitmap font that Qt cannot use on Windows and that
// other systems lack; the TrueType twin and the metric twin stand in.
QFont sansFont(qreal points, bool bold = false)
{
    QFont f;
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                   QStringLiteral("Liberation Sans")});
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setBold(bold);
    return f;
}

QFont fixedFont(qreal points)
{
    QFont f;
    f.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")});
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setPointSizeF(points);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

void setBase(QWidget *w, const QColor &colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, colour);
    w->setPalette(p);
}

template<typename W>
W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    w->setFocusPolicy(Qt::StrongFocus);
    return w;
}

QImage loadImage(const char *path)
{
    return QImage(QString::fromLatin1(path));
}

// The code that a key press hands to the program: 13 for either Enter key,
// whatever text the platform gives them, else the typed character.
int keyCode(const QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return 13;
    const QString t = e->text();
    return t.isEmpty() ? 0 : t.at(0).unicode();
}

// Whether a list of this many lines can be shown: beside the index, the
// list view lays out every line (a few bytes each); a list that memory
// cannot hold is a message, not an end of the program. Tried only for long
// lists: a short block given back would make the allocator keep later ones
// of its size in the heap, where they stay after they are given back too.
bool listFits(qint64 lines)
{
    if (lines > std::numeric_limits<int>::max())
        return false;
    const size_t bytes = size_t(lines) * 8;
    if (bytes < (size_t(64) << 20))
        return true;
    // Asked for through a volatile, so that the compiler keeps the call.
    void *volatile room = std::malloc(bytes);
    const bool fits = room != nullptr;
    std::free(room);
    return fits;
}

// The C library keeps memory given back in its heap for the next request;
// after a long list's layout that is several bytes a line that no one asks
// for again. Where the library can return it to the system, it does so.
void giveBackFreeMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace

void ClickLineEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

#if QT_CONFIG(accessibility)
namespace {

// Caption without the ampersand that marks the accelerator.
QString withoutMnemonic(QString caption)
{
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&'))
            caption.remove(i, 1); // "&&" leaves one, which the loop then passes
    }
    return caption;
}

// The option buttons as a screen reader should hear them: option buttons
// (Qt's own interface calls a checkable button that is not auto-exclusive a
// check box), named by their caption, checked or not, and selected by their
// action as by a click.
class OptionButtonAccessible : public QAccessibleWidget {
public:
    explicit OptionButtonAccessible(QAbstractButton *button)
        : QAccessibleWidget(button, QAccessible::RadioButton)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return withoutMnemonic(button()->text());
        if (t == QAccessible::Accelerator)
            return QKeySequence::mnemonic(button()->text()).toString(QKeySequence::NativeText);
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = button()->isChecked();
        return s;
    }
    QStringList actionNames() const override
    {
        QStringList names;
        if (widget()->isEnabled())
            names << toggleAction();
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override
    {
        if (action == toggleAction()) {
            if (widget()->isEnabled())
                button()->click(); // selects it; a selected one stays selected
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }
};

} // namespace
#endif

PictureBox::PictureBox(const QImage &image, QWidget *parent) : QFrame(parent), m_image(image)
{
#if QT_CONFIG(accessibility)
    static const bool installed = (QAccessible::installFactory(&PictureBox::accessibleInterface), true);
    Q_UNUSED(installed);
#endif
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setLineWidth(2);
}

// A picture, not the bare frame that Qt reports for a QFrame.
QAccessibleInterface *PictureBox::accessibleInterface(const QString &className, QObject *object)
{
#if QT_CONFIG(accessibility)
    if (className == QLatin1String("PictureBox") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Graphic);
#else
    Q_UNUSED(className);
    Q_UNUSED(object);
#endif
    return nullptr;
}

namespace {
// Width of the focus mark over the picture's edge, in pixels.
constexpr int focusEdge = 3;
} // namespace

void PictureBox::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    const QRect inside = contentsRect();
    p.setClipRect(inside);
    p.drawImage(inside.topLeft(), m_image);
    if (hasFocus()) {
        // The style's focus mark just inside the border, kept to a narrow
        // edge: some styles (Fusion) tint the whole rectangle, and the
        // picture is to stay as it is.
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = inside;
        focus.backgroundColor = palette().color(QPalette::Window);
        p.setClipRegion(QRegion(inside) - QRegion(inside.adjusted(focusEdge, focusEdge, -focusEdge, -focusEdge)));
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
}

void PictureBox::focusInEvent(QFocusEvent *event)
{
    QFrame::focusInEvent(event);
    update();
}

void PictureBox::focusOutEvent(QFocusEvent *event)
{
    QFrame::focusOutEvent(event);
    update();
}

void PictureBox::mousePressEvent(QMouseEvent *event)
{
    QFrame::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
}

void PictureBox::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}

OptionButton::OptionButton(const QString &text, QWidget *parent) : QRadioButton(text, parent)
{
#if QT_CONFIG(accessibility)
    static const bool installed = (QAccessible::installFactory(&OptionButton::accessibleInterface), true);
    Q_UNUSED(installed);
#endif
}

QAccessibleInterface *OptionButton::accessibleInterface(const QString &className, QObject *object)
{
#if QT_CONFIG(accessibility)
    if (className == QLatin1String("OptionButton") && object && object->isWidgetType())
        return new OptionButtonAccessible(static_cast<QAbstractButton *>(object));
#else
    Q_UNUSED(className);
    Q_UNUSED(object);
#endif
    return nullptr;
}

void OptionButton::pairWith(OptionButton *other)
{
    m_other = other;
    connect(this, &QAbstractButton::toggled, other, [other](bool on) {
        if (on)
            other->setChecked(false);
    });
}

// With two buttons in the group every arrow key leads to the other one; the
// focus never leaves the pair by them.
void OptionButton::keyPressEvent(QKeyEvent *event)
{
    const bool arrow = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down
        || event->key() == Qt::Key_Left || event->key() == Qt::Key_Right;
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!arrow || !plain || !m_other) {
        QRadioButton::keyPressEvent(event);
        return;
    }
    m_other->setChecked(true);
    m_other->setFocus(event->key() == Qt::Key_Up || event->key() == Qt::Key_Left
                          ? Qt::BacktabFocusReason
                          : Qt::TabFocusReason);
    event->accept();
}

Valdrun1::Valdrun1(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("valdrun1"));
    // Resizable frame with minimise and close, but no maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Fundwerk in Valdrünien     Version: 1.0"));
    setWindowIcon(QIcon(QStringLiteral(":/icon.png")));
    // The toolkit's default window font of the layout's time; the column
    // header's runs of blanks line up with the list's columns in it.
    setFont(sansFont(8.25));

    const QColor dialog = palette().color(QPalette::Button);
    const QFont label = sansFont(9.75, true);
    const QFont field = sansFont(12);

    auto textBox = [this](const char *name, const QRect &geometry) {
        auto *w = named(new QLineEdit(this), name);
        w->setGeometry(geometry);
        return w;
    };
    auto labelBox = [&](const char *name, const QRect &geometry, const char *text, bool readOnly) {
        auto *w = textBox(name, geometry);
        w->setFrame(false);
        setBase(w, dialog);
        w->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        w->setFont(label);
        w->setText(QString::fromUtf8(text));
        w->setReadOnly(readOnly);
        return w;
    };
    auto button = [this](const char *name, const QRect &geometry, const char *caption) {
        auto *b = named(new QPushButton(QString::fromUtf8(caption), this), name);
        b->setGeometry(geometry);
        b->setAutoDefault(false);
        b->setDefault(false);
        return b;
    };
    auto option = [this](const char *name, const QRect &geometry, const char *caption) {
        auto *o = named(new OptionButton(QString::fromUtf8(caption), this), name);
        o->setAutoExclusive(false);
        o->setGeometry(geometry);
        return o;
    };
    auto picture = [this](const char *name, const QRect &geometry, const char *image) {
        auto *p = named(new PictureBox(loadImage(image), this), name);
        p->setGeometry(geometry);
        return p;
    };

    // Created from top to bottom, so that where two overlap the lower one
    // (Text1 under Text4, List1 under Text15) is drawn on top.
    Text4 = textBox("Text4", twips(120, 120, 3135, 285));
    Text4->setText(QStringLiteral("Sucheingabe"));
    setBase(Text4, dialog);
    Text4->setAlignment(Qt::AlignCenter);
    Text4->setReadOnly(true);

    Text1 = textBox("Text1", twips(120, 360, 3135, 375));
    Text1->setFont(field);
    setBase(Text1, QColor(192, 255, 255));
    Text1->setValidator(new OneLineInput(Text1));

    Command4 = button("Command4", twips(3360, 120, 2055, 615), "&Kurzinformation");
    Picture2 = picture("Picture2", twips(5520, 120, 2175, 1215), ":/picture2.png");
    Option1 = option("Option1", twips(120, 840, 975, 255), "beginnt");
    Command1 = button("Command1", twips(1200, 840, 2055, 495), "&Suchen");
    Command2 = button("Command2", twips(3360, 840, 2055, 495), "Eingabe &Löschen");
    Option2 = option("Option2", twips(120, 1080, 975, 255), "enthält");

    Text15 = textBox("Text15", twips(120, 1440, 7575, 285));
    Text15->setReadOnly(true);

    List1 = named(new ResultList(this), "List1");
    List1->setGeometry(twips(120, 1680, 7575, 900));
    List1->setFont(fixedFont(8.25));
    m_listModel = new ResultListModel(&m_resultIndex, List1);
    List1->setModel(m_listModel);
    List1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    List1->setUniformItemSizes(true);
    // As in a classic list box: lines too long are cut at the edge.
    List1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    List1->setTextElideMode(Qt::ElideNone);

    Text11 = labelBox("Text11", twips(480, 2760, 1455, 375), "Ort Deutsch", true);
    Text5 = textBox("Text5", twips(2040, 2760, 3975, 375));
    Text5->setFont(field);
    Picture1 = picture("Picture1", twips(6120, 2760, 1520, 1850), ":/picture1.png");
    Text12 = labelBox("Text12", twips(360, 3240, 1575, 375), "Ort Rumänisch", false);
    Text7 = textBox("Text7", twips(2040, 3240, 3975, 375));
    Text7->setFont(field);
    Text13 = labelBox("Text13", twips(480, 3720, 1455, 375), "Ort Ungarisch", true);
    Text8 = textBox("Text8", twips(2040, 3720, 3975, 375));
    Text8->setFont(field);
    Text14 = labelBox("Text14", twips(240, 4200, 1695, 375), "Bezirk Deutsch", true);
    Text9 = textBox("Text9", twips(2040, 4200, 3975, 375));
    Text9->setFont(field);
    Text2 = labelBox("Text2", twips(0, 4680, 1935, 375), "Bezirk Rumänisch", false);
    Text10 = textBox("Text10", twips(2040, 4680, 3975, 375));
    Text10->setFont(field);
    Command3 = button("Command3", twips(6120, 4680, 1575, 375), "Programm&ende");
    Text17 = labelBox("Text17", twips(120, 5160, 1815, 375), "Ergänzung", false);

    Text16 = named(new ClickLineEdit(this), "Text16");
    Text16->setGeometry(twips(2040, 5160, 5655, 360));
    Text16->setFont(sansFont(9.75));

    Option1->pairWith(Option2);
    Option2->pairWith(Option1);

    // Plain texts; shown by the event filter so that nothing in them is
    // taken for markup.
    const std::pair<QWidget *, const char *> tips[] = {
        {Text1, "Geben Sie den Ort, nachdem Sie suchen ein. Es genügen meist die ersten drei Buchstaben."},
        {Command1, "Tastenkombination ALT + s"},
        {Command2, "Löscht das Eingabefeld in >Sucheingabe<. Tastenkombination  ALT + l"},
        {Command3, "Beendet das Programm. Tastenkombination ALT + e"},
        {Option1, "Sucht nach Wortanfängen z.B.: \"Buch\" in Buchkirchen."},
        {Option2, "Sucht nach Teilen im Wort z.B.: \"kirch\" in \"Buchkirchen\"."},
        {List1, "Klicken Sie den gewünschten Ort an und Sie erhalten Details in den unteren Feldern."},
        {Text16, "Ortsbezeichnung im PAF-Standart. Durch einfachen Klick in Zwischenablage kopieren."},
    };
    for (const auto &[w, tip] : tips) {
        w->setToolTip(QString::fromUtf8(tip));
        w->installEventFilter(this);
    }

    QWidget *const order[] = {Text1,  Text4,  Command1, Command2, Text7,    Text8,
                              Text9,  Text10, Text11,   Text12,   Text13,   Text14,
                              Option1, Option2, Command3, Picture1, List1,  Text15,
                              Text16, Picture2, Text5,   Text2,    Text17,  Command4};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(Command1, &QPushButton::clicked, this, &Valdrun1::command1Click);
    connect(Command2, &QPushButton::clicked, this, &Valdrun1::command2Click);
    connect(Command3, &QPushButton::clicked, this, &Valdrun1::command3Click);
    connect(Command4, &QPushButton::clicked, this, &Valdrun1::command4Click);
    connect(Picture1, &PictureBox::clicked, this, &Valdrun1::picture1Click);
    connect(Picture2, &PictureBox::clicked, this, &Valdrun1::picture2Click);
    connect(Text16, &ClickLineEdit::clicked, this, &Valdrun1::text16Click);
    Text1->installEventFilter(this);
    List1->viewport()->installEventFilter(this);
    // A pick is a line becoming selected: by the arrow keys or the space
    // bar at once, by the mouse when its button is released. A line made
    // current without being selected (the list taking the focus) is none.
    connect(List1->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (m_listBusy)
            return;
        if (m_listMouseDown) {
            m_pickOnRelease = true;
            return;
        }
        if (List1->isRowSelected(List1->currentRow()))
            list1Click();
    });

    nameControlsForScreenReaders();
    load();
    Text1->setFocus();
}

// A screen reader names each control by what a person sees: buttons and
// options by their captions (Qt's default), a field by the label box beside
// it, a label box by its own text, and the list by its column header. The
// names follow the label's text; Text17 changes with every pick and search,
// and some labels accept typing. The tool tips stay the descriptions.
void Valdrun1::nameControlsForScreenReaders()
{
    const std::pair<QLineEdit *, QWidget *> labelled[] = {
        {Text4, Text1},  {Text15, List1}, {Text11, Text5}, {Text12, Text7},
        {Text13, Text8}, {Text14, Text9}, {Text2, Text10}, {Text17, Text16},
    };
    for (const auto &[label, field] : labelled) {
        const auto rename = [label = label, field = field](const QString &text) {
            const QString name = text.simplified();
            label->setAccessibleName(name);
            field->setAccessibleName(name);
        };
        rename(label->text());
        connect(label, &QLineEdit::textChanged, this, rename);
    }
    // A list reports no tool tip of its own.
    List1->setAccessibleDescription(List1->toolTip());
    Picture1->setAccessibleName(QStringLiteral("Bild: Dorfkirche"));
    Picture2->setAccessibleName(QStringLiteral("Bild: Karte von Valdrünien"));
}

Valdrun1::~Valdrun1()
{
    delete m_info.data();
}

void Valdrun1::load()
{
    // The outer height first, frame and caption bar included; the frame
    // may be known once the native window exists.
    winId();
    m_outerHeightPending = true;
    fitOuterHeight();

    Text15->setText(columnHeader());
    Text17->setText(labelSearch);
    Option1->setChecked(true);
    for (QLineEdit *t : std::initializer_list<QLineEdit *>{Text1, Text5, Text7, Text8, Text9, Text10, Text16})
        t->clear();
}

// Some platforms know the frame before the window shows, X11 only once the
// window manager has framed it. Until then a typical frame stands in, so
// that the window opens at its height and at most moves by a few pixels.
// Without a window manager no frame ever comes and nothing says so: once the
// window is shown and exposed unframed, the whole height is its own. A
// window manager frames a window before it is mapped, so a frame that shows
// up later is one that a late window manager adds; it still gets its share.
void Valdrun1::fitOuterHeight(bool exposed)
{
    if (!m_outerHeightPending)
        return;
    int frame = 0;
    if (const QWindow *w = windowHandle()) {
        const QMargins m = w->frameMargins();
        frame = m.top() + m.bottom();
    }
    if (frame > 0) {
        m_outerHeightPending = false;
    } else if (!isVisible()) {
        frame = typicalFrameHeight;
    } else if (exposed && !m_unframedHeightApplied) {
        m_unframedHeightApplied = true; // frame stays 0
    } else {
        return; // not exposed yet, or unframed and already at its height
    }
    resize(px(clientWidthTwips), px(outerHeightTwips) - frame);
}

bool Valdrun1::event(QEvent *event)
{
    const bool done = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
        if (QWindow *w = windowHandle())
            w->installEventFilter(this);
        fitOuterHeight();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        if (isVisible())
            fitOuterHeight();
        break;
    default:
        break;
    }
    return done;
}

bool Valdrun1::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Expose:
        if (watched == windowHandle())
            fitOuterHeight(windowHandle()->isExposed());
        break;
    case QEvent::KeyPress:
        if (watched == Text1)
            text1KeyPress(keyCode(static_cast<QKeyEvent *>(event)));
        break; // the key reaches the field unchanged
    case QEvent::ToolTip:
        if (auto *w = qobject_cast<QWidget *>(watched); w && !w->toolTip().isEmpty()) {
            QString tip = w->toolTip();
            if (Qt::mightBeRichText(tip))
                tip = Qt::convertFromPlainText(tip, Qt::WhiteSpacePre);
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), tip, w);
            return true;
        }
        break;
    case QEvent::MouseButtonPress:
        if (watched == List1->viewport()
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_listMouseDown = true;
            m_pickOnRelease = false;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (watched == List1->viewport() && m_listMouseDown
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_listMouseDown = false;
            // A click on the line already picked picks it again.
            const QModelIndex at = List1->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
            const int row = List1->currentRow();
            if (List1->isRowSelected(row) && (m_pickOnRelease || (at.isValid() && at.row() == row)))
                list1Click();
            m_pickOnRelease = false;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void Valdrun1::clearList()
{
    m_listBusy = true;
    m_listModel->setRows(0);
    m_resultIndex.clear();
    m_listBusy = false;
}

void Valdrun1::clearDetails()
{
    for (QLineEdit *t : std::initializer_list<QLineEdit *>{Text5, Text7, Text8, Text9, Text10, Text16})
        t->clear();
}

void Valdrun1::showDetails(const places::PlaceRecord &r)
{
    Text5->setText(r.placeGerman);
    Text7->setText(r.placeRomanian);
    Text8->setText(r.placeHungarian);
    Text9->setText(r.districtGerman);
    Text10->setText(r.districtRomanian);
}

void Valdrun1::command1Click()
{
    clearList();
    Text17->setText(labelSearch);
    clearDetails();
    recordsRead = 0;
    places::deleteResultFile();

    if (Text1->text().length() < places::minimumInputLength) {
        showMessage(this, refusalText, refusalTitle);
        return;
    }

    searchTerm = places::makeSearchTerm(Text1->text());
    hitCount = 0;
    const places::SearchMode mode =
        Option1->isChecked() ? places::SearchMode::StartsWith : places::SearchMode::Contains;
    // The list's index is made as the hits are written: the fill need not
    // read the scratch file again.
    m_resultIndex.beginWritten();
    const places::SearchResult result = places::searchPlaces(
        searchTerm, mode, currentRecord, QDir::current(),
        [this](QByteArrayView line) { m_resultIndex.addWritten(line); });
    recordsRead = result.recordsRead;
    hitCount = result.hitCount;
    if (result.failure || recordsRead == 0)
        m_resultIndex.clear();
    if (result.failure) {
        // The core has removed the scratch file; the list stays empty.
        const FailureMessage m = fileFailureMessage(result.failure);
        showMessage(this, m.text, m.title);
        Text1->setFocus();
        return;
    }
    if (recordsRead == 0) {
        // Not the input is wrong but the list, which holds no place. Its
        // empty scratch file stays, as after any search without hits.
        const places::FileFailure empty{places::FileFailure::File::PlaceList, places::FileFailure::Fault::Empty,
                                        QDir::current().filePath(places::placeListName), 0, {}};
        const FailureMessage m = fileFailureMessage(empty);
        showMessage(this, m.text, m.title);
        Text1->setFocus();
        return;
    }
    showSearchResults();
}

void Valdrun1::showSearchResults()
{
    if (hitCount == 0) {
        showMessage(this, noHitText, noHitTitle);
        Text1->setFocus();
        return;
    }
    if (hitCount > 4)
        Text16->setText(places::countText(hitCount, recordsRead));

    m_listBusy = true;
    m_listModel->setRows(0);
    // The index that the search made, checked against the file; currentRecord
    // left holding the last record, its names in column form as the fill of
    // a list of lines leaves it.
    places::FileFailure failure = m_resultIndex.endWritten(QDir::current(), currentRecord);
    if (!failure && !listFits(m_resultIndex.count()))
        failure = {places::FileFailure::File::Results, places::FileFailure::Fault::TooLong, QDir::current().filePath(places::resultFileName), 0, {}};
    if (!failure) {
        if (m_resultIndex.count() > 0) {
            currentRecord.placeGerman = places::columnForm(currentRecord.placeGerman.text());
            currentRecord.placeRomanian = places::columnForm(currentRecord.placeRomanian.text());
            currentRecord.placeHungarian = places::columnForm(currentRecord.placeHungarian.text());
        }
        m_listModel->setRows(int(m_resultIndex.count()));
        // Laid out now rather than at the first paint, so that what the
        // layout's growing tables left free in the heap can go back at once.
        List1->doItemsLayout();
        giveBackFreeMemory();
    }
    m_listBusy = false;

    if (!failure && hitCount <= 1) {
        failure = m_resultIndex.read(QDir::current(), 0, currentRecord);
        if (!failure) {
            showDetails(currentRecord);
            Text16->setText(places::singleHitText(currentRecord));
        }
    }
    if (failure) {
        // The scratch file changed under our hands: show nothing of it.
        clearList();
        clearDetails();
        const FailureMessage m = fileFailureMessage(failure);
        showMessage(this, m.text, m.title);
    }
    Text1->setFocus();
}

void Valdrun1::list1Click()
{
    // Read at the record's place: the same record as reading 0..n in turn,
    // and only from the file that this window's search wrote.
    const int n = List1->currentRow();
    const places::FileFailure failure = m_resultIndex.read(QDir::current(), n, currentRecord);
    if (failure) {
        // No stale or half-read place in the fields.
        clearDetails();
        Text17->setText(labelSearch);
        const FailureMessage m = fileFailureMessage(failure);
        showMessage(this, m.text, m.title);
        return;
    }
    showDetails(currentRecord);
    Text16->setText(places::buildPafDesignation(currentRecord));
    Text17->setText(labelPick);
}

void Valdrun1::text1KeyPress(int keyAscii)
{
    if (keyAscii == 13)
        command1Click();
}

void Valdrun1::command2Click()
{
    Text1->clear();
    clearList();
    Text1->setFocus();
}

void Valdrun1::command3Click()
{
    places::deleteResultFile();
    endProgram();
}

void Valdrun1::endProgram()
{
    QApplication::closeAllWindows();
    QCoreApplication::quit();
}

void Valdrun1::command4Click()
{
    if (!m_info) {
        m_info = new Info(nullptr);
        m_info->setAttribute(Qt::WA_DeleteOnClose);
        m_info->show();
        return;
    }
    // Open already: bring it forward, keep its text.
    if (m_info->isMinimized())
        m_info->showNormal();
    else
        m_info->show();
    m_info->raise();
    m_info->activateWindow();
}

void Valdrun1::picture1Click()
{
    Text16->clear();
}

void Valdrun1::picture2Click()
{
    showMessage(this, informationText(), informationTitle());
}

bool Valdrun1::putOnClipboard(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear(QClipboard::Clipboard);
    clipboard->setText(text, QClipboard::Clipboard);
    return clipboard->text(QClipboard::Clipboard) == text;
}

void Valdrun1::text16Click()
{
    const bool copied = putOnClipboard(Text16->text());
    Text16->setFocus(Qt::MouseFocusReason);
    Text16->setSelection(0, Text16->text().length());
    if (!copied) {
        const FailureMessage m = clipboardFailureMessage();
        showMessage(this, m.text, m.title);
    }
}

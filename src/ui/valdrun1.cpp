#include "ui/valdrun1.h"

#include "ui/clicklineedit.h"
#include "places/designation.h"
#include "ui/failuretexts.h"
#include "ui/fonts.h"
#include "ui/info.h"
#include "ui/infotexts.h"
#include "ui/message.h"
#include "ui/onelineinput.h"
#include "ui/optionbutton.h"
#include "ui/picturebox.h"
#include "places/placefiles.h"
#include "places/resultfile.h"
#include "places/filefailure.h"
#include "ui/resultlist.h"
#include "places/results.h"
#include "places/search.h"
#include "ui/twips.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QToolTip>

#include <cstdlib>
#include <limits>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Text17 shows this caption from the start, after each new search and after a failed pick;
// labelPick replaces it once a picked place has filled Text16.
const QString labelSearch = QStringLiteral("Ergänzung");
const QString labelPick = QStringLiteral("PAF-Ortsangabe");

// The blank counts are tuned to a proportional font, so they hold only for the window font that
// Text15 takes over. Another font or size there needs new counts.
QString columnHeader()
{
    return QStringLiteral("Deutsch") + QString(50, QChar(' ')) + QStringLiteral("Rumänisch")
        + QString(45, QChar(' ')) + QStringLiteral("Ungarisch");
}

// Changes a copy of the palette and sets it back, so only this widget gets the colour. Base is the
// role that a text field paints its background with.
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

// A path that cannot be loaded gives a null image and no error; the picture box then shows just
// its frame.
QImage loadImage(const char *path)
{
    return QImage(QString::fromLatin1(path));
}

// The kinds of control of the layout.
QLineEdit *textBox(QWidget *window, const char *name, const QRect &geometry)
{
    auto *w = named(new QLineEdit(window), name);
    w->setGeometry(geometry);
    return w;
}

// A text box that serves as a label: no frame, the dialog colour, bold.
QLineEdit *labelBox(QWidget *window, const char *name, const QRect &geometry, const char *text, bool readOnly)
{
    auto *w = textBox(window, name, geometry);
    w->setFrame(false);
    setBase(w, window->palette().color(QPalette::Button));
    w->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    w->setFont(sansFont(9.75, true));
    w->setText(QString::fromUtf8(text));
    w->setReadOnly(readOnly);
    return w;
}

QPushButton *button(QWidget *window, const char *name, const QRect &geometry, const char *caption)
{
    auto *b = named(new QPushButton(QString::fromUtf8(caption), window), name);
    b->setGeometry(geometry);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

OptionButton *option(QWidget *window, const char *name, const QRect &geometry, const char *caption)
{
    auto *o = named(new OptionButton(QString::fromUtf8(caption), window), name);
    o->setAutoExclusive(false);
    o->setGeometry(geometry);
    return o;
}

PictureBox *picture(QWidget *window, const char *name, const QRect &geometry, const char *image)
{
    auto *p = named(new PictureBox(loadImage(image), window), name);
    p->setGeometry(geometry);
    return p;
}

// The code that a key press hands to the program: 13 for either Enter key,
// whatever text the platform gives them, else the typed character.
int keyCode(const QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return 13;
    const QString t = e->text();
    // Keys without text, such as Shift or the arrows, give 0. Of a longer text only the first
    // 16-bit unit counts.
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

Valdrun1::Valdrun1(QWidget *parent)
    : QWidget(parent), m_outerHeight(this, px(clientWidthTwips), px(outerHeightTwips))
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

    createControls();
    setToolTips();
    setFocusOrder();
    connectHandlers();
    nameControlsForScreenReaders();
    load();
    Text1->setFocus();
}

// The layout: every control at its place, in twips.
void Valdrun1::createControls()
{
    const QColor dialog = palette().color(QPalette::Button);
    const QFont field = sansFont(12);

    // Created from top to bottom, so that where two overlap the lower one
    // (Text1 under Text4, List1 under Text15) is drawn on top.
    Text4 = textBox(this, "Text4", twips(120, 120, 3135, 285));
    Text4->setText(QStringLiteral("Sucheingabe"));
    setBase(Text4, dialog);
    Text4->setAlignment(Qt::AlignCenter);
    Text4->setReadOnly(true);

    Text1 = textBox(this, "Text1", twips(120, 360, 3135, 375));
    Text1->setFont(field);
    setBase(Text1, QColor(192, 255, 255));
    Text1->setValidator(new OneLineInput(Text1));

    Command4 = button(this, "Command4", twips(3360, 120, 2055, 615), "&Kurzinformation");
    Picture2 = picture(this, "Picture2", twips(5520, 120, 2175, 1215), ":/picture2.png");
    Option1 = option(this, "Option1", twips(120, 840, 975, 255), "beginnt");
    Command1 = button(this, "Command1", twips(1200, 840, 2055, 495), "&Suchen");
    Command2 = button(this, "Command2", twips(3360, 840, 2055, 495), "Eingabe &Löschen");
    Option2 = option(this, "Option2", twips(120, 1080, 975, 255), "enthält");

    Text15 = textBox(this, "Text15", twips(120, 1440, 7575, 285));
    Text15->setReadOnly(true);

    List1 = named(new ResultList(&m_resultIndex, this), "List1");
    List1->setGeometry(twips(120, 1680, 7575, 900));
    List1->setFont(fixedFont(8.25));

    Text11 = labelBox(this, "Text11", twips(480, 2760, 1455, 375), "Ort Deutsch", true);
    Text5 = textBox(this, "Text5", twips(2040, 2760, 3975, 375));
    Text5->setFont(field);
    Picture1 = picture(this, "Picture1", twips(6120, 2760, 1520, 1850), ":/picture1.png");
    Text12 = labelBox(this, "Text12", twips(360, 3240, 1575, 375), "Ort Rumänisch", false);
    Text7 = textBox(this, "Text7", twips(2040, 3240, 3975, 375));
    Text7->setFont(field);
    Text13 = labelBox(this, "Text13", twips(480, 3720, 1455, 375), "Ort Ungarisch", true);
    Text8 = textBox(this, "Text8", twips(2040, 3720, 3975, 375));
    Text8->setFont(field);
    Text14 = labelBox(this, "Text14", twips(240, 4200, 1695, 375), "Bezirk Deutsch", true);
    Text9 = textBox(this, "Text9", twips(2040, 4200, 3975, 375));
    Text9->setFont(field);
    Text2 = labelBox(this, "Text2", twips(0, 4680, 1935, 375), "Bezirk Rumänisch", false);
    Text10 = textBox(this, "Text10", twips(2040, 4680, 3975, 375));
    Text10->setFont(field);
    Command3 = button(this, "Command3", twips(6120, 4680, 1575, 375), "Programm&ende");
    Text17 = labelBox(this, "Text17", twips(120, 5160, 1815, 375), "Ergänzung", false);

    Text16 = named(new ClickLineEdit(this), "Text16");
    Text16->setGeometry(twips(2040, 5160, 5655, 360));
    Text16->setFont(sansFont(9.75));

    Option1->pairWith(Option2);
    Option2->pairWith(Option1);
}

void Valdrun1::setToolTips()
{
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
}

void Valdrun1::setFocusOrder()
{
    QWidget *const order[] = {Text1,  Text4,  Command1, Command2, Text7,    Text8,
                              Text9,  Text10, Text11,   Text12,   Text13,   Text14,
                              Option1, Option2, Command3, Picture1, List1,  Text15,
                              Text16, Picture2, Text5,   Text2,    Text17,  Command4};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void Valdrun1::connectHandlers()
{
    connect(Command1, &QPushButton::clicked, this, &Valdrun1::command1Click);
    connect(Command2, &QPushButton::clicked, this, &Valdrun1::command2Click);
    connect(Command3, &QPushButton::clicked, this, &Valdrun1::command3Click);
    connect(Command4, &QPushButton::clicked, this, &Valdrun1::command4Click);
    connect(Picture1, &PictureBox::clicked, this, &Valdrun1::picture1Click);
    connect(Picture2, &PictureBox::clicked, this, &Valdrun1::picture2Click);
    connect(Text16, &ClickLineEdit::clicked, this, &Valdrun1::text16Click);
    connect(List1, &ResultList::picked, this, &Valdrun1::list1Click);
    Text1->installEventFilter(this);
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
    // The help window has no parent to delete it, so this window does. When the user has closed
    // it, the pointer is null and delete does nothing.
    delete m_info.data();
}

void Valdrun1::load()
{
    // The outer height first, frame and caption bar included; the frame
    // may be known once the native window exists.
    winId();
    m_outerHeight.request();

    Text15->setText(columnHeader());
    Text17->setText(labelSearch);
    Option1->setChecked(true);
    for (QLineEdit *t : std::initializer_list<QLineEdit *>{Text1, Text5, Text7, Text8, Text9, Text10, Text16})
        t->clear();
}

bool Valdrun1::event(QEvent *event)
{
    const bool done = QWidget::event(event);
    m_outerHeight.windowEvent(event);
    return done;
}

bool Valdrun1::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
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
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void Valdrun1::clearList()
{
    List1->clear();
    m_resultIndex.clear();
}

// Leaves Text17 alone; callers that empty Text16 for a new state set its caption themselves.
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
    m_search.recordsRead = 0;
    places::deleteResultFile();

    if (Text1->text().length() < places::minimumInputLength) {
        showMessage(this, refusalText(), refusalTitle());
        return;
    }

    m_search.searchTerm = places::makeSearchTerm(Text1->text());
    m_search.hitCount = 0;
    const places::SearchMode mode =
        Option1->isChecked() ? places::SearchMode::StartsWith : places::SearchMode::Contains;
    // The list's index is made as the hits are written: the fill need not
    // read the scratch file again.
    m_resultIndex.beginWritten();
    const places::SearchResult result = places::searchPlaces(
        m_search.searchTerm, mode, m_search.currentRecord, QDir::current(),
        [this](QByteArrayView line) { m_resultIndex.addWritten(line); });
    m_search.recordsRead = result.recordsRead;
    m_search.hitCount = result.hitCount;
    if (result.failure || m_search.recordsRead == 0)
        m_resultIndex.clear();
    if (result.failure) {
        // The core has removed the scratch file; the list stays empty.
        const FailureMessage m = fileFailureMessage(result.failure);
        showMessage(this, m.text, m.title);
        Text1->setFocus();
        return;
    }
    if (m_search.recordsRead == 0) {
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
    if (m_search.hitCount == 0) {
        showMessage(this, noHitText(), noHitTitle());
        Text1->setFocus();
        return;
    }
    if (m_search.hitCount > 4)
        Text16->setText(places::countText(m_search.hitCount, m_search.recordsRead));

    List1->clear();
    // The index that the search made, checked against the file; currentRecord
    // left holding the last record, its names in column form as the fill of
    // a list of lines leaves it. Not a leftover: a pick with no line picked
    // shows what currentRecord holds, and that is this record in this form.
    places::PlaceRecord &current = m_search.currentRecord;
    places::FileFailure failure = m_resultIndex.endWritten(QDir::current(), current);
    if (!failure && !listFits(m_resultIndex.count()))
        failure = {places::FileFailure::File::Results, places::FileFailure::Fault::TooLong, QDir::current().filePath(places::resultFileName), 0, {}};
    if (!failure) {
        if (m_resultIndex.count() > 0) {
            current.placeGerman = places::columnForm(current.placeGerman.text());
            current.placeRomanian = places::columnForm(current.placeRomanian.text());
            current.placeHungarian = places::columnForm(current.placeHungarian.text());
        }
        List1->showLines(int(m_resultIndex.count()));
        // What the layout's growing tables left free in the heap goes back
        // at once.
        giveBackFreeMemory();
    }

    if (!failure && m_search.hitCount <= 1) {
        failure = m_resultIndex.read(QDir::current(), 0, current);
        if (!failure) {
            showDetails(current);
            // Not the designation that a pick builds: the letters stay as
            // they are, and two blanks stand before the region word. The one
            // hit has always been shown so; picking its line gives the
            // designation.
            Text16->setText(places::singleHitText(current));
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
    const places::FileFailure failure = m_resultIndex.read(QDir::current(), n, m_search.currentRecord);
    if (failure) {
        // No stale or half-read place in the fields.
        clearDetails();
        Text17->setText(labelSearch);
        const FailureMessage m = fileFailureMessage(failure);
        showMessage(this, m.text, m.title);
        return;
    }
    showDetails(m_search.currentRecord);
    Text16->setText(places::buildPafDesignation(m_search.currentRecord));
    Text17->setText(labelPick);
}

// Only Enter acts; other codes are left to the field, which receives the key in any case.
void Valdrun1::text1KeyPress(int keyAscii)
{
    if (keyAscii == 13)
        command1Click();
}

// Empties the input and the list. The detail fields and Text16 keep their contents until the next
// pick or search.
void Valdrun1::command2Click()
{
    Text1->clear();
    clearList();
    Text1->setFocus();
}

// Removes the scratch file before the windows close, while the current folder is still the one it
// was written to.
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

// Keeps at most one help window. After the user closes it, it deletes itself, m_info becomes null
// and the next click builds a new one with the full text.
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
    // raise puts the window above the others, activateWindow asks for the keyboard focus; neither
    // does the work of the other.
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

// setText reports no result, so success is judged by reading the text back. Clearing first keeps
// an equal text from an earlier copy from passing as a new one. An empty text leaves the clipboard
// empty and counts as copied.
bool Valdrun1::putOnClipboard(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear(QClipboard::Clipboard);
    clipboard->setText(text, QClipboard::Clipboard);
    return clipboard->text(QClipboard::Clipboard) == text;
}

// The text is selected whether or not the copy worked, so that the user sees what was meant and
// can press Ctrl+C, as the failure message advises.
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

// How wide the message boxes open: each line of a text stands on one line
// where the screen has the room, and only a narrower screen wraps them, at
// word ends and inside the screen. ctest runs this on offscreen screens of
// several sizes.

#include "ui/failuretexts.h"
#include "ui/infotexts.h"
#include "ui/message.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {

// What a shown box looked like, read while it was open.
struct Shown {
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
    bool modal = false;
    QRect frame;              // the box with its frame, on the screen
    int labelWidth = 0;       // room for the text inside the label
    int labelHeight = 0;
    bool wordWrap = false;
    int heightAsLaidOut = 0;  // the label's own height for its width
    QFont font;
};

// The box opens over the main window in the program; a window of the
// platform's frame stands in for it.
QWidget *owner()
{
    static QWidget *w = [] {
        auto *o = new QWidget;
        o->resize(200, 100);
        o->show();
        if (!QTest::qWaitForWindowExposed(o))
            qWarning("owner window not exposed");
        return o;
    }();
    return w;
}

Shown showAndMeasure(const QString &text, const QString &title)
{
    Shown seen;
    setMessageObserver([&seen](QMessageBox *box) {
        QTimer::singleShot(0, box, [box, &seen] {
            auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            QVERIFY(label);
            seen.title = box->windowTitle();
            seen.text = box->text();
            seen.buttons = box->standardButtons();
            seen.modal = box->windowModality() != Qt::NonModal;
            seen.frame = box->frameGeometry();
            seen.labelWidth = label->contentsRect().width();
            seen.labelHeight = label->contentsRect().height();
            seen.wordWrap = label->wordWrap();
            seen.heightAsLaidOut = label->heightForWidth(label->width());
            seen.font = label->font();
            box->button(QMessageBox::Ok)->click();
        });
    });
    showMessage(owner(), text, title);
    setMessageObserver({});
    return seen;
}

int flags(bool wrap)
{
    return Qt::AlignLeft | Qt::AlignVCenter | Qt::TextExpandTabs | (wrap ? Qt::TextWordWrap : 0);
}

} // namespace

class TstMessageWidth : public QObject {
    Q_OBJECT
private slots:
    void texts_data();
    void texts();
};

void TstMessageWidth::texts_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("information") << informationTitle() << informationText();
    const FailureMessage clipboard = clipboardFailureMessage();
    QTest::newRow("clipboard failure") << clipboard.title << clipboard.text;
    QTest::newRow("short one-line text") << QStringLiteral(" Eingabe ändern ") << QStringLiteral("Kurz.");
}

void TstMessageWidth::texts()
{
    QFETCH(QString, title);
    QFETCH(QString, text);
    const QScreen *screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    const QRect available = screen->availableGeometry();
    const QString shownText = QString(text).replace(QChar(13), QChar(10));

    const Shown seen = showAndMeasure(text, title);

    // Still the toolkit's box, as before.
    QCOMPARE(seen.title, title);
    QCOMPARE(seen.text, shownText);
    QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(seen.modal);

    // Inside the screen, whatever its width.
    QVERIFY2(seen.frame.width() <= available.width(),
             qPrintable(QStringLiteral("box %1 px on a screen of %2 px")
                            .arg(seen.frame.width()).arg(available.width())));

    const QFontMetrics metrics(seen.font);
    int longest = 0;
    for (const QString &line : shownText.split(QChar(10)))
        longest = qMax(longest, metrics.horizontalAdvance(line));
    // Heights in lines of the font, as the label and the font lay them out.
    const auto lines = [&metrics](int height) { return qRound(height / double(metrics.lineSpacing())); };
    const int unwrapped = lines(
        metrics.boundingRect(QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX), flags(false), shownText).height());
    const int wrapped = lines(
        metrics.boundingRect(QRect(0, 0, seen.labelWidth, QWIDGETSIZE_MAX), flags(true), shownText).height());
    const int shown = lines(seen.labelHeight);

    // The whole text shows.
    QVERIFY(shown >= (seen.wordWrap ? wrapped : unwrapped));

    // 1280 pixels and more are room enough for every line of the texts.
    if (available.width() >= 1280) {
        QVERIFY2(longest <= seen.labelWidth,
                 qPrintable(QStringLiteral("longest line %1 px, label %2 px").arg(longest).arg(seen.labelWidth)));
        QCOMPARE(wrapped, unwrapped);
        QCOMPARE(shown, unwrapped);
    } else if (longest > seen.labelWidth) {
        // Narrower: wrapped, but at word ends, as the label lays it out.
        QVERIFY(seen.wordWrap);
        QVERIFY(wrapped > unwrapped);
        QCOMPARE(lines(seen.heightAsLaidOut), wrapped);
    }
}

QTEST_MAIN(TstMessageWidth)
#include "tst_messagewidth.moc"

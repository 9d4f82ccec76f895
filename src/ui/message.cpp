#include "ui/message.h"

#include "places/textops.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

namespace {
std::function<void(QMessageBox *)> &observer()
{
    static std::function<void(QMessageBox *)> f;
    return f;
}
// Qt's box wraps its text at about half the screen's width; our texts are laid
// out line by line, so the label is made wide enough for the longest line.
// Beyond the width to which Qt lets a box grow (the available width on small
// screens, else that less 480 and at most 1000 pixels) it would break words
// anywhere, and beyond the screen its frame would be cut off: there the
// label stops, and the box wraps at word ends.
void widenForLines(QMessageBox &box, const QString &shown)
{
    auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    if (!label)
        return;
    const QFontMetrics metrics(label->font());
    int longest = 0;
    for (const QString &line : shown.split(QChar(10)))
        longest = qMax(longest, metrics.horizontalAdvance(line));
    // One pixel for the rounding of a glyph's advance.
    longest += 1;

    const QScreen *screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    if (screen) {
        // The box gets a frame like that of the window it opens over.
        int frame = 0;
        if (const QWidget *parent = box.parentWidget())
            if (const QWindow *w = parent->window()->windowHandle())
                frame = w->frameMargins().left() + w->frameMargins().right();
        const int available = screen->availableGeometry().width();
        const int qtLimit = available <= 1024 ? available : qMin(available - 480, 1000);
        const int boxLimit = qMin(qtLimit, available - frame);
        // What the box needs beside its label: its margins and spacings.
        box.layout()->activate();
        const int around = box.layout()->totalMinimumSize().width() - label->minimumSizeHint().width();
        longest = qMin(longest, boxLimit - qMax(0, around));
    }
    label->setMinimumWidth(qMax(0, longest));
}

} // namespace

void setMessageObserver(std::function<void(QMessageBox *)> f)
{
    observer() = std::move(f);
}

void showMessage(QWidget *parent, const QString &text, const QString &title)
{
    QMessageBox box(parent);
    box.setIcon(QMessageBox::NoIcon);
    box.setWindowTitle(title);
    box.setTextFormat(Qt::PlainText);
    // The texts break lines with a lone CR; the box is shown with LF so that
    // every platform breaks there. The texts themselves stay as they are.
    QString shown = text;
    shown.replace(places::lineBreak, QChar(10));
    box.setText(shown);
    widenForLines(box, shown);
    box.setStandardButtons(QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    // No symbol anywhere, not even the one some styles put on the button.
    box.button(QMessageBox::Ok)->setIcon(QIcon());
    box.setWindowModality(Qt::ApplicationModal);
    box.setProperty("valdrunText", text); // the text as the program made it
    if (observer())
        observer()(&box);
    box.exec();
}

#include "message.h"

#include <QIcon>
#include <QMessageBox>
#include <QPushButton>

namespace {
std::function<void(QMessageBox *)> &observer()
{
    static std::function<void(QMessageBox *)> f;
    return f;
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
    shown.replace(QChar(13), QChar(10));
    box.setText(shown);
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

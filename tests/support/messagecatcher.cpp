/*
 * Installs an observer that copies a message box's state into seen, then presses Ok.
 */
#include "support/messagecatcher.h"

#include "ui/message.h"

#include <QAbstractButton>
#include <QFile>
#include <QTimer>

MessageCatcher::MessageCatcher()
{
    setMessageObserver([this](QMessageBox *box) {
        SeenMessage m;
        m.title = box->windowTitle();
        m.text = box->property("valdrunText").toString();
        m.shownText = box->text();
        m.icon = box->icon();
        m.buttons = box->standardButtons();
        m.format = box->textFormat();
        m.modal = box->windowModality() != Qt::NonModal;
        m.resultFileExisted = QFile::exists(QStringLiteral("ergebdat.txt"));
        seen.append(m);
        if (whileShown)
            whileShown(box);
        // The click waits for the event loop, after this observer has returned; box as context
        // cancels it if the box is gone.
        QTimer::singleShot(0, box, [box] { box->button(QMessageBox::Ok)->click(); });
    });
}

// The observer captures this, so it must not outlive the catcher.
MessageCatcher::~MessageCatcher() { setMessageObserver({}); }

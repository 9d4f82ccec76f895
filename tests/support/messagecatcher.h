#pragma once

// The program's message boxes caught, recorded and closed while a test runs.

#include <QList>
#include <QMessageBox>
#include <QString>

#include <functional>

// One message box as the user saw it.
struct SeenMessage {
    QString title;
    QString text;       // as the program made it (CR line breaks)
    QString shownText;  // as the box shows it
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::TextFormat format = Qt::AutoText;
    bool modal = false;
    bool resultFileExisted = false; // "ergebdat.txt" at the moment it showed
};

// Catches every message box while it lives, records it and closes it.
class MessageCatcher {
public:
    MessageCatcher();
    ~MessageCatcher();

    QList<SeenMessage> seen;
    std::function<void(QMessageBox *)> whileShown;
};

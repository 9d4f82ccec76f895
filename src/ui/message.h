#pragma once

#include <QString>
#include <functional>

class QMessageBox;
class QWidget;

// The program's message boxes: modal, the OK button alone, no icon, the title
// and text as given, shown as plain text; each carriage return breaks a line.
void showMessage(QWidget *parent, const QString &text, const QString &title);

// Test seam: called with every box just before it runs modally. The observer
// may read the box and schedule its closing (QTimer::singleShot(0, box, ...)).
// Pass an empty function to remove it.
void setMessageObserver(std::function<void(QMessageBox *)> observer);

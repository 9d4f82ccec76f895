#pragma once

// A text box that reports a click (the mouse released over it), after the
// line edit has handled the press and release itself, so that whatever the
// handler selects is not undone by the click. QLineEdit has no clicked().

#include <QLineEdit>

class ClickLineEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
signals:
    void clicked();
protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

#pragma once

#include <QWidget>

class QPlainTextEdit;

// The help window "Kurzinformation": a top-level window of its own with one
// editable text box holding the help text. It is filled when it is built and
// deletes itself when the user closes it, so the next one starts afresh with
// the whole text; hold it in a QPointer.
class Info : public QWidget {
    Q_OBJECT
public:
    explicit Info(QWidget *parent = nullptr);

    QPlainTextEdit *infotext() const { return m_infotext; }

private:
    void load();

    QPlainTextEdit *m_infotext;
};

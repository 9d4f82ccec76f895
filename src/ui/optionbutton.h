#pragma once

// An option button of a group of two that keeps exactly one selected. Not
// Qt's exclusive group: that makes only the selected button a tab stop, and
// both are stops in the order of focus. The arrow keys go to the other
// button of the pair and select it, as in any option group; a screen reader
// hears an option button, not the check box Qt reports for a non-exclusive
// one.

#include <QRadioButton>

class QAccessibleInterface;

class OptionButton : public QRadioButton {
    Q_OBJECT
public:
    explicit OptionButton(const QString &text, QWidget *parent = nullptr);
    void pairWith(OptionButton *other);
protected:
    void nextCheckState() override { setChecked(true); }
    void keyPressEvent(QKeyEvent *event) override;
private:
    static QAccessibleInterface *accessibleInterface(const QString &className, QObject *object);
    OptionButton *m_other = nullptr;
};

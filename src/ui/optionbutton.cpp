#include "ui/optionbutton.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>

#if QT_CONFIG(accessibility)
namespace {

// Caption without the ampersand that marks the accelerator.
QString withoutMnemonic(QString caption)
{
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&'))
            caption.remove(i, 1); // "&&" leaves one, which the loop then passes
    }
    return caption;
}

// The option buttons as a screen reader should hear them: option buttons
// (Qt's own interface calls a checkable button that is not auto-exclusive a
// check box), named by their caption, checked or not, and selected by their
// action as by a click.
class OptionButtonAccessible : public QAccessibleWidget {
public:
    explicit OptionButtonAccessible(QAbstractButton *button)
        : QAccessibleWidget(button, QAccessible::RadioButton)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return withoutMnemonic(button()->text());
        if (t == QAccessible::Accelerator)
            return QKeySequence::mnemonic(button()->text()).toString(QKeySequence::NativeText);
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = button()->isChecked();
        return s;
    }
    QStringList actionNames() const override
    {
        QStringList names;
        if (widget()->isEnabled())
            names << toggleAction();
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override
    {
        if (action == toggleAction()) {
            if (widget()->isEnabled())
                button()->click(); // selects it; a selected one stays selected
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }
};

} // namespace
#endif

OptionButton::OptionButton(const QString &text, QWidget *parent) : QRadioButton(text, parent)
{
#if QT_CONFIG(accessibility)
    static const bool installed = (QAccessible::installFactory(&OptionButton::accessibleInterface), true);
    Q_UNUSED(installed);
#endif
}

QAccessibleInterface *OptionButton::accessibleInterface(const QString &className, QObject *object)
{
#if QT_CONFIG(accessibility)
    if (className == QLatin1String("OptionButton") && object && object->isWidgetType())
        return new OptionButtonAccessible(static_cast<QAbstractButton *>(object));
#else
    Q_UNUSED(className);
    Q_UNUSED(object);
#endif
    return nullptr;
}

void OptionButton::pairWith(OptionButton *other)
{
    m_other = other;
    connect(this, &QAbstractButton::toggled, other, [other](bool on) {
        if (on)
            other->setChecked(false);
    });
}

// With two buttons in the group every arrow key leads to the other one; the
// focus never leaves the pair by them.
void OptionButton::keyPressEvent(QKeyEvent *event)
{
    const bool arrow = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down
        || event->key() == Qt::Key_Left || event->key() == Qt::Key_Right;
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!arrow || !plain || !m_other) {
        QRadioButton::keyPressEvent(event);
        return;
    }
    m_other->setChecked(true);
    m_other->setFocus(event->key() == Qt::Key_Up || event->key() == Qt::Key_Left
                          ? Qt::BacktabFocusReason
                          : Qt::TabFocusReason);
    event->accept();
}

#include "ui/picturebox.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

PictureBox::PictureBox(const QImage &image, QWidget *parent) : QFrame(parent), m_image(image)
{
#if QT_CONFIG(accessibility)
    static const bool installed = (QAccessible::installFactory(&PictureBox::accessibleInterface), true);
    Q_UNUSED(installed);
#endif
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setLineWidth(2);
}

// A picture, not the bare frame that Qt reports for a QFrame.
QAccessibleInterface *PictureBox::accessibleInterface(const QString &className, QObject *object)
{
#if QT_CONFIG(accessibility)
    if (className == QLatin1String("PictureBox") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Graphic);
#else
    Q_UNUSED(className);
    Q_UNUSED(object);
#endif
    return nullptr;
}

namespace {
// Width of the focus mark over the picture's edge, in pixels.
constexpr int focusEdge = 3;
} // namespace

void PictureBox::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    const QRect inside = contentsRect();
    p.setClipRect(inside);
    p.drawImage(inside.topLeft(), m_image);
    if (hasFocus()) {
        // The style's focus mark just inside the border, kept to a narrow
        // edge: some styles (Fusion) tint the whole rectangle, and the
        // picture is to stay as it is.
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = inside;
        focus.backgroundColor = palette().color(QPalette::Window);
        p.setClipRegion(QRegion(inside) - QRegion(inside.adjusted(focusEdge, focusEdge, -focusEdge, -focusEdge)));
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
}

void PictureBox::focusInEvent(QFocusEvent *event)
{
    QFrame::focusInEvent(event);
    update();
}

void PictureBox::focusOutEvent(QFocusEvent *event)
{
    QFrame::focusOutEvent(event);
    update();
}

void PictureBox::mousePressEvent(QMouseEvent *event)
{
    QFrame::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
}

void PictureBox::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}

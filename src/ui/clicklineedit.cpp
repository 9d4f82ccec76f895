/*
 * Reports a left-button release inside the box as clicked().
 */
#include "ui/clicklineedit.h"

#include <QMouseEvent>

void ClickLineEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    // Releasing after dragging out of the box emits nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

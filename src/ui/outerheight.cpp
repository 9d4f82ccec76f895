#include "ui/outerheight.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {
// Caption bar and lower edge of a common window manager's frame.
constexpr int typicalFrameHeight = 25;
} // namespace

OuterHeight::OuterHeight(QWidget *window, int width, int height)
    : m_window(window), m_width(width), m_height(height)
{
}

void OuterHeight::request()
{
    m_pending = true;
    fit();
}

// Until the frame is known a typical frame stands in, so that the window
// opens at its height and at most moves by a few pixels. Without a window
// manager no frame ever comes and nothing says so: once the window is shown
// and exposed unframed, the whole height is its own. A window manager frames
// a window before it is mapped, so a frame that shows up later is one that a
// late window manager adds; it still gets its share.
void OuterHeight::fit(bool exposed)
{
    if (!m_pending)
        return;
    int frame = 0;
    if (const QWindow *w = m_window->windowHandle()) {
        const QMargins m = w->frameMargins();
        frame = m.top() + m.bottom();
    }
    if (frame > 0) {
        m_pending = false;
    } else if (!m_window->isVisible()) {
        frame = typicalFrameHeight;
    } else if (exposed && !m_unframedHeightApplied) {
        m_unframedHeightApplied = true; // frame stays 0
    } else {
        return; // not exposed yet, or unframed and already at its height
    }
    m_window->resize(m_width, m_height - frame);
}

void OuterHeight::windowEvent(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
        if (QWindow *w = m_window->windowHandle())
            w->installEventFilter(this);
        fit();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        if (m_window->isVisible())
            fit();
        break;
    default:
        break;
    }
}

bool OuterHeight::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Expose && watched == m_window->windowHandle())
        fit(m_window->windowHandle()->isExposed());
    return QObject::eventFilter(watched, event);
}

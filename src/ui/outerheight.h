#pragma once

// Keeps a window at an outer height, frame and caption bar included. Qt sizes
// the client area only, and the frame is known on some platforms before the
// window shows, on X11 only once the window manager has framed it, and
// without a window manager never.

#include <QObject>

class QWidget;

class OuterHeight : public QObject {
    Q_OBJECT
public:
    // width is the client area's, height the outer one, both in pixels. Not
    // a child of the window: a new child is an event to the window, which
    // hands its events to this object.
    OuterHeight(QWidget *window, int width, int height);

    // Sizes the window now, with a typical frame while the real one is not
    // known, and again as the frame becomes known.
    void request();
    // The window's own Show, Move and Resize, after it has handled them.
    void windowEvent(const QEvent *event);

protected:
    // The native window's Expose.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fit(bool exposed = false);

    QWidget *m_window;
    int m_width;
    int m_height;
    // Outer height wanted until the frame is known and it has been applied.
    bool m_pending = false;
    // Shown and exposed with no frame: the whole outer height went to the
    // client area; a frame that still comes takes its share back.
    bool m_unframedHeightApplied = false;
};

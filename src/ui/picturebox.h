#pragma once

// A picture box: a stored image at its natural size from the top-left corner
// inside a sunken border, cut off where it does not fit; takes the focus,
// shows it with the style's focus mark, and reports clicks. QLabel would
// scale or centre the image and neither takes the focus nor says clicked().

#include <QFrame>
#include <QImage>

class QAccessibleInterface;

class PictureBox : public QFrame {
    Q_OBJECT
public:
    explicit PictureBox(const QImage &image, QWidget *parent = nullptr);
    const QImage &image() const { return m_image; }
signals:
    void clicked();
protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
private:
    static QAccessibleInterface *accessibleInterface(const QString &className, QObject *object);
    QImage m_image;
    bool m_pressed = false;
};

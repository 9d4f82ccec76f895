// Draws the program's icon and its two pictures. Not built by default; run
// once when the images are to change (it writes the PNGs into the folder it
// is started in):
//   cmake --preset dev -DVALDRUN_BUILD_DRAWIMAGES=ON
//   cmake --build --preset dev --target drawimages
//   cd resources && QT_QPA_PLATFORM=offscreen ../build-test/tools/drawimages/drawimages

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <cmath>

namespace {

// The map and the icon share these colours and derive their shades with darker() and lighter(), so
// a change here shows in both; picture1() uses colours of its own.
const QColor parchment(236, 224, 190);
const QColor ink(74, 52, 30);
const QColor water(70, 120, 170);
const QColor forest(86, 122, 70);

QFont serif(int pixels, bool bold = false)
{
    // Sizes are set in pixels, not points, so the lettering does not depend on the screen's
    // resolution. Where this family is not installed, Qt substitutes another and the text widths
    // change.
    QFont f(QStringLiteral("Liberation Serif"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

void compassRose(QPainter &p, QPointF c, double r)
{
    // The saved state undoes the translation to c; without restore() everything drawn later would
    // be shifted.
    p.save();
    p.translate(c);
    p.setPen(QPen(ink, 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(0, 0), r * 0.62, r * 0.62);
    for (int i = 0; i < 8; ++i) {
        const double len = (i % 2 == 0) ? r : r * 0.55;
        // Eight spikes stand 45 degrees apart, long ones at even i. As y grows downwards, the -90
        // degrees make i = 0 point up: with r = 52 its tip is (0, -52).
        const double a = i * M_PI / 4 - M_PI / 2;
        const QPointF tip(len * std::cos(a), len * std::sin(a));
        // Half the spike's width, at right angles to it. For i = 0 this is (-0.14 r, 0), so the
        // dark half lies on the left and the light one, using -l, on the right.
        const QPointF l(r * 0.14 * std::cos(a - M_PI / 2), r * 0.14 * std::sin(a - M_PI / 2));
        QPainterPath half1, half2;
        half1.moveTo(0, 0); half1.lineTo(tip); half1.lineTo(l); half1.closeSubpath();
        half2.moveTo(0, 0); half2.lineTo(tip); half2.lineTo(-l); half2.closeSubpath();
        p.fillPath(half1, ink);
        p.fillPath(half2, parchment.lighter(110));
        p.drawPath(half2);
    }
    p.setFont(serif(int(r * 0.42), true));
    // The letter's box runs from 1.55 r to 1.05 r above the centre and so just clears the north
    // tip.
    p.drawText(QRectF(-r, -r * 1.55, 2 * r, r * 0.5), Qt::AlignCenter, QStringLiteral("N"));
    p.restore();
}

void mountain(QPainter &p, QPointF base, double w)
{
    // base is the middle of the foot. With w = 40 the peak is 28 pixels above it, and the ridge
    // line meets the foot 4.8 pixels right of the middle. Pen and brush stay changed for the
    // caller.
    QPainterPath m;
    m.moveTo(base.x() - w / 2, base.y());
    m.lineTo(base.x(), base.y() - w * 0.7);
    m.lineTo(base.x() + w / 2, base.y());
    p.setPen(QPen(ink, 1.2));
    p.setBrush(parchment.darker(112));
    p.drawPath(m);
    p.drawLine(QPointF(base.x(), base.y() - w * 0.7), QPointF(base.x() + w * 0.12, base.y()));
}

void town(QPainter &p, QPointF at, const QString &name)
{
    p.setPen(QPen(ink, 1.5));
    p.setBrush(QColor(170, 40, 40));
    p.drawEllipse(at, 4.5, 4.5);
    p.setFont(serif(15));
    p.setPen(ink);
    // The point given to drawText() is the left end of the baseline, so the name starts 8 pixels
    // right of the dot's centre and sits about level with it.
    p.drawText(at + QPointF(8, 5), name);
}

QImage picture2()
{
    QImage img(640, 864, QImage::Format_RGB32);
    img.fill(parchment);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The fixed seed makes repeated runs give the same picture. Stains and trees draw from this
    // one generator in turn, so changing the number of stains also moves the trees.
    QRandomGenerator rng(1250);

    // Stains of old paper.
    for (int i = 0; i < 60; ++i) {
        // The factor is 103 to 108, as bounded(6) excludes 6; with the low alpha, overlapping
        // stains build up gently.
        QColor c = parchment.darker(103 + rng.bounded(6));
        c.setAlpha(60);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QPointF(rng.bounded(640), rng.bounded(864)), rng.bounded(20, 70), rng.bounded(20, 70));
    }
    // Double frame.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ink, 3));
    p.drawRect(QRectF(4, 4, 632, 856));
    p.setPen(QPen(ink, 1));
    p.drawRect(QRectF(9, 9, 622, 846));

    // Title cartouche in the top-left corner: the part the window shows.
    QRectF cart(16, 14, 118, 60);
    p.setPen(QPen(ink, 1.5));
    p.setBrush(parchment.lighter(106));
    p.drawRoundedRect(cart, 8, 8);
    p.drawRoundedRect(cart.adjusted(3, 3, -3, -3), 6, 6);
    p.setFont(serif(19, true));
    // The title is centred in y 20 to 48 and the line below it in y 46 to 66, both inside the
    // cartouche of y 14 to 74.
    p.drawText(cart.adjusted(0, 6, 0, -26), Qt::AlignCenter, QStringLiteral("Valdrünien"));
    p.setFont(serif(11));
    p.drawText(cart.adjusted(0, 32, 0, -8), Qt::AlignCenter, QStringLiteral("Ortsverzeichnis"));

    compassRose(p, QPointF(560, 95), 52);

    // Border of the region.
    QPainterPath border;
    border.moveTo(90, 170);
    // Rivers start or end on three of these corners: (470, 150), (330, 800) and (80, 330). Moving
    // one of them means moving the river's end too.
    const QPointF pts[] = {{200, 140}, {330, 165}, {470, 150}, {560, 230}, {585, 380}, {540, 520},
                           {575, 660}, {480, 780}, {330, 800}, {190, 770}, {95, 660}, {60, 500},
                           {80, 330}};
    for (auto pt : pts)
        border.lineTo(pt);
    border.closeSubpath();
    // This opaque fill hides the stains inside the region, so it has to come before rivers,
    // mountains and towns.
    p.setBrush(QColor(226, 212, 170));
    p.setPen(QPen(ink, 2, Qt::DashLine));
    p.drawPath(border);

    // Rivers.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(water, 4, Qt::SolidLine, Qt::RoundCap));
    QPainterPath river;
    river.moveTo(470, 150);
    river.cubicTo(420, 260, 300, 260, 280, 380);
    // The curves join smoothly because the control points on either side of (280, 380) lie
    // opposite each other: (300, 260) and (260, 500).
    river.cubicTo(260, 500, 360, 560, 330, 800);
    p.drawPath(river);
    p.setPen(QPen(water, 2.5, Qt::SolidLine, Qt::RoundCap));
    QPainterPath branch;
    branch.moveTo(80, 330);
    // Ends a few pixels beyond the main river's middle, which is near x = 278 at this height, so
    // no gap shows.
    branch.cubicTo(160, 360, 210, 420, 285, 430);
    p.drawPath(branch);

    // Mountains in the east, forests in the west.
    for (int i = 0; i < 9; ++i)
        mountain(p, QPointF(450 + (i % 3) * 38 + (i / 3) * 12, 330 + (i / 3) * 70), 40);
    // mountain() leaves an ink pen set, which would outline each tree.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 70; ++i) {
        // The factor runs from 90 to 119; below 100 darker() lightens, so some trees are paler
        // than the base colour.
        p.setBrush(forest.darker(90 + rng.bounded(30)));
        p.drawEllipse(QPointF(110 + rng.bounded(130), 520 + rng.bounded(170)), 6, 6);
    }

    // Towns come after rivers and forest so that their names stay on top: the river passes under
    // "Warmwasser" near (320, 298).
    town(p, QPointF(300, 300), QStringLiteral("Warmwasser"));
    town(p, QPointF(180, 250), QStringLiteral("Buchkirchen"));
    town(p, QPointF(380, 480), QStringLiteral("Großwardein"));
    town(p, QPointF(250, 640), QStringLiteral("Temeswar"));
    town(p, QPointF(430, 690), QStringLiteral("Waroli"));
    town(p, QPointF(150, 420), QStringLiteral("Warjasch"));

    // Scale bar.
    p.setPen(QPen(ink, 1.5));
    for (int i = 0; i < 4; ++i) {
        // Four segments of 30 pixels, dark first, run from x = 40 to 160; with the label of 40 km
        // each stands for 10 km.
        p.setBrush(i % 2 ? parchment : ink);
        p.drawRect(QRectF(40 + i * 30, 815, 30, 8));
    }
    p.setFont(serif(12));
    p.drawText(QPointF(40, 808), QStringLiteral("0"));
    p.drawText(QPointF(150, 808), QStringLiteral("40 km"));
    return img;
}

QImage picture1()
{
    QImage img(97, 119, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 119);
    sky.setColorAt(0, QColor(120, 160, 210));
    sky.setColorAt(0.75, QColor(235, 205, 150));
    // A new QImage holds undefined pixels; this gradient covers them all, so no fill() is needed.
    // Below 0.75 of the height the last colour simply continues.
    p.fillRect(img.rect(), sky);
    p.fillRect(QRect(0, 104, 97, 15), QColor(88, 110, 62));

    const QColor wall(52, 44, 56);
    p.setPen(Qt::NoPen);
    p.setBrush(wall);
    // Nave with its roof.
    p.drawRect(QRectF(40, 70, 46, 35));
    QPainterPath roof;
    // The roof overhangs the nave by 4 pixels a side and starts 2 below its top, so no sky shows
    // between them. Spire and tower overlap likewise.
    roof.moveTo(36, 72); roof.lineTo(63, 52); roof.lineTo(90, 72); roof.closeSubpath();
    p.drawPath(roof);
    // Tower, spire and cross.
    p.drawRect(QRectF(16, 40, 24, 65));
    QPainterPath spire;
    spire.moveTo(14, 42); spire.lineTo(28, 10); spire.lineTo(42, 42); spire.closeSubpath();
    p.drawPath(spire);
    p.setPen(QPen(wall, 2));
    p.drawLine(QPointF(28, 2), QPointF(28, 12));
    p.drawLine(QPointF(24, 5.5), QPointF(32, 5.5));
    // Lit windows and the door.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(245, 200, 90));
    p.drawRoundedRect(QRectF(25, 50, 6, 10), 3, 3);
    for (int i = 0; i < 3; ++i)
        p.drawRoundedRect(QRectF(48 + i * 12, 78, 5, 10), 2.5, 2.5);
    p.setBrush(QColor(120, 80, 40));
    p.drawRoundedRect(QRectF(23, 88, 10, 17), 5, 5);
    return img;
}

QImage icon()
{
    QImage img(48, 48, QImage::Format_ARGB32);
    // Clears the undefined pixels and leaves the area around the map see-through, which the alpha
    // format allows.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // A folded map of three panels.
    const QPointF top[] = {{3, 10}, {17, 5}, {31, 10}, {45, 5}};
    const QPointF bottom[] = {{3, 43}, {17, 38}, {31, 43}, {45, 38}};
    for (int i = 0; i < 3; ++i) {
        QPainterPath panel;
        panel.moveTo(top[i]); panel.lineTo(top[i + 1]); panel.lineTo(bottom[i + 1]);
        panel.lineTo(bottom[i]); panel.closeSubpath();
        p.fillPath(panel, i == 1 ? parchment.darker(110) : parchment);
    }
    p.setPen(QPen(ink, 1.5));
    p.setBrush(Qt::NoBrush);
    QPainterPath outline;
    outline.moveTo(top[0]);
    for (int i = 1; i < 4; ++i) outline.lineTo(top[i]);
    // The lower edge is walked from right to left; in the other direction the outline would cross
    // itself.
    for (int i = 3; i >= 0; --i) outline.lineTo(bottom[i]);
    outline.closeSubpath();
    p.drawPath(outline);
    p.drawLine(top[1], bottom[1]);
    p.drawLine(top[2], bottom[2]);
    // River and route.
    p.setPen(QPen(water, 2));
    QPainterPath river;
    river.moveTo(5, 30); river.cubicTo(14, 22, 22, 36, 43, 24);
    p.drawPath(river);
    p.setPen(QPen(QColor(170, 40, 40), 1.5, Qt::DotLine));
    p.drawLine(QPointF(9, 38), QPointF(26, 20));
    // Pin on the found place.
    p.setPen(QPen(QColor(110, 20, 20), 1));
    p.setBrush(QColor(200, 40, 40));
    QPainterPath pin;
    pin.moveTo(26, 26);
    pin.cubicTo(21, 18, 19, 15, 19, 12);
    // Starts at the left of the head, (19, 12), where the curve ended; the negative sweep goes
    // clockwise over the top to (33, 12).
    pin.arcTo(QRectF(19, 5, 14, 14), 180, -180);
    pin.cubicTo(33, 15, 31, 18, 26, 26);
    p.drawPath(pin);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(26, 12), 2.5, 2.5);
    return img;
}

} // namespace

int main(int argc, char *argv[])
{
    // Must exist before text is drawn, since Qt's fonts need the application object.
    QGuiApplication app(argc, argv);
    // The && stops at the first image that cannot be saved; later ones are then not even drawn,
    // and the exit code is 1.
    const bool ok = icon().save(QStringLiteral("icon.png")) && picture1().save(QStringLiteral("picture1.png"))
        && picture2().save(QStringLiteral("picture2.png"));
    return ok ? 0 : 1;
}

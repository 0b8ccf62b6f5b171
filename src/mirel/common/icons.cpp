/*
 * Each picture is painted with QPainter onto a transparent premultiplied image. The painter is
 * scaled so that the helpers all draw on a fixed 32-unit square. IconImage picks the helper by
 * identifier, and WindowIcon gathers three sizes of the program icon. The helpers share no state;
 * each one sets its own pens and brushes on the painter it is given.
 */
#include "icons.h"

#include "prompts.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace mirel {
namespace {

// Every picture is drawn on a 32-unit square and scaled to the size asked.
void PaintFace(QPainter& p, bool smiling)
{
    // The highlight sits up and to the left of the face's centre at (16,16), so the face looks lit
    // from the top left.
    QRadialGradient skin(QPointF(12, 11), 18);
    skin.setColorAt(0, QColor(255, 245, 150));
    skin.setColorAt(1, QColor(240, 190, 20));
    p.setPen(QPen(QColor(150, 100, 0), 1.2));
    p.setBrush(skin);
    p.drawEllipse(QRectF(2, 2, 28, 28));

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 40, 0));
    p.drawEllipse(QRectF(10, 10, 3.5, 5));
    p.drawEllipse(QRectF(18.5, 10, 3.5, 5));

    QPainterPath mouth;
    // Both mouths span x 9 to 23. A control point below the ends (y 27) bends the curve down into
    // a smile, and one above them (y 17) bends it up into a frown.
    if (smiling) {
        mouth.moveTo(9, 19);
        mouth.quadTo(16, 27, 23, 19);
    } else {
        mouth.moveTo(9, 24);
        mouth.quadTo(16, 17, 23, 24);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(60, 40, 0), 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(mouth);
}

void PaintBulb(QPainter& p)
{
    // Lowered a little so the topmost ray stays inside the picture; rays
    // first, so the glass covers their inner ends.
    p.translate(0, 1.2);
    p.setPen(QPen(QColor(255, 200, 0), 1.6, Qt::SolidLine, Qt::RoundCap));
    const QPointF centre(16, 12);
    for (int i = 0; i < 7; ++i) {
        // The seven rays start at 200 degrees and step by 23.3 degrees to 339.8. Since y points
        // down in Qt, these angles lie above the centre and fan across the top of the glass.
        const double angle = (200.0 + i * 23.3) * M_PI / 180.0;
        const QPointF dir(std::cos(angle), std::sin(angle));
        p.drawLine(centre + dir * 10.3, centre + dir * 12.6);
    }
    QRadialGradient glass(QPointF(14, 9), 10);
    glass.setColorAt(0, QColor(255, 255, 230));
    glass.setColorAt(0.5, QColor(255, 240, 120));
    glass.setColorAt(1, QColor(250, 200, 30));
    QPainterPath bulb;
    bulb.addEllipse(QRectF(7, 3, 18, 18));
    QPainterPath neck;
    neck.moveTo(11.5, 18);
    neck.lineTo(20.5, 18);
    neck.lineTo(19.5, 23);
    neck.lineTo(12.5, 23);
    neck.closeSubpath();
    p.setPen(QPen(QColor(170, 120, 0), 1.0));
    p.setBrush(glass);
    // The neck overlaps the lower part of the ball, so uniting the two paths gives one outline and
    // no seam is stroked where they meet.
    p.drawPath(bulb.united(neck));
    // The glowing filament.
    p.setPen(QPen(QColor(230, 90, 0), 1.0));
    p.setBrush(Qt::NoBrush);
    QPainterPath filament;
    filament.moveTo(13, 18);
    filament.lineTo(14, 12);
    filament.lineTo(16, 14);
    filament.lineTo(18, 12);
    filament.lineTo(19, 18);
    p.drawPath(filament);
    // The screw base.
    p.setPen(QPen(QColor(80, 80, 90), 0.8));
    p.setBrush(QColor(170, 170, 180));
    p.drawRect(QRectF(12.5, 23, 7, 2.5));
    p.drawRect(QRectF(12.5, 25.5, 7, 2.5));
    p.setBrush(QColor(90, 90, 100));
    p.drawRoundedRect(QRectF(14, 28, 4, 2), 1, 1);
}

void PaintProgramIcon(QPainter& p, int size)
{
    // A hall: roof, columns and a base.
    p.setPen(QPen(QColor(90, 30, 10), 0.8));
    p.setBrush(QColor(180, 40, 30));
    QPolygonF roof;
    roof << QPointF(1, 10) << QPointF(16, 2) << QPointF(31, 10);
    p.drawPolygon(roof);
    p.setBrush(QColor(230, 210, 170));
    p.drawRect(QRectF(4, 10, 24, 15));
    p.setBrush(QColor(160, 110, 60));
    for (double x : {6.0, 12.0, 18.5, 24.5})
        p.drawRect(QRectF(x, 11, 1.5, 13));
    p.setBrush(QColor(120, 90, 60));
    p.drawRect(QRectF(2, 25, 28, 3));

    // An open book in front of the hall.
    p.setPen(QPen(QColor(60, 60, 80), 0.7));
    p.setBrush(QColor(250, 250, 245));
    QPolygonF left, right;
    left << QPointF(3, 21) << QPointF(11, 19.5) << QPointF(16, 22) << QPointF(16, 30)
         << QPointF(11, 27.5) << QPointF(3, 29);
    right << QPointF(29, 21) << QPointF(21, 19.5) << QPointF(16, 22) << QPointF(16, 30)
          << QPointF(21, 27.5) << QPointF(29, 29);
    p.drawPolygon(left);
    p.drawPolygon(right);

    // A chess disc marked with the red general.
    QRadialGradient wood(QPointF(20, 12), 9);
    wood.setColorAt(0, QColor(255, 235, 190));
    wood.setColorAt(1, QColor(215, 170, 100));
    p.setPen(QPen(QColor(120, 70, 20), 0.9));
    p.setBrush(wood);
    const QRectF disc(17, 9, 13, 13);
    p.drawEllipse(disc);
    p.setPen(QPen(QColor(190, 20, 20), 0.6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(disc.adjusted(1.5, 1.5, -1.5, -1.5));
    // The character is drawn only at 32 pixels or more; at 16 pixels the 8-unit font would come
    // out 4 pixels high, so a red dot stands in for it.
    if (size >= 32) {
        QFont font;
        font.setPixelSize(8);
        font.setBold(true);
        p.setFont(font);
        p.setPen(QColor(190, 20, 20));
        p.drawText(disc, Qt::AlignCenter, QStringLiteral("帅"));
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(190, 20, 20));
        p.drawEllipse(disc.center(), 2.0, 2.0);
    }
}

} // namespace

QImage IconImage(int icon, int size)
{
    // An unknown identifier returns a null QImage before any painting is done.
    if (icon != IconProgram && icon != IconBulb && icon != IconSmile && icon != IconFrown)
        return {};
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Scaling by size/32 maps the 32-unit drawing onto the image; at 48 pixels, for example, each
    // unit is 1.5 pixels.
    p.scale(size / 32.0, size / 32.0);
    switch (icon) {
    case IconProgram: PaintProgramIcon(p, size); break;
    case IconBulb: PaintBulb(p); break;
    case IconSmile: PaintFace(p, true); break;
    case IconFrown: PaintFace(p, false); break;
    }
    return image;
}

QIcon WindowIcon()
{
    QIcon icon;
    // Three pixmaps of the same icon let Qt pick the closest size wherever the icon is shown.
    for (int size : {16, 32, 48})
        icon.addPixmap(QPixmap::fromImage(IconImage(IconProgram, size)));
    return icon;
}

} // namespace mirel

#include "pictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QStringList>
#include <array>
#include <cmath>
#include <random>

namespace mirel {
namespace {

// The lines of all three boards are one pixel wide, so they are drawn through
// pixel centres and stay sharp.
constexpr double PixelCentre = 0.5;

const QColor LineColour(84, 52, 24);
const QColor RiverTextColour(96, 58, 24, 215);
const QColor FrameColour(226, 30, 20);
const QColor RedInk(178, 30, 22);
const QColor BlackInk(30, 24, 20);

// Piece characters in table order: Red 1..7, Black 8..14.
constexpr std::array<char16_t, 14> PieceCharacters{
    u'帥', u'仕', u'相', u'馬', u'車', u'砲', u'兵',
    u'將', u'士', u'象', u'馬', u'車', u'炮', u'卒'};

QFont CarvingFont(double pixelSize)
{
    QFont font;
    // The first family draws every piece character; the others only serve a
    // machine where it is missing, and Qt's own fallback follows them.
    font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK TC"),
                      QStringLiteral("Noto Sans CJK SC"), QStringLiteral("AR PL UMing TW")});
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// A character as an outline centred on a point, so that it sits in the middle
// of a disc or of the river whatever the font's ascent and descent are.
QPainterPath CentredGlyph(const QString& text, const QFont& font, QPointF centre)
{
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF box = path.boundingRect();
    path.translate(centre - box.center());
    return path;
}

// The same grain every time: a fixed seed and the generator's raw output,
// whose sequence the standard fixes, not a distribution, whose doesn't.
class Grain {
public:
    explicit Grain(unsigned seed) : engine(seed) {}
    double Next(double low, double high)
    {
        return low + (high - low) * (engine() / 4294967296.0);
    }

private:
    std::mt19937 engine;
};

// Wavy, faintly darker streaks across a rectangle, like the grain of a plank
// sawn along its length.
void PaintGrain(QPainter& p, const QRectF& area, double scale, unsigned seed, int alphaMax)
{
    Grain grain(seed);
    const double spacing = 2.6 * scale;
    for (double y = area.top() - 4 * scale; y < area.bottom() + 4 * scale;
         y += spacing * grain.Next(0.6, 1.6)) {
        const double amplitude = grain.Next(0.5, 3.0) * scale;
        const double wave = grain.Next(0.004, 0.018) / scale;
        const double phase = grain.Next(0, 6.3);
        const double drift = grain.Next(-0.02, 0.02);
        QPainterPath streak;
        const double step = std::max(2.0, 3 * scale);
        for (double x = area.left(); x <= area.right() + step; x += step) {
            const double dy = amplitude * std::sin(wave * x + phase)
                + 0.4 * amplitude * std::sin(2.7 * wave * x + 2 * phase) + drift * (x - area.left());
            if (x == area.left())
                streak.moveTo(x, y + dy);
            else
                streak.lineTo(x, y + dy);
        }
        const bool dark = grain.Next(0, 1) < 0.75;
        const int alpha = static_cast<int>(grain.Next(0.2, 1.0) * alphaMax);
        const QColor colour = dark ? QColor(130, 78, 30, alpha) : QColor(255, 240, 205, alpha);
        p.setPen(QPen(colour, grain.Next(0.4, 1.4) * scale, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(streak);
    }
}

// ---- Board ----------------------------------------------------------------

void PaintWood(QPainter& p, const BoardGeometry& g, double scale)
{
    const QRectF all(QPointF(0, 0), g.boardSize);
    QLinearGradient base(all.topLeft(), all.bottomRight());
    base.setColorAt(0.0, QColor(243, 212, 154));
    base.setColorAt(0.5, QColor(234, 195, 130));
    base.setColorAt(1.0, QColor(224, 178, 108));
    p.fillRect(all, base);

    // Broad bands of heartwood and sapwood under the fine grain.
    Grain bands(311);
    for (int i = 0; i < 9; ++i) {
        const double y = bands.Next(0, all.height());
        const double width = bands.Next(8, 30) * std::max(scale, 0.6);
        const QColor colour = i % 3 == 0 ? QColor(255, 236, 190, 40) : QColor(190, 120, 50, 22);
        QPainterPath band;
        band.moveTo(0, y);
        band.cubicTo(all.width() / 3, y + bands.Next(-12, 12) * scale, 2 * all.width() / 3,
                     y + bands.Next(-12, 12) * scale, all.width(), y + bands.Next(-8, 8) * scale);
        p.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
        p.drawPath(band);
    }

    PaintGrain(p, all, std::max(scale, 0.6), 1723, scale < 0.6 ? 26 : 42);

    // Worn lighter in the middle, darker towards the edges.
    QRadialGradient shade(all.center(), all.height() * 0.75);
    shade.setColorAt(0.0, QColor(255, 245, 220, 40));
    shade.setColorAt(0.6, QColor(255, 245, 220, 0));
    shade.setColorAt(1.0, QColor(110, 60, 20, 60));
    p.fillRect(all, shade);

    // A bevelled edge: lit at the top left, in shadow at the bottom right.
    const double edge = std::max(1.0, 1.5 * scale);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 245, 225, 120), edge));
    p.drawLine(QPointF(0, edge / 2), QPointF(all.width(), edge / 2));
    p.drawLine(QPointF(edge / 2, 0), QPointF(edge / 2, all.height()));
    p.setPen(QPen(QColor(90, 50, 15, 120), edge));
    p.drawLine(QPointF(0, all.height() - edge / 2), QPointF(all.width(), all.height() - edge / 2));
    p.drawLine(QPointF(all.width() - edge / 2, 0), QPointF(all.width() - edge / 2, all.height()));
}

QPointF Crossing(const BoardGeometry& g, int col, int row)
{
    const QPoint centre = g.Intersection(row * 9 + col);
    return QPointF(centre.x() + PixelCentre, centre.y() + PixelCentre);
}

// Two little corner marks in each quarter round a cannon or pawn point; at the
// board's edge only the inner half is marked.
void PaintPointMark(QPainter& p, const BoardGeometry& g, int col, int row)
{
    const QPoint c = g.Intersection(row * 9 + col);
    const int gap = std::max(2, static_cast<int>(std::lround(0.1 * g.pitch)));
    const int arm = std::max(3, static_cast<int>(std::lround(0.2 * g.pitch)));
    for (const int dx : {-1, 1}) {
        if ((col == 0 && dx < 0) || (col == 8 && dx > 0))
            continue;
        for (const int dy : {-1, 1}) {
            const QPoint corner = c + QPoint(dx * gap, dy * gap);
            p.fillRect(QRect(corner, corner + QPoint(0, dy * arm)).normalized(), LineColour);
            p.fillRect(QRect(corner, corner + QPoint(dx * arm, 0)).normalized(), LineColour);
        }
    }
}

void PaintGrid(QPainter& p, const BoardGeometry& g, double scale)
{
    // The outer frame, drawn first so the grid lies cleanly on top.
    const double frameWidth = std::max(1.0, std::round(2.0 * scale));
    const double frameGap = std::max(3.0, std::round(5.0 * scale));
    QRectF outer(Crossing(g, 0, 0), Crossing(g, 8, 9));
    const double out = frameGap + frameWidth / 2;
    // Even widths straddle a pixel border, odd ones fill a pixel.
    const double shift = static_cast<int>(frameWidth) % 2 == 0 ? PixelCentre : 0.0;
    outer.adjust(-out - shift, -out - shift, out + shift, out + shift);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(LineColour, frameWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawRect(outer);

    // Straight lines as filled pixel rows and columns: exact to the pixel,
    // end points included.
    const auto crossing = [&g](int col, int row) { return g.Intersection(row * 9 + col); };
    const auto rank = [&](int row) {
        p.fillRect(QRect(crossing(0, row), crossing(8, row)), LineColour);
    };
    const auto file = [&](int col, int fromRow, int toRow) {
        p.fillRect(QRect(crossing(col, fromRow), crossing(col, toRow)), LineColour);
    };
    for (int row = 0; row < 10; ++row)
        rank(row);
    file(0, 0, 9);
    file(8, 0, 9);
    // The river cuts the inner files.
    for (int col = 1; col < 8; ++col) {
        file(col, 0, 4);
        file(col, 5, 9);
    }

    // The palaces. A slanting line spreads over two pixels, so it is drawn a
    // little wider to look as strong as the straight ones.
    p.setPen(QPen(LineColour, 1.3, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(Crossing(g, 3, 0), Crossing(g, 5, 2));
    p.drawLine(Crossing(g, 5, 0), Crossing(g, 3, 2));
    p.drawLine(Crossing(g, 3, 7), Crossing(g, 5, 9));
    p.drawLine(Crossing(g, 5, 7), Crossing(g, 3, 9));

    for (const int row : {2, 7})
        for (const int col : {1, 7})
            PaintPointMark(p, g, col, row);
    for (const int row : {3, 6})
        for (const int col : {0, 2, 4, 6, 8})
            PaintPointMark(p, g, col, row);
}

void PaintRiver(QPainter& p, const BoardGeometry& g)
{
    const QFont font = CarvingFont(0.68 * g.pitch);
    const double y = (Crossing(g, 0, 4).y() + Crossing(g, 0, 5).y()) / 2;
    const double left = Crossing(g, 0, 4).x();
    const struct {
        QChar character;
        double col;
    } words[] = {{u'楚', 1.5}, {u'河', 2.5}, {u'汉', 5.5}, {u'界', 6.5}};
    for (const auto& word : words) {
        const QPainterPath glyph = CentredGlyph(QString(word.character), font, QPointF(left + word.col * g.pitch, y));
        // Cut into the wood: a light lower edge under the dark letter.
        p.fillPath(glyph.translated(0.6, 0.8), QColor(255, 244, 215, 150));
        p.fillPath(glyph, RiverTextColour);
    }
}

QImage PaintBoard(const BoardGeometry& g)
{
    QImage image(g.boardSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    const double scale = g.pitch / 40.0;
    PaintWood(p, g, scale);
    PaintRiver(p, g);
    PaintGrid(p, g, scale);
    return image;
}

// ---- Pieces ---------------------------------------------------------------

bool IsRedPicture(int index) { return index >= FirstRedPicture && index < FirstBlackPicture; }

// The piece is centred on the middle pixel of its cell, which the board's
// lines pass through.
QPointF DiscCentre(const BoardGeometry& g)
{
    return QPointF(g.cellSize / 2 + PixelCentre, g.cellSize / 2 + PixelCentre);
}

void PaintDisc(QPainter& p, const BoardGeometry& g, int index)
{
    const bool mini = g.pieceSize < 24;
    const QPointF c = DiscCentre(g);
    const double scale = g.pieceSize / 41.0;
    const double radius = mini ? 7.4 : 0.45 * g.pieceSize;
    const QColor ink = IsRedPicture(index) ? RedInk : BlackInk;

    if (!mini) {
        const QPointF shadowCentre = c + QPointF(0.5 * scale, 1.2 * scale);
        const double shadowRadius = radius + 1.6 * scale;
        QRadialGradient shadow(shadowCentre, shadowRadius);
        shadow.setColorAt((radius - 2 * scale) / shadowRadius, QColor(40, 20, 0, 110));
        shadow.setColorAt(1.0, QColor(40, 20, 0, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(shadow);
        p.drawEllipse(shadowCentre, shadowRadius, shadowRadius);
    }

    // The face: lit from the top left.
    QRadialGradient face(c - QPointF(0.35 * radius, 0.4 * radius), 1.45 * radius);
    face.setColorAt(0.0, QColor(255, 238, 200));
    face.setColorAt(0.5, QColor(240, 206, 150));
    face.setColorAt(1.0, QColor(196, 146, 84));
    p.setPen(Qt::NoPen);
    p.setBrush(face);
    p.drawEllipse(c, radius, radius);

    if (!mini) {
        QPainterPath discShape;
        discShape.addEllipse(c, radius, radius);
        p.save();
        p.setClipPath(discShape);
        PaintGrain(p, QRectF(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius), scale * 0.8,
                   97 + 13 * static_cast<unsigned>(index), 22);
        p.restore();
    }

    // The rim: a dark edge with a lit bevel just inside it.
    const double rimWidth = mini ? 0.9 : std::max(1.0, 1.1 * scale);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(120, 72, 30), rimWidth));
    p.drawEllipse(c, radius - rimWidth / 2, radius - rimWidth / 2);
    if (!mini) {
        QLinearGradient bevel(c - QPointF(radius, radius), c + QPointF(radius, radius));
        bevel.setColorAt(0.0, QColor(255, 250, 235, 200));
        bevel.setColorAt(0.6, QColor(255, 250, 235, 0));
        bevel.setColorAt(1.0, QColor(110, 60, 20, 60));
        const double bevelRadius = radius - rimWidth - 0.7 * scale;
        p.setPen(QPen(QBrush(bevel), 1.2 * scale));
        p.drawEllipse(c, bevelRadius, bevelRadius);

        // The carved ring: a groove in the piece's colour whose lower right
        // wall catches the light.
        const double ring = 0.8 * radius;
        const QPointF lit(0.55 * scale, 0.65 * scale);
        p.setPen(QPen(QColor(255, 245, 220, 170), 1.0 * scale));
        p.drawEllipse(c + lit, ring, ring);
        p.setPen(QPen(ink, 1.15 * scale));
        p.drawEllipse(c, ring, ring);
    }

    const QFont font = CarvingFont(mini ? 10.0 : 1.12 * radius);
    const QPainterPath glyph = CentredGlyph(BuiltinPictures::PieceCharacter(index), font, c);
    if (!mini)
        p.fillPath(glyph.translated(0.55 * scale, 0.65 * scale), QColor(255, 245, 220, 160));
    // A hair of outline thickens the light strokes of the font.
    p.setPen(QPen(ink, mini ? 0.35 : 0.45 * scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(ink);
    p.drawPath(glyph);
}

void PaintFrame(QPainter& p, const BoardGeometry& g)
{
    const double width = std::round(2.0 * g.pieceSize / 41.0);
    const double arm = std::round(0.26 * g.pieceSize);
    // One pixel in from the cell's edge, so the overlapping neighbour cell
    // never covers it.
    const double near = 1.0 + width / 2;
    const double far = g.pieceSize - near;
    p.setPen(QPen(FrameColour, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    const QPointF corners[] = {{near, near}, {far, near}, {near, far}, {far, far}};
    for (const QPointF& corner : corners) {
        const double dx = corner.x() < g.pieceSize / 2.0 ? 1 : -1;
        const double dy = corner.y() < g.pieceSize / 2.0 ? 1 : -1;
        QPainterPath mark;
        mark.moveTo(corner.x(), corner.y() + dy * arm);
        mark.lineTo(corner);
        mark.lineTo(corner.x() + dx * arm, corner.y());
        p.drawPath(mark);
    }
}

// A mated king keeps its look but loses its colour.
QImage Greyed(const QImage& source)
{
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            // Half brightness, half darkest channel: red ink turns as dark
            // as black ink would, so both kings stay readable.
            const int darkest = std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)});
            const int grey = 30 + (qGray(pixel) + darkest) * 85 / 200;
            line[x] = qRgba(grey, grey, std::min(255, grey + 6), qAlpha(pixel));
        }
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage PaintPiece(const BoardGeometry& g, int index)
{
    QImage image(g.pieceSize, g.pieceSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (index == EmptyPicture)
        return image;
    if (index == MatedRedKingPicture)
        return Greyed(PaintPiece(g, FirstRedPicture));
    if (index == MatedBlackKingPicture)
        return Greyed(PaintPiece(g, FirstBlackPicture));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    const int plain = index >= FramePicture ? index - FramedOffset : index;
    if (plain != EmptyPicture)
        PaintDisc(p, g, plain);
    if (index >= FramePicture)
        PaintFrame(p, g);
    return image;
}

} // namespace

const BoardGeometry& GeometryOf(BoardSize size)
{
    switch (size) {
    case BoardSize::Large:
        return LargeBoardGeometry;
    case BoardSize::Mini:
        return MiniBoardGeometry;
    case BoardSize::Small:
        break;
    }
    return SmallBoardGeometry;
}

QImage BuiltinPictures::Board(BoardSize size)
{
    return PaintBoard(GeometryOf(size));
}

QList<QImage> BuiltinPictures::Pieces(BoardSize size)
{
    const int count = size == BoardSize::Mini ? MiniPictureCount : PictureCount;
    QList<QImage> table;
    table.reserve(count);
    for (int index = 0; index < count; ++index)
        table.append(PaintPiece(GeometryOf(size), index));
    return table;
}

QImage BuiltinPictures::Piece(BoardSize size, int index)
{
    const int count = size == BoardSize::Mini ? MiniPictureCount : PictureCount;
    if (index < 0 || index >= count)
        return QImage();
    return PaintPiece(GeometryOf(size), index);
}

QString BuiltinPictures::PieceCharacter(int index)
{
    if (index < FirstRedPicture || index >= FramePicture)
        return QString();
    return QString(QChar(PieceCharacters[index - FirstRedPicture]));
}

} // namespace mirel

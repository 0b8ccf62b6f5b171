/*
 * The view keeps 90 PictureCell children, one per intersection, and places them in twips converted
 * to pixels. Drawing a square reads the piece from the shared position record, picks its picture
 * index, and gives that pixmap from the piece table to the cell. Animations move and repaint one
 * cell synchronously, sleeping through the Clock between frames.
 */
#include "boardview.h"

#include "common/clock.h"
#include "picturetable.h"

#include <QMouseEvent>
#include <QPainter>

namespace mirel {

PictureCell::PictureCell(int index, QWidget* parent) : QWidget(parent), index(index)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("imgSquares%1").arg(index));
}

void PictureCell::SetPicture(const QPixmap& newPicture, int newIndex)
{
    picture = newPicture;
    pictureIndex = newIndex;
    update();
}

void PictureCell::paintEvent(QPaintEvent*)
{
    if (picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), picture);
}

void PictureCell::mousePressEvent(QMouseEvent* event)
{
    // Any mouse button picks the square.
    event->accept();
    if (onPressed)
        onPressed(index);
}

BoardView::BoardView(bool large, const BoardPos& pos, Clock& clock, QWidget* parent)
    : QWidget(parent), large(large), pos(pos), clock(clock)
{
    setObjectName(QStringLiteral("imgBoard"));
    setFixedSize(large ? QSize(521, 577) : QSize(377, 417));
    for (int i = 0; i < CellCount; ++i) {
        auto* cell = new PictureCell(i, this);
        cell->resize(CellSizePx(), CellSizePx());
        const QPoint home = CellHome(i);
        MoveCellTwips(cell, home.x(), home.y());
        // onCellPressed is read at press time, so its handler may be set after construction.
        cell->onPressed = [this](int c) {
            if (onCellPressed)
                onCellPressed(c);
        };
        cells[size_t(i)] = cell;
    }
}

QPoint BoardView::CellHome(int cell) const
{
    // 840 twips is 56 pixels and 600 is 40, one less than the cell size, which gives the one-pixel
    // overlap. For example, cell 10 on the small board sits at (720, 720) twips, which is 48
    // pixels.
    const int pitch = large ? 840 : 600;
    return {120 + pitch * (cell % 9), 120 + pitch * (cell / 9)};
}

void BoardView::MoveCellTwips(PictureCell* cell, int left, int top)
{
    // Integer division truncates: 130 twips lands on pixel 8.
    cell->move(left / TwipsPerPixel, top / TwipsPerPixel);
}

void BoardView::paintEvent(QPaintEvent*)
{
    if (boardPicture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), boardPicture);
}

void BoardView::SetBoardPicture(const QPixmap& board)
{
    if (board.isNull())
        return;
    boardPicture = board;
    update();
}

void BoardView::SetPieceTable(const std::array<QPixmap, PieceTableSize>& table)
{
    for (size_t i = 0; i < table.size(); ++i) {
        // A null entry in the new table leaves the old picture in place.
        if (!table[i].isNull())
            pieces[i] = table[i];
    }
}

void BoardView::DrawSquare(int sq, bool selected, bool mateMark, bool refreshNow)
{
    if (!IsOnBoard(sq))
        return;
    const int index = PictureIndex(pos.squares[sq], selected, mateMark);
    PictureCell* cell = cells[size_t(CellOfSquare(sq))];
    if (mateMark) {
        // The king shakes in its ordinary picture, then turns grey.
        cell->raise();
        const QPoint home = CellHome(CellOfSquare(sq));
        // There are five amplitudes, from 100 down to 20 twips, each shaken right then left: ten
        // frames of 50 ms, half a second in all.
        for (int k = 5; k >= 1; --k) {
            for (int direction : {1, -1}) {
                MoveCellTwips(cell, home.x() + direction * ShakeStepTwips * k, home.y());
                cell->repaint();
                clock.Sleep(ShakeStepMs);
            }
        }
        MoveCellTwips(cell, home.x(), home.y());
    }
    cell->SetPicture(pieces[size_t(index)], index);
    if (refreshNow)
        cell->repaint();
}

void BoardView::DrawBoard()
{
    // Rows 3 to 12 and columns 3 to 11 of the 16-wide square numbering cover the 90 intersections,
    // and none is repainted at once.
    for (int y = 3; y <= 12; ++y)
        for (int x = 3; x <= 11; ++x)
            DrawSquare(16 * y + x, false, false, false);
}

void BoardView::AnimateMove(int32_t move, int steps)
{
    if (steps < 1)
        return;
    const int src = MoveSrc(move), dst = MoveDst(move);
    const QPoint d = CellHome(CellOfSquare(dst));
    PictureCell* cell = cells[size_t(CellOfSquare(src))];
    const QPoint s = CellHome(CellOfSquare(src));
    cell->raise();
    for (int i = 1; i <= steps; ++i) {
        // Positions are interpolated linearly in twips; with steps 4 the cell covers a quarter of
        // the way per frame and ends exactly on the destination.
        const int left = (s.x() * (steps - i) + d.x() * i) / steps;
        const int top = (s.y() * (steps - i) + d.y() * i) / steps;
        MoveCellTwips(cell, left, top);
        cell->repaint();
        clock.Sleep(SlideStepMs);
    }
    // After the slide, the source cell shows picture 0 and returns home; the destination cell is
    // not redrawn here.
    cell->SetPicture(pieces[0], 0);
    MoveCellTwips(cell, s.x(), s.y());
    cell->repaint();
}

} // namespace mirel

// The board of the main window: the board picture with 90 picture cells laid
// over its intersections, each showing one entry of the active piece table.
// Cells overlap their neighbours by one pixel; a cell can be raised and moved,
// for the slide of a move and the shake of a mated king. Owned by the main
// window; draws from the position record it is given.
#pragma once

#include "play/boardstate.h"

#include <QPixmap>
#include <QWidget>
#include <array>
#include <functional>

namespace mirel {

class Clock;

class PictureCell final : public QWidget {
public:
    PictureCell(int index, QWidget* parent);
    void SetPicture(const QPixmap& picture, int pictureIndex);
    int PictureIndexShown() const { return pictureIndex; }
    std::function<void(int cell)> onPressed;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int index;
    int pictureIndex = 0;
    QPixmap picture;
};

class BoardView final : public QWidget {
public:
    static constexpr int TwipsPerPixel = 15;
    static constexpr int PieceTableSize = 32;

    BoardView(bool large, const BoardPos& pos, Clock& clock, QWidget* parent = nullptr);

    // Board picture and piece table; an empty picture keeps the one before.
    void SetBoardPicture(const QPixmap& board);
    void SetPieceTable(const std::array<QPixmap, PieceTableSize>& table);
    const std::array<QPixmap, PieceTableSize>& PieceTable() const { return pieces; }

    void DrawSquare(int sq, bool selected, bool mateMark, bool refreshNow);
    void DrawBoard();
    void AnimateMove(int32_t move, int steps);

    PictureCell* Cell(int index) const { return cells[size_t(index)]; }
    // Where cell i sits when at rest, in twips of the window.
    QPoint CellHome(int cell) const;
    int CellSizePx() const { return large ? 57 : 41; }

    std::function<void(int cell)> onCellPressed;

    static constexpr int ShakeStepMs = 50;
    static constexpr int ShakeStepTwips = 20;
    static constexpr int SlideStepMs = 25;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void MoveCellTwips(PictureCell* cell, int left, int top);

    bool large;
    const BoardPos& pos;
    Clock& clock;
    QPixmap boardPicture;
    std::array<QPixmap, PieceTableSize> pieces;
    std::array<PictureCell*, CellCount> cells{};
};

} // namespace mirel

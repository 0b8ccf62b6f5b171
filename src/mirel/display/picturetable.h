// How a board square turns into a picture: the piece types, the numbering of
// the picture tables and their file names, and where the cells of each board
// picture lie. Plain arithmetic shared by the main board, the miniature boards
// of the level selection and the style loader; it holds no state.
#pragma once

#include <QPoint>
#include <QSize>
#include <QString>

namespace mirel {

// Entries of a piece table of a main window; a miniature table has only the
// first MiniPictureCount entries (no frames, no mated kings).
constexpr int PictureCount = 32;
constexpr int MiniPictureCount = 15;

constexpr int EmptyPicture = 0;          // transparent: the board shows through
constexpr int FirstRedPicture = 1;       // 1 + piece type
constexpr int FirstBlackPicture = 8;     // 8 + piece type
constexpr int FramePicture = 15;         // the highlight frame alone
constexpr int FramedOffset = 15;         // framed picture = plain picture + 15
constexpr int MatedRedKingPicture = 30;
constexpr int MatedBlackKingPicture = 31;

constexpr int PieceTypeCount = 7;        // king, advisor, elephant, horse, chariot, cannon, pawn

// The picture type 0..6 of a piece code 16..47.
int PieceType(int code);

// "K", "A", "B", "N", "R", "C" or "P" for a piece type 0..6; empty otherwise.
QString PieceLetter(int type);

// The base name of the file that replaces entry index 0..31 of a piece table
// ("OO", "RK", "BPS", "RKM"...); empty outside 0..31.
QString PictureName(int index);

// The table entry a square shows: code 0 or 16..47, with the highlight frame
// and the mated-king mark as asked. The mate mark turns only a king grey, and
// a grey king carries no frame; on any other square it changes nothing.
int PictureIndex(int code, bool selected, bool mateMark);

// Where the cells of one board picture lie. Cell i (0..89, row by row from the
// top left) has its top-left corner at CellOrigin(i) and is cellSize pixels
// square, one pixel more than the pitch, so that neighbours overlap by a pixel.
// The board's lines cross at Intersection(i), the middle pixel of the cell.
struct BoardGeometry {
    QSize boardSize;  // the board picture
    int margin;       // left and top of cell 0
    int pitch;        // distance between neighbouring cells
    int cellSize;     // width and height of a cell
    int pieceSize;    // width and height of a piece picture

    constexpr QPoint CellOrigin(int cell) const
    {
        return QPoint(margin + pitch * (cell % 9), margin + pitch * (cell / 9));
    }
    constexpr QPoint Intersection(int cell) const
    {
        return CellOrigin(cell) + QPoint(cellSize / 2, cellSize / 2);
    }
};

// The main window's small and large boards: 8 + 8 * pitch + cell + 8 pixels
// across, 8 + 9 * pitch + cell + 8 down; lines at 28 + 40 * n and 36 + 56 * n.
constexpr BoardGeometry SmallBoardGeometry{QSize(377, 417), 8, 40, 41, 41};
constexpr BoardGeometry LargeBoardGeometry{QSize(521, 577), 8, 56, 57, 57};

// The miniature board of the level selection follows the same pattern at a
// pitch of 16: cells of 17 pixels at 8 + 16 * n, lines at 16 + 16 * n. Its
// piece pictures are 16 pixels and are shown unscaled at the cell's top left,
// so a miniature piece is drawn round its pixel (8, 8), which then lies on the
// intersection.
constexpr BoardGeometry MiniBoardGeometry{QSize(161, 177), 8, 16, 17, 16};

static_assert(SmallBoardGeometry.Intersection(0) == QPoint(28, 28));
static_assert(SmallBoardGeometry.Intersection(89) == QPoint(348, 388));
static_assert(LargeBoardGeometry.Intersection(0) == QPoint(36, 36));
static_assert(LargeBoardGeometry.Intersection(89) == QPoint(484, 540));
static_assert(MiniBoardGeometry.Intersection(89) == QPoint(144, 160));

} // namespace mirel

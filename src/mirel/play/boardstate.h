// Squares, piece codes, moves, the position record shared with the rules
// library, and the play state of the level on the board.
//
// A square is 16 * y + x on a 16 x 16 grid; the board is x = 3..11 (files a..i
// from the left) and y = 3..12 (black's back rank at the top). A square holds 0
// when empty, 16..31 for a red piece and 32..47 for a black one. A move is
// src + 256 * dst; 0 means no move.
#pragma once

#include "kivra.h"
#include "xiangqi/coords.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

namespace mirel {

using BoardPos = KivraPos;

// The record's layout is checked where it is declared, in kivra.h.

constexpr int RedSide = 0;
constexpr int BlackSide = 1;
constexpr int RedKing = 16;
constexpr int BlackKing = 32;
constexpr int MaxPuzzles = 4096;
constexpr int CellCount = 90;

// Moves are 32-bit here, as the rules library exchanges them.
constexpr int32_t PackMove(int src, int dst) { return int32_t(xiangqi::PackMove(src, dst)); }
constexpr int MoveSrc(int32_t move) { return xiangqi::MoveSrc(xiangqi::Move(move)); }
constexpr int MoveDst(int32_t move) { return xiangqi::MoveDst(xiangqi::Move(move)); }
using xiangqi::IsOnBoard;

// Cell i of the board, counted row by row from the top left, shows square
// SquareOfCell(i).
constexpr int SquareOfCell(int cell) { return 16 * (cell / 9 + 3) + (cell % 9) + 3; }
constexpr int CellOfSquare(int square) { return 9 * (square / 16 - 3) + (square % 16) - 3; }

static_assert(SquareOfCell(0) == 51 && SquareOfCell(89) == 203);
static_assert(CellOfSquare(51) == 0 && CellOfSquare(203) == 89);

// Whether the square holds a piece of the side to move.
inline bool IsOwnPiece(const BoardPos& pos, int square)
{
    return square >= 0 && square < 256 && (pos.squares[square] & (16 * (pos.side + 1))) != 0;
}

enum class PieceKind { King, Advisor, Elephant, Horse, Chariot, Cannon, Pawn };

// The kind of a piece code 16..47.
constexpr PieceKind KindOfPiece(int code)
{
    const int k = (code - 16) % 16;
    if (k == 0) return PieceKind::King;
    if (k <= 2) return PieceKind::Advisor;
    if (k <= 4) return PieceKind::Elephant;
    if (k <= 6) return PieceKind::Horse;
    if (k <= 8) return PieceKind::Chariot;
    if (k <= 10) return PieceKind::Cannon;
    return PieceKind::Pawn;
}

enum GameResult : int16_t { InPlay = 0, Passed = 1, Failed = 2 };

// The level on the board and where the player stands in the series. Created
// once at start-up and kept for the whole run.
struct PlayState {
    QStringList puzzleList;      // position text of each level
    int16_t puzzleCount = 0;     // entries in use, 0..4096
    int16_t currLevel = 0;       // the level on the board, 0-based
    int16_t lastLevel = 0;       // highest level the player may open
    std::unique_ptr<BoardPos> boardPos = std::make_unique<BoardPos>();
    int16_t selSquare = 0;       // the selected piece's square, 0 when none
    int32_t lastMove = 0;        // the move drawn highlighted, 0 when none
    int16_t gameResult = InPlay;
    bool hintUsed = false;
    double thinkStart = 0.0;     // time of day the level was entered
};

} // namespace mirel

// Legality of a puzzle position: whether a real game could have reached it.
// The rules library already refuses texts it cannot read and positions where
// the side that just moved stands in check; this adds what a level needs on
// top: both kings in their palaces, every piece on a point its kind can
// reach, and red to move.
#pragma once

#include <kivra/board.h>

#include <string>
#include <string_view>

namespace puzzleforge {

// Why the board cannot be a level, or an empty text when it can.
std::string PositionProblem(const kivra::Board& board);

// Reads a position text and checks it; the reason lands in problem.
bool ReadLegalPosition(std::string_view fen, kivra::Board& board, std::string& problem);

// Points a piece of this kind and side can ever stand on.
bool Reachable(kivra::Kind kind, int side, int sq);

}  // namespace puzzleforge

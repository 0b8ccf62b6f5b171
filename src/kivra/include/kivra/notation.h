// Chinese move notation and the text diagram of a position.
//
// A move's notation is four characters: piece, file, direction, number (炮二平五),
// with 前/中/后 or a pawn's rank among several taking the place of the file, or
// of the piece when pawns stand several on two files. MoveFileCode reduces a
// move to four tokens, one byte each from the lowest, so that the text can be
// made later in either script and for either side; FileCodeText spells it.
#ifndef KIVRA_NOTATION_H
#define KIVRA_NOTATION_H

#include "kivra/board.h"

#include <cstdint>
#include <string>

namespace kivra {

enum class Script { Simplified = 0, Traditional = 1 };

// Token values of a file code.
enum NotationToken : uint8_t {
    PieceToken = 0x01,      // + kind
    NumberToken = 0x10,     // + 1..9, a file or a count of ranks
    FrontToken = 0x21,      // 前
    MiddleToken = 0x22,     // 中
    RearToken = 0x23,       // 后
    SecondToken = 0x24,     // 二 .. 五: the place among four or five pawns
    AdvanceToken = 0x31,    // 进
    RetreatToken = 0x32,    // 退
    TraverseToken = 0x33,   // 平
};

// The file code of a move of the piece on its source square (either side);
// 0 when it is not a move of that piece.
uint32_t MoveFileCode(const Board& board, Move move);
// UTF-8 text of a file code for a move of side; empty for a code that no move gives.
std::string FileCodeText(uint32_t code, int side, Script script);
std::string MoveText(const Board& board, Move move, Script script);

// A diagram for pasting into a forum post: lines ending in CR LF, each point a
// full-width character, "--" between the points of a rank and a double space
// wherever a full-width gap belongs, so that replacing those two by full-width
// characters keeps the columns aligned in a proportional font.
std::string BoardText(const Board& board, Script script);

}  // namespace kivra

#endif

/*
 * Scores each side's placement sum, minus a penalty that grows with enemy attackers and shrinks
 * with own guards, then flips the sign when black is to move.
 */
#include "evaluate.h"

namespace tarvik {

int Evaluate(const Board& board) {
    int score[2] = {board.PlacementSum(Red), board.PlacementSum(Black)};
    // Defenders matter only while the other side still has attackers.
    for (int c = 0; c < 2; ++c) {
        const Color them = Opponent(static_cast<Color>(c));
        const int attackers = board.Count(them, Rook) * 2 + board.Count(them, Horse) + board.Count(them, Cannon);
        const int guards = board.Count(static_cast<Color>(c), Advisor) + board.Count(static_cast<Color>(c), Elephant);
        // Rooks count double, so two rooks and a horse make 5 attackers; with 2 guards that costs
        // 5*2*8 = 80.
        score[c] -= attackers * (4 - guards) * 8;
    }
    const int red = score[Red] - score[Black];
    return board.SideToMove() == Red ? red : -red;
}

}  // namespace tarvik

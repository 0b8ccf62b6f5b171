#include "evaluate.h"

#include <array>
#include <cstdlib>

namespace tarvik {

namespace {

constexpr std::array<int, 8> Value = {0, 0, 120, 120, 270, 600, 285, 30};

// Placement bonus for a red piece on a square; black uses the mirrored square.
constexpr int Placement(Kind k, int sq) {
    const int x = FileOf(sq) - 3;        // 0..8 from the left
    const int rank = 12 - RankRowOf(sq); // 0..9 from red's back rank
    const int centre = 4 - std::abs(x - 4);
    switch (k) {
    case Pawn:
        if (rank <= 4) return 0;
        if (rank == 9) return 20 + centre * 2;                     // a pawn on the last rank has lost its bite
        return 30 + (rank - 5) * 8 + (x >= 3 && x <= 5 ? 25 : centre * 3);
    case Horse: return centre * 6 + (rank >= 5 ? 15 : 0) - (rank == 0 ? 10 : 0);
    case Rook: return centre * 2 + (rank >= 5 ? 10 : 0);
    case Cannon: return (x == 4 ? 15 : 0) + (rank == 2 ? 5 : 0);
    default: return 0;
    }
}

constexpr std::array<std::array<int, 256>, 8> MakePlacement() {
    std::array<std::array<int, 256>, 8> t{};
    for (int k = 1; k < 8; ++k)
        for (int s = 0; s < 256; ++s) t[k][s] = OnBoard(s) ? Value[k] + Placement(static_cast<Kind>(k), s) : 0;
    return t;
}
constexpr auto Table = MakePlacement();

constexpr int Mirror(int sq) { return 16 * (15 - RankRowOf(sq)) + FileOf(sq); }

}  // namespace

int PieceValue(Kind kind) { return Value[kind]; }

int Evaluate(const Board& board) {
    int score[2] = {0, 0};
    for (int c = 0; c < 2; ++c) {
        const Color color = static_cast<Color>(c);
        for (int k = Advisor; k <= Pawn; ++k) {
            const uint8_t* sq = board.Squares(color, static_cast<Kind>(k));
            for (int n = 0; n < board.Count(color, static_cast<Kind>(k)); ++n)
                score[c] += Table[k][color == Red ? sq[n] : Mirror(sq[n])];
        }
    }
    // Defenders matter only while the other side still has attackers.
    for (int c = 0; c < 2; ++c) {
        const Color them = Opponent(static_cast<Color>(c));
        const int attackers = board.Count(them, Rook) * 2 + board.Count(them, Horse) + board.Count(them, Cannon);
        const int guards = board.Count(static_cast<Color>(c), Advisor) + board.Count(static_cast<Color>(c), Elephant);
        score[c] -= attackers * (4 - guards) * 8;
    }
    const int red = score[Red] - score[Black];
    return board.SideToMove() == Red ? red : -red;
}

}  // namespace tarvik

// Placement: what a piece is worth on a square, material included, in the
// evaluation's units. A read-only table shared by the evaluation and the
// Board, which keeps the sum for each side up to date as pieces move so that
// the evaluation does not walk the piece lists at every node.
#ifndef TARVIK_PLACEMENT_H
#define TARVIK_PLACEMENT_H

#include <array>

#include "board.h"

namespace tarvik {

inline constexpr std::array<int, 8> KindValue = {0, 0, 120, 120, 270, 600, 285, 30};

namespace placement {

// Placement bonus for a red piece on a square; black uses the mirrored square.
constexpr int Bonus(Kind k, int sq) {
    const int x = FileOf(sq) - 3;         // 0..8 from the left
    const int rank = 12 - RankRowOf(sq);  // 0..9 from red's back rank
    const int centre = 4 - (x > 4 ? x - 4 : 4 - x);
    switch (k) {
    case Pawn:
        if (rank <= 4) return 0;
        if (rank == 9) return 20 + centre * 2;  // a pawn on the last rank has lost its bite
        return 30 + (rank - 5) * 8 + (x >= 3 && x <= 5 ? 25 : centre * 3);
    case Horse: return centre * 6 + (rank >= 5 ? 15 : 0) - (rank == 0 ? 10 : 0);
    case Rook: return centre * 2 + (rank >= 5 ? 10 : 0);
    case Cannon: return (x == 4 ? 15 : 0) + (rank == 2 ? 5 : 0);
    default: return 0;
    }
}

constexpr int Mirror(int sq) { return 16 * (15 - RankRowOf(sq)) + FileOf(sq); }

// Indexed by piece byte, so a king (worth nothing here) and an empty square read 0.
constexpr std::array<std::array<int, 256>, 16> MakeTable() {
    std::array<std::array<int, 256>, 16> t{};
    for (int c = 0; c < 2; ++c)
        for (int k = Advisor; k <= Pawn; ++k)
            for (int s = 0; s < 256; ++s)
                if (OnBoard(s))
                    t[MakePiece(static_cast<Color>(c), static_cast<Kind>(k))][s] =
                        KindValue[k] + Bonus(static_cast<Kind>(k), c == Red ? s : Mirror(s));
    return t;
}

}  // namespace placement

inline constexpr std::array<std::array<int, 256>, 16> PieceSquareValue = placement::MakeTable();

}  // namespace tarvik

#endif

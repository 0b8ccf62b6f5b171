// Perft: counts the leaf positions of the legal move tree, the proof that the
// move generator agrees with the rules library. The last ply is counted
// without playing its moves (bulk counting).
#ifndef TARVIK_PERFT_H
#define TARVIK_PERFT_H

#include <cstdint>
#include <utility>
#include <vector>

#include "board.h"

namespace tarvik {

uint64_t Perft(Board& board, int depth);
// One entry per legal root move, in generation order.
std::vector<std::pair<Move, uint64_t>> PerftDivide(Board& board, int depth);

}  // namespace tarvik

#endif

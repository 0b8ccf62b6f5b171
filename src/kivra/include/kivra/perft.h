// Perft: counts the leaf positions of the legal move tree, the standard proof
// that move generation and king safety are exact.
#ifndef KIVRA_PERFT_H
#define KIVRA_PERFT_H

#include "kivra/board.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace kivra {

uint64_t Perft(Board& board, int depth);
// The count below each legal move of the position, in generation order.
std::vector<std::pair<Move, uint64_t>> PerftDivide(Board& board, int depth);

}  // namespace kivra

#endif

// Static evaluation: material and piece placement, in centi-pawn-like units,
// from the point of view of the side to move. Deliberately simple: the engine
// is judged on mating play, which the search decides, not on positional taste.
#ifndef TARVIK_EVALUATE_H
#define TARVIK_EVALUATE_H

#include "board.h"
#include "placement.h"

namespace tarvik {

int Evaluate(const Board& board);
inline int PieceValue(Kind kind) { return KindValue[kind]; }

}  // namespace tarvik

#endif

// Grading: how hard a proven level is, from its mate length and the line the
// engine plays (quiet red moves, pieces offered, how many replies black has).
// The score orders the level file; it has no unit beyond that.
#pragma once

#include "verify.h"

namespace puzzleforge {

struct Grade {
    int plies = 0;
    int quietMoves = 0;     // red moves that neither check nor capture
    int sacrifices = 0;     // red moves that leave the moved piece to be taken
    double branching = 0;   // black's mean number of legal replies
    bool threat = false;    // black would mate in one if left alone
    int score = 0;
};

Grade GradeLevel(const Verdict& verdict);

// The score from the figures alone, so that a table can pin it down.
int DifficultyScore(int plies, int quietMoves, int sacrifices, double branching, bool threat);

}  // namespace puzzleforge

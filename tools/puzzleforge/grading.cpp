#include "grading.h"

#include <kivra.h>

#include <algorithm>

namespace puzzleforge {

namespace {

// Weights per unit. The length dominates, so that the series climbs by mate
// length, but a quiet move or a sacrifice makes a level harder than a longer
// one made only of checks: a quiet move is worth most of a move pair.
constexpr int PlyWeight = 10;
constexpr int QuietWeight = 14;
constexpr int SacrificeWeight = 8;
constexpr double BranchingWeight = 0.5;
constexpr double BranchingCap = 20;  // beyond this, more replies are not harder to read
constexpr int ThreatWeight = 3;       // having to keep checking narrows red's choice, a little harder to see

}  // namespace

int DifficultyScore(int plies, int quietMoves, int sacrifices, double branching, bool threat)
{
    return plies * PlyWeight + quietMoves * QuietWeight + sacrifices * SacrificeWeight
        + static_cast<int>(std::min(branching, BranchingCap) * BranchingWeight) + (threat ? ThreatWeight : 0);
}

Grade GradeLevel(const Verdict& verdict)
{
    Grade grade;
    grade.plies = verdict.plies;
    grade.threat = verdict.blackThreatens;
    int blackTurns = 0, replies = 0;
    for (size_t i = 0; i < verdict.line.size(); ++i) {
        const LineStep& step = verdict.line[i];
        if (i % 2 == 0) {
            grade.quietMoves += !(step.status & (KIVRA_CHECK | KIVRA_CAPTURE | KIVRA_NO_MOVES));
            grade.sacrifices += step.offered;
        } else {
            ++blackTurns;
            replies += step.choices;
        }
    }
    grade.branching = blackTurns ? static_cast<double>(replies) / blackTurns : 0;
    grade.score = DifficultyScore(grade.plies, grade.quietMoves, grade.sacrifices, grade.branching, grade.threat);
    return grade;
}

}  // namespace puzzleforge

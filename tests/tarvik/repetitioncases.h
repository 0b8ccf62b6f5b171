// The repetition rule as one table of cycles, read by the rules library's
// parity test and by the engine's tests (board, search and mate solver), so
// that every one of them is held to the same rows.
//
// A repetition is the third occurrence of a position since the position was
// set; the cycle is the moves since its first occurrence. A side "checked all
// the way" when every one of its moves in the cycle gave check. When exactly
// one side did, its perpetual check is refused and it loses, whichever side's
// move closed the cycle; when both or neither did, the repetition draws.
//
// Each row plays `line` from `fen` (every move allowed, no repetition verdict
// yet), must reach `reached` (board and side of the text), and then `last`
// makes a position stand for the third time.
#ifndef TARVIK_TESTS_REPETITIONCASES_H
#define TARVIK_TESTS_REPETITIONCASES_H

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

enum class CycleVerdict {
    Draw,             // the move is made and the game is drawn
    LastMoveRefused,  // the mover alone checked all the way: its move is refused
    SideToMoveLoses   // the side to move alone checked all the way: the move is made and wins
};

struct RepetitionCase {
    const char* name;
    const char* fen;
    const char* line;     // coordinate moves separated by spaces
    const char* reached;  // the position before `last`: board field and side field
    const char* last;
    CycleVerdict verdict;
};

inline void PrintTo(const RepetitionCase& c, std::ostream* os) { *os << c.name; }

inline std::vector<std::string> LineMoves(const char* line) {
    std::istringstream in(line);
    std::vector<std::string> moves;
    for (std::string move; in >> move;) moves.push_back(move);
    return moves;
}

// The rook checks from rank 9 and rank 8 in turn while the king steps between
// d9 and d8 (or the mirror for black); the mutual rows are a rook and cannon
// pair for each side where every move of either side gives check; the last
// row is the cycle of a level.
inline const RepetitionCase RepetitionCases[] = {
    {"RedPerpetualCheckClosedByTheChecker", "3k5/9/9/9/9/9/9/9/9/R4K3 w",
     "a0a9 d9d8 a9a8 d8d9 a8a9 d9d8 a9a8 d8d9", "3k5/R8/9/9/9/9/9/9/9/5K3 w", "a8a9", CycleVerdict::LastMoveRefused},
    {"RedPerpetualCheckClosedByTheCheckedKing", "3k5/R8/9/9/9/9/9/9/9/5K3 w",
     "a8a9 d9d8 a9a8 d8d9 a8a9 d9d8 a9a8", "9/R2k5/9/9/9/9/9/9/9/5K3 b", "d8d9", CycleVerdict::SideToMoveLoses},
    {"BlackPerpetualCheckClosedByTheChecker", "r4k3/9/9/9/9/9/9/9/9/3K5 b",
     "a9a0 d0d1 a0a1 d1d0 a1a0 d0d1 a0a1 d1d0", "5k3/9/9/9/9/9/9/9/r8/3K5 b", "a1a0", CycleVerdict::LastMoveRefused},
    {"BlackPerpetualCheckClosedByTheCheckedKing", "5k3/9/9/9/9/9/9/9/r8/3K5 b",
     "a1a0 d0d1 a0a1 d1d0 a1a0 d0d1 a0a1", "5k3/9/9/9/9/9/9/9/r2K5/9 w", "d1d0", CycleVerdict::SideToMoveLoses},
    {"MutualPerpetualCheckClosedByRed", "9/4k4/9/3c5/9/3r5/3C5/3K5/4R4/9 b",
     "d4e4 d3e3 e4d4 e3d3 d4e4 d3e3 e4d4", "9/4k4/9/3c5/9/3r5/4C4/3K5/4R4/9 w", "e3d3", CycleVerdict::Draw},
    {"MutualPerpetualCheckClosedByBlack", "9/4k4/9/3c5/9/4r4/3C5/3K5/4R4/9 w",
     "d3e3 e4d4 e3d3 d4e4 d3e3 e4d4 e3d3", "9/4k4/9/3c5/9/3r5/3C5/3K5/4R4/9 b", "d4e4", CycleVerdict::Draw},
    {"PlainRepetitionWithoutChecks", "3k5/9/9/9/9/9/9/9/9/R4K3 w",
     "a0a1 d9d8 a1a0 d8d9 a0a1 d9d8 a1a0", "9/3k5/9/9/9/9/9/9/9/R4K3 b", "d8d9", CycleVerdict::Draw},
    {"CheckerOnceQuietClosedByTheChecker", "3k5/9/9/9/9/9/9/9/9/R4K3 w",
     "a0a9 d9d8 a9a8 d8d9 a8a9 d9d8 a9a7 d8d9", "3k5/9/R8/9/9/9/9/9/9/5K3 w", "a7a9", CycleVerdict::Draw},
    {"CheckerOnceQuietClosedByTheCheckedKing", "3k5/R8/9/9/9/9/9/9/9/5K3 w",
     "a8a9 d9d8 a9a8 d8d9 a8a7 d9d8 a7a8", "9/R2k5/9/9/9/9/9/9/9/5K3 b", "d8d9", CycleVerdict::Draw},
    // Level 1218: black's horse checks from h2 and g0 while red's king steps
    // between f1 and f2; the king's forced step closes the cycle.
    {"BlackHorsePerpetualCheckOfALevel", "1Nb1k4/4NP3/9/9/2b6/9/9/9/5K3/5An2 w",
     "e8f6 g0h2 f1f2 h2g0 f2f1 g0h2 f1f2 h2g0", "1Nb1k4/5P3/9/5N3/2b6/9/9/5K3/9/5An2 w", "f2f1",
     CycleVerdict::SideToMoveLoses},
};

#endif

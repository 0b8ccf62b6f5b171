// MateSolver: exact forced-mate lengths by exhaustive search, with none of the
// search's heuristics (no evaluation, no pruning that could be wrong). Slow,
// but its answers are proofs: the mate suite and the tests use it to check the
// search, and puzzle tools can use it to certify a puzzle's mate length.
// Mates count in plies; stalemate loses and the draw rules apply as in play;
// a side whose perpetual check is refused at a repetition loses there.
// Owns only a cache of proven results, cleared by each top-level call.
#ifndef TARVIK_MATESOLVER_H
#define TARVIK_MATESOLVER_H

#include <cstdint>
#include <unordered_map>

#include "board.h"

namespace tarvik {

class MateSolver {
public:
    // Length in plies of the shortest mate the side to move can force, or 0
    // when there is none within maxPlies (odd lengths only: the mover mates).
    int ShortestMate(Board& board, int maxPlies);
    // Length of the longest defence for the side to move, which is mated by
    // force within maxPlies (even lengths; 0 = already mated); -1 when it
    // is not mated within maxPlies.
    int LongestDefence(Board& board, int maxPlies);
    // True when the side to move can force mate within plies (odd).
    bool MatesWithin(Board& board, int plies);
    // True when the side to move is mated within plies (even) whatever it plays.
    bool MatedWithin(Board& board, int plies);
    uint64_t Nodes() const { return nodes; }
    void SetNodeLimit(uint64_t limit) { nodeLimit = limit; }
    bool Exhausted() const { return exhausted; }

private:
    bool Attack(Board& board, int plies);
    bool Defend(Board& board, int plies);
    Repetition Verdict(const Board& board);  // RepetitionState, noting the cycle of a verdict
    std::unordered_map<Key, int> provenWin;    // key -> shortest proven mate length (attacker to move)
    std::unordered_map<Key, int> refutedWin;   // key -> longest length known not to mate
    uint64_t nodes = 0;
    // Earliest first occurrence of a repetition verdict met in the current subtree.
    static constexpr int NoReference = MaxHistory + 1;
    int earliestReference = NoReference;
    uint64_t nodeLimit = 0;
    bool exhausted = false;
};

}  // namespace tarvik

#endif

// PositionGenerator: random endgame positions of natural material, from a
// fixed seed so that the same seed gives the same sequence. Red gets its king,
// now and then a defender, and two to six attackers; black gets its king, the
// usual defenders and often pieces that threaten red's king. Every piece
// stands on a point its kind can reach; the caller still checks the whole
// position (kings facing, checks).
#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace puzzleforge {

class PositionGenerator {
public:
    // With threatening set, black's attackers crowd red's half and red's king
    // stands mostly without defenders, so that black often threatens mate.
    explicit PositionGenerator(uint64_t seed, bool threatening = false) : rng(seed), threatening(threatening) {}
    std::string Next();

private:
    int Pick(int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); }
    bool Chance(int percent) { return Pick(100) < percent; }
    // Puts the piece on a free reachable point, drawn among ranks lo..hi
    // counted from red's back rank; gives up quietly after a few tries.
    void Put(char piece, int rankLo, int rankHi);

    std::mt19937_64 rng;
    bool threatening = false;
    char grid[10][9] = {};   // [rank from red's back rank][file]
};

}  // namespace puzzleforge

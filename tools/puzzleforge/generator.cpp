/*
 * Produces random xiangqi positions as FEN text with red to move. Next clears the grid, then
 * places black's king, defenders and attackers, then red's king, optional defenders and attackers.
 * Each piece goes in a rank band given from red's back rank. Put retries a random free point until
 * Reachable accepts it, and it can give up, so a requested piece, even a king, may be absent. The
 * legality check downstream rejects such a position.
 */
#include "generator.h"

#include "legality.h"
#include "levelfile.h"

#include <cctype>

namespace puzzleforge {

namespace {

// 'b' is the elephant, and any letter not listed, 'p' included, maps to Pawn.
kivra::Kind KindOfLetter(char letter)
{
    switch (std::tolower(static_cast<unsigned char>(letter))) {
    case 'k': return kivra::King;
    case 'a': return kivra::Advisor;
    case 'b': return kivra::Elephant;
    case 'n': return kivra::Horse;
    case 'r': return kivra::Chariot;
    case 'c': return kivra::Cannon;
    default: return kivra::Pawn;
    }
}

constexpr int PlacementTries = 40;

}  // namespace

// The piece's side comes from letter case. Row rank of the grid maps to board rank RankMax - rank,
// while Reachable judges the point in the piece's own side's frame.
void PositionGenerator::Put(char piece, int rankLo, int rankHi)
{
    const int side = std::isupper(static_cast<unsigned char>(piece)) ? kivra::Red : kivra::Black;
    const kivra::Kind kind = KindOfLetter(piece);
    for (int t = 0; t < PlacementTries; ++t) {
        const int rank = rankLo + Pick(rankHi - rankLo + 1);
        const int file = Pick(9);
        const int sq = kivra::MakeSquare(kivra::FileMin + file, kivra::RankMax - rank);
        if (grid[rank][file] || !Reachable(kind, side, sq))
            continue;
        grid[rank][file] = piece;
        return;
    }
}

std::string PositionGenerator::Next()
{
    for (auto& row : grid)
        for (char& c : row)
            c = 0;
    // Black: king, its defenders in the usual proportions, and counter-play.
    Put('k', 7, 9);
    // This gives two advisors 55% of the time, one 22.5% and none 22.5%; for elephants below it is
    // 45%, 27.5% and 27.5%.
    const int advisors = Chance(55) ? 2 : Chance(50) ? 1 : 0;
    for (int i = 0; i < advisors; ++i)
        Put('a', 7, 9);
    const int elephants = Chance(45) ? 2 : Chance(50) ? 1 : 0;
    for (int i = 0; i < elephants; ++i)
        Put('b', 5, 9);
    // Attackers near red's palace are what make red keep checking.
    const int threats = threatening ? 2 + Pick(2) : Chance(45) ? 1 + Pick(2) : 0;
    static const char blackAttackers[] = "rrnncpp";
    for (int i = 0; i < threats; ++i) {
        const char piece = blackAttackers[Pick(7)];
        // In red's ranks 0 to 4 a black pawn has crossed the river, so every point there is
        // reachable for it.
        Put(piece, 0, threatening ? (piece == 'p' ? 2 : 4) : piece == 'p' ? 3 : 5);
    }
    if (Chance(25))
        Put(blackAttackers[Pick(7)], 0, 9);

    // Red: king, sometimes a defender, and two to six attackers.
    Put('K', 0, 2);
    const int defenderChance = threatening ? 15 : 30;
    if (Chance(defenderChance))
        Put('A', 0, 2);
    if (Chance(defenderChance))
        Put('B', 0, 4);
    // Draws 2 or 3 attackers 30% of the time each, 4 at 20%, and 5 or 6 at 10% each. Skipped or
    // unplaced pieces can leave fewer.
    static const int attackerCounts[] = {2, 2, 2, 3, 3, 3, 4, 4, 5, 6};
    const int attackers = attackerCounts[Pick(10)];
    static const char redAttackers[] = "RRNNCCPPP";
    int used[128] = {};
    for (int i = 0; i < attackers; ++i) {
        const char piece = redAttackers[Pick(9)];
        const int limit = piece == 'P' ? 5 : 2;
        // The count is tested before it grows, so at most two of each red piece are placed and
        // five pawns. A piece that fails to find a point still counts.
        if (used[static_cast<int>(piece)]++ >= limit)
            continue;
        if (piece == 'P')
            Put(piece, 5, 9);   // pawns that have crossed the river
        else if (piece == 'C')
            Put(piece, 0, 9);
        else
            Put(piece, 4, 9);
    }

    std::string fen;
    for (int rank = 9; rank >= 0; --rank) {
        fen += PackRank(std::string_view(grid[rank], 9));
        if (rank)
            fen += '/';
    }
    // Ranks are listed from black's back rank down. PackRank treats the zero cells as empty.
    return fen + " w - - 0 1";
}

}  // namespace puzzleforge

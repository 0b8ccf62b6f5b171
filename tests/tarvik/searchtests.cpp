// The search: shortest mates for the attacker, longest defences for the
// defender (both checked against the exhaustive solver), early answers once a
// mate is proven, and repeatable results.
#include <gtest/gtest.h>

#include <string>

#include "board.h"
#include "matesolver.h"
#include "search.h"

using namespace tarvik;

namespace {

constexpr uint64_t ProgramNodeBudget = 10077696;

Board FromFen(const std::string& fen) {
    Board b;
    EXPECT_TRUE(b.SetFen(fen)) << fen;
    return b;
}

SearchResult Think(const Board& b, uint64_t nodes = ProgramNodeBudget) {
    Search search;
    SearchLimits limits;
    limits.nodes = nodes;
    return search.Run(b, limits);
}

struct MateCase {
    const char* name;
    const char* fen;
    int plies;  // exact length of the shortest forced mate, red to move
};

// A row prints as its name, in failure messages as in the test list.
void PrintTo(const MateCase& c, std::ostream* os) { *os << c.name; }

// Solver-checked lengths; the first two have no defence to test.
const MateCase Mates[] = {
    {"MateInOne", "2ba1a3/9/4k4/9/9/9/9/3K1R3/7R1/9 w - - 0 1", 1},
    // The only mate in one leaves black without a move and without check.
    {"MateInOneByStalemate", "3k5/9/4P4/9/9/9/9/9/9/5K3 w - - 0 1", 1},
    {"MateInTwo", "2ba1ab2/9/3k5/9/9/9/6C2/9/4K4/5C3 w - - 0 1", 3},
    {"MateInThree", "9/4k4/4b4/9/9/9/8R/9/6N2/4K4 w - - 0 1", 5},
    {"MateInFourWithAPawn", "3aka3/2P6/2N6/9/9/9/9/9/9/5K3 w - - 0 1", 7},
};

std::string CaseName(const ::testing::TestParamInfo<MateCase>& info) { return info.param.name; }

class ForcedMates : public ::testing::TestWithParam<MateCase> {};
class Defences : public ::testing::TestWithParam<MateCase> {};

TEST_P(ForcedMates, AttackerPlaysAShortestMateAndStopsEarly) {
    Board b = FromFen(GetParam().fen);
    const int n = GetParam().plies;
    const SearchResult r = Think(b);
    ASSERT_NE(r.best, 0);
    EXPECT_EQ(r.score, MateScore - n);
    EXPECT_TRUE(r.proven);
    EXPECT_LT(r.nodes, ProgramNodeBudget) << "a proven mate must not spend the whole budget";
    MateSolver solver;
    b.MakeMove(r.best);
    EXPECT_TRUE(solver.MatedWithin(b, n - 1)) << MoveToText(r.best) << " is not a mate in " << n;
}

TEST_P(Defences, DefenderDelaysTheMateAsLongAsPossible) {
    const int n = GetParam().plies;
    Board b = FromFen(GetParam().fen);
    MateSolver solver;
    b.MakeMove(Think(b).best);
    const SearchResult r = Think(b);
    ASSERT_NE(r.best, 0);
    EXPECT_EQ(r.score, -(MateScore - (n - 1)));
    b.MakeMove(r.best);
    EXPECT_TRUE(solver.MatesWithin(b, n - 2));
    EXPECT_FALSE(n >= 5 && solver.MatesWithin(b, n - 4)) << MoveToText(r.best) << " shortens the defence";
}

INSTANTIATE_TEST_SUITE_P(Table, ForcedMates, ::testing::ValuesIn(Mates), CaseName);
INSTANTIATE_TEST_SUITE_P(Table, Defences, ::testing::ValuesIn(std::begin(Mates) + 2, std::end(Mates)), CaseName);

TEST(Search, NoLegalMoveGivesNoMove) {
    const SearchResult r = Think(FromFen("4k4/9/9/9/9/9/9/9/4r4/3K5 w - - 0 1"));
    EXPECT_EQ(r.best, 0);
}

TEST(Search, SameRequestSameAnswerAndNodeCount) {
    const Board b = FromFen("r2akab1r/9/1cn1b1nc1/p1p1p1p1p/9/2P6/P3P1P1P/1CN1C1N2/9/R1BAKAB1R w - - 0 1");
    Search search;
    SearchLimits limits;
    limits.nodes = 100000;
    const SearchResult first = search.Run(b, limits);
    const SearchResult again = search.Run(b, limits);
    const SearchResult fresh = Think(b, 100000);
    EXPECT_EQ(first.best, again.best);
    EXPECT_EQ(first.nodes, again.nodes);
    EXPECT_EQ(first.best, fresh.best);
    EXPECT_EQ(first.nodes, fresh.nodes);
    EXPECT_EQ(first.nodes, 100000u) << "the node budget is a hard limit";
}

TEST(Search, ReturnsALegalMoveEvenOnATinyBudget) {
    Board b = FromFen(StartFen);
    const SearchResult r = Think(b, 1);
    EXPECT_TRUE(b.FullyLegal(r.best));
}

TEST(Search, StopFlagEndsTheSearch) {
    std::atomic<bool> stop{true};
    Search search;
    const SearchResult r = search.Run(FromFen(StartFen), SearchLimits{}, {}, &stop);
    EXPECT_NE(r.best, 0);
    EXPECT_LT(r.nodes, 5000u);
}

// With the perpetual check refused, red's only way on is to give up the
// chase; the engine must not choose the refused move.
TEST(Search, NeverChoosesARefusedPerpetualCheck) {
    Board b = FromFen("3k3R1/9/9/9/9/9/9/9/9/4K4 b");
    for (const char* m : {"d9d8", "h9h8", "d8d9", "h8h9", "d9d8", "h9h8", "d8d9"}) b.MakeMove(TextToMove(m));
    const SearchResult r = Think(b, 200000);
    EXPECT_NE(r.best, TextToMove("h8h9"));
    EXPECT_TRUE(b.FullyLegal(r.best));
}

}  // namespace

// The repetition rule in the engine: the board's verdict, the search's score
// and the mate solver's answer on the shared table of cycles, and a level
// whose only long defence was a perpetual check that the rule refuses.
#include <gtest/gtest.h>

#include <string>

#include "board.h"
#include "matesolver.h"
#include "repetitioncases.h"
#include "search.h"

using namespace tarvik;

namespace {

// The row's line played from its start, every move allowed and none of them
// a repetition yet.
Board Reached(const RepetitionCase& c) {
    Board b;
    EXPECT_TRUE(b.SetFen(c.fen)) << c.fen;
    for (const std::string& text : LineMoves(c.line)) {
        const Move m = TextToMove(text);
        EXPECT_TRUE(b.FullyLegal(m)) << text;
        b.MakeMove(m);
        EXPECT_EQ(b.RepetitionState(), Repetition::None) << text;
    }
    EXPECT_EQ(b.Fen().rfind(std::string(c.reached) + " ", 0), 0u) << b.Fen();
    return b;
}

class RepetitionTable : public ::testing::TestWithParam<RepetitionCase> {};

TEST_P(RepetitionTable, BoardVerdict) {
    const RepetitionCase& c = GetParam();
    Board b = Reached(c);
    const Move last = TextToMove(c.last);
    EXPECT_EQ(b.FullyLegal(last), c.verdict != CycleVerdict::LastMoveRefused);
    b.MakeMove(last);
    const Repetition expected = c.verdict == CycleVerdict::Draw              ? Repetition::Draw
                                : c.verdict == CycleVerdict::LastMoveRefused ? Repetition::Forbidden
                                                                             : Repetition::SideToMoveLoses;
    EXPECT_EQ(b.RepetitionState(), expected);
}

// The search restricted to the closing move: refused, a win at once, or 0.
TEST_P(RepetitionTable, SearchScoresTheClosingMove) {
    const RepetitionCase& c = GetParam();
    const Board b = Reached(c);
    const Move last = TextToMove(c.last);
    Search search;
    SearchLimits limits;
    limits.depth = 3;
    limits.searchMoves = {last};
    const SearchResult r = search.Run(b, limits);
    switch (c.verdict) {
    case CycleVerdict::LastMoveRefused:
        EXPECT_EQ(r.best, 0);
        break;
    case CycleVerdict::SideToMoveLoses:
        EXPECT_EQ(r.best, last);
        EXPECT_EQ(r.score, MateScore - 1);
        break;
    case CycleVerdict::Draw:
        EXPECT_EQ(r.best, last);
        EXPECT_EQ(r.score, 0);
        break;
    }
}

// Unrestricted, the search never plays a refused move and takes a win by the
// opponent's refused perpetual check as a mate in one.
TEST_P(RepetitionTable, SearchChoosesFreely) {
    const RepetitionCase& c = GetParam();
    Board b = Reached(c);
    const Move last = TextToMove(c.last);
    SearchLimits limits;
    limits.nodes = 200000;
    const SearchResult r = Search().Run(b, limits);
    ASSERT_NE(r.best, 0);
    EXPECT_TRUE(b.FullyLegal(r.best));
    if (c.verdict == CycleVerdict::LastMoveRefused) {
        EXPECT_NE(r.best, last);
    }
    if (c.verdict == CycleVerdict::SideToMoveLoses) {
        EXPECT_EQ(r.best, last);
        EXPECT_EQ(r.score, MateScore - 1);
        // A single allowed move is answered at once, without a proof.
        if (Search::RootMoves(b).size() > 1) {
            EXPECT_TRUE(r.proven);
        }
    }
}

// The mate solver: after the closing move the side to move has lost as if
// mated when it alone checked all the way, and not after a draw or after a
// refused move forced onto the board. A closing move that wins is a mate in
// one; one that draws is none (the rows that refuse it have a stalemate in one
// by another move, so they say nothing here).
TEST_P(RepetitionTable, MateSolverVerdict) {
    const RepetitionCase& c = GetParam();
    Board b = Reached(c);
    MateSolver solver;
    if (c.verdict != CycleVerdict::LastMoveRefused) {
        EXPECT_EQ(solver.ShortestMate(b, 1), c.verdict == CycleVerdict::SideToMoveLoses ? 1 : 0);
    }
    b.MakeMove(TextToMove(c.last));
    EXPECT_EQ(solver.LongestDefence(b, 0), c.verdict == CycleVerdict::SideToMoveLoses ? 0 : -1);
}

std::string CaseName(const ::testing::TestParamInfo<RepetitionCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Cycles, RepetitionTable, ::testing::ValuesIn(RepetitionCases), CaseName);

// Level 1218. After e8f6 black used to escape by checking with the horse from
// g0 and h2 while red's king stepped between f1 and f2, a cycle scored as a
// draw. Now the repetition that ends it loses for black, so e8f6 mates: black
// can go round once and check once more before giving way (mate in fifteen).
// The shortest mate of the level is still eleven plies, by another first move.
constexpr const char* PerpetualDefenceLevel = "1Nb1k4/4NP3/9/9/2b6/9/9/9/5K3/5An2 w - - 0 1";

TEST(PerpetualCheckDefence, MateSolverSeesThroughIt) {
    Board b;
    ASSERT_TRUE(b.SetFen(PerpetualDefenceLevel));
    MateSolver solver;
    EXPECT_EQ(solver.ShortestMate(b, 11), 11);
    b.MakeMove(TextToMove("e8f6"));
    EXPECT_TRUE(solver.MatedWithin(b, 14));
    EXPECT_FALSE(solver.MatedWithin(b, 12));
    // The cycle itself: going round twice lets red's king close it.
    for (const char* m : {"g0h2", "f1f2", "h2g0", "f2f1", "g0h2", "f1f2", "h2g0", "f2f1"}) {
        ASSERT_TRUE(b.FullyLegal(TextToMove(m))) << m;
        b.MakeMove(TextToMove(m));
    }
    EXPECT_EQ(b.RepetitionState(), Repetition::SideToMoveLoses);
    EXPECT_EQ(solver.LongestDefence(b, 0), 0);
}

TEST(PerpetualCheckDefence, SearchSeesNoEscapeForBlack) {
    Board b;
    ASSERT_TRUE(b.SetFen(PerpetualDefenceLevel));
    SearchLimits limits;
    limits.nodes = 10077696;
    const SearchResult red = Search().Run(b, limits);
    EXPECT_EQ(red.score, MateScore - 11);
    b.MakeMove(TextToMove("e8f6"));
    const SearchResult black = Search().Run(b, limits);
    EXPECT_EQ(black.score, -(MateScore - 14));
}

}  // namespace

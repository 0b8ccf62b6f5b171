// The mate prover: every proof it gives is checked by the exhaustive solver
// (the length is the shortest, the move starts a mate of that length), the
// longest defence is the longest, a position without a forced mate is never
// called one, and the same request gives the same answer.
#include <gtest/gtest.h>

#include <string>

#include "board.h"
#include "mateprover.h"
#include "matesolver.h"

using namespace tarvik;

namespace {

constexpr uint64_t Budget = 3000000;
constexpr int MaxPlies = 61;

struct ProofCase {
    const char* name;
    const char* fen;
    int plies;  // solver-proven length of the shortest mate, red to move
};

void PrintTo(const ProofCase& c, std::ostream* os) { *os << c.name; }
std::string CaseName(const ::testing::TestParamInfo<ProofCase>& info) { return info.param.name; }

Board FromFen(const std::string& fen) {
    Board b;
    EXPECT_TRUE(b.SetFen(fen)) << fen;
    return b;
}

// From the engine's mate suite: quiet first moves, sacrifices, cannons and
// pawns, up to a mate in seven moves.
const ProofCase Proofs[] = {
    {"MateInOne", "2ba1a3/9/4k4/9/9/9/9/3K1R3/7R1/9 w - - 0 1", 1},
    {"MateInOneByStalemate", "3k5/9/4P4/9/9/9/9/9/9/5K3 w - - 0 1", 1},
    {"MateInTwoWithCannons", "2ba1ab2/9/3k5/9/9/9/6C2/9/4K4/5C3 w - - 0 1", 3},
    {"MateInTwoQuiet", "2ba1ab1C/9/5k3/9/9/9/7R1/3K4p/9/9 w - - 0 1", 3},
    {"MateInThree", "9/4k4/4b4/9/9/9/8R/9/6N2/4K4 w - - 0 1", 5},
    {"MateInFourWithAPawn", "3aka3/2P6/2N6/9/9/9/9/9/9/5K3 w - - 0 1", 7},
    {"MateInFiveChariotAndCannon", "9/4k4/4b4/9/9/9/9/Cr7/5K3/1R7 w - - 0 1", 9},
    {"MateInFiveAgainstACannon", "2bk1a3/9/9/9/1R7/9/3C5/9/9/3K5 w - - 0 1", 9},
    {"MateInSevenWithPawns", "2bk5/9/9/6P2/3P5/9/9/9/3K5/9 w - - 0 1", 13},
};

class Proofs_ : public ::testing::TestWithParam<ProofCase> {};

TEST_P(Proofs_, ShortestMateAndAMoveThatStartsIt) {
    const ProofCase& c = GetParam();
    Board b = FromFen(c.fen);
    MateProver prover;
    const MateProver::Result r = prover.ProveMate(b, MaxPlies, Budget);
    ASSERT_TRUE(r.proven);
    EXPECT_TRUE(r.exact);
    EXPECT_EQ(r.plies, c.plies);
    ASSERT_TRUE(b.FullyLegal(r.move));
    MateSolver solver;
    b.MakeMove(r.move);
    EXPECT_TRUE(solver.MatedWithin(b, c.plies - 1)) << MoveToText(r.move) << " is not a mate in " << c.plies;
}

TEST_P(Proofs_, LongestDefenceAfterTheFirstMove) {
    const ProofCase& c = GetParam();
    if (c.plies < 3) GTEST_SKIP() << "no defence to choose";
    Board b = FromFen(c.fen);
    MateSolver solver;
    b.MakeMove(TextToMove(MoveToText(MateProver().ProveMate(b, MaxPlies, Budget).move)));
    MateProver prover;
    const MateProver::Result r = prover.LongestDefence(b, MaxPlies, Budget);
    ASSERT_TRUE(r.proven);
    EXPECT_TRUE(r.exact);
    EXPECT_EQ(r.plies, solver.LongestDefence(b, c.plies));
    b.MakeMove(r.move);
    EXPECT_EQ(solver.ShortestMate(b, c.plies), r.plies - 1) << MoveToText(r.move) << " is not a longest defence";
}

INSTANTIATE_TEST_SUITE_P(Table, Proofs_, ::testing::ValuesIn(Proofs), CaseName);

TEST(MateProver, NoMateIsNeverProved) {
    for (const char* fen : {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w - - 0 1",
                            "3k5/9/9/9/9/9/9/9/4A4/4K4 w - - 0 1",      // nothing to mate with
                            "3k5/9/9/9/9/9/9/9/r8/4K1R2 w - - 0 1"}) {  // black defends
        Board b = FromFen(fen);
        MateProver prover;
        const MateProver::Result r = prover.ProveMate(b, MaxPlies, 200000);
        EXPECT_FALSE(r.proven) << fen << " " << MoveToText(r.move);
    }
}

TEST(MateProver, AlreadyMatedDefenderHasNoMove) {
    // Black to move, mated by the two chariots.
    Board b = FromFen("3k4R/8R/9/9/9/9/9/9/9/4K4 b - - 0 1");
    const MateProver::Result r = MateProver().LongestDefence(b, MaxPlies, 1000);
    EXPECT_TRUE(r.proven);
    EXPECT_EQ(r.plies, 0);
    EXPECT_EQ(r.move, 0);
}

TEST(MateProver, SameRequestSameAnswer) {
    // A request sets its position afresh, as the engine does for each one
    // (a board that has searched may list its pieces in another order).
    const char* fen = "2bk5/9/9/6P2/3P5/9/9/9/3K5/9 w - - 0 1";
    MateProver prover;
    Board b = FromFen(fen);
    const MateProver::Result first = prover.ProveMate(b, MaxPlies, Budget);
    b = FromFen(fen);
    const MateProver::Result again = prover.ProveMate(b, MaxPlies, Budget);
    EXPECT_EQ(first.move, again.move);
    EXPECT_EQ(first.nodes, again.nodes);
    EXPECT_EQ(first.plies, again.plies);
}

TEST(MateProver, BudgetIsAHardLimit) {
    Board b = FromFen("2bk5/9/9/6P2/3P5/9/9/9/3K5/9 w - - 0 1");
    const MateProver::Result r = MateProver().ProveMate(b, MaxPlies, 5000);
    EXPECT_LE(r.nodes, 5000u);
    EXPECT_FALSE(r.exact && r.plies != 13);
}

}  // namespace

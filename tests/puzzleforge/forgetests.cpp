// The forge's own parts on tables of positions: which positions can be
// levels, how lines are graded, and how the verifier judges short mates.
#include "generator.h"
#include "grading.h"
#include "legality.h"
#include "levelfile.h"
#include "verify.h"

#include <kivra.h>

#include <gtest/gtest.h>

#include <string>

using namespace puzzleforge;

namespace {

// One row of the legality table: the name shown in the test list, the position text, and whether
// ReadLegalPosition must accept it.
struct PositionCase {
    const char* name;
    const char* fen;
    bool legal;
};

// A row prints as its name, in failure messages as in the test list.
void PrintTo(const PositionCase& c, std::ostream* os) { *os << c.name; }

class Legality : public ::testing::TestWithParam<PositionCase> {};

// The return value must match the row, and the problem text must be empty exactly when the
// position is accepted, so every rejection carries a reason and no acceptance leaves one behind.
TEST_P(Legality, Verdict)
{
    kivra::Board board;
    std::string problem;
    EXPECT_EQ(ReadLegalPosition(GetParam().fen, board, problem), GetParam().legal) << problem;
    EXPECT_EQ(problem.empty(), GetParam().legal);
}

// In this table the side not to move may not stand in check, but the side to move may. Kings on
// one file are legal once a piece stands between them. A black pawn on the red half may stand on
// any point. Too many of one piece is refused.
INSTANTIATE_TEST_SUITE_P(
    Table, Legality,
    ::testing::Values(
        PositionCase{"ShippedMateInThree", "4k4/9/4b2N1/9/2R6/9/9/4K4/9/7R1 w - - 0 1", true},
        PositionCase{"FullDefendersOnTheirPoints", "2bakab2/9/9/9/9/4P4/9/9/9/2BAKAB2 w - - 0 1", true},
        PositionCase{"ElephantsOnCentreAndRiverPoints", "4k4/9/4b4/9/2b6/6B2/9/B8/9/3K5 w - - 0 1", true},
        PositionCase{"PawnsOnStartAndAdvancedPoints", "3k5/9/9/P8/2p6/4P4/P8/9/9/5K3 w - - 0 1", true},
        PositionCase{"BlackToMove", "4k4/9/4b2N1/9/2R6/9/9/4K4/9/7R1 b - - 0 1", false},
        PositionCase{"Unreadable", "4k4/9/9 w", false},
        PositionCase{"RedKingOutsidePalace", "4k4/9/9/9/9/9/9/9/9/2K6 w - - 0 1", false},
        PositionCase{"BlackKingOutsidePalace", "9/9/9/4k4/9/9/9/9/9/3K5 w - - 0 1", false},
        PositionCase{"NoBlackKing", "9/9/9/9/9/9/9/9/9/4K4 w - - 0 1", false},
        PositionCase{"KingsFacing", "4k4/9/9/9/9/9/9/9/9/4K4 w - - 0 1", false},
        PositionCase{"KingsOnOneFileButBlocked", "4k4/9/9/9/4P4/9/9/9/9/4K4 w - - 0 1", true},
        PositionCase{"BlackInCheckWithRedToMove", "4k4/9/9/9/9/9/9/9/4R4/3K5 w - - 0 1", false},
        PositionCase{"RedInCheckWithRedToMove", "3k5/9/9/9/9/9/9/9/9/4K2r1 w - - 0 1", true},
        PositionCase{"AdvisorOnPalaceEdgeMidpoint", "4k4/9/9/9/9/9/9/9/9/3KA4 w - - 0 1", false},
        PositionCase{"AdvisorOutsidePalace", "4k4/9/9/9/9/9/9/9/A8/3K5 w - - 0 1", false},
        PositionCase{"BlackAdvisorOnCentre", "4k4/4a4/9/9/9/9/9/9/9/3K5 w - - 0 1", true},
        PositionCase{"ElephantAcrossTheRiver", "4k4/9/9/9/2B6/9/9/9/9/3K5 w - - 0 1", false},
        PositionCase{"ElephantOffItsPoints", "4k4/9/9/9/9/9/9/9/4B4/3K5 w - - 0 1", false},
        PositionCase{"BlackElephantOnRedHalf", "4k4/9/9/9/9/2b6/9/9/9/3K5 w - - 0 1", false},
        PositionCase{"PawnBehindItsStartRank", "4k4/9/9/9/9/9/9/P8/9/3K5 w - - 0 1", false},
        PositionCase{"PawnBesideItsStartFile", "4k4/9/9/9/9/9/1P7/9/9/3K5 w - - 0 1", false},
        PositionCase{"BlackPawnBehindItsStartRank", "4k4/9/p8/9/9/9/9/9/9/3K5 w - - 0 1", false},
        PositionCase{"BlackPawnOnAnyPointAcross", "4k4/9/9/9/9/9/9/9/1p7/3K5 w - - 0 1", true},
        PositionCase{"ThreeChariots", "4k4/9/9/9/9/9/9/R8/R8/R2K5 w - - 0 1", false},
        PositionCase{"SixPawns", "4k4/9/9/PPPPPP3/9/9/9/9/9/3K5 w - - 0 1", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Every kind has its classic number of points, for either side, and the two
// sides' points are each other's reflection across the river.
TEST(Reachable, PointCountsAndSymmetry)
{
    // Indexed by kivra::Kind value, so the order must follow that enum. Three kinds reach all 90
    // points of the nine-by-ten board.
    const int expected[kivra::KindCount] = {9, 5, 7, 90, 90, 90, 55};
    for (int kind = 0; kind < kivra::KindCount; ++kind) {
        for (int side : {kivra::Red, kivra::Black}) {
            int count = 0;
            // All 256 slots are scanned, including off-board ones, so Reachable must be false off
            // the board for the counts to come out.
            for (int sq = 0; sq < 256; ++sq) {
                count += Reachable(kivra::Kind(kind), side, sq);
                if (kivra::OnBoard(sq)) {
                    // Keeps the file and reflects the rank across the river: RankMin maps to
                    // RankMax, RankMin + 1 to RankMax - 1, and so on.
                    const int flipped = kivra::MakeSquare(kivra::FileOf(sq), kivra::RankMin + kivra::RankMax - kivra::RankOf(sq));
                    // 1 - side names the other side, which relies on Red and Black being 0 and 1.
                    EXPECT_EQ(Reachable(kivra::Kind(kind), side, sq), Reachable(kivra::Kind(kind), 1 - side, flipped));
                }
            }
            EXPECT_EQ(count, expected[kind]) << "kind " << kind << " side " << side;
        }
    }
}

// The generator's positions are the same for the same seed, and every piece
// in them stands where its kind can go, in either mode.
TEST(Generator, RepeatableAndEveryPieceOnItsPoints)
{
    for (bool threatening : {false, true}) {
        // Two generators with the same seed and mode are stepped in lockstep, so their output may
        // depend only on those two arguments.
        PositionGenerator first(7, threatening), second(7, threatening);
        for (int i = 0; i < 300; ++i) {
            const std::string fen = first.Next();
            ASSERT_EQ(fen, second.Next());
            const std::optional<kivra::Board> board = kivra::Board::FromFen(fen);
            if (!board)
                continue;   // kings facing or a side in check: the forge skips these
            // A nonzero code is a piece, and its kind and side must allow it on that square;
            // off-board slots are read too and must hold zero.
            for (int sq = 0; sq < 256; ++sq) {
                const int code = board->At(sq);
                if (code) {
                    EXPECT_TRUE(Reachable(kivra::KindOfCode(code), kivra::SideOfCode(code), sq)) << fen;
                }
            }
        }
    }
    // The mode must change the output from the very first position, even with the same seed.
    EXPECT_NE(PositionGenerator(7, false).Next(), PositionGenerator(7, true).Next());
}

// fen is a full position; mirrored is only its placement field, as MirrorPlacement returns it.
struct MirrorCase {
    const char* name;
    const char* fen;
    const char* mirrored;
};

void PrintTo(const MirrorCase& c, std::ostream* os) { *os << c.name; }

class Mirror : public ::testing::TestWithParam<MirrorCase> {};

TEST_P(Mirror, ReversesFilesAndShareOneKey)
{
    // Files are reversed rank by rank; in the Shipped row "2b1k4" becomes "4k1b2".
    EXPECT_EQ(MirrorPlacement(GetParam().fen), GetParam().mirrored);
    // MirrorPlacement takes a full position, so a side field is appended before mirroring back.
    // Two mirrorings must give the original placement, which is the fen up to its first space.
    EXPECT_EQ(MirrorPlacement(std::string(GetParam().mirrored) + " w - - 0 1"),
              std::string(GetParam().fen).substr(0, std::string(GetParam().fen).find(' ')));
    // A position and its mirror must share one key, which is how repeats of a mirrored level are
    // caught.
    EXPECT_EQ(MirrorKey(GetParam().fen), MirrorKey(std::string(GetParam().mirrored) + " w - - 0 1"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, Mirror,
    ::testing::Values(
        MirrorCase{"Symmetric", "4k4/9/9/9/9/9/9/9/9/4K4 w - - 0 1", "4k4/9/9/9/9/9/9/9/9/4K4"},
        MirrorCase{"Shipped", "2b1k4/4a4/4b3R/5NR2/9/9/9/5K3/9/9 w - - 0 1", "4k1b2/4a4/R3b4/2RN5/9/9/9/3K5/9/9"},
        MirrorCase{"FullRank", "rnbakabnr/9/1c5c1/9/9/9/9/9/9/3K5 w - - 0 1", "rnbakabnr/9/1c5c1/9/9/9/9/9/9/5K3"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MirrorKey, DiffersForDifferentPositions)
{
    // The first position's mirror is "5k3/…/4K4", not the second position, so the two keys must
    // differ.
    EXPECT_NE(MirrorKey("3k5/9/9/9/9/9/9/9/9/4K4 w - - 0 1"), MirrorKey("4k4/9/9/9/9/9/9/9/9/3K5 w - - 0 1"));
}

// Grading counts what the line shows: quiet red moves (neither check, capture
// nor the mate itself), pieces offered, and black's replies on average.
TEST(Grading, CountsTheLine)
{
    // Red plies sit at indexes 0, 2, 4 and 6. Only index 0 is quiet, because 2 checks, 4 captures
    // and 6 is the mate, which gives quietMoves 1. The offered flag is set at 2 and 4, which gives
    // sacrifices 2. Black's counts are 3, 1 and 5, averaging 3.0. Black's capture at index 5 does
    // not touch the quiet count.
    Verdict verdict;
    verdict.plies = 7;
    verdict.line = {
        {0, 0, 30, false},                                // quiet
        {0, 0, 3, false},                                 // black: 3 replies
        {0, KIVRA_CHECK, 28, true},                       // check, offered
        {0, 0, 1, false},                                 // black: 1 reply
        {0, KIVRA_CAPTURE, 25, true},                     // capture, offered
        {0, KIVRA_CAPTURE, 5, false},                     // black: 5 replies
        {0, KIVRA_CHECK | KIVRA_NO_MOVES, 20, false},     // the mate
    };
    const Grade grade = GradeLevel(verdict);
    EXPECT_EQ(grade.plies, 7);
    EXPECT_EQ(grade.quietMoves, 1);
    EXPECT_EQ(grade.sacrifices, 2);
    EXPECT_DOUBLE_EQ(grade.branching, 3.0);
    // The grade's score must be exactly DifficultyScore fed with the counted values and no threat.
    EXPECT_EQ(grade.score, DifficultyScore(7, 1, 2, 3.0, false));
}

TEST(Grading, MateInOneHasNoBlackTurn)
{
    Verdict verdict;
    verdict.plies = 1;
    // The only ply is the mate, which has no check bit yet still must not count as quiet. With no
    // black turn the average is 0 rather than a division by zero.
    verdict.line = {{0, KIVRA_NO_MOVES, 12, false}};
    const Grade grade = GradeLevel(verdict);
    EXPECT_EQ(grade.quietMoves, 0);
    EXPECT_DOUBLE_EQ(grade.branching, 0.0);
}

// The five numbers follow DifficultyScore's argument order; branching is given here as a whole
// number and threat as 0 or 1.
struct ScoreOrder {
    const char* name;
    int easier[5];   // plies, quiet, sacrifices, branching, threat
    int harder[5];
};

void PrintTo(const ScoreOrder& c, std::ostream* os) { *os << c.name; }

class ScoreOrdering : public ::testing::TestWithParam<ScoreOrder> {};

TEST_P(ScoreOrdering, HarderScoresHigher)
{
    const int* e = GetParam().easier;
    const int* h = GetParam().harder;
    // The ordering must be strict: equal scores fail the row.
    EXPECT_LT(DifficultyScore(e[0], e[1], e[2], e[3], e[4]), DifficultyScore(h[0], h[1], h[2], h[3], h[4]));
}

// Each row fixes one weight against another. Two extra plies outweigh one quiet move, one quiet
// move outweighs a sacrifice, and a 31-ply mate outscores a 21-ply one whatever else the shorter
// line has.
INSTANTIATE_TEST_SUITE_P(
    Table, ScoreOrdering,
    ::testing::Values(ScoreOrder{"MateInOneBeforeMateInTwo", {1, 0, 0, 0, 0}, {3, 0, 0, 1, 0}},
                      ScoreOrder{"LongerMateOfChecks", {5, 0, 0, 4, 0}, {7, 0, 0, 4, 0}},
                      ScoreOrder{"MovePairOutweighsAQuietMove", {5, 1, 0, 4, 0}, {7, 0, 0, 4, 0}},
                      ScoreOrder{"QuietMoveOutweighsASacrifice", {7, 0, 1, 4, 0}, {7, 1, 0, 4, 0}},
                      ScoreOrder{"TwoQuietMovesOutweighAMovePair", {7, 0, 0, 4, 0}, {5, 2, 0, 4, 0}},
                      ScoreOrder{"Sacrifice", {9, 1, 0, 6, 0}, {9, 1, 1, 6, 0}},
                      ScoreOrder{"MoreReplies", {9, 0, 0, 2, 0}, {9, 0, 0, 12, 0}},
                      ScoreOrder{"BranchingCappedBelowAMovePair", {9, 0, 0, 0, 0}, {9, 0, 0, 100, 0}},
                      ScoreOrder{"ClassicLengthEndsTheSeries", {21, 3, 2, 20, 1}, {31, 0, 0, 1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScoreOrdering, BranchingCapHolds)
{
    // Branching of 20 and of 200 score the same, so the cap is reached at or below 20.
    EXPECT_EQ(DifficultyScore(9, 0, 0, 20, false), DifficultyScore(9, 0, 0, 200, false));
}

// expectedPlies and shape go into VerifyOptions; ok and plies are what the verdict must report.
struct VerifyCase {
    const char* name;
    const char* fen;
    int expectedPlies;   // what the file would claim; 0: none
    bool shape;
    bool ok;
    int plies;           // proven length when ok
};

void PrintTo(const VerifyCase& c, std::ostream* os) { *os << c.name; }

class Verifier : public ::testing::TestWithParam<VerifyCase> {};

TEST_P(Verifier, Judges)
{
    LevelVerifier verifier;
    VerifyOptions options;
    options.expectedPlies = GetParam().expectedPlies;
    options.puzzleShape = GetParam().shape;
    const Verdict verdict = verifier.Verify(GetParam().fen, options);
    EXPECT_EQ(verdict.ok, GetParam().ok) << verdict.failure;
    if (GetParam().ok) {
        EXPECT_EQ(verdict.plies, GetParam().plies);
        ASSERT_FALSE(verdict.line.empty());
        // The last ply must leave black with no moves, and an odd line length puts it on red.
        EXPECT_TRUE(verdict.line.back().status & KIVRA_NO_MOVES);
        EXPECT_EQ(verdict.line.size() % 2, 1u) << "the line ends with red's move";
    } else {
        EXPECT_FALSE(verdict.failure.empty());
    }
}

// A claimed length must equal the proven one, so MateInThree claimed as five fails. With no claim,
// the verifier finds the length itself. With puzzleShape set, a position with two mating first
// moves is refused.
INSTANTIATE_TEST_SUITE_P(
    Table, Verifier,
    ::testing::Values(
        VerifyCase{"MateInOne", "2bk1abR1/9/9/9/9/9/9/7R1/1C7/1rp1K4 w - - 0 1", 1, false, true, 1},
        VerifyCase{"MateInThree", "4k4/9/4b2N1/9/2R6/9/9/4K4/9/7R1 w - - 0 1", 3, false, true, 3},
        VerifyCase{"MateInFiveUnknownLength", "2b1k4/4a4/4b3R/5NR2/9/9/9/5K3/9/9 w - - 0 1", 0, false, true, 5},
        VerifyCase{"WrongLengthClaimed", "4k4/9/4b2N1/9/2R6/9/9/4K4/9/7R1 w - - 0 1", 5, false, false, 0},
        VerifyCase{"NoMate", "3k5/9/9/9/9/9/9/9/9/4K4 w - - 0 1", 0, false, false, 0},
        VerifyCase{"IllegalPosition", "4k4/9/9/9/9/9/9/9/9/4K4 w - - 0 1", 0, false, false, 0},
        VerifyCase{"BlackToMove", "4k4/9/4b2N1/9/2R6/9/9/4K4/9/7R1 b - - 0 1", 0, false, false, 0},
        // Either rook mates on the top rank: a fine level, but no puzzle.
        VerifyCase{"TwoMatingFirstMoves", "3k5/9/3P5/9/9/9/9/9/1R5R1/4K4 w - - 0 1", 0, true, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

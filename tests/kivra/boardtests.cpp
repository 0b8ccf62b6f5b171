// Board rules without history: the position reader, move generation (perft
// counts) and attack detection.
#include "kivra/board.h"
#include "kivra/perft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace kivra;

namespace {

constexpr std::string_view Midgame = "r1ba1a3/4kn3/2n1b4/pNp1p1p1p/4c4/6P2/P1P2R2P/1CcC5/9/2BAKAB2 w - - 0 1";

int Sq(const char* coord)
{
    return MakeSquare(FileMin + (coord[0] - 'a'), RankMax - (coord[1] - '0'));
}

Board FromFen(std::string_view fen)
{
    std::optional<Board> board = Board::FromFen(fen);
    EXPECT_TRUE(board.has_value()) << fen;
    return board.value_or(Board{});
}

// ---- Perft ---------------------------------------------------------------

struct PerftCase {
    const char* name;
    std::string_view fen;
    int depth;
    uint64_t nodes;
};

// A row prints as its name, in failure messages as in the test list.
void PrintTo(const PerftCase& c, std::ostream* os)
{
    *os << c.name;
}

class PerftTest : public testing::TestWithParam<PerftCase> {};

TEST_P(PerftTest, CountsLegalMoveTree)
{
    Board board = FromFen(GetParam().fen);
    const Board before = board;
    EXPECT_EQ(Perft(board, GetParam().depth), GetParam().nodes);
    EXPECT_EQ(board, before);
}

INSTANTIATE_TEST_SUITE_P(Positions, PerftTest,
    testing::Values(
        PerftCase{"Opening1", StartFen, 1, 44},
        PerftCase{"Opening2", StartFen, 2, 1920},
        PerftCase{"Opening3", StartFen, 3, 79666},
        PerftCase{"Opening4", StartFen, 4, 3290240},
        PerftCase{"Midgame1", Midgame, 1, 38},
        PerftCase{"Midgame2", Midgame, 2, 1128},
        PerftCase{"Midgame3", Midgame, 3, 43929},
        PerftCase{"Midgame4", Midgame, 4, 1339047}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PerftDivide, SumsToPerftAndListsEachLegalMoveOnce)
{
    Board board = FromFen(Midgame);
    uint64_t sum = 0;
    MoveList seen;
    for (const auto& [move, nodes] : PerftDivide(board, 2)) {
        EXPECT_FALSE(seen.Contains(move)) << MoveCoord(move);
        seen.Add(move);
        sum += nodes;
    }
    EXPECT_EQ(seen.size, 38);
    EXPECT_EQ(sum, 1128u);
}

// ---- Position reader -----------------------------------------------------

TEST(Fen, OpeningPositionHasDistinctCodesPerPiece)
{
    const Board board = FromFen(StartFen);
    EXPECT_EQ(board.Side(), Red);
    EXPECT_EQ(board.At(Sq("e0")), KingCode(Red));
    EXPECT_EQ(board.At(Sq("e9")), KingCode(Black));
    int pieces = 0;
    for (int code = 0; code < 48; ++code) {
        const int sq = board.SquareOf(code);
        if (code < 16) {
            EXPECT_EQ(sq, 0);
            continue;
        }
        ASSERT_NE(sq, 0) << "code " << code;
        EXPECT_EQ(board.At(sq), code);
        ++pieces;
    }
    EXPECT_EQ(pieces, 32);
    EXPECT_EQ(KindOfCode(board.At(Sq("b2"))), Cannon);
    EXPECT_EQ(KindOfCode(board.At(Sq("g6"))), Pawn);
    EXPECT_EQ(SideOfCode(board.At(Sq("g6"))), Black);
}

TEST(Fen, AcceptsVariants)
{
    struct Case {
        const char* text;
        const char* written;  // as Fen() gives it back
    };
    const Case cases[] = {
        {"rheakaehr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RHEAKAEHR r",
         "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w - - 0 1"},
        {"  3k5/9/9/9/9/9/9/9/9/4K4 b - - 12 40\r\n", "3k5/9/9/9/9/9/9/9/9/4K4 b - - 0 1"},
        {"3k5/9/9/9/9/9/9/9/9/4K4\tw", "3k5/9/9/9/9/9/9/9/9/4K4 w - - 0 1"},
        // Digits may follow each other as long as the rank adds up to nine.
        {"3k32/9/9/9/9/9/9/9/9/4K4 w", "3k5/9/9/9/9/9/9/9/9/4K4 w - - 0 1"},
        // Without kings, and with pieces where no game puts them.
        {"9/9/9/9/9/9/9/9/9/9 w", "9/9/9/9/9/9/9/9/9/9 w - - 0 1"},
        {"A7B/9/9/9/PPPPP4/9/9/9/9/4k4 b", "A7B/9/9/9/PPPPP4/9/9/9/9/4k4 b - - 0 1"},
    };
    for (const Case& c : cases) {
        const std::optional<Board> board = Board::FromFen(c.text);
        ASSERT_TRUE(board.has_value()) << c.text;
        EXPECT_EQ(board->Fen(), c.written) << c.text;
        EXPECT_EQ(Board::FromFen(board->Fen()), board) << c.text;
    }
}

TEST(Fen, RoundTripsPositions)
{
    for (std::string_view fen : {StartFen, Midgame}) {
        const Board board = FromFen(fen);
        EXPECT_EQ(board.Fen(), fen);
    }
}

TEST(Fen, RejectsWhatIsNotAPosition)
{
    const char* cases[] = {
        "",
        "   ",
        "3k5/9/9/9/9/9/9/9/9/4K4",            // no side to move
        "3k5/9/9/9/9/9/9/9/9/4K4 ",           // blank but no side
        "3k5/9/9/9/9/9/9/9/9/4K4 x",          // unknown side
        "3k5/9/9/9/9/9/9/9/9/4K4 wb",         // side is not a field of its own
        "3k5/9/9/9/9/9/9/9/9/4K4 W",          // upper case side
        "3k5/9/9/9/9/9/9/9/4K4 w",            // nine ranks
        "3k5/9/9/9/9/9/9/9/9/9/4K4 w",        // eleven ranks
        "3k5/9/9/9/9/9/9/9/9/4K4/ w",         // trailing slash
        "3k4/9/9/9/9/9/9/9/9/4K4 w",          // rank of eight
        "3k6/9/9/9/9/9/9/9/9/4K4 w",          // rank of ten
        "3k5/9/9/9/9/9/9/9/9/4K4P w",         // rank of ten by a piece
        "3k5/9/9/9/9/9/9/9/9/4K14 w",         // digits run past the rank
        "3k5/9/9/9/9/9/9/9/9/4K0 w",          // zero
        "3k5/9/9/9/9/9/9/9/9/4X4 w",          // unknown letter
        "3k5/9/9/9/9/9/9/9/9/4K3\xE5 w",      // a byte that is no letter
        "3k5/9/9/9/9/9/9/9/9/3KK4 w",         // two red kings
        "3k5/9/9/9/9/9/9/9/9/AAA1K4 w",       // three advisors
        "3k5/9/9/9/9/9/9/9/9/BEB1K4 w",       // three elephants, spelt both ways
        "3k5/9/9/9/9/9/9/9/9/NHN1K4 w",       // three horses, spelt both ways
        "3k5/9/9/9/9/9/9/9/9/RRR1K4 w",       // three chariots
        "3k5/9/9/9/9/9/9/9/9/CCC1K4 w",       // three cannons
        "3k5/9/9/9/9/9/pppppp3/9/9/4K4 w",    // six black pawns
        "4k4/9/9/9/9/9/9/9/9/4K4 w",          // kings face each other
        "3k5/9/9/9/9/9/9/9/9/3RK4 w",         // black, not to move, is in check
    };
    for (const char* text : cases)
        EXPECT_FALSE(Board::FromFen(text).has_value()) << '"' << text << '"';
}

TEST(Fen, ReadsOnlyTheGivenText)
{
    // The view ends inside the board: the rest of the buffer must not count.
    const std::string_view full = "3k5/9/9/9/9/9/9/9/9/4K4 w";
    EXPECT_FALSE(Board::FromFen(full.substr(0, 20)).has_value());
    EXPECT_FALSE(Board::FromFen(full.substr(0, full.size() - 2)).has_value());
    EXPECT_TRUE(Board::FromFen(full).has_value());
}

// ---- Move shapes ---------------------------------------------------------

struct ShapeCase {
    const char* name;
    std::string_view fen;
    const char* from;
    std::vector<const char*> targets;  // every pseudo-legal target, any order
};

void PrintTo(const ShapeCase& c, std::ostream* os)
{
    *os << c.name;
}

class ShapeTest : public testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeTest, GeneratesExactlyTheTargets)
{
    const Board board = FromFen(GetParam().fen);
    MoveList list;
    board.GeneratePieceMoves(Sq(GetParam().from), list);
    std::vector<std::string> got;
    for (Move move : list)
        got.push_back(MoveCoord(move).substr(2));
    std::vector<std::string> want(GetParam().targets.begin(), GetParam().targets.end());
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
}

INSTANTIATE_TEST_SUITE_P(Pieces, ShapeTest,
    testing::Values(
        ShapeCase{"KingStaysInPalace", "5k3/9/9/9/9/9/9/9/9/3K5 w", "d0", {"e0", "d1"}},
        ShapeCase{"AdvisorOnPalaceDiagonals", "3k5/9/9/9/9/9/9/9/4A4/4K4 w", "e1", {"d0", "f0", "d2", "f2"}},
        ShapeCase{"AdvisorInCorner", "3k5/9/9/9/9/9/9/9/9/3AK4 w", "d0", {"e1"}},
        ShapeCase{"ElephantEyeBlockedAndRiver", "3k5/9/9/9/9/2B6/3P5/9/9/4K4 w", "c4", {"a2"}},
        ShapeCase{"ElephantEyeBlocked", "3k5/9/9/9/9/2B6/1P7/9/9/4K4 w", "c4", {"e2"}},
        ShapeCase{"BlackElephantOwnHalf", "2b1k4/9/9/9/9/9/9/9/9/3K5 b", "c9", {"a7", "e7"}},
        ShapeCase{"HorseLegsBlocked", "3k5/9/9/9/9/4P4/3PNP3/9/9/4K4 w", "e3", {"d1", "f1"}},
        ShapeCase{"HorseAtEdge", "3k5/9/9/9/9/9/9/9/9/N3K4 w", "a0", {"b2", "c1"}},
        ShapeCase{"ChariotStopsAtPieces", "3k5/9/9/9/9/9/4r4/9/9/1R2K4 w", "b0",
                  {"a0", "c0", "d0", "b1", "b2", "b3", "b4", "b5", "b6", "b7", "b8", "b9"}},
        ShapeCase{"CannonStopsAtScreen", "3k5/9/9/1p7/9/1P7/9/9/9/1C2K4 w", "b0",
                  {"a0", "c0", "d0", "b1", "b2", "b3", "b6"}},
        ShapeCase{"CannonCapturesOverScreen", "3k5/9/9/1p7/9/9/9/9/1P7/1C2K4 w", "b0",
                  {"a0", "c0", "d0", "b6"}},
        ShapeCase{"CannonWithoutScreenCannotCapture", "3k5/9/9/1p7/9/9/9/9/9/1C2K4 w", "b0",
                  {"a0", "c0", "d0", "b1", "b2", "b3", "b4", "b5"}},
        ShapeCase{"CannonCannotCaptureOwn", "3k5/9/1P7/9/9/1P7/9/9/9/1C2K4 w", "b0",
                  {"a0", "c0", "d0", "b1", "b2", "b3"}},
        ShapeCase{"PawnBeforeRiver", "3k5/9/9/9/9/9/4P4/9/9/4K4 w", "e3", {"e4"}},
        ShapeCase{"PawnAcrossRiver", "3k5/9/9/9/4P4/9/9/9/9/4K4 w", "e5", {"e6", "d5", "f5"}},
        ShapeCase{"PawnOnLastRank", "P2k5/9/9/9/9/9/9/9/9/4K4 w", "a9", {"b9"}},
        ShapeCase{"BlackPawnAcrossRiver", "3k5/9/9/9/9/4p4/9/9/9/5K3 b", "e4", {"e3", "d4", "f4"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Attacks agree with move generation ----------------------------------

// Random placements, pieces anywhere, compared against the generated moves:
// a square is attacked by a side exactly when some piece of that side has a
// pseudo-legal move onto it once the square holds an enemy piece.
bool ReachedByMoves(Board board, int sq, int by)
{
    if (board.At(sq) == 0) {
        int spare = SideBit(by ^ 1);
        while (spare < SideBit(by ^ 1) + 16 && board.SquareOf(spare) != 0)
            ++spare;
        if (spare == SideBit(by ^ 1) + 16 || !board.Place(sq, spare))
            return false;
    }
    for (int code = SideBit(by); code < SideBit(by) + 16; ++code) {
        if (board.SquareOf(code) == 0)
            continue;
        MoveList list;
        board.GeneratePieceMoves(board.SquareOf(code), list);
        if (list.Contains(PackMove(board.SquareOf(code), sq)))
            return true;
    }
    return false;
}

TEST(Attacks, AgreeWithMoveShapesOnRandomBoards)
{
    std::mt19937 random(20240601);
    for (int round = 0; round < 400; ++round) {
        Board board;
        // Each side keeps one code unused, so that an empty square can be filled.
        for (int code = 16; code < 48; ++code) {
            if (random() % 3 == 0 || code == 31 || code == 47)
                continue;
            for (int tries = 0; tries < 10; ++tries) {
                const int sq = MakeSquare(FileMin + int(random() % 9), RankMin + int(random() % 10));
                if (board.Place(sq, code))
                    break;
            }
        }
        for (int by : {Red, Black}) {
            for (int sq = 0; sq < 256; ++sq) {
                if (!OnBoard(sq) || (board.At(sq) != 0 && SideOfCode(board.At(sq)) == by))
                    continue;
                ASSERT_EQ(board.IsAttacked(sq, by), ReachedByMoves(board, sq, by))
                    << board.Fen() << " square " << MoveCoord(PackMove(sq, sq)).substr(0, 2) << " by " << by;
            }
        }
    }
}

}  // namespace

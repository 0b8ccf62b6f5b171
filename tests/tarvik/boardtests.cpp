// The engine's board: position reading, coordinates, perft counts and the
// draw and repetition rules it must share with the rules library.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "board.h"
#include "perft.h"
#include "search.h"

using namespace tarvik;

namespace {

// A position that SetFen refuses records a non-fatal failure but is still returned, as the board
// SetFen left behind.
Board FromFen(const std::string& fen) {
    Board b;
    EXPECT_TRUE(b.SetFen(fen)) << fen;
    return b;
}

// Each move is checked with FullyLegal before MakeMove. An ASSERT inside this void helper only
// leaves the helper, so the calling test runs on.
void Play(Board& b, std::initializer_list<const char*> moves) {
    for (const char* text : moves) {
        const Move m = TextToMove(text);
        ASSERT_TRUE(b.FullyLegal(m)) << text;
        b.MakeMove(m);
    }
}

struct PerftCase {
    const char* name;
    const char* fen;
    // counts[d] is the node count at depth d + 1.
    std::vector<uint64_t> counts;  // depth 1, 2, ...
};

// A row prints as its name, in failure messages as in the test list.
void PrintTo(const PerftCase& c, std::ostream* os) { *os << c.name; }

class PerftTable : public ::testing::TestWithParam<PerftCase> {};

TEST_P(PerftTable, CountsMatchKnownValues) {
    // Every depth runs on the same board, so each Perft call must restore it. The final check
    // compares the board against a fresh parse.
    Board b = FromFen(GetParam().fen);
    for (size_t d = 0; d < GetParam().counts.size(); ++d)
        EXPECT_EQ(Perft(b, static_cast<int>(d + 1)), GetParam().counts[d]) << "depth " << d + 1;
    EXPECT_EQ(b.Fen(), FromFen(GetParam().fen).Fen()) << "perft must leave the position as it found it";
}

INSTANTIATE_TEST_SUITE_P(
    Positions, PerftTable,
    ::testing::Values(
        PerftCase{"Start", StartFen, {44, 1920, 79666, 3290240}},
        PerftCase{"Middlegame", "r1ba1a3/4kn3/2n1b4/pNp1p1p1p/4c4/6P2/P1P2R2P/1CcC5/9/2BAKAB2 w - - 0 1",
                  {38, 1128, 43929, 1339047}},
        // Red in check from a cannon: only evasions count.
        // (the pawn stepping forward stays the screen, so only the king moves).
        PerftCase{"InCheckFromCannon", "4k4/9/9/9/4c4/9/9/9/4P4/4K4 w - - 0 1", {2}},
        // Kings on one file with a single screen: the screen may not leave the file.
        PerftCase{"FacingKingsPin", "4k4/9/9/9/9/9/9/9/4N4/4K4 w - - 0 1", {2}},
        // No legal move at all (stalemated red).
        PerftCase{"Stalemate", "4k4/9/9/9/9/9/9/9/4r4/3K5 w - - 0 1", {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Horse and elephant may be written h and e, and red as r. Output always uses the StartFen letters
// and fills in the omitted fields.
TEST(Fen, RoundTripsAndAcceptsAlternativeLetters) {
    EXPECT_EQ(FromFen(StartFen).Fen(), StartFen);
    Board b = FromFen("rheakaehr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RHEAKAEHR r");
    EXPECT_EQ(b.Fen(), StartFen);
    EXPECT_EQ(FromFen("3k5/9/9/9/9/9/9/9/9/4K4 b").SideToMove(), Black);
}

TEST(Fen, RejectsUnreadableTextWithAnEmptyBoard) {
    // The rows cover too few or too many ranks, a rank over nine files, an unknown side or piece
    // letter, and too many of one piece.
    for (const char* bad : {"", "   ", "rnbakabnr/9/1c5c1", "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNRR w",
                            "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR x",
                            "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR/9 w",
                            "kk7/9/9/9/9/9/9/9/9/4K4 w", "4k4/9/9/9/9/9/9/9/9/4X4 w", "4k4/9/9/9/9/9/9/9/9/45K w",
                            "pppppp3/9/9/9/9/9/9/9/9/4K4 w"}) {
        Board b;
        EXPECT_FALSE(b.SetFen(bad)) << bad;
        // A refused text must leave the empty board with red to move, not a half-read one.
        EXPECT_EQ(b.Fen(), "9/9/9/9/9/9/9/9/9/9 w - - 0 1") << bad;
    }
}

TEST(Fen, VerdictsMatchTheRulesLibrarysReader) {
    using Verdict = Board::FenVerdict;
    struct Case {
        const char* why;
        const char* fen;
        Verdict verdict;
    };
    // Blanks include tab, CR and LF. The side must be one lower-case letter after a blank. The
    // side to move may be in check, and an advisor may stand outside its own palace. Pieces attack
    // by their moves even against a king placed outside its palace.
    const Case cases[] = {
        {"tab and line end as blanks", "3k5/9/9/9/9/9/9/9/9/4K4\tw\r\n", Verdict::Ok},
        {"red to move in check", "5k3/9/9/9/9/9/9/9/9/r2K5 w", Verdict::Ok},
        {"one screen between the kings", "4k4/9/9/9/9/9/9/9/4N4/4K4 w", Verdict::Ok},
        {"advisor on the enemy's palace", "3k5/4A4/9/9/9/9/9/9/9/4K4 w", Verdict::Ok},
        {"no side to move", "3k5/9/9/9/9/9/9/9/9/4K4", Verdict::Unreadable},
        {"blank but no side", "3k5/9/9/9/9/9/9/9/9/4K4 ", Verdict::Unreadable},
        {"upper case red", "3k5/9/9/9/9/9/9/9/9/4K4 W", Verdict::Unreadable},
        {"upper case black", "3k5/9/9/9/9/9/9/9/9/4K4 B", Verdict::Unreadable},
        {"kings face each other", "4k4/9/9/9/9/9/9/9/9/4K4 w", Verdict::KingExposed},
        {"rook checks the side not to move", "3k5/9/9/9/9/9/9/9/9/3RK4 w", Verdict::KingExposed},
        {"rook checks red, black to move", "5k3/9/9/9/9/9/9/9/9/r2K5 b", Verdict::KingExposed},
        {"cannon over a screen", "4k4/4a4/9/9/4C4/9/9/9/9/3K5 w", Verdict::KingExposed},
        {"horse", "3k5/9/4N4/9/9/9/9/9/9/4K4 w", Verdict::KingExposed},
        {"pawn", "3k5/3P5/9/9/9/9/9/9/9/4K4 w", Verdict::KingExposed},
        {"placed king next to an advisor", "9/9/9/9/9/9/9/9/4A4/3k1K3 w", Verdict::KingExposed},
        {"placed king in an elephant's reach", "9/9/9/9/9/9/9/4k4/9/2BK5 w", Verdict::KingExposed},
        {"placed kings side by side", "9/9/9/9/9/9/9/9/9/3kK4 w", Verdict::KingExposed},
    };
    for (const Case& c : cases) {
        Board b;
        EXPECT_EQ(b.LoadFen(c.fen), c.verdict) << c.why;
        // Only refusals are checked for the empty board; Ok loads keep their position.
        if (c.verdict != Verdict::Ok) {
            EXPECT_EQ(b.Fen(), "9/9/9/9/9/9/9/9/9/9 w - - 0 1") << c.why;
        }
    }
}

TEST(Fen, AcceptsAMissingKingAndNeverSeesItInCheck) {
    // There is no black king here, yet the board loads. Black then has no king to be in check and
    // no legal move.
    Board b = FromFen("9/9/9/9/9/9/9/9/9/R3K4 b");
    EXPECT_FALSE(b.InCheck());
    EXPECT_FALSE(b.HasLegalMove());
}

TEST(Coordinates, ConvertBothWays) {
    // Squares are numbered 16 × row + column, with column 3 + file and row 12 - rank. For example,
    // h2 is 16 × 10 + 10 = 170, and a9 is 16 × 3 + 3 = 51.
    EXPECT_EQ(TextToMove("h2e2"), PackMove(16 * 10 + 10, 16 * 10 + 7));
    EXPECT_EQ(TextToMove("a9i0"), PackMove(51, 203));
    EXPECT_EQ(MoveToText(PackMove(51, 203)), "a9i0");
    // Any text other than four lower-case characters naming a file a–i and a rank 0–9 gives move
    // 0.
    for (const char* bad : {"", "h2e", "h2e2x", "j2e2", "h2eA", "H2E2"}) EXPECT_EQ(TextToMove(bad), 0) << bad;
}

TEST(Rules, MakeUndoRestoresEveryField) {
    Board b = FromFen("r1ba1a3/4kn3/2n1b4/pNp1p1p1p/4c4/6P2/P1P2R2P/1CcC5/9/2BAKAB2 w - - 0 1");
    const std::string fen = b.Fen();
    const Key key = b.GetKey();
    MoveList list;
    b.GenerateLegal(list);
    // Each legal move is made and undone from the same position, and both the text and the hash
    // key must come back.
    for (Move m : list) {
        b.MakeMove(m);
        b.UndoMove();
        ASSERT_EQ(b.Fen(), fen) << MoveToText(m);
        ASSERT_EQ(b.GetKey(), key) << MoveToText(m);
    }
}

TEST(Rules, ThirdOccurrenceWithoutChecksIsADraw) {
    Board b = FromFen(StartFen);
    // The knights' shuffle returns to the start after 4 plies, which is its second occurrence.
    // After 7 plies the current position has only arisen twice, so it is None; the eighth ply
    // makes the start arise a third time.
    Play(b, {"b0c2", "b9c7", "c2b0", "c7b9", "b0c2", "b9c7", "c2b0"});
    EXPECT_EQ(b.RepetitionState(), Repetition::None);
    Play(b, {"c7b9"});
    EXPECT_EQ(b.RepetitionState(), Repetition::Draw);
}

// Red's rook checks from h9 and h8 in turn while the black king steps
// between d9 and d8. Starting after the first check, red's fourth check
// would make the start position arise a third time: refused.
TEST(Rules, PerpetualCheckIsRefusedAtTheThirdOccurrence) {
    Board b = FromFen("3k3R1/9/9/9/9/9/9/9/9/4K4 b");
    Play(b, {"d9d8", "h9h8", "d8d9", "h8h9", "d9d8", "h9h8", "d8d9"});
    // Only the repeating check is refused; another rook move stays legal, and RootMoves must apply
    // the same filter.
    EXPECT_FALSE(b.FullyLegal(TextToMove("h8h9")));
    EXPECT_TRUE(b.FullyLegal(TextToMove("h8h7")));
    const std::vector<Move> root = Search::RootMoves(b);
    EXPECT_EQ(std::count(root.begin(), root.end(), TextToMove("h8h9")), 0);
    EXPECT_FALSE(root.empty());
}

TEST(Rules, CaptureResetsTheNoCaptureCountAndTheLimitDraws) {
    Board b = FromFen("3k5/9/9/9/9/9/9/9/9/4K1R2 w");
    Play(b, {"g0g1"});
    // A short position starts the counter at 0, so one quiet move gives 1 and a capture sets it
    // back to 0.
    EXPECT_EQ(b.NoCapturePlies(), 1);
    Board c = FromFen("3k5/9/9/9/9/9/9/9/9/4K1R1r w");
    Play(c, {"g0i0"});
    EXPECT_EQ(c.NoCapturePlies(), 0);
    // Rooks walking round without repeating a position for 120 plies.
    Board d = FromFen("3k5/9/9/9/r8/9/R8/9/9/4K4 w");
    int plies = 0;
    // Each step takes the first generated non-capture move that reaches a position not seen before
    // and gives no check, undoing the ones that fail. With no capture, the counter equals plies.
    for (int step = 0; plies < 120; ++step) {
        MoveList list;
        d.GenerateLegal(list);
        bool moved = false;
        for (Move m : list) {
            if (d.At(MoveDst(m)) != NoPiece) continue;
            d.MakeMove(m);
            if (d.FindOccurrences().count == 0 && !d.InCheck()) {
                moved = true;
                break;
            }
            d.UndoMove();
        }
        ASSERT_TRUE(moved) << "no fresh quiet move at ply " << plies;
        ++plies;
        // DrawByRule must switch on exactly when the counter reaches NoCaptureDrawPlies.
        EXPECT_EQ(d.DrawByRule(), plies >= NoCaptureDrawPlies);
    }
}

TEST(Rules, NoAttackingPieceLeftIsADraw) {
    // With only kings, advisors and elephants left it is a draw; one red pawn is enough to keep
    // the game going.
    EXPECT_TRUE(FromFen("3akab2/9/4b4/9/9/9/9/4B4/4A4/3AK4 w").DrawByRule());
    EXPECT_FALSE(FromFen("3akab2/9/4b4/9/9/2P6/9/4B4/4A4/3AK4 w").DrawByRule());
}

}  // namespace

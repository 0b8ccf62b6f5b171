// The C interface on the shared record: setting a position, the status bits
// of KivraTryMove, refusals, repetition, perpetual check, the no-capture
// limit, and take-backs that restore the record byte for byte.
#include "kivra.h"
#include "kivra/record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace kivra;

namespace {

// Turns coordinate text such as "h2e2" into the move word that KivraTryMove takes. The parse
// result is dereferenced without a check, so only well-formed coordinates are passed here.
int32_t M(const char* coord)
{
    return int32_t(*ParseMoveCoord(coord));
}

// Records are large; the tests keep them on the heap.
std::unique_ptr<KivraPos> NewRecord(const char* fen)
{
    auto record = std::make_unique<KivraPos>();
    // EXPECT rather than ASSERT: a refused text is reported, but the record is still returned and
    // the test carries on with it.
    EXPECT_EQ(KivraFen2Board(record.get(), fen), 1) << fen;
    return record;
}

bool SameBytes(const KivraPos& a, const KivraPos& b)
{
    // Compares every byte of the struct, so a refusal or take-back must leave even the unused
    // history entries exactly as they were.
    return std::memcmp(&a, &b, sizeof(KivraPos)) == 0;
}

// Pairs KivraTryMove's return value, nonzero when the move was made, with the status bits it
// wrote.
struct Played {
    int32_t made;
    int32_t status;
};

Played Play(KivraPos& record, const char* coord)
{
    Played played{};
    // KivraTryMove writes the status even when it refuses. The refusal tests below show this by
    // presetting -1 and finding 0 afterwards.
    played.made = KivraTryMove(&record, &played.status, M(coord));
    return played;
}

// ---- Setting a position --------------------------------------------------

TEST(Fen2Board, SetsPublicFields)
{
    // The side field "b" reads as side 1. A read sets moveCount to 1 with no plies made.
    auto record = NewRecord("rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR b - - 0 1");
    EXPECT_EQ(record->side, 1);
    EXPECT_EQ(record->moveCount, 1);
    EXPECT_EQ(record->plyCount, 0);
    // Code 16 sits on e0 and code 32 on e9, where the kings stand. A square is 16 * (12 - rank) +
    // 3 + file index, so e0 is 16*12+7 = 199 and e9 is 16*3+7 = 55.
    EXPECT_EQ(record->pieceSquares[16], 16 * 12 + 7);
    EXPECT_EQ(record->pieceSquares[32], 16 * 3 + 7);
    // All 32 codes from 16 to 47 are on the board at the start, and the two tables agree. Codes
    // below 16 name no piece and hold square 0.
    for (int code = 16; code < 48; ++code)
        EXPECT_EQ(record->squares[record->pieceSquares[code]], code) << code;
    for (int code = 0; code < 16; ++code)
        EXPECT_EQ(record->pieceSquares[code], 0);
    // The low 16 bits of a history entry hold its move. Entry 0 holds none, because the first move
    // goes into entry 1.
    EXPECT_EQ(record->history[0].move & 0xFFFF, 0);
}

TEST(Fen2Board, UnreadableTextLeavesEmptyBoard)
{
    // Refused inputs are empty text, junk, a null pointer, and a position with no side to move;
    // the readable positions below all end in " w" or " b".
    for (const char* fen : {"", "garbage", "3k5/9/9/9/9/9/9/9/9/4K4", static_cast<const char*>(nullptr)}) {
        auto record = std::make_unique<KivraPos>();
        std::memset(record.get(), 0xAB, sizeof(KivraPos));  // a record that held anything before
        EXPECT_EQ(KivraFen2Board(record.get(), fen), 0);
        // A refused text still resets the record to an empty board with side 0, move count 1 and
        // no plies, whatever bytes it held before.
        EXPECT_EQ(record->side, 0);
        EXPECT_EQ(record->moveCount, 1);
        EXPECT_EQ(record->plyCount, 0);
        for (uint8_t code : record->squares)
            ASSERT_EQ(code, 0);
        for (uint8_t sq : record->pieceSquares)
            ASSERT_EQ(sq, 0);
        int32_t status = -1;
        // On an empty board there is no piece to move, so the move is refused with status 0.
        EXPECT_EQ(KivraTryMove(record.get(), &status, M("e0e1")), 0);
        EXPECT_EQ(status, 0);
    }
}

// ---- One move and its status ---------------------------------------------

struct MoveCase {
    const char* name;
    const char* fen;
    const char* move;
    // made and status are the expected return value and status bits of the one move.
    bool made;
    int32_t status;
};

// A row prints as its name, in failure messages as in the test list.
void PrintTo(const MoveCase& c, std::ostream* os)
{
    *os << c.name;
}

// Each row builds a fresh record from its position, tries its single move and compares the result.
class TryMoveTest : public testing::TestWithParam<MoveCase> {};

TEST_P(TryMoveTest, MakesOrRefusesWithStatus)
{
    const MoveCase& c = GetParam();
    auto record = NewRecord(c.fen);
    // Copied before the move, so a refusal can be checked to leave every byte alone.
    const KivraPos before = *record;
    const Played played = Play(*record, c.move);
    EXPECT_EQ(played.made != 0, c.made);
    EXPECT_EQ(played.status, c.status);
    if (!c.made) {
        EXPECT_TRUE(SameBytes(*record, before));
        return;
    }
    // A made move hands the turn over and, starting from moveCount 1 and plyCount 0, is stored in
    // history[1].
    EXPECT_EQ(record->side, 1 - before.side);
    EXPECT_EQ(record->moveCount, 2);
    EXPECT_EQ(record->plyCount, 1);
    EXPECT_EQ(record->history[1].move & 0xFFFF, M(c.move));
}

constexpr const char* Opening = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w - - 0 1";

// The name generator labels each case with its row's name. Checkmate sets CHECK together with
// NO_MOVES, and Stalemate sets NO_MOVES alone. The last two rows show that KIVRA_DRAW_RULE is set
// when, after the move, neither side has a piece left that can attack, whether or not the move
// captured.
INSTANTIATE_TEST_SUITE_P(Made, TryMoveTest,
    testing::Values(
        MoveCase{"Quiet", Opening, "h2e2", true, 0},
        MoveCase{"Capture", "3k5/9/9/9/9/9/9/9/p8/R3K4 w", "a0a1", true, KIVRA_CAPTURE},
        MoveCase{"Check", "3k5/9/9/9/9/9/9/9/9/R3K4 w", "a0a9", true, KIVRA_CHECK},
        MoveCase{"CaptureWithCheck", "p2k5/9/9/9/9/9/9/9/9/R3K4 w", "a0a9", true, KIVRA_CAPTURE | KIVRA_CHECK},
        MoveCase{"CannonCheckOverScreen", "3k5/4a4/9/9/3P5/9/9/9/6C2/4K4 w", "g1d1", true, KIVRA_CHECK},
        MoveCase{"DiscoveredCheck", "3k5/4a4/9/3N5/9/9/9/9/9/3RK4 w", "d6c8", true, KIVRA_CHECK},
        MoveCase{"Checkmate", "3k5/1R7/9/9/9/9/9/9/9/R3K4 w", "a0a9", true, KIVRA_CHECK | KIVRA_NO_MOVES},
        MoveCase{"BlackMates", "4k4/9/9/9/9/9/9/1r7/r8/5K3 b", "b2b0", true, KIVRA_CHECK | KIVRA_NO_MOVES},
        MoveCase{"Stalemate", "3k5/9/R8/9/9/9/9/9/9/4K4 w", "a7a8", true, KIVRA_NO_MOVES},
        MoveCase{"LastAttackerTaken", "3k5/9/9/9/9/9/9/9/4p4/4K4 w", "e0e1", true, KIVRA_CAPTURE | KIVRA_DRAW_RULE},
        MoveCase{"DefendersOnlyFromStart", "3k5/9/9/9/9/9/9/9/4A4/4K4 w", "e1f2", true, KIVRA_DRAW_RULE}),
    [](const auto& info) { return std::string(info.param.name); });

// A refusal carries KIVRA_FORBIDDEN only when the piece could make the move
// but the rules forbid it.
INSTANTIATE_TEST_SUITE_P(Refused, TryMoveTest,
    testing::Values(
        MoveCase{"EmptySource", Opening, "e1e2", false, 0},
        MoveCase{"PieceOfSideNotToMove", Opening, "h7e7", false, 0},
        MoveCase{"OwnPieceOnTarget", Opening, "a0b0", false, 0},
        MoveCase{"HorseWrongShape", Opening, "b0b2", false, 0},
        MoveCase{"HorseLegBlocked", Opening, "b0d1", false, 0},
        MoveCase{"CannonCaptureWithoutScreen", Opening, "h2h7", false, 0},
        MoveCase{"CannonCaptureOverTwoScreens", "3k5/9/9/1p7/9/1P7/9/9/1P7/1C2K4 w", "b0b6", false, 0},
        MoveCase{"ChariotJumps", Opening, "a0a4", false, 0},
        MoveCase{"ElephantAcrossRiver", "3k5/9/9/9/9/2B6/9/9/9/4K4 w", "c4e6", false, 0},
        MoveCase{"ElephantEyeBlocked", "3k5/9/9/9/9/2B6/3P5/9/9/4K4 w", "c4e2", false, 0},
        MoveCase{"AdvisorOffDiagonal", "3k5/9/9/9/9/9/9/9/9/3AK4 w", "d0d1", false, 0},
        MoveCase{"KingOutOfPalace", "5k3/9/9/9/9/9/9/9/9/3K5 w", "d0c0", false, 0},
        MoveCase{"KingTwoSteps", "3k5/9/9/9/9/9/9/9/9/4K4 w", "e0e2", false, 0},
        MoveCase{"PawnBackwards", "3k5/9/9/9/9/4P4/9/9/9/4K4 w", "e4e3", false, 0},
        MoveCase{"PawnSidewaysBeforeRiver", "3k5/9/9/9/9/4P4/9/9/9/4K4 w", "e4d4", false, 0},
        MoveCase{"SameSquare", Opening, "a0a0", false, 0},
        MoveCase{"IntoFacingKings", "4k4/9/9/9/9/9/9/9/9/3K5 w", "d0e0", false, KIVRA_FORBIDDEN},
        MoveCase{"UncoversFacingKings", "4k4/9/9/9/9/9/9/9/4A4/4K4 w", "e1d2", false, KIVRA_FORBIDDEN},
        MoveCase{"StaysInChariotCheck", "5k3/9/9/9/9/9/9/4r4/9/4K4 w", "e0e1", false, KIVRA_FORBIDDEN},
        MoveCase{"CreatesCannonScreen", "5k3/9/9/9/9/4c4/9/9/9/3AK4 w", "d0e1", false, KIVRA_FORBIDDEN},
        MoveCase{"UnblocksHorseLeg", "5k3/9/9/9/9/9/9/3n5/3R5/4K4 w", "d1a1", false, KIVRA_FORBIDDEN},
        MoveCase{"IntoPawnReach", "5k3/9/9/9/9/9/9/9/4p4/3K5 w", "d0d1", false, KIVRA_FORBIDDEN},
        MoveCase{"IgnoresCheck", "5k3/9/9/9/9/9/9/4r4/9/R3K4 w", "a0a1", false, KIVRA_FORBIDDEN}),
    [](const auto& info) { return std::string(info.param.name); });

// The same positions allow the moves that deal with the danger.
INSTANTIATE_TEST_SUITE_P(Allowed, TryMoveTest,
    testing::Values(
        MoveCase{"KingBehindOwnPiece", "4k4/9/9/9/9/9/9/9/4A4/3K5 w", "d0e0", true, KIVRA_DRAW_RULE},
        MoveCase{"StepsOutOfCheck", "5k3/9/9/9/9/9/9/4r4/9/4K4 w", "e0d0", true, 0},
        MoveCase{"CapturesChecker", "5k3/9/9/9/9/9/9/9/4r4/4K4 w", "e0e1", true, KIVRA_CAPTURE | KIVRA_DRAW_RULE},
        MoveCase{"RemovesOnlyScreen", "5k3/9/9/9/9/4c4/9/9/4N4/4K4 w", "e1c2", true, 0},
        MoveCase{"CapturesHorse", "5k3/9/9/9/9/9/9/3n5/3R5/4K4 w", "d1d2", true, KIVRA_CAPTURE}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Take-backs ----------------------------------------------------------

TEST(UndoMove, EveryMoveThenUndoRestoresRecordByteForByte)
{
    // The opening, a crowded middlegame with many captures available, and two chariots against a
    // lone king.
    const char* positions[] = {
        Opening,
        "r1ba1a3/4kn3/2n1b4/pNp1p1p1p/4c4/6P2/P1P2R2P/1CcC5/9/2BAKAB2 w - - 0 1",
        "3k5/R8/9/9/9/9/9/9/9/R3K4 w",
    };
    for (const char* fen : positions) {
        auto record = NewRecord(fen);
        // The legal moves come from a local copy of the board, so generating them cannot change
        // the record.
        Board board = *BoardOfRecord(*record);
        MoveList moves;
        board.GenerateLegalMoves(moves);
        ASSERT_GT(moves.size, 0);
        const KivraPos before = *record;
        // Every move is tried and taken back from the same start. A faulty take-back therefore
        // fails at the move that caused it.
        for (Move move : moves) {
            int32_t status = 0;
            // Every move the generator calls legal must also be accepted by the C interface.
            ASSERT_EQ(KivraTryMove(record.get(), &status, int32_t(move)), 1) << fen << ' ' << MoveCoord(move);
            ASSERT_EQ(KivraUndoMove(record.get()), 1);
            ASSERT_TRUE(SameBytes(*record, before)) << fen << ' ' << MoveCoord(move);
        }
    }
}

TEST(UndoMove, LineOfMovesUndoneInTurnRestoresEachRecord)
{
    auto record = NewRecord(Opening);
    const char* line[] = {"h2e2", "h9g7", "e2e6", "a9a8", "b2b9", "g7e6"};  // three captures
    // seen[i] holds the record before move i, so taking back move i must give seen[i] again.
    std::vector<KivraPos> seen;
    for (const char* move : line) {
        seen.push_back(*record);
        ASSERT_EQ(Play(*record, move).made, 1) << move;
        // After each move, every code still on the board must sit on the square that names it;
        // captured codes hold 0 and are skipped.
        for (int code = 16; code < 48; ++code) {
            if (record->pieceSquares[code] != 0) {
                ASSERT_EQ(record->squares[record->pieceSquares[code]], code);
            }
        }
        // The squares table has 256 entries, 16 per row. Each occupied square must name a code
        // whose entry points back to it.
        for (int sq = 0; sq < 256; ++sq) {
            if (record->squares[sq] != 0) {
                ASSERT_EQ(record->pieceSquares[record->squares[sq]], sq);
            }
        }
    }
    EXPECT_EQ(record->plyCount, 6);
    // The moves are taken back in reverse order, comparing each result with the snapshot taken
    // before that move.
    for (int i = 5; i >= 0; --i) {
        ASSERT_EQ(KivraUndoMove(record.get()), 1);
        ASSERT_TRUE(SameBytes(*record, seen[size_t(i)])) << "after taking back " << line[i];
    }
}

TEST(TryMove, RefusesMoveWordsThatAreNoMoves)
{
    auto record = NewRecord(Opening);
    const KivraPos before = *record;
    const int32_t h2e2 = M("h2e2");
    // The words tried: 0; h2e2 with bit 16 set; a move between squares 0x10 and 0x20, which lie in
    // rows 1 and 2 off the board; h2's source to 0xFF, also off the board; and -1 with every bit
    // set.
    for (int32_t move : {0, h2e2 | 0x10000, int32_t(PackMove(0x10, 0x20)), int32_t(PackMove(MoveSrc(Move(h2e2)), 0xFF)),
                         -1}) {
        int32_t status = -1;
        EXPECT_EQ(KivraTryMove(record.get(), &status, move), 0) << move;
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(SameBytes(*record, before));
    }
}

TEST(UndoMove, RefusedWithoutMovesToTakeBack)
{
    // A fresh record has no plies, so there is nothing to take back, and the refusal changes
    // nothing.
    auto record = NewRecord(Opening);
    const KivraPos before = *record;
    EXPECT_EQ(KivraUndoMove(record.get()), 0);
    EXPECT_TRUE(SameBytes(*record, before));
}

// ---- Repetition and perpetual check --------------------------------------

constexpr const char* RookAndKings = "3k5/9/9/9/9/9/9/9/9/R4K3 w";

TEST(Repetition, ThirdOccurrenceDraws)
{
    auto record = NewRecord(RookAndKings);
    // Each pass of the four plies returns to the start position. It appears at the start, after
    // round 0, and for the third time after round 1.
    const char* cycle[] = {"a0a1", "d9d8", "a1a0", "d8d9"};
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 4; ++i) {
            const Played played = Play(*record, cycle[i]);
            ASSERT_EQ(played.made, 1);
            // The start position arises for the third time with the last move.
            EXPECT_EQ(played.status, round == 1 && i == 3 ? KIVRA_REPETITION : 0) << round << ' ' << i;
        }
    }
    // Taking the move back forgets the third occurrence; making it again finds it.
    ASSERT_EQ(KivraUndoMove(record.get()), 1);
    // After the take-back the history still holds the two earlier occurrences, so replaying the
    // last ply finds the third again.
    EXPECT_EQ(Play(*record, "d8d9").status, KIVRA_REPETITION);
    ASSERT_EQ(KivraUndoMove(record.get()), 1);
    ASSERT_EQ(KivraUndoMove(record.get()), 1);
    ASSERT_EQ(KivraUndoMove(record.get()), 1);
    EXPECT_EQ(Play(*record, "a1a2").status, 0);
}

TEST(Repetition, PerpetualCheckIsRefused)
{
    auto record = NewRecord(RookAndKings);
    // Every White move checks the black king, which steps between d9 and d8. The position after
    // a0a9 arises again after ply 5.
    const char* line[] = {"a0a9", "d9d8", "a9a8", "d8d9", "a8a9", "d9d8", "a9a8", "d8d9"};
    for (const char* move : line) {
        ASSERT_EQ(Play(*record, move).made, 1) << move;
    }
    const KivraPos before = *record;
    const Played third = Play(*record, "a8a9");  // the checked position a third time
    // Refused as forbidden, because every White move since that position first arose gave check.
    EXPECT_EQ(third.made, 0);
    EXPECT_EQ(third.status, KIVRA_FORBIDDEN);
    // The refused move leaves the record exactly as it was.
    EXPECT_TRUE(SameBytes(*record, before));
    // A move that does not check is still allowed.
    EXPECT_EQ(Play(*record, "a8a7").made, 1);
}

TEST(Repetition, ChecksInterruptedOnceAreOnlyARepetition)
{
    auto record = NewRecord(RookAndKings);
    // The seventh ply, a9a7, gives no check, which breaks White's run of checks.
    const char* line[] = {"a0a9", "d9d8", "a9a8", "d8d9", "a8a9", "d9d8", "a9a7", "d8d9"};
    for (const char* move : line) {
        ASSERT_EQ(Play(*record, move).made, 1) << move;
    }
    // a7a9 brings back the position after ply 1 for the third time. With the run broken, the move
    // is made and reported as check and repetition.
    const Played third = Play(*record, "a7a9");
    EXPECT_EQ(third.made, 1);
    EXPECT_EQ(third.status, KIVRA_CHECK | KIVRA_REPETITION);
}

TEST(Repetition, PiecesOfAKindAreInterchangeable)
{
    // The two chariots change places; the position is the same although each
    // square now holds the other chariot's code.
    auto record = NewRecord("5k3/9/9/9/9/9/9/9/9/RR2K4 w");
    // The code of the chariot on a0, square 16*12+3.
    const uint8_t startA0 = record->squares[16 * 12 + 3];
    // In one pass the a0 chariot goes a1, b1, b0 while the b0 chariot moves to a0, and the black
    // king goes f9-f8 twice. The start position returns after each pass, with the chariot codes
    // swapped after pass 0.
    const char* round[] = {"a0a1", "f9f8", "b0a0", "f8f9", "a1b1", "f9f8", "b1b0", "f8f9"};
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 8; ++i) {
            const Played played = Play(*record, round[i]);
            ASSERT_EQ(played.made, 1) << round[i];
            // The third appearance, at the end of pass 1, counts only if same-kind codes are
            // treated as equal, since the second appearance had the codes swapped.
            EXPECT_EQ(played.status, pass == 1 && i == 7 ? KIVRA_REPETITION : 0) << pass << ' ' << round[i];
        }
        if (pass == 0) {
            EXPECT_NE(record->squares[16 * 12 + 3], startA0);
        }
    }
}

// ---- No-capture limit ----------------------------------------------------

TEST(NoCaptureLimit, DrawsAtTheHundredAndTwentiethQuietPly)
{
    // The opening position with only the e-file pawns left.
    auto record = NewRecord("rnbakabnr/9/1c5c1/4p4/9/9/4P4/1C5C1/9/RNBAKABNR w");
    // A fixed seed makes the random line the same on every run.
    std::mt19937 random(7);
    int quiet = 0;
    while (quiet < NoCaptureLimit) {
        Board board = *BoardOfRecord(*record);
        MoveList moves;
        board.GenerateLegalMoves(moves);
        ASSERT_GT(moves.size, 0);
        bool made = false;
        // Up to 500 picks per ply. A pick is kept only if it is quiet and leaves play going.
        for (int tries = 0; tries < 500 && !made; ++tries) {
            const Move move = moves.moves[random() % unsigned(moves.size)];
            int32_t status = 0;
            if (!KivraTryMove(record.get(), &status, int32_t(move)))
                continue;  // perpetual check
            // A capture would restart the count, and a repetition or a side left without moves
            // would end the line. Such moves are taken back and another pick is tried.
            if (status & (KIVRA_CAPTURE | KIVRA_REPETITION | KIVRA_NO_MOVES)) {
                ASSERT_EQ(KivraUndoMove(record.get()), 1);
                continue;
            }
            made = true;
            ++quiet;
            // The draw flag must be clear on every quiet ply below NoCaptureLimit and set on the
            // ply that reaches it.
            ASSERT_EQ((status & KIVRA_DRAW_RULE) != 0, quiet >= NoCaptureLimit) << "ply " << quiet;
            ASSERT_EQ(NoCapturePlies(*record), quiet);
        }
        ASSERT_TRUE(made) << "stuck at ply " << quiet;
    }
    // A take-back lowers the count again; the same move reaches the limit again.
    const int32_t last = record->history[record->moveCount - 1].move & 0xFFFF;
    ASSERT_EQ(KivraUndoMove(record.get()), 1);
    EXPECT_EQ(NoCapturePlies(*record), NoCaptureLimit - 1);
    int32_t status = 0;
    ASSERT_EQ(KivraTryMove(record.get(), &status, last), 1);
    EXPECT_TRUE(status & KIVRA_DRAW_RULE);
}

TEST(NoCaptureLimit, CaptureStartsTheCountAgain)
{
    // White chariot on a0 and king on e0; a black pawn on a1 and king on d9.
    auto record = NewRecord("3k5/9/9/9/9/9/9/9/p8/R3K4 w");
    ASSERT_EQ(Play(*record, "e0f0").made, 1);
    ASSERT_EQ(Play(*record, "d9d8").made, 1);
    // The two quiet plies e0f0 and d9d8 are counted.
    EXPECT_EQ(NoCapturePlies(*record), 2);
    ASSERT_EQ(Play(*record, "a0a1").made, 1);
    // Capturing the pawn on a1 resets the count to 0. Taking the capture back restores 2.
    EXPECT_EQ(NoCapturePlies(*record), 0);
    ASSERT_EQ(KivraUndoMove(record.get()), 1);
    EXPECT_EQ(NoCapturePlies(*record), 2);
}

}  // namespace

// What the Board keeps up to date as moves are made, against the same thing
// worked out afresh: each side's material and placement, the key of a
// position before the move is made, and whether a move gives check.
#include <gtest/gtest.h>

#include <string>

#include "board.h"
#include "evaluate.h"
#include "placement.h"

using namespace tarvik;

namespace {

// Sums the piece-square value of every piece of colour c by walking each kind from King to Pawn
// and each square in that kind's list, with no running total involved.
int CountedAfresh(const Board& b, Color c) {
    int sum = 0;
    for (int k = King; k <= Pawn; ++k) {
        const uint8_t* sq = b.Squares(c, static_cast<Kind>(k));
        for (int n = 0; n < b.Count(c, static_cast<Kind>(k)); ++n)
            sum += PieceSquareValue[MakePiece(c, static_cast<Kind>(k))][sq[n]];
    }
    return sum;
}

// Compares the board's running placement sums for both colours with a fresh count; where labels
// the failure.
void ExpectSumsMatch(const Board& b, const std::string& where) {
    EXPECT_EQ(b.PlacementSum(Red), CountedAfresh(b, Red)) << where;
    EXPECT_EQ(b.PlacementSum(Black), CountedAfresh(b, Black)) << where;
}

// Each position is read, walked up to 40 plies with checks after every move, then fully undone,
// and must come back to its starting sums and evaluation.
TEST(Evaluate, RunningSumsEqualAFreshCountThroughMovesAndUndos) {
    struct Case {
        const char* name;
        const char* fen;
    };
    const Case cases[] = {
        {"start", StartFen},
        {"middle game with captures", "r1ba1a3/4kn3/2n1b4/pNp1p1p1p/4c4/6P2/P1P2R2P/1CcC5/9/2BAKAB2 w - - 0 1"},
        {"black to move", "2bakab2/9/2n1c1n2/p1p3p1p/4p4/2P6/P3P1P1P/2N1C1N2/4A4/2BAK1B2 b - - 0 1"},
        {"crossed pawns", "3k5/4P4/3P5/9/9/9/9/9/4p4/4K4 w - - 0 1"},
    };
    for (const Case& c : cases) {
        Board b;
        ASSERT_TRUE(b.SetFen(c.fen)) << c.name;
        ExpectSumsMatch(b, std::string(c.name) + ", as read");
        // Saved so that after all the undos the totals can be compared with the values as read,
        // not just with a recount.
        const int before[2] = {b.PlacementSum(Red), b.PlacementSum(Black)};
        const int evalBefore = Evaluate(b);
        // A fixed walk that prefers captures, so pieces leave the board too.
        int played = 0;
        // Stops early when the side to move has no legal move.
        for (int ply = 0; ply < 40; ++ply) {
            MoveList list;
            b.GenerateLegal(list);
            if (list.size == 0) break;
            // A fixed index such as ply 3 with 44 moves giving 21, replaced below by the last
            // capture in list order whenever any capture exists.
            Move pick = list.moves[(ply * 7) % list.size];
            for (Move m : list)
                if (b.At(MoveDst(m)) != NoPiece) pick = m;
            b.MakeMove(pick);
            ++played;
            ExpectSumsMatch(b, std::string(c.name) + " after " + MoveToText(pick));
        }
        // Undoes exactly the moves played, newest first.
        while (played-- > 0) {
            b.UndoMove();
            ExpectSumsMatch(b, std::string(c.name) + ", undoing");
        }
        EXPECT_EQ(b.PlacementSum(Red), before[0]) << c.name;
        EXPECT_EQ(b.PlacementSum(Black), before[1]) << c.name;
        // The evaluation itself must also return to its starting value, not only the sums.
        EXPECT_EQ(Evaluate(b), evalBefore) << c.name;
    }
}

// Red's and black's tables mirror each other, so the start position scores 0, and flipping a
// position top to bottom while swapping colours and the side to move keeps the score.
TEST(Evaluate, MirroredPositionsScoreTheSameForTheSideToMove) {
    // Red's and black's tables are mirror images: the start position is level.
    Board b;
    ASSERT_TRUE(b.SetFen(StartFen));
    EXPECT_EQ(b.PlacementSum(Red), b.PlacementSum(Black));
    EXPECT_EQ(Evaluate(b), 0);
    // The second position is this one flipped top to bottom, with colours and the side to move
    // swapped.
    ASSERT_TRUE(b.SetFen("3k5/9/9/9/9/2P6/9/9/9/4K4 w - - 0 1"));
    const int red = Evaluate(b);
    ASSERT_TRUE(b.SetFen("4k4/9/9/9/2p6/9/9/9/9/3K5 b - - 0 1"));
    EXPECT_EQ(Evaluate(b), red);
}

// KeyAfter must predict the key that MakeMove produces, for every pseudo-legal move, including
// moves that leave one's own king attacked.
TEST(Board, KeyAfterAMoveIsTheKeyTheMoveGives) {
    const char* fens[] = {
        StartFen,
        "r1ba1a3/4kn3/2n1b4/pNp1p1p1p/4c4/6P2/P1P2R2P/1CcC5/9/2BAKAB2 w - - 0 1",
        "2bakab2/9/2n1c1n2/p1p3p1p/4p4/2P6/P3P1P1P/2N1C1N2/4A4/2BAK1B2 b - - 0 1",
        "3k5/4P4/3P5/9/9/9/9/9/4p4/4K4 w - - 0 1",
    };
    for (const char* fen : fens) {
        Board b;
        ASSERT_TRUE(b.SetFen(fen)) << fen;
        // Every pseudo-legal move, captures and king moves included.
        MoveList list;
        b.GeneratePseudo(list);
        ASSERT_GT(list.size, 0) << fen;
        for (Move m : list) {
            const Key predicted = b.KeyAfter(m);
            b.MakeMove(m);
            EXPECT_EQ(predicted, b.GetKey()) << fen << ' ' << MoveToText(m);
            // Undoing before the next move keeps every prediction made from the same starting
            // position.
            b.UndoMove();
        }
    }
}

// Walks every legal line to the depth and counts the positions where the
// check flag set by MakeMove disagrees with a full attack test of the king.
int CheckFlagMismatches(Board& b, int depth, int& positions) {
    // After each move the side to move is the one that may be in check, so its own king is tested
    // against the opponent's attacks; a king square of 0 counts as not attacked.
    int wrong = 0;
    MoveList list;
    b.GenerateLegal(list);
    for (Move m : list) {
        b.MakeMove(m);
        ++positions;
        const Color us = b.SideToMove();
        const bool attacked = b.KingSquare(us) != 0 && b.IsAttacked(b.KingSquare(us), Opponent(us));
        if (b.InCheck() != attacked) {
            ++wrong;
            ADD_FAILURE() << b.Fen() << " after " << MoveToText(m) << ": flag " << b.InCheck();
        }
        // Recurses with the move still on the board; positions counts every node visited at any
        // depth.
        if (depth > 1) wrong += CheckFlagMismatches(b, depth - 1, positions);
        b.UndoMove();
    }
    return wrong;
}

TEST(Board, CheckFlagAfterAMoveEqualsAFullAttackTest) {
    struct Case {
        const char* name;
        const char* fen;
        int depth;
    };
    const Case cases[] = {
        {"start", StartFen, 3},
        {"cannons and screens", "r1ba1a3/4kn3/2n1b4/pNp1p1p1p/4c4/6P2/P1P2R2P/1CcC5/9/2BAKAB2 w - - 0 1", 3},
        {"horses and legs", "2bakab2/9/2n1c1n2/p1p3p1p/4p4/2P6/P3P1P1P/2N1C1N2/4A4/2BAK1B2 b - - 0 1", 3},
        {"kings on open files", "3k5/9/9/9/9/9/9/9/4R4/5K3 w - - 0 1", 4},
        {"crossed pawns near the palace", "3k5/4P4/3P5/9/9/9/9/9/4p4/4K4 w - - 0 1", 4},
        {"rook, cannon and horse against the king", "2ba1k3/4a4/4b4/9/9/9/9/4C4/3R1N3/4K4 w - - 0 1", 3},
        {"cannon behind its own screen", "4k4/9/9/9/4C4/9/9/9/4R4/3K5 w - - 0 1", 4},
        {"rook on a horse's leg next to the king", "4k4/5RN2/9/9/9/9/9/9/9/3K5 w - - 0 1", 3},
    };
    for (const Case& c : cases) {
        Board b;
        ASSERT_TRUE(b.SetFen(c.fen)) << c.name;
        int positions = 0;
        EXPECT_EQ(CheckFlagMismatches(b, c.depth, positions), 0) << c.name;
        // Without visited positions, zero mismatches would hold trivially.
        EXPECT_GT(positions, 0) << c.name;
    }
}

}  // namespace

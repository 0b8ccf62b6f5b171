/*
 * Judges whether a parsed position could be a level. Reachable tests each piece's point in its own
 * side's frame. PositionProblem tallies the pieces while checking points, then checks the king
 * counts, the per-kind limits, facing kings and whether black stands in check. It returns the
 * first problem found. ReadLegalPosition parses the text with Board::FromFen and then runs
 * PositionProblem.
 */
#include "legality.h"

namespace puzzleforge {

using namespace kivra;

namespace {

// Rank counted from the side's own back rank (0) towards the enemy (9).
int OwnRank(int sq, int side) { return side == Red ? RankMax - RankOf(sq) : RankOf(sq) - RankMin; }
int FileIndex(int sq) { return FileOf(sq) - FileMin; }

const char* KindName(Kind kind)
{
    // The order has to follow kivra's Kind values, since a Kind indexes this table directly.
    static const char* const names[KindCount] = {"king", "advisor", "elephant", "horse", "chariot", "cannon", "pawn"};
    return names[kind];
}

}  // namespace

bool Reachable(Kind kind, int side, int sq)
{
    if (!OnBoard(sq))
        return false;
    const int rank = OwnRank(sq, side), file = FileIndex(sq);
    switch (kind) {
    case King:
        return InPalace(sq, side);
    case Advisor:
        // The palace's corners and centre.
        return InPalace(sq, side) && (rank + file) % 2 == 1;
    case Elephant:
        // Two steps diagonally from c0/g0 never leave these seven points.
        return (rank == 0 && (file == 2 || file == 6)) || (rank == 2 && (file == 0 || file == 4 || file == 8))
            || (rank == 4 && (file == 2 || file == 6));
    case Pawn:
        // Before the river a pawn only walks forward from its start file.
        if (rank >= 5)
            return true;
        // Files 0, 2, 4, 6 and 8 on own ranks 3 and 4 are the unmoved pawn's starting point and
        // the step in front of it.
        return (rank == 3 || rank == 4) && file % 2 == 0;
    default:
        return true;
    }
}

std::string PositionProblem(const Board& board)
{
    if (board.Side() != Red)
        return "black to move";
    int counts[2][KindCount] = {};
    for (int sq = 0; sq < 256; ++sq) {
        const int code = board.At(sq);
        if (code == 0)
            continue;
        const int side = SideOfCode(code);
        const Kind kind = KindOfCode(code);
        ++counts[side][kind];
        if (!Reachable(kind, side, sq))
            return std::string(side == Red ? "red " : "black ") + KindName(kind) + " on " + MoveCoord(PackMove(sq, sq)).substr(0, 2)
                + ", a point it cannot reach";
    }
    for (int side : {Red, Black}) {
        if (counts[side][King] != 1)
            return side == Red ? "red has no king" : "black has no king";
        for (int k = 0; k < KindCount; ++k)
            if (counts[side][k] > MaxOfKind(Kind(k)))
                return std::string("too many ") + KindName(Kind(k)) + "s";
    }
    // Stepping by 16 per rank from the black king's square towards red's, a facing pair is refused
    // only when every point in between is empty.
    const int redKing = board.SquareOf(KingCode(Red)), blackKing = board.SquareOf(KingCode(Black));
    if (FileOf(redKing) == FileOf(blackKing)) {
        bool blocked = false;
        for (int sq = blackKing + 16; sq < redKing; sq += 16)
            blocked = blocked || board.At(sq) != 0;
        if (!blocked)
            return "kings face each other";
    }
    // Red is to move, so black being in check would mean black left its king attacked.
    if (board.KingInDanger(Black))
        return "black, not to move, is in check";
    return {};
}

bool ReadLegalPosition(std::string_view fen, Board& board, std::string& problem)
{
    const std::optional<Board> read = Board::FromFen(fen);
    if (!read) {
        problem = "unreadable position";
        return false;
    }
    board = *read;
    problem = PositionProblem(board);
    return problem.empty();
}

}  // namespace puzzleforge

#include "kivra/perft.h"

#include <cstdlib>

namespace kivra {

namespace {

// When the mover is not in check, a move of a piece other than the king can
// only expose the king by leaving a line of the king (chariot, cannon, facing
// king), leaving a point diagonally next to it (a horse's leg), or landing on
// a line of the king (a new cannon screen). Other moves need no test, which
// spares most of the make-test-unmake work at the leaves.
bool NeedsSafetyTest(int src, int dst, int kingSq)
{
    const auto onLine = [kingSq](int sq) { return FileOf(sq) == FileOf(kingSq) || RankOf(sq) == RankOf(kingSq); };
    const auto besideDiagonally = [kingSq](int sq) {
        return std::abs(FileOf(sq) - FileOf(kingSq)) == 1 && std::abs(RankOf(sq) - RankOf(kingSq)) == 1;
    };
    return onLine(src) || onLine(dst) || besideDiagonally(src);
}

}  // namespace

uint64_t Perft(Board& board, int depth)
{
    if (depth <= 0)
        return 1;
    MoveList moves;
    board.GeneratePseudoMoves(moves);
    const int mover = board.Side();
    const int kingSq = board.SquareOf(KingCode(mover));
    const bool testAll = kingSq == 0 || board.InCheck();
    uint64_t nodes = 0;
    for (Move move : moves) {
        const int src = MoveSrc(move);
        if (depth == 1 && !testAll && src != kingSq && !NeedsSafetyTest(src, MoveDst(move), kingSq)) {
            ++nodes;
            continue;
        }
        const int captured = board.MakeMove(move);
        if (!board.KingInDanger(mover))
            nodes += depth == 1 ? 1 : Perft(board, depth - 1);
        board.UnmakeMove(move, captured);
    }
    return nodes;
}

std::vector<std::pair<Move, uint64_t>> PerftDivide(Board& board, int depth)
{
    std::vector<std::pair<Move, uint64_t>> counts;
    if (depth <= 0)
        return counts;
    MoveList moves;
    board.GenerateLegalMoves(moves);
    for (Move move : moves) {
        const int captured = board.MakeMove(move);
        counts.emplace_back(move, Perft(board, depth - 1));
        board.UnmakeMove(move, captured);
    }
    return counts;
}

}  // namespace kivra

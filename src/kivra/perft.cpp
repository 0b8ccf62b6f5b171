#include "kivra/perft.h"

namespace kivra {

uint64_t Perft(Board& board, int depth)
{
    if (depth <= 0)
        return 1;
    MoveList moves;
    board.GeneratePseudoMoves(moves);
    const int mover = board.Side();
    uint64_t nodes = 0;
    for (Move move : moves) {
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

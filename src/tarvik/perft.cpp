/*
 * Counts the leaves of the legal move tree to a depth; depth 1 returns the legal move count
 * unplayed, and PerftDivide splits the total by root move.
 */
#include "perft.h"

namespace tarvik {

uint64_t Perft(Board& board, int depth) {
    if (depth <= 0) return 1;
    if (depth == 1) return static_cast<uint64_t>(board.CountLegal());
    MoveList list;
    board.GeneratePseudo(list);
    uint64_t nodes = 0;
    // Computed once per node, so each pseudo-legal move is checked by Legal without a separate
    // legal generation.
    const Board::Danger danger = board.ComputeDanger();
    for (Move m : list) {
        if (!board.Legal(m, danger)) continue;
        board.MakeMove(m);
        nodes += Perft(board, depth - 1);
        board.UndoMove();
    }
    return nodes;
}

std::vector<std::pair<Move, uint64_t>> PerftDivide(Board& board, int depth) {
    std::vector<std::pair<Move, uint64_t>> out;
    MoveList list;
    board.GenerateLegal(list);
    for (Move m : list) {
        board.MakeMove(m);
        // Depth 1 gives Perft(0), so each root move counts 1.
        out.emplace_back(m, Perft(board, depth - 1));
        board.UndoMove();
    }
    return out;
}

}  // namespace tarvik

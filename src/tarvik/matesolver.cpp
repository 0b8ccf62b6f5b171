#include "matesolver.h"

namespace tarvik {

// Proven results are cached by position key alone. That ignores the history
// a position was reached by, which only matters for repetitions; a shortest
// mate never passes a position twice, so the lengths it finds are exact.

bool MateSolver::MatesWithin(Board& board, int plies) {
    provenWin.clear();
    refutedWin.clear();
    exhausted = false;
    return Attack(board, plies);
}

bool MateSolver::MatedWithin(Board& board, int plies) {
    provenWin.clear();
    refutedWin.clear();
    exhausted = false;
    return Defend(board, plies);
}

int MateSolver::ShortestMate(Board& board, int maxPlies) {
    provenWin.clear();
    refutedWin.clear();
    exhausted = false;
    nodes = 0;
    for (int n = 1; n <= maxPlies; n += 2) {
        if (Attack(board, n)) return n;
        if (exhausted) return 0;
    }
    return 0;
}

int MateSolver::LongestDefence(Board& board, int maxPlies) {
    provenWin.clear();
    refutedWin.clear();
    exhausted = false;
    nodes = 0;
    for (int n = 0; n <= maxPlies; n += 2) {
        if (Defend(board, n)) return n;
        if (exhausted) return -1;
    }
    return -1;
}

// Side to move wins within plies (odd, >= 1)?
bool MateSolver::Attack(Board& board, int plies) {
    if (plies < 1) return false;
    ++nodes;
    if (nodeLimit && nodes > nodeLimit) exhausted = true;
    if (exhausted) return false;
    const Key key = board.GetKey();
    if (auto it = provenWin.find(key); it != provenWin.end() && it->second <= plies) return true;
    if (auto it = refutedWin.find(key); it != refutedWin.end() && it->second >= plies) return false;

    MoveList list;
    board.GenerateLegal(list);
    bool win = false;
    for (Move m : list) {
        board.MakeMove(m);
        const Repetition rep = board.RepetitionState();
        bool ok = false;
        if (rep != Repetition::Forbidden) ok = Defend(board, plies - 1);
        board.UndoMove();
        if (ok) {
            win = true;
            break;
        }
    }
    if (exhausted) return false;
    if (win) provenWin[key] = plies;
    else refutedWin[key] = plies;
    return win;
}

// Side to move (just reached by the attacker's move) is mated within plies (even, >= 0)?
bool MateSolver::Defend(Board& board, int plies) {
    ++nodes;
    // A position that ends the game in a draw is no mate, unless the side to
    // move has no move at all (a mate outranks the draw it coincides with).
    const bool drawnHere = board.DrawByRule() || board.RepetitionState() == Repetition::Draw;
    MoveList list;
    board.GenerateLegal(list);
    int allowed = 0;
    bool escapes = false;
    for (Move m : list) {
        board.MakeMove(m);
        const Repetition rep = board.RepetitionState();
        if (rep == Repetition::Forbidden) {
            board.UndoMove();
            continue;
        }
        ++allowed;
        // A draw reached by the defender, or a position the attacker cannot
        // finish in time, is an escape.
        if (plies < 1 || rep == Repetition::Draw || board.DrawByRule() || !Attack(board, plies - 1)) escapes = true;
        board.UndoMove();
        if (escapes) break;
    }
    if (allowed == 0) return true;  // checkmate or stalemate: both lose
    return !escapes && !drawnHere;
}

}  // namespace tarvik

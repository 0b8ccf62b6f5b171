#include "matesolver.h"

#include <algorithm>

namespace tarvik {

// Proven results are cached by position key alone, which is sound only for
// a result that no position before the node decided: a repetition verdict
// below that counts an occurrence from the history above (a defender whose
// perpetual check is refused on its third time round, a draw, a refused move)
// holds for this history only. So the solver notes the earliest first
// occurrence of any verdict in a subtree and caches a result only when that
// lies at or after the node: such a result is the one an empty history would
// give. A node whose position already stood before does not take a cached
// result, since a cycle through it may end differently there. A position met
// once before elsewhere in the history can still make a cached result wrong;
// the trade-off keeps the cache useful, and a shortest mate seldom walks into
// an old position.
bool MateSolver::MatesWithin(Board& board, int plies) {
    earliestReference = NoReference;
    provenWin.clear();
    refutedWin.clear();
    exhausted = false;
    return Attack(board, plies);
}

bool MateSolver::MatedWithin(Board& board, int plies) {
    earliestReference = NoReference;
    provenWin.clear();
    refutedWin.clear();
    exhausted = false;
    return Defend(board, plies);
}

int MateSolver::ShortestMate(Board& board, int maxPlies) {
    provenWin.clear();
    refutedWin.clear();
    exhausted = false;
    earliestReference = NoReference;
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
    earliestReference = NoReference;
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
    const bool stoodBefore = board.FindOccurrences().count > 0;
    if (!stoodBefore) {
        if (auto it = provenWin.find(key); it != provenWin.end() && it->second <= plies) return true;
        if (auto it = refutedWin.find(key); it != refutedWin.end() && it->second >= plies) return false;
    }

    const int outerReference = earliestReference;
    earliestReference = NoReference;
    MoveList list;
    board.GenerateLegal(list);
    bool win = false;
    for (Move m : list) {
        board.MakeMove(m);
        // A move that closes a cycle the attacker alone checked all the way is
        // refused; one that closes a cycle the defender alone checked wins
        // (Defend sees that the defender has lost).
        const bool refused = Verdict(board) == Repetition::Forbidden;
        const bool ok = !refused && Defend(board, plies - 1);
        board.UndoMove();
        if (ok) {
            win = true;
            break;
        }
    }
    const bool historyFree = earliestReference >= board.PlyCount();
    earliestReference = std::min(outerReference, earliestReference);
    if (exhausted) return false;
    if (historyFree) {
        if (win) provenWin[key] = plies;
        else refutedWin[key] = plies;
    }
    return win;
}

Repetition MateSolver::Verdict(const Board& board) {
    const Board::Occurrences occ = board.FindOccurrences();
    if (occ.count >= 2) earliestReference = std::min(earliestReference, occ.first);
    return board.RepetitionState(occ);
}

// Side to move (just reached by the attacker's move) is mated within plies (even, >= 0)?
bool MateSolver::Defend(Board& board, int plies) {
    ++nodes;
    // The defender whose perpetual check has just been refused has lost, as if
    // mated here.
    const Repetition here = Verdict(board);
    if (here == Repetition::SideToMoveLoses) return true;
    // A position that ends the game in a draw is no mate, unless the side to
    // move has no move at all (a mate outranks the draw it coincides with).
    const bool drawnHere = board.DrawByRule() || here == Repetition::Draw;
    MoveList list;
    board.GenerateLegal(list);
    int allowed = 0;
    bool escapes = false;
    for (Move m : list) {
        board.MakeMove(m);
        const Repetition rep = Verdict(board);
        if (rep == Repetition::Forbidden) {
            board.UndoMove();
            continue;
        }
        ++allowed;
        // A draw reached by the defender, a cycle that the attacker alone
        // checked all the way (the attacker has lost), or a position the
        // attacker cannot finish in time, is an escape.
        if (plies < 1 || rep == Repetition::Draw || rep == Repetition::SideToMoveLoses || board.DrawByRule() ||
            !Attack(board, plies - 1))
            escapes = true;
        board.UndoMove();
        if (escapes) break;
    }
    if (allowed == 0) return true;  // checkmate or stalemate: both lose
    return !escapes && !drawnHere;
}

}  // namespace tarvik

#include "search.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "evaluate.h"

namespace tarvik {

namespace {

constexpr int Infinity = MateScore + 1;

// The table keeps mate scores as distances from the stored node, the search
// works with distances from the root.
int ToTable(int score, int ply) {
    if (score >= MateBound) return score + ply;
    if (score <= -MateBound) return score - ply;
    return score;
}
int FromTable(int score, int ply) {
    if (score >= MateBound) return score - ply;
    if (score <= -MateBound) return score + ply;
    return score;
}

constexpr int TTMoveOrder = 4'000'000;
constexpr int CaptureOrder = 2'000'000;
constexpr int KillerOrder = 1'000'000;
constexpr int HistoryCap = 900'000;

}  // namespace

int64_t SteadyClockMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

Search::Search(size_t hashMegabytes) : tt(hashMegabytes) {}

std::vector<Move> Search::RootMoves(Board& board) {
    MoveList list;
    board.GenerateLegal(list);
    std::vector<Move> out;
    for (Move m : list) {
        board.MakeMove(m);
        const bool refused = board.RepetitionState() == Repetition::Forbidden;
        board.UndoMove();
        if (!refused) out.push_back(m);
    }
    return out;
}

// A cycle inside the tree that neither side or both sides checked all the way
// is scored at its second occurrence as the draw it could become: the side
// that benefits from the position can always avoid going round. A cycle that
// one side checked all the way alone is played on to its third occurrence, so
// that the checker's loss is scored at its true distance and a mate length
// found through it is exact.
Repetition Search::TreeRepetition(const Board::Occurrences& occ) const {
    if (occ.count >= 2) return board.RepetitionState(occ);
    if (occ.count == 1 && occ.last >= rootPly && board.CycleVerdict(occ.last) == Repetition::Draw)
        return Repetition::Draw;
    return Repetition::None;
}

bool Search::CheckAbort() {
    if (aborted) return true;
    if (limits.nodes && nodes >= limits.nodes) {
        aborted = true;
    } else if ((nodes & 1023) == 0) {
        if (stopFlag && stopFlag->load(std::memory_order_relaxed)) aborted = true;
        if (limits.timeMs || onInfo) {
            const int64_t now = clock();
            if (limits.timeMs && now - startMs >= limits.timeMs) aborted = true;
            else if (onInfo && now - lastReportMs >= ProgressIntervalMs) ReportProgress(now);
        }
    }
    return aborted;
}

// Reports from inside an iteration carry the last finished iteration's score
// and line: the moves searched so far at this depth prove nothing yet.
void Search::ReportProgress(int64_t now) {
    lastReportMs = now;
    SearchInfo info{InfoKind::Progress, currentDepth, lastScore, nodes, now - startMs, *lastPv};
    (*onInfo)(info);
}

// A pass is a fair test of a position only when the side to move has force
// to spare; with less, endgame zugzwang makes "passing" look better than every
// real move and the pruning would hide mates.
bool Search::NullMoveSafe() const {
    const Color us = board.SideToMove();
    const int rooks = board.Count(us, Rook);
    return rooks >= 1 && rooks + board.Count(us, Horse) + board.Count(us, Cannon) >= 2;
}

void Search::ScoreMoves(const MoveList& list, std::array<int, MaxMoves>& scores, Move ttMove, int ply) const {
    for (int i = 0; i < list.size; ++i) {
        const Move m = list.moves[i];
        const Piece mover = board.At(MoveSrc(m));
        const Piece victim = board.At(MoveDst(m));
        if (m == ttMove) scores[i] = TTMoveOrder;
        else if (victim != NoPiece) scores[i] = CaptureOrder + PieceValue(KindOf(victim)) * 16 - PieceValue(KindOf(mover)) / 8;
        else if (m == killers[ply][0]) scores[i] = KillerOrder + 1;
        else if (m == killers[ply][1]) scores[i] = KillerOrder;
        else scores[i] = history[mover][MoveDst(m)];
    }
}

namespace {
// Brings the best remaining move to position i (selection sort, done lazily
// because most nodes cut off after a few moves).
void PickNext(MoveList& list, std::array<int, MaxMoves>& scores, int i) {
    // The running maximum in a register lets the compiler drop the branch.
    int best = i;
    int bestScore = scores[i];
    for (int j = i + 1; j < list.size; ++j) {
        const bool better = scores[j] > bestScore;
        best = better ? j : best;
        bestScore = better ? scores[j] : bestScore;
    }
    std::swap(list.moves[i], list.moves[best]);
    std::swap(scores[i], scores[best]);
}
}  // namespace

void Search::UpdatePv(int ply, Move m) {
    pvTable[ply][ply] = m;
    for (int i = ply + 1; i < pvLength[ply + 1]; ++i) pvTable[ply][i] = pvTable[ply + 1][i];
    pvLength[ply] = std::max(pvLength[ply + 1], ply + 1);
}

int Search::Quiesce(int alpha, int beta, int ply) {
    pvLength[ply] = ply;
    ++nodes;
    if (CheckAbort()) return 0;
    if (ply >= MaxPly) return Evaluate(board);
    if (board.DrawByRule()) return board.HasLegalMove() ? 0 : -MateScore + ply;

    alpha = std::max(alpha, -MateScore + ply);
    beta = std::min(beta, MateScore - ply - 1);
    if (alpha >= beta) return alpha;

    const bool inCheck = board.InCheck();
    int best = -Infinity;
    MoveList list;
    if (inCheck) {
        board.GeneratePseudo(list);
    } else {
        const int standPat = Evaluate(board);
        if (standPat >= beta) return standPat;
        alpha = std::max(alpha, standPat);
        best = standPat;
        board.GenerateCaptures(list);
    }
    if (list.size == 0) return inCheck ? -MateScore + ply : best;
    std::array<int, MaxMoves> scores;
    ScoreMoves(list, scores, 0, ply);

    int legal = 0;
    const Board::Danger danger = board.ComputeDanger();
    for (int i = 0; i < list.size; ++i) {
        PickNext(list, scores, i);
        const Move m = list.moves[i];
        if (!board.Legal(m, danger)) continue;
        board.MakeMove(m);
        int score;
        const Board::Occurrences occ = board.LastCaptured() == NoPiece ? board.FindOccurrences() : Board::Occurrences{};
        const Repetition rep = TreeRepetition(occ);
        if (rep == Repetition::Forbidden) {
            board.UndoMove();
            continue;
        }
        if (rep == Repetition::SideToMoveLoses) score = MateScore - (ply + 1);
        else if (rep == Repetition::Draw) score = 0;
        else score = -Quiesce(-beta, -alpha, ply + 1);
        board.UndoMove();
        ++legal;
        if (aborted) return 0;
        if (score > best) {
            best = score;
            if (score > alpha) {
                alpha = score;
                if (score >= beta) break;
            }
        }
    }
    if (inCheck && legal == 0) return -MateScore + ply;
    return best;
}

int Search::Pvs(int alpha, int beta, int depth, int ply, bool pvNode, bool nullAllowed) {
    if (depth <= 0) return Quiesce(alpha, beta, ply);
    pvLength[ply] = ply;
    ++nodes;
    if (CheckAbort()) return 0;
    if (ply >= MaxPly) return Evaluate(board);
    // A mate on the move that also reaches a draw limit is still a mate.
    if (board.DrawByRule()) return board.HasLegalMove() ? 0 : -MateScore + ply;

    alpha = std::max(alpha, -MateScore + ply);
    beta = std::min(beta, MateScore - ply - 1);
    if (alpha >= beta) return alpha;

    // A position that stood before is worth what its path makes of it (a cycle
    // through it may go on to a verdict), so the table, which knows positions
    // only, neither answers for it nor keeps its score; its move still orders.
    const bool stoodBefore = board.FindOccurrences().count > 0;
    const Key key = board.GetKey();
    Move ttMove = 0;
    if (const TTEntry* e = tt.Probe(key)) {
        ttMove = e->move;
        if (!pvNode && !stoodBefore && e->depth >= depth) {
            const int s = FromTable(e->score, ply);
            if (e->bound == BoundExact || (e->bound == BoundLower && s >= beta) || (e->bound == BoundUpper && s <= alpha))
                return s;
        }
    }

    const bool inCheck = board.InCheck();
    if (!pvNode && !inCheck && nullAllowed && !exactMode && depth >= 3 && !IsMateScore(beta) && NullMoveSafe() &&
        Evaluate(board) >= beta) {
        const int reduction = depth >= 6 ? 3 : 2;
        board.MakeNullMove();
        const int s = -Pvs(-beta, -beta + 1, depth - 1 - reduction, ply + 1, false, false);
        board.UndoNullMove();
        if (aborted) return 0;
        if (s >= beta) {
            ++nullCutoffs;
            return IsMateScore(s) ? beta : s;
        }
    }

    MoveList list;
    board.GeneratePseudo(list);
    std::array<int, MaxMoves> scores;
    ScoreMoves(list, scores, ttMove, ply);

    const int originalAlpha = alpha;
    int best = -Infinity;
    Move bestMove = 0;
    int legal = 0;
    const Board::Danger danger = board.ComputeDanger();
    // Above depth 1 the children probe the table: the order of the moves is
    // fixed by their scores, so the next move is picked one step early and
    // its bucket loads while this move's subtree is searched.
    const bool childrenProbe = depth > 1;
    if (childrenProbe && list.size > 0) PickNext(list, scores, 0);
    for (int i = 0; i < list.size; ++i) {
        if (!childrenProbe) PickNext(list, scores, i);
        else if (i + 1 < list.size) {
            PickNext(list, scores, i + 1);
            tt.Prefetch(board.KeyAfter(list.moves[i + 1]));
        }
        const Move m = list.moves[i];
        if (!board.Legal(m, danger)) continue;
        const bool quiet = board.At(MoveDst(m)) == NoPiece;
        board.MakeMove(m);
        if (childrenProbe || board.InCheck()) tt.Prefetch(board.GetKey());  // the child probes it next
        const Repetition rep = TreeRepetition(board.FindOccurrences());
        if (rep == Repetition::Forbidden) {
            board.UndoMove();
            continue;
        }
        int score;
        if (rep == Repetition::SideToMoveLoses) {
            // The side to move's perpetual check was refused: lost, as if mated here.
            pvLength[ply + 1] = ply + 1;
            score = MateScore - (ply + 1);
        } else if (rep == Repetition::Draw) {
            pvLength[ply + 1] = ply + 1;
            score = 0;
        } else {
            const int newDepth = depth - 1 + (board.InCheck() ? 1 : 0);
            if (legal == 0) {
                score = -Pvs(-beta, -alpha, newDepth, ply + 1, pvNode, true);
            } else {
                score = -Pvs(-alpha - 1, -alpha, newDepth, ply + 1, false, true);
                if (pvNode && score > alpha && score < beta) score = -Pvs(-beta, -alpha, newDepth, ply + 1, true, true);
            }
        }
        board.UndoMove();
        ++legal;
        if (aborted) return 0;
        if (score > best) {
            best = score;
            if (score > alpha) {
                alpha = score;
                bestMove = m;
                if (pvNode) UpdatePv(ply, m);
                if (score >= beta) {
                    if (quiet) {
                        if (killers[ply][0] != m) {
                            killers[ply][1] = killers[ply][0];
                            killers[ply][0] = m;
                        }
                        int& h = history[board.At(MoveSrc(m))][MoveDst(m)];
                        h += depth * depth;
                        if (h > HistoryCap)
                            for (auto& row : history)
                                for (int& v : row) v /= 2;
                    }
                    break;
                }
            }
        }
    }
    // No legal move: checkmate or stalemate, and stalemate loses too.
    if (legal == 0) return -MateScore + ply;

    const Bound bound = best >= beta ? BoundLower : (best > originalAlpha ? BoundExact : BoundUpper);
    if (!stoodBefore) tt.Store(key, ToTable(best, ply), bestMove, depth, bound);
    return best;
}

int Search::RootSearch(int depth, int alpha, int beta) {
    int best = -Infinity;
    pvLength[0] = 0;
    for (size_t i = 0; i < rootMoves.size(); ++i) {
        const Move m = rootMoves[i].move;
        board.MakeMove(m);
        int score;
        const Repetition rep = board.RepetitionState();
        if (rep == Repetition::SideToMoveLoses) {
            pvLength[1] = 1;
            score = MateScore - 1;
        } else if (rep == Repetition::Draw) {
            pvLength[1] = 1;
            score = 0;
        } else {
            const int newDepth = depth - 1 + (board.InCheck() ? 1 : 0);
            if (i == 0) {
                score = -Pvs(-beta, -alpha, newDepth, 1, true, true);
            } else {
                score = -Pvs(-alpha - 1, -alpha, newDepth, 1, false, true);
                if (score > alpha && score < beta) score = -Pvs(-beta, -alpha, newDepth, 1, true, true);
            }
        }
        board.UndoMove();
        if (aborted) break;
        // Moves that failed low only have an upper bound; ordering them below
        // the best one is all the next iteration needs.
        rootMoves[i].score = score;
        if (score > best) {
            best = score;
            if (score > alpha) {
                alpha = score;
                UpdatePv(0, m);
            }
        } else {
            rootMoves[i].score = std::min(score, best - 1);
        }
    }
    return best;
}

bool Search::Prove(const Board& position, uint64_t firstBudget, uint64_t totalBudget, bool defend,
                   SearchResult& result) {
    Board copy = position;
    // The prover's nodes keep the once-a-second line coming, as the search's do.
    const std::vector<Move> noLine;
    prover.onTick = [this, &result, &noLine](uint64_t proverNodes) {
        if (!proverListener) return;
        const int64_t now = clock();
        if (now - lastReportMs < ProgressIntervalMs) return;
        lastReportMs = now;
        (*proverListener)(SearchInfo{InfoKind::Progress, currentDepth, lastScore, nodes + result.proverNodes + proverNodes,
                                  now - startMs, lastPv ? *lastPv : noLine});
    };
    const MateProver::Result proof = defend ? prover.LongestDefence(copy, MaxProofPlies, totalBudget, stopFlag)
                                            : prover.ProveMate(copy, MaxProofPlies, firstBudget, totalBudget, stopFlag,
                                                               SearchMateReach);
    result.proverNodes += proof.nodes;
    if (!proof.proven || proof.move == 0) return false;
    result.best = proof.move;
    result.score = defend ? -(MateScore - proof.plies) : MateScore - proof.plies;
    result.depth = proof.plies;
    result.proven = proof.exact;
    result.pv = {proof.move};
    return true;
}

SearchResult Search::Run(const Board& position, const SearchLimits& searchLimits,
                         const std::function<void(const SearchInfo&)>& onIteration, const std::atomic<bool>* stop) {
    board = position;
    limits = searchLimits;
    stopFlag = stop;
    startMs = clock();
    onInfo = nullptr;
    lastReportMs = startMs;
    lastScore = 0;
    nodes = 0;
    nullCutoffs = 0;
    aborted = false;
    exactMode = false;
    rootPly = board.PlyCount();
    tt.Clear();
    for (auto& k : killers) k = {0, 0};
    for (auto& row : history) row.fill(0);

    SearchResult result;
    std::vector<Move> legal = RootMoves(board);
    if (!limits.searchMoves.empty())
        std::erase_if(legal, [&](Move m) {
            return std::find(limits.searchMoves.begin(), limits.searchMoves.end(), m) == limits.searchMoves.end();
        });
    if (legal.empty()) return result;

    // A forced mate, even one far beyond the search's horizon, is often
    // proved in a few thousand prover nodes: try that first.
    // A proof that is not yet known to be shortest waits: the search finds
    // short mates exactly, and the proof's move is kept for when it does not.
    const bool proverAllowed = limits.depth == 0 && (limits.nodes == 0 || limits.nodes >= ProverMinimum)
                               && limits.searchMoves.empty();
    proverListener = onIteration ? &onIteration : nullptr;
    SearchResult quickProof;
    const bool quickProven = proverAllowed && Prove(position, QuickProofNodes, ShortenProofNodes, false, quickProof);
    if (quickProven && quickProof.proven) {
        if (onIteration) onIteration(SearchInfo{InfoKind::Iteration, quickProof.depth, quickProof.score, quickProof.proverNodes, clock() - startMs, quickProof.pv});
        return quickProof;
    }
    result.proverNodes = quickProof.proverNodes;

    // Initial order: captures of valuable pieces first, as inside the tree.
    {
        MoveList list;
        for (Move m : legal) list.Push(m);
        std::array<int, MaxMoves> scores;
        ScoreMoves(list, scores, 0, 0);
        rootMoves.clear();
        for (int i = 0; i < list.size; ++i) rootMoves.push_back({list.moves[i], scores[i]});
        std::stable_sort(rootMoves.begin(), rootMoves.end(),
                         [](const RootMove& a, const RootMove& b) { return a.score > b.score; });
    }
    result.best = rootMoves[0].move;
    result.pv = {result.best};
    lastPv = &result.pv;
    onInfo = onIteration ? &onIteration : nullptr;

    const int maxDepth = limits.depth > 0 ? std::min(limits.depth, MaxDepth) : MaxDepth;
    for (int depth = 1; depth <= maxDepth; ++depth) {
        currentDepth = depth;
        const int score = RootSearch(depth, -Infinity, Infinity);
        if (aborted) {
            // A move that finished this deeper iteration ahead of the previous
            // best is better informed than the previous answer.
            if (pvLength[0] > 0 && pvTable[0][0] != result.best && score > result.score) {
                result.best = pvTable[0][0];
                result.score = score;
                result.pv.assign(pvTable[0].begin(), pvTable[0].begin() + pvLength[0]);
            }
            break;
        }
        std::stable_sort(rootMoves.begin(), rootMoves.end(),
                         [](const RootMove& a, const RootMove& b) { return a.score > b.score; });
        result.best = rootMoves[0].move;
        result.score = score;
        result.depth = depth;
        result.pv.assign(pvTable[0].begin(), pvTable[0].begin() + pvLength[0]);
        if (result.pv.empty() || result.pv[0] != result.best) result.pv = {result.best};
        lastScore = score;
        if (onIteration) {
            lastReportMs = clock();
            SearchInfo info{InfoKind::Iteration, depth, score, nodes, lastReportMs - startMs, result.pv};
            onIteration(info);
        }
        if (rootMoves.size() == 1 && !limits.infinite) break;
        if (IsMateScore(score)) {
            if (!exactMode && nullCutoffs > 0) {
                // Null-move cut-offs may have hidden a shorter mate (zugzwang):
                // prove the length again without them, from a clean table.
                exactMode = true;
                tt.Clear();
                depth = 0;
                continue;
            }
            // Every line up to this depth was searched in full, so no shorter
            // mate (and no longer defence) exists beyond what was found.
            if (depth >= MatePlies(score) + 1) {
                result.proven = true;
                break;
            }
        }
        if (limits.timeMs && (clock() - startMs) * 2 > limits.timeMs) break;
    }
    onInfo = nullptr;
    lastPv = nullptr;
    result.nodes = nodes;
    // Far ahead or far behind without a proven mate: the prover may see a
    // mate beyond the horizon, or the defence that delays it longest.
    // Without a mate of its own, the search yields to a proof: the quick
    // one, or, when a side is far ahead or behind, a deeper try that may see
    // a mate beyond the horizon or the defence that delays it longest.
    const bool stopped = stopFlag && stopFlag->load();
    if (proverAllowed && !result.proven && !stopped && !IsMateScore(result.score)) {
        SearchResult proof = quickProof;
        bool proven = quickProven;
        if (std::abs(result.score) >= ProverThreshold) {
            SearchResult deep;
            if (Prove(position, DeepProofNodes, DeepProofNodes, result.score < 0, deep) && (!proven || deep.proven)) {
                deep.proverNodes += proof.proverNodes;
                proof = deep;
                proven = true;
            } else {
                proof.proverNodes += deep.proverNodes;
            }
        }
        if (proven) {
            proof.nodes = nodes;
            if (onIteration) onIteration(SearchInfo{InfoKind::Iteration, proof.depth, proof.score, nodes + proof.proverNodes, clock() - startMs, proof.pv});
            return proof;
        }
        result.proverNodes = proof.proverNodes;
    }
    return result;
}

}  // namespace tarvik

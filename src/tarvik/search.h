// Search: the engine's thinking, independent of any protocol.
//
// A Search owns its transposition table and move-ordering memory; Run() takes
// a copy of the position (with its history, which the repetition rules need)
// and limits, and returns the chosen move. Progress is reported through a
// callback once per finished iteration, and between iterations whenever
// ProgressIntervalMs have passed since the last report, so that a long
// iteration never leaves the client without a sign of life. Every Run() starts from cleared tables,
// so the same position and limits always give the same move and node count.
// Nothing is global: the forge and the tests create as many Search objects as
// they like.
#ifndef TARVIK_SEARCH_H
#define TARVIK_SEARCH_H

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "board.h"
#include "mateprover.h"
#include "tt.h"

namespace tarvik {

constexpr int MaxPly = 128;
constexpr int MaxDepth = 64;
constexpr int MateScore = 30000;
constexpr int MateBound = MateScore - 2 * MaxPly;  // scores beyond this are mates

constexpr bool IsMateScore(int score) { return score >= MateBound || score <= -MateBound; }
// Plies to the mate for a mate score (positive: the side to move mates).
constexpr int MatePlies(int score) { return score > 0 ? MateScore - score : MateScore + score; }

struct SearchLimits {
    int depth = 0;          // 0: no limit
    uint64_t nodes = 0;     // 0: no limit
    int64_t timeMs = 0;     // 0: no limit
    bool infinite = false;  // keep the answer back until stopped
    std::vector<Move> searchMoves;  // when not empty, only these root moves are searched
};

// How often, at the least, the search reports while it thinks.
constexpr int64_t ProgressIntervalMs = 1000;

// Milliseconds since some fixed moment. The search reads time only through
// one of these, so tests can drive time themselves.
using Clock = std::function<int64_t()>;
int64_t SteadyClockMs();

enum class InfoKind {
    Iteration,  // an iteration has finished: its score and line
    Progress,   // still inside an iteration: the depth being searched, the last finished score and line
};

struct SearchInfo {
    InfoKind kind = InfoKind::Iteration;
    int depth = 0;
    int score = 0;
    uint64_t nodes = 0;
    int64_t timeMs = 0;
    std::vector<Move> pv;
};

struct SearchResult {
    Move best = 0;          // 0 when the side to move has no legal move
    int score = 0;
    int depth = 0;
    uint64_t nodes = 0;
    bool proven = false;    // a mate was proven with its exact length
    std::vector<Move> pv;
    uint64_t proverNodes = 0;   // nodes of the mate prover, besides the search's own
};

class Search {
public:
    explicit Search(size_t hashMegabytes = 16);
    void SetHashSize(size_t megabytes) { tt.Resize(megabytes); }
    size_t HashSize() const { return tt.SizeMegabytes(); }
    void SetClock(Clock c) { clock = std::move(c); }

    // stop may be null; when it becomes true the search ends as soon as it
    // can and returns the best move found so far. onIteration also receives
    // the in-between progress reports (InfoKind::Progress).
    SearchResult Run(const Board& position, const SearchLimits& limits,
                     const std::function<void(const SearchInfo&)>& onIteration = {},
                     const std::atomic<bool>* stop = nullptr);

    // Moves of the side to move that the rules allow, repetition refusals included.
    static std::vector<Move> RootMoves(Board& board);

    // The mate prover's share of a request: a quick try before the search,
    // and a deeper one after it when the search sees a side far ahead
    // without a proven mate. Requests of fewer nodes than ProverMinimum
    // (a depth or a small node count) are left to the search alone.
    static constexpr uint64_t QuickProofNodes = 20000;     // to find a first proof before the search
    static constexpr uint64_t ShortenProofNodes = 300000;  // to make a proof found then the shortest
    static constexpr uint64_t DeepProofNodes = 200000;     // for the try after the search
    static constexpr uint64_t ProverMinimum = 1000000;
    static constexpr int ProverThreshold = 300;   // a search score this far ahead may hide a mate
    static constexpr int MaxProofPlies = 61;      // thirty moves of the attacker
    // Mates this short the search itself finds and proves shortest quickly:
    // a proof that has come down to this length is handed to it.
    static constexpr int SearchMateReach = 11;

private:
    // Asks the prover about the position: a forced mate for the side to
    // move, or (when defend is set) the longest defence against one. True,
    // with result filled in, when it proved one.
    bool Prove(const Board& position, uint64_t firstBudget, uint64_t totalBudget, bool defend, SearchResult& result);
    int RootSearch(int depth, int alpha, int beta);
    int Pvs(int alpha, int beta, int depth, int ply, bool pvNode, bool nullAllowed);
    int Quiesce(int alpha, int beta, int ply);
    Repetition TreeRepetition(const Board::Occurrences& occ) const;
    bool CheckAbort();
    void ReportProgress(int64_t now);
    bool NullMoveSafe() const;
    void ScoreMoves(const MoveList& list, std::array<int, MaxMoves>& scores, Move ttMove, int ply) const;
    void UpdatePv(int ply, Move m);

    TranspositionTable tt;
    MateProver prover;   // kept, so that its table is allocated once
    Board board;
    SearchLimits limits;
    const std::atomic<bool>* stopFlag = nullptr;
    uint64_t nodes = 0;
    uint64_t nullCutoffs = 0;
    bool aborted = false;
    bool exactMode = false;     // null move off: every bound is a true minimax bound
    int rootPly = 0;            // board ply of the root, for in-search repetitions
    int64_t startMs = 0;
    Clock clock = SteadyClockMs;
    const std::function<void(const SearchInfo&)>* onInfo = nullptr;
    // Who hears of the mate prover's progress during this request.
    const std::function<void(const SearchInfo&)>* proverListener = nullptr;
    int64_t lastReportMs = 0;
    int currentDepth = 0;
    int lastScore = 0;                  // of the last finished iteration
    const std::vector<Move>* lastPv = nullptr;

    std::array<std::array<Move, 2>, MaxPly + 1> killers{};
    std::array<std::array<int, 256>, 16> history{};
    std::array<std::array<Move, MaxPly + 1>, MaxPly + 1> pvTable{};
    std::array<int, MaxPly + 1> pvLength{};

    struct RootMove {
        Move move;
        int score;
    };
    std::vector<RootMove> rootMoves;
};

}  // namespace tarvik

#endif

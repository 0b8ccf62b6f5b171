/*
 * Runs three measurements of the engine over fixed positions, each reporting through the print
 * callback one line at a time. RunBench searches each BenchPositions entry to a fixed depth with
 * one Search object and sums the node counts into the signature it returns. RunBudgetBench sets up
 * each BudgetPositions entry, plays its listed moves and searches it under a node limit with a
 * fresh Search, timing both the clock and the processor and reporting medians. RunPerftSpeed times
 * a perft of the start position.
 */
#include "bench.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

#include "board.h"
#include "perft.h"
#include "search.h"

namespace tarvik {

namespace {

// Opening, middle game and endgame positions, including mating attacks, so
// that the signature moves when any part of the search changes.
constexpr std::array<const char*, 8> BenchPositions = {
    StartFen,
    "r1ba1a3/4kn3/2n1b4/pNp1p1p1p/4c4/6P2/P1P2R2P/1CcC5/9/2BAKAB2 w - - 0 1",
    "r2akab1r/9/1cn1b1nc1/p1p1p1p1p/9/2P6/P3P1P1P/1CN1C1N2/9/R1BAKAB1R w - - 0 1",
    "2bakab2/9/2n1c1n2/p1p3p1p/4p4/2P6/P3P1P1P/2N1C1N2/4A4/2BAK1B2 b - - 0 1",
    "3akab2/9/4b4/4N4/9/9/9/9/4A4/2BAK4 w - - 0 1",
    "4k4/4a4/9/9/9/9/9/9/4r4/3K1R3 w - - 0 1",
    "3k5/4a4/9/9/9/9/9/9/4R4/5K3 w - - 0 1",
    "2ba1k3/4a4/4b4/9/9/9/9/4C4/3R5/4K4 w - - 0 1",
};

// Level positions, and trainer endgames after a red move that throws the
// mate away: no side can force a quick end, so every search spends the budget.
struct BudgetPosition {
    // Printed left-aligned in a 24-character column of each budget line.
    const char* name;
    const char* fen;
    std::array<const char*, 2> moves;  // played first; nullptr ends the list
};
constexpr std::array<BudgetPosition, 6> BudgetPositions = {{
    {"start", StartFen, {nullptr, nullptr}},
    {"central cannon", StartFen, {"h2e2", "h9g7"}},
    {"middle game", "r2akab1r/9/1cn1b1nc1/p1p1p1p1p/9/2P6/P3P1P1P/1CN1C1N2/9/R1BAKAB1R w - - 0 1", {nullptr, nullptr}},
    {"pawns and horses", "2bakab2/9/2n1c1n2/p1p3p1p/4p4/2P6/P3P1P1P/2N1C1N2/4A4/2BAK1B2 b - - 0 1", {nullptr, nullptr}},
    {"rook and cannon blunder", "4kNb2/3Ra4/3ab4/9/1C7/9/9/1p7/9/2B2K3 w - - 0 1", {"d8c8", nullptr}},
    {"two horses blunder", "2b6/3kN1N2/8b/9/9/9/9/9/9/4K4 w - - 0 1", {"e8g9", nullptr}},
}};

// Sorts its own copy, so the caller's list keeps its order. An even count averages the two middle
// values: {3, 1, 4, 2} sorts to {1, 2, 3, 4} and gives (2 + 3) / 2 = 2.5. An empty list gives 0.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0.0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Uses the steady clock, which never jumps when the system time is set.
double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

// One Search object serves all eight positions. The time is taken over the whole loop, so it
// includes the print calls made for each position.
uint64_t RunBench(const std::function<void(const std::string&)>& print, int depth) {
    Search search(16);
    uint64_t total = 0;
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < BenchPositions.size(); ++i) {
        Board board;
        board.SetFen(BenchPositions[i]);
        SearchLimits limits;
        limits.depth = depth;
        const SearchResult r = search.Run(board, limits);
        // The sum of all positions' nodes is the signature that is printed last and returned.
        total += r.nodes;
        print("Position " + std::to_string(i + 1) + ": bestmove " + (r.best ? MoveToText(r.best) : "none") +
              " score " + std::to_string(r.score) + " nodes " + std::to_string(r.nodes));
    }
    const double s = Seconds(start);
    char line[96];
    // A zero elapsed time prints 0 nodes per second instead of dividing by zero.
    std::snprintf(line, sizeof line, "Time: %.0f ms, %.0f nodes per second", s * 1000, s > 0 ? total / s : 0.0);
    print(line);
    print("Nodes searched: " + std::to_string(total));
    return total;
}

double RunBudgetBench(const std::function<void(const std::string&)>& print, uint64_t nodes) {
    // Processor time besides the time on the clock: on a shared machine the
    // second also counts the time other programs held the processor.
    std::vector<double> times, cpuTimes, speeds;
    uint64_t total = 0;
    // Each position is set up from its FEN, and then each non-null move is played in order.
    // {"d8c8", nullptr} plays one move, and {nullptr, nullptr} plays none.
    for (const BudgetPosition& p : BudgetPositions) {
        Board board;
        board.SetFen(p.fen);
        for (const char* m : p.moves)
            if (m) board.MakeMove(TextToMove(m));
        // A fresh Search each time, as the program starts each search cleared.
        Search search;
        SearchLimits limits;
        limits.nodes = nodes;
        const auto start = std::chrono::steady_clock::now();
        // std::clock counts this process's processor time. The difference divided by
        // CLOCKS_PER_SEC gives seconds, and times 1000 gives milliseconds.
        const std::clock_t cpuStart = std::clock();
        const SearchResult r = search.Run(board, limits);
        const double s = Seconds(start);
        const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        total += r.nodes;
        times.push_back(s * 1000);
        cpuTimes.push_back(cpuMs);
        // A zero elapsed time records a speed of 0 rather than dividing by zero.
        speeds.push_back(s > 0 ? r.nodes / s : 0.0);
        char line[224];
        std::snprintf(line, sizeof line,
                      "Budget %-24s %8.0f ms (processor %5.0f ms) %10llu nodes %6.2f M nodes/s depth %2d bestmove %s score %d",
                      p.name, s * 1000, cpuMs, static_cast<unsigned long long>(r.nodes), speeds.back() / 1e6, r.depth,
                      r.best ? MoveToText(r.best).c_str() : "none", r.score);
        print(line);
    }
    // Each column's median is taken on its own, so the median speed need not belong to the
    // position with the median time.
    const double medianMs = Median(times);
    char line[192];
    std::snprintf(line, sizeof line,
                  "Budget of %llu nodes: median %.0f ms (processor %.0f ms), median %.2f M nodes/s, %llu nodes in all",
                  static_cast<unsigned long long>(nodes), medianMs, Median(cpuTimes), Median(speeds) / 1e6,
                  static_cast<unsigned long long>(total));
    print(line);
    // Only the median wall-clock time is returned; the processor time and speed are printed only.
    return medianMs;
}

// Perft runs on a fresh board at the start position. The rate is in millions of nodes per second,
// and 0 when no time elapsed.
void RunPerftSpeed(const std::function<void(const std::string&)>& print, int depth) {
    Board board;
    board.SetFen(StartFen);
    const auto start = std::chrono::steady_clock::now();
    const uint64_t n = Perft(board, depth);
    const double s = Seconds(start);
    char line[128];
    std::snprintf(line, sizeof line, "Perft %d of the start position: %llu nodes in %.3f s, %.1f million per second",
                  depth, static_cast<unsigned long long>(n), s, s > 0 ? n / s / 1e6 : 0.0);
    print(line);
}

}  // namespace tarvik

#include "bench.h"

#include <array>
#include <chrono>
#include <cstdio>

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

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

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
        total += r.nodes;
        print("Position " + std::to_string(i + 1) + ": bestmove " + (r.best ? MoveToText(r.best) : "none") +
              " score " + std::to_string(r.score) + " nodes " + std::to_string(r.nodes));
    }
    const double s = Seconds(start);
    char line[96];
    std::snprintf(line, sizeof line, "Time: %.0f ms, %.0f nodes per second", s * 1000, s > 0 ? total / s : 0.0);
    print(line);
    print("Nodes searched: " + std::to_string(total));
    return total;
}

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

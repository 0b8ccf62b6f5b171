// mate-suite: the engine's mate benchmark. For each position of the suite it
// sends what the trainer sends ("position fen ..." and "go nodes 10077696")
// to the protocol front end, times the reply, and checks with the exhaustive
// solver that the move keeps the shortest mate. Prints one row per position
// and a summary; it measures, it does not pass or fail.
//   mate-suite [suite file] [--verify]   (--verify also re-proves each length)
//   mate-suite [suite file] --prover [budget]
// The second form runs the mate prover alone on each position: the first
// proof's length and its time (the share of the time its nodes took), the
// final length, whether it is proven shortest, and whether the move keeps
// the shortest mate (checked by the solver up to 15 plies).
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board.h"
#include "mateprover.h"
#include "matesolver.h"
#include "ucci.h"

using namespace tarvik;

namespace {

// A suite line "fen ; plies"; false for comments, blank lines and lines
// without the length.
bool ReadSuiteLine(const std::string& line, std::string& fen, int& plies) {
    if (line.empty() || line[0] == '#') return false;
    const size_t semi = line.find(';');
    if (semi == std::string::npos) return false;
    fen = line.substr(0, line.find_last_not_of(' ', semi - 1) + 1);
    plies = std::stoi(line.substr(semi + 1));
    return true;
}

int RunProver(std::ifstream& file, uint64_t budget) {
    std::printf("%-3s %-5s %-6s %9s %-6s %-6s %9s %10s %-8s %s\n", "#", "plies", "first", "first ms", "final", "exact",
                "total ms", "nodes", "optimal", "position");
    std::vector<double> firstTimes;
    int rows = 0, proven = 0, exactRows = 0, optimal = 0;
    MateSolver solver;
    for (std::string line; std::getline(file, line);) {
        std::string fen;
        int plies = 0;
        if (!ReadSuiteLine(line, fen, plies)) continue;
        Board board;
        if (!board.SetFen(fen)) continue;
        MateProver prover;
        const auto start = std::chrono::steady_clock::now();
        const MateProver::Result r = prover.ProveMate(board, 61, budget);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        const double firstMs = r.nodes ? ms * double(r.firstNodes) / double(r.nodes) : 0;
        std::string good = "-";
        if (r.proven && plies <= 15) {
            board.MakeMove(r.move);
            good = solver.MatedWithin(board, plies - 1) ? "yes" : "NO";
            board.UndoMove();
            optimal += good == "yes";
        }
        ++rows;
        proven += r.proven;
        exactRows += r.exact && r.plies == plies;
        if (r.proven) firstTimes.push_back(firstMs);
        std::printf("%-3d %-5d %-6s %9.1f %-6s %-6s %9.1f %10llu %-8s %s\n", rows, plies,
                    r.proven ? std::to_string(r.firstPlies).c_str() : "none", firstMs,
                    r.proven ? std::to_string(r.plies).c_str() : "none", r.exact ? "yes" : "no", ms,
                    static_cast<unsigned long long>(r.nodes), good.c_str(), fen.c_str());
        std::fflush(stdout);
    }
    if (rows == 0) return 2;
    std::sort(firstTimes.begin(), firstTimes.end());
    const double median = firstTimes.empty() ? 0 : firstTimes[firstTimes.size() / 2];
    std::printf("\n%d positions, %d proven, %d proven shortest, %d moves checked optimal; first proof median %.1f ms, "
                "max %.1f ms\n",
                rows, proven, exactRows, optimal, median, firstTimes.empty() ? 0 : firstTimes.back());
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    std::string path = MATE_SUITE_FILE;
    bool verify = false, prover = false;
    uint64_t budget = 10077696;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--verify") verify = true;
        else if (a == "--prover") {
            prover = true;
            if (i + 1 < argc && std::isdigit(static_cast<unsigned char>(argv[i + 1][0]))) budget = std::stoull(argv[++i]);
        } else path = a;
    }
    std::ifstream file(path);
    if (!file) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 2;
    }
    if (prover) return RunProver(file, budget);
    std::printf("%-3s %-5s %-8s %9s %10s %-8s %s\n", "#", "plies", "reply", "time ms", "nodes", "optimal", "position");
    std::vector<double> times;
    double worstUpTo9 = 0;
    int rows = 0, optimal = 0, lengthErrors = 0;
    MateSolver solver;
    for (std::string line; std::getline(file, line);) {
        std::string fen;
        int plies = 0;
        if (!ReadSuiteLine(line, fen, plies)) continue;
        Board board;
        if (!board.SetFen(fen)) {
            std::printf("unreadable: %s\n", fen.c_str());
            continue;
        }
        std::ostringstream out;
        UcciEngine engine(out);
        const auto start = std::chrono::steady_clock::now();
        engine.HandleLine("position fen " + fen);
        engine.HandleLine("go nodes 10077696");
        engine.WaitForSearch();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::string reply = "none", nodes = "?";
        std::istringstream lines(out.str());
        for (std::string l; std::getline(lines, l);) {
            if (l.rfind("bestmove ", 0) == 0) reply = l.substr(9, 4);
            if (auto n = l.find(" nodes "); n != std::string::npos) nodes = l.substr(n + 7, l.find(' ', n + 7) - n - 7);
        }
        bool good = false;
        const Move m = TextToMove(reply);
        if (m && board.FullyLegal(m)) {
            board.MakeMove(m);
            good = solver.MatedWithin(board, plies - 1);
            board.UndoMove();
        }
        if (verify) {
            const int exact = solver.ShortestMate(board, plies);
            if (exact != plies) {
                ++lengthErrors;
                std::printf("    length in the file is wrong: solver says %d\n", exact);
            }
        }
        ++rows;
        optimal += good;
        times.push_back(ms);
        if (plies <= 9) worstUpTo9 = std::max(worstUpTo9, ms);
        std::printf("%-3d %-5d %-8s %9.1f %10s %-8s %s\n", rows, plies, reply.c_str(), ms, nodes.c_str(), good ? "yes" : "NO",
                    fen.c_str());
        std::fflush(stdout);
    }
    if (rows == 0) return 2;
    std::sort(times.begin(), times.end());
    const double median = rows % 2 ? times[rows / 2] : (times[rows / 2 - 1] + times[rows / 2]) / 2;
    std::printf("\n%d positions, %d optimal; median %.1f ms, max %.1f ms, max up to 9 plies %.1f ms\n", rows, optimal, median,
                times.back(), worstUpTo9);
    if (verify) std::printf("mate lengths re-proved: %d wrong\n", lengthErrors);
    return 0;
}

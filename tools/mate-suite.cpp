// mate-suite: the engine's mate benchmark. For each position of the suite it
// sends what the trainer sends ("position fen ..." and "go nodes 10077696")
// to the protocol front end, times the reply, and checks with the exhaustive
// solver that the move keeps the shortest mate. Prints one row per position
// and a summary; it measures, it does not pass or fail.
//   mate-suite [suite file] [--verify]   (--verify also re-proves each length)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board.h"
#include "matesolver.h"
#include "ucci.h"

using namespace tarvik;

int main(int argc, char* argv[]) {
    std::string path = MATE_SUITE_FILE;
    bool verify = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--verify") verify = true;
        else path = a;
    }
    std::ifstream file(path);
    if (!file) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 2;
    }
    std::printf("%-3s %-5s %-8s %9s %10s %-8s %s\n", "#", "plies", "reply", "time ms", "nodes", "optimal", "position");
    std::vector<double> times;
    double worstUpTo9 = 0;
    int rows = 0, optimal = 0, lengthErrors = 0;
    MateSolver solver;
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '#') continue;
        const size_t semi = line.find(';');
        if (semi == std::string::npos) continue;
        const std::string fen = line.substr(0, line.find_last_not_of(' ', semi - 1) + 1);
        const int plies = std::stoi(line.substr(semi + 1));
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

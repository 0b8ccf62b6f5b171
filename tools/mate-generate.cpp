// mate-generate: finds candidate positions for the mate suite. Places a few
// red attackers and a defended black king at random (fixed seed, so runs are
// repeatable), keeps positions where the search proves a mate for red, and
// confirms the mate length with the exhaustive solver.
//   mate-generate <tries> <seed> [min plies]
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "board.h"
#include "matesolver.h"
#include "search.h"

using namespace tarvik;

namespace {

struct Placer {
    std::mt19937_64 rng;
    char grid[10][9];
    explicit Placer(uint64_t seed) : rng(seed) {}
    int Pick(int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); }
    bool Put(char piece, int rank, int file) {  // rank 0..9 from red's side
        char& c = grid[9 - rank][file];
        if (c) return false;
        c = piece;
        return true;
    }
    void PutSomewhere(char piece, int rankLo, int rankHi, int fileLo, int fileHi) {
        for (int tries = 0; tries < 50; ++tries)
            if (Put(piece, rankLo + Pick(rankHi - rankLo + 1), fileLo + Pick(fileHi - fileLo + 1))) return;
    }
    std::string Fen() const {
        std::string s;
        for (int r = 0; r < 10; ++r) {
            int empty = 0;
            for (int f = 0; f < 9; ++f) {
                if (!grid[r][f]) { ++empty; continue; }
                if (empty) s += static_cast<char>('0' + empty);
                empty = 0;
                s += grid[r][f];
            }
            if (empty) s += static_cast<char>('0' + empty);
            if (r != 9) s += '/';
        }
        return s + " w - - 0 1";
    }
    std::string Random() {
        for (auto& row : grid)
            for (char& c : row) c = 0;
        // Black: king in the palace, some of its defenders, sometimes a counter-attacker.
        Put('k', 7 + Pick(3), 3 + Pick(3));
        if (Pick(3)) Put('a', 9, 3), Put('a', 9, 5); else if (Pick(2)) Put('a', 8, 4);
        if (Pick(2)) Put('b', 9, 2);
        if (Pick(2)) Put('b', 9, 6); else if (Pick(2)) Put('b', 7, 4);
        if (Pick(3) == 0) PutSomewhere('p', 0, 4, 0, 8);
        if (Pick(4) == 0) PutSomewhere('r', 0, 6, 0, 8);
        if (Pick(4) == 0) PutSomewhere('n', 3, 8, 0, 8);
        // Red: king, and two or three attackers.
        Put('K', Pick(3), 3 + Pick(3));
        const char attackers[] = "RRNNCCPPP";
        const int count = 2 + Pick(2);
        for (int i = 0; i < count; ++i) {
            const char a = attackers[Pick(9)];
            if (a == 'P') PutSomewhere('P', 5, 9, 0, 8);
            else PutSomewhere(a, 0, 9, 0, 8);
        }
        return Fen();
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    const int tries = argc > 1 ? std::atoi(argv[1]) : 1000;
    const uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    const int minPlies = argc > 3 ? std::atoi(argv[3]) : 1;
    Placer placer(seed);
    Search search(16);
    MateSolver solver;
    for (int i = 0; i < tries; ++i) {
        const std::string fen = placer.Random();
        Board board;
        if (!board.SetFen(fen) || board.InCheck()) continue;
        // Black must not be in check with red to move, and red must not be mated already.
        board.MakeNullMove();
        const bool blackInCheck = board.KingSquare(Black) && board.IsAttacked(board.KingSquare(Black), Red);
        board.UndoNullMove();
        if (blackInCheck || !board.HasLegalMove()) continue;
        SearchLimits limits;
        limits.nodes = 2'000'000;
        const SearchResult r = search.Run(board, limits);
        if (!IsMateScore(r.score) || r.score < 0) continue;
        const int plies = MatePlies(r.score);
        if (plies < minPlies) continue;
        solver.SetNodeLimit(200'000'000);
        const int exact = solver.ShortestMate(board, plies);
        std::printf("%s ; search %d proven %d ; solver %d%s\n", fen.c_str(), plies, r.proven ? 1 : 0, exact,
                    solver.Exhausted() ? " (gave up)" : "");
        std::fflush(stdout);
    }
    return 0;
}

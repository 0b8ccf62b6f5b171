// kivra-perft: counts the legal move tree of a position.
//
//   kivra-perft FEN DEPTH      per-move counts ("h2e2: 1234"), the total, time and speed
//   kivra-perft startpos DEPTH the same for the opening position
//   kivra-perft bench [DEPTH]  the opening position to DEPTH (5 by default): nodes per second
#include "kivra/perft.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Prints the two command forms to stderr and returns 2, the exit code main passes on for every
// malformed command line.
int Usage()
{
    std::fprintf(stderr,
                 "usage: kivra-perft FEN|startpos DEPTH\n"
                 "       kivra-perft bench [DEPTH]\n");
    return 2;
}

// Accepts only a whole decimal number from 1 to 12: "5" sets depth to 5, while "", "5x" or "13"
// return false and leave depth untouched.
bool ReadDepth(const char* text, int& depth)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 1 || value > 12)
        return false;
    depth = int(value);
    return true;
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The rate is printed as 0 when the measured time is zero, which keeps the division from dividing
// by zero.
void PrintSpeed(uint64_t nodes, double seconds)
{
    std::printf("nodes %llu\ntime %.3f s\nnps %.0f\n", static_cast<unsigned long long>(nodes), seconds,
                seconds > 0 ? double(nodes) / seconds : 0.0);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const std::string_view command = argv[1];

    // bench takes at most one more argument; without it depth stays 5, and an unreadable depth
    // falls through to the usage text.
    if (command == "bench") {
        int depth = 5;
        if (argc > 3 || (argc == 3 && !ReadDepth(argv[2], depth)))
            return Usage();
        kivra::Board board = *kivra::Board::FromFen(kivra::StartFen);
        const auto start = std::chrono::steady_clock::now();
        const uint64_t nodes = kivra::Perft(board, depth);
        std::printf("opening position, depth %d\n", depth);
        PrintSpeed(nodes, Seconds(start));
        return 0;
    }

    int depth = 0;
    if (argc != 3 || !ReadDepth(argv[2], depth))
        return Usage();
    // Only the exact word "startpos" selects the opening position; any other first argument is
    // read as a FEN, so the whole FEN has to arrive as one argument.
    const std::string fen = command == "startpos" ? std::string(kivra::StartFen) : std::string(command);
    std::optional<kivra::Board> board = kivra::Board::FromFen(fen);
    if (!board) {
        std::fprintf(stderr, "kivra-perft: not a position: %s\n", fen.c_str());
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    // The total is the sum of the per-move counts printed above it, and the time covers the whole
    // divide run.
    uint64_t total = 0;
    for (const auto& [move, nodes] : kivra::PerftDivide(*board, depth)) {
        std::printf("%s: %llu\n", kivra::MoveCoord(move).c_str(), static_cast<unsigned long long>(nodes));
        total += nodes;
    }
    std::printf("\n");
    PrintSpeed(total, Seconds(start));
    return 0;
}

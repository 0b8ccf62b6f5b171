// tarvik: the UCCI engine program. Without arguments it speaks UCCI on
// standard input and output; "bench [depth]", "perft [fen] depth",
// "speed [depth]" and "budget" run the benchmarks from the command line.
#include <cstdlib>
#include <iostream>
#include <string>

#include "bench.h"
#include "ucci.h"

int main(int argc, char* argv[]) {
    std::ios::sync_with_stdio(false);
    tarvik::UcciEngine engine(std::cout);
    const std::string command = argc > 1 ? argv[1] : "";
    if (command.empty()) {
        engine.Loop(std::cin);
        return 0;
    }
    if (command == "speed") {
        tarvik::RunPerftSpeed([](const std::string& s) { std::cout << s << std::endl; }, argc > 2 ? std::atoi(argv[2]) : 5);
        return 0;
    }
    if (command == "budget") {
        tarvik::RunBudgetBench([](const std::string& s) { std::cout << s << std::endl; });
        return 0;
    }
    if (command == "perft") {
        if (argc < 3) {
            std::cerr << "usage: tarvik perft [fen] depth\n";
            return 2;
        }
        if (argc > 3) engine.HandleLine(std::string("position fen ") + argv[2]);
        engine.HandleLine(std::string("go perft ") + argv[argc - 1]);
        return 0;
    }
    // Any other arguments form one protocol command ("bench 6", "go depth 3").
    std::string line;
    for (int i = 1; i < argc; ++i) line += std::string(i > 1 ? " " : "") + argv[i];
    engine.HandleLine(line);
    engine.WaitForSearch();
    return 0;
}

// Bench: a fixed list of positions searched to a fixed depth. The total node
// count is the search's signature: a change that claims not to alter the
// search must leave it unchanged.
#ifndef TARVIK_BENCH_H
#define TARVIK_BENCH_H

#include <cstdint>
#include <functional>
#include <string>

namespace tarvik {

constexpr int BenchDefaultDepth = 8;

// Prints one line per position and last "Nodes searched: N"; returns N.
uint64_t RunBench(const std::function<void(const std::string&)>& print, int depth = BenchDefaultDepth);

// The program's node budget, as the trainer asks for it ("go nodes 10077696").
constexpr uint64_t TrainerNodeBudget = 10077696;

// Spends the whole node budget on positions without a forced mate, where the
// search cannot stop early, and prints the time and speed of each and their
// medians. Returns the median time in milliseconds.
double RunBudgetBench(const std::function<void(const std::string&)>& print, uint64_t nodes = TrainerNodeBudget);

// Perft of the start position with its speed, for the speed benchmark.
void RunPerftSpeed(const std::function<void(const std::string&)>& print, int depth);

}  // namespace tarvik

#endif

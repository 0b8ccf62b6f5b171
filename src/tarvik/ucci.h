// UcciEngine: the protocol front end. Reads one command line at a time, keeps
// the current position (with every move played, for the repetition rules),
// and runs the Search on one worker thread so that "stop" and "isready" are
// answered while it thinks. Every reply line is written whole and flushed at
// once, since the reader on the other end of a pipe waits for complete lines.
// Lives as long as the program; owns its Search and the worker thread.
#ifndef TARVIK_UCCI_H
#define TARVIK_UCCI_H

#include <atomic>
#include <condition_variable>
#include <iosfwd>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "board.h"
#include "search.h"

namespace tarvik {

// Longest command line the loop takes. Nothing a client needs to say comes
// near it (a position with a thousand moves is about 5 KiB); a longer line is
// refused without being kept whole, so endless input cannot exhaust memory.
constexpr size_t MaxLineBytes = 64 * 1024;

enum class LineRead { Line, TooLong, End };

// Reads up to and including the next newline. Keeps at most MaxLineBytes
// characters in line and drops the rest of a longer one (TooLong). A last line
// without a newline still counts as a line; End only when nothing was left.
LineRead ReadCommandLine(std::istream& in, std::string& line);

// The limits of a "go" line (perft aside). A limit that is zero, negative, not
// a number or too large to read cannot be obeyed as written, and guessing a
// larger one could mean a search that never ends: the search is then cut to
// one ply, which still answers at once and still finds a mate in one. Words
// the search has no use for (ponder, clock times, moves to go) are skipped.
struct ParsedLimits {
    SearchLimits limits;
    std::string problem;  // what was wrong with the line, empty when nothing
};
ParsedLimits ParseLimits(std::string_view args);

class UcciEngine {
public:
    explicit UcciEngine(std::ostream& out);
    ~UcciEngine();
    UcciEngine(const UcciEngine&) = delete;
    UcciEngine& operator=(const UcciEngine&) = delete;

    // Handles one line; false after "quit".
    bool HandleLine(std::string_view line);
    // Reads lines until "quit" or the end of input.
    void Loop(std::istream& in);
    // Waits for a running search to answer (tests, end of input).
    void WaitForSearch();

    const Board& Position() const { return board; }

private:
    void Send(const std::string& line);
    void SetPosition(std::string_view args);
    void Go(std::string_view args);
    void Perft(int depth);
    void SetOption(std::string_view args);
    void StopSearch();

    std::ostream& out;
    std::mutex outMutex;
    Board board;
    Search search;
    std::thread worker;
    std::atomic<bool> stopRequested{false};
    std::mutex waitMutex;
    std::condition_variable stopSignal;
};

}  // namespace tarvik

#endif

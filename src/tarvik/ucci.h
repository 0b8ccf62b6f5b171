// UcciEngine: the protocol front end. Reads one command line at a time,
// turns it into a call on its Engine (which keeps the position and thinks on
// its own thread, so that "stop" and "isready" are answered meanwhile), and
// prints the replies. Every reply line is written whole and flushed at once,
// since the reader on the other end of a pipe waits for complete lines.
// Lives as long as the program; owns its Engine.
#ifndef TARVIK_UCCI_H
#define TARVIK_UCCI_H

#include <iosfwd>
#include <mutex>
#include <string>
#include <string_view>

#include "board.h"
#include "engine.h"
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

// "info depth D score S time T nodes N pv m1 m2 ...", the same for finished
// iterations and for the reports in between.
std::string FormatInfo(const SearchInfo& info);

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

    const Board& Position() const { return engine.Position(); }

private:
    void Send(const std::string& line);
    void SetPosition(std::string_view args);
    void Go(std::string_view args);
    void Perft(int depth);
    void SetOption(std::string_view args);
    void StopSearch();

    std::ostream& out;
    std::mutex outMutex;  // the worker's lines and the loop's replies never interleave
    Engine engine;
};

}  // namespace tarvik

#endif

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
    bool searchInfinite = false;
    std::mutex waitMutex;
    std::condition_variable stopSignal;
};

}  // namespace tarvik

#endif

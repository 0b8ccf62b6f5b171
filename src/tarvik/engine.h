// Engine: the thinking side of the program, free of any protocol. Owns the
// current position (with every move played, for the repetition rules), the
// Search, the worker thread it runs on and the stop flag. The protocol front
// end parses a line, calls SetPosition/Go/Stop/Wait, and prints what the
// callbacks hand it. Lives as long as the program; Go runs one search at a
// time and the destructor stops and joins a running one.
#ifndef TARVIK_ENGINE_H
#define TARVIK_ENGINE_H

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "board.h"
#include "search.h"

namespace tarvik {

// What SetPosition made of the text it was given.
enum class PositionStatus {
    Ok,
    Unreadable,   // the FEN could not be read: the board is left empty
    KingExposed,  // the side not to move is in check or the kings face each other: the board is left empty
    IllegalMove,  // a move could not be played: the moves before it stand, the rest are dropped
};

struct PositionResult {
    PositionStatus status = PositionStatus::Ok;
    std::string refusedMove;  // the move text that was refused (IllegalMove only)
};

class Engine {
public:
    using InfoCallback = std::function<void(const SearchInfo&)>;
    // Receives the chosen move, or 0 when the side to move has none.
    using BestMoveCallback = std::function<void(Move)>;

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Waits for a running search, then sets up the position and plays the moves.
    PositionResult SetPosition(std::string_view fen, const std::vector<std::string>& moves);

    // Starts a search on the worker thread and returns at once. onInfo is
    // called on the worker for every finished iteration and at least once a
    // second between them; onBestMove exactly once at the end. An infinite
    // search keeps its answer back until Stop().
    void Go(const SearchLimits& limits, InfoCallback onInfo, BestMoveCallback onBestMove);
    // Asks a running search to end; it answers as soon as it can.
    void Stop();
    // Waits until a running search has answered.
    void Wait();

    void SetHashSize(size_t megabytes);
    const Board& Position() const { return board; }

private:
    Board board;
    Search search;
    std::thread worker;
    std::atomic<bool> stopRequested{false};
    std::mutex waitMutex;
    std::condition_variable stopSignal;
};

}  // namespace tarvik

#endif

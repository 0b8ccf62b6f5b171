/*
 * Runs the engine's commands: setting the position, resizing the hash and searching on one worker
 * thread. Each call that touches the board or the search first calls Wait, so the worker never
 * runs while they change. Stop both ends the search, through the shared atomic flag, and wakes an
 * infinite search that is waiting to answer.
 */
#include "engine.h"

#include <chrono>

namespace tarvik {

Engine::Engine() { board.SetFen(StartFen); }

Engine::~Engine() {
    // Stopping before joining keeps the destructor from waiting forever on an infinite search.
    Stop();
    Wait();
}

void Engine::Wait() {
    if (worker.joinable()) worker.join();
}

void Engine::Stop() {
    {
        // Setting the flag under the mutex means the waiting worker cannot miss it between its
        // predicate test and its wait.
        std::lock_guard lock(waitMutex);
        stopRequested = true;
    }
    stopSignal.notify_all();
}

void Engine::SetHashSize(size_t megabytes) {
    Wait();
    search.SetHashSize(megabytes);
}

PositionResult Engine::SetPosition(std::string_view fen, const std::vector<std::string>& moves) {
    Wait();
    switch (board.LoadFen(fen)) {
    case Board::FenVerdict::Ok: break;
    case Board::FenVerdict::Unreadable: return {PositionStatus::Unreadable, {}};
    case Board::FenVerdict::KingExposed: return {PositionStatus::KingExposed, {}};
    }
    for (const std::string& text : moves) {
        const Move m = TextToMove(text);
        // The search needs room in the history for its own moves.
        if (m == 0 || board.PlyCount() >= MaxHistory - MaxPly - 1 || !board.FullyLegal(m))
            return {PositionStatus::IllegalMove, text};
        board.MakeMove(m);
    }
    return {};
}

void Engine::Go(const SearchLimits& limits, InfoCallback onInfo, BestMoveCallback onBestMove) {
    Wait();
    // A Stop that came before this Go is forgotten here.
    stopRequested = false;
    // The search works on a copy of the board, so Position() stays as it was while the search
    // makes moves.
    worker = std::thread([this, limits, position = board, onInfo = std::move(onInfo),
                          onBestMove = std::move(onBestMove)]() {
        SearchInfo last;
        const SearchResult result = search.Run(
            position, limits,
            [&](const SearchInfo& info) {
                last = info;
                if (onInfo) onInfo(info);
            },
            &stopRequested);
        if (limits.infinite) {
            // An infinite search answers only when told to stop. A search that
            // ran out of work early still shows it is alive while it waits.
            using namespace std::chrono;
            const auto waitStart = steady_clock::now();
            std::unique_lock lock(waitMutex);
            while (!stopSignal.wait_for(lock, milliseconds(ProgressIntervalMs), [this] { return stopRequested.load(); })) {
                if (!onInfo || last.depth == 0) continue;
                SearchInfo again = last;
                again.kind = InfoKind::Progress;
                // Reported time is the last iteration's time plus the time spent waiting since.
                again.timeMs = last.timeMs + duration_cast<milliseconds>(steady_clock::now() - waitStart).count();
                // The lock is released during the callback, so Stop cannot block on it.
                lock.unlock();
                onInfo(again);
                lock.lock();
            }
        }
        if (onBestMove) onBestMove(result.best);
    });
}

}  // namespace tarvik

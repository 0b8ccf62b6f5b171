// The opponent: one engine process at a time, spoken to in UCCI. It is
// started with a handshake, asked for one best move at a time, and told to
// quit at shutdown. Every way a request can go wrong (the process ends, falls
// silent, talks without answering, or answers nonsense) becomes one problem
// kind; the engine is then stopped and started afresh before the next
// request, so a late answer can never be taken for the reply to a later move.
// The link only reports: its callers choose what the player is told.
#pragma once

#include "enginepipe.h"
#include "play/boardstate.h"
#include "play/levelview.h"

#include <QString>
#include <QStringView>
#include <functional>

namespace mirel {

class Clock;

// Four characters such as h2e2: file letter and rank digit of the source,
// then of the destination.
QString MoveToCoord(int32_t move);
// The move of a text that starts with four such characters, followed by
// nothing or a blank; 0 for any other text.
int32_t CoordToMove(QStringView text);
// The move of a "bestmove" line: a coordinate text right after "bestmove ";
// 0 otherwise.
int32_t BestMoveOfLine(QStringView line);

class EngineLink final : public Opponent {
public:
    EngineLink(Clock& clock, const QString& path);

    // Starts the engine process and says "ucci", without waiting, so that
    // the engine gets ready while the program does other things.
    void Launch();
    // Waits for "ucciok", launching first when that has not been done.
    EngineProblem StartEngine();

    // The engine's best move for the side to move after the level's start
    // position and every move made since, both sides. Starts the engine
    // first when it is not running.
    EngineAnswer AskEngine(const QString& puzzleText, const BoardPos& pos) override;
    void ReplyRefused() override;
    QString EnginePath() const override { return path; }

    void StopEngine();

    // The position line of a request.
    static QString PositionLine(const QString& puzzleText, const BoardPos& pos);

    // Shows the busy pointer while true.
    std::function<void(bool busy)> onBusy;
    // Called on every poll of a wait: keeps the window painted.
    std::function<void()> keepAlive;
    // True once the program is closing: a wait ends at once.
    std::function<bool()> closing;

    // How long a live engine may take to say "ucciok".
    static constexpr double HandshakeTimeLimit = 60.0;
    // A searching engine that prints no line at all for this long is silent.
    static constexpr double SilenceLimit = 15.0;
    // A search that has not answered after this long is told "stop"...
    static constexpr double AnswerTimeLimit = 60.0;
    // ...and has this long more to answer.
    static constexpr double StopGrace = 2.0;
    static constexpr int PollIntervalMs = 1;
    static inline const QString GoCommand = QStringLiteral("go nodes 10077696");

private:
    // Stops the engine at once and forgets it, so the next request starts
    // a fresh one.
    void Discard();
    bool Closing() const { return closing && closing(); }
    void Poll();

    Clock& clock;
    QString path;
    EnginePipe enginePipe;
    bool launched = false;
    bool started = false;
    double launchedAt = 0;
};

} // namespace mirel

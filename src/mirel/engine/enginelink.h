// The opponent: one engine process for the whole run, spoken to in UCCI. It
// is started with a handshake at start-up, asked for one best move at a
// time, and told to quit at shutdown. A crash or a stall of the engine during
// a request becomes one clear failure (a move of 0) instead of a hang.
#pragma once

#include "enginepipe.h"
#include "play/boardstate.h"
#include "play/levelview.h"

#include <QString>
#include <QStringView>
#include <functional>

namespace mirel {

class Clock;
class Prompts;

// Four characters such as h2e2: file letter and rank digit of the source,
// then of the destination.
QString MoveToCoord(int32_t move);
// The move of a coordinate text, 0 when it does not give two squares 0..255.
int32_t CoordToMove(QStringView text);

class EngineLink final : public Opponent {
public:
    EngineLink(Prompts& prompts, Clock& clock);

    // Starts the engine at path and waits for "ucciok". On failure the player
    // is told, no process is left, and false comes back.
    bool StartEngine(const QString& path);

    // The engine's best move for the side to move after the level's start
    // position and every move made since, both sides. 0 when the engine has
    // ended or gave no answer within AnswerTimeLimit.
    int32_t AskEngine(const QString& puzzleText, const BoardPos& pos) override;

    void StopEngine();

    Answer LastAnswer() const override { return lastAnswer; }

    // The position line of a request.
    static QString PositionLine(const QString& puzzleText, const BoardPos& pos);

    // Shows the busy pointer while true; set by the window.
    std::function<void(bool busy)> onBusy;

    static constexpr double HandshakeTimeLimit = 60.0;
    // The engine stops by itself long before this on any position.
    static constexpr double AnswerTimeLimit = 300.0;
    // How long to wait for a move after the engine said it has none.
    static constexpr double NoMoveGrace = 1.0;
    static constexpr int PollIntervalMs = 1;
    static inline const QString GoCommand = QStringLiteral("go nodes 10077696");

private:
    void WarnLoadFailure(const QString& path, bool busy);

    Prompts& prompts;
    Clock& clock;
    EnginePipe enginePipe;
    Answer lastAnswer = Answered;
};

} // namespace mirel

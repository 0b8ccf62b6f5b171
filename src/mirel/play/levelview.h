// What level play needs from the main window: the caption, the enabled state
// of the commands, and the board cells. The window implements it; tests
// record it.
#pragma once

#include "boardstate.h"

#include <QString>
#include <cstdint>

namespace mirel {

class LevelView {
public:
    virtual ~LevelView() = default;

    virtual void SetCaption(const QString& caption) = 0;
    // Each switches the menu entry and, where there is one, its button.
    virtual void EnableNext(bool on) = 0;
    virtual void EnableHint(bool on) = 0;
    virtual void EnableRetract(bool on) = 0;
    virtual void EnableVantor(bool on) = 0;

    // Shows the piece on square sq with the selection frame or the mated-king
    // mark; a mate mark shakes the cell first. refreshNow paints at once, for
    // callers about to block.
    virtual void DrawSquare(int sq, bool selected, bool mateMark, bool refreshNow) = 0;
    // Every square without marks, painted with the window's next paint.
    virtual void DrawBoard() = 0;
    // Slides the piece of a move already made from its source to its
    // destination in the given number of steps, then blanks the source cell.
    virtual void AnimateMove(int32_t move, int steps) = 0;
};

// How a request to the engine ended when it gave no move.
enum class EngineProblem {
    None,
    Missing,       // the engine file cannot be started
    NoHandshake,   // it ended or stayed mute before "ucciok"
    Ended,         // the process ended during a request
    Silent,        // no line at all for a long time
    Unanswered,    // it kept talking but gave no best move, even after "stop"
    BadReply,      // a "bestmove" line without a well-formed move
    NoMove,        // "nobestmove": it says the side to move has none
    Aborted        // the program is closing
};

struct EngineAnswer {
    int32_t move = 0;
    EngineProblem problem = EngineProblem::None;
};

// The engine as the level sees it: one best move for the side to move after
// the level's start position and the moves made since.
class Opponent {
public:
    virtual ~Opponent() = default;
    virtual EngineAnswer AskEngine(const QString& puzzleText, const BoardPos& pos) = 0;
    // The rules refused the move it answered: it is not trusted any more.
    virtual void ReplyRefused() = 0;
    // The engine file, for messages.
    virtual QString EnginePath() const = 0;
};

} // namespace mirel

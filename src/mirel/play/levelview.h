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

// The engine as the level sees it: one best move for the side to move after
// the level's start position and the moves made since. 0 when it failed.
class Opponent {
public:
    virtual ~Opponent() = default;
    virtual int32_t AskEngine(const QString& puzzleText, const BoardPos& pos) = 0;

    // How the last request ended when it gave no move: the side to move had
    // none, or the engine ended or stopped answering.
    enum Answer { Answered, NoMove, Ended, Stalled };
    virtual Answer LastAnswer() const = 0;
};

} // namespace mirel

// One level on the board, played in attempts: setting it up, the player's
// clicks with the engine's replies, judging every move, hints and take-backs.
// Owns no state of its own beyond references: the play state, the options and
// the services are the program's, alive for the whole run.
#pragma once

#include "boardstate.h"

#include <QString>
#include <functional>

namespace mirel {

class Clock;
class LevelView;
class Opponent;
class Prompts;
class SoundPlayer;
struct Options;

class Level {
public:
    struct Parts {
        PlayState& play;
        const Options& options;
        LevelView& view;
        Opponent& opponent;
        Prompts& prompts;
        Clock& clock;
        SoundPlayer& sound;
        QString appPath;
    };
    explicit Level(Parts parts);

    // A new attempt at currLevel.
    void StartLevel();
    // The outcome of the move just made, from its status bits: InPlay, Passed
    // or Failed, with sound, marks, message and unlocking.
    int16_t JudgeMove(int32_t status);
    // A press on board cell i; ignored once the attempt has ended.
    void BoardClick(int cell);
    void ClickSquare(int sq);
    void ShowHint();
    void RetractMove();
    // Next level and restart, as the menu and the buttons reach them.
    void NextLevel();
    void Restart();

    // Whether the position of the level on the board was refused: the
    // attempt cannot be played and only moving on is offered.
    bool LevelInvalid() const { return invalid; }

    // While held, the warning of a level that cannot be played waits (the
    // window is not up yet at start-up); releasing shows it.
    void HoldWarnings(bool hold);

    // Called when lastLevel or currLevel has changed, so that progress is
    // kept at once.
    std::function<void()> onProgress;

    // Thinking time before a hint is granted, in seconds.
    static constexpr double HintThinkingTime = 60.0;
    static constexpr int SlideStepsPerDelay = 4;
    static constexpr int ReplyPausePerDelayMs = 800;
    static constexpr int HintBlinks = 5;
    static constexpr int HintBlinkMs = 250;

private:
    void PlayEffect(const QString& name);
    void Unmark(int32_t move);
    void Mark(int32_t move, bool refreshNow);
    // The engine gave no move, or one the rules refuse: the player's move is
    // taken back so the board is the player's turn again, and the player is
    // told why unless the program is closing.
    void EngineFailed(const QString& warning);
    // Whether the level's position can be played: red to move with a move.
    bool Playable(bool readable);
    void ProgressChanged();
    // The board without marks, nothing selected, the attempt in play.
    void RedrawInPlay();

    void Warn(const QString& text);

    Parts p;
    bool invalid = false;
    bool holdWarnings = false;
    QString heldWarning;
};

} // namespace mirel

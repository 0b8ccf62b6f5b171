/*
 * Drives one attempt at a level on the shared board record. StartLevel reads the level's position
 * text and checks that red can move. ClickSquare turns clicks into the player's move, judges it,
 * asks the opponent for a reply, then checks, applies and judges that reply. JudgeMove maps the
 * rules library's status bits to InPlay, Passed or Failed and unlocks the next level on a first
 * pass. Engine failures and take-backs put red back to move. A warning for an unplayable level can
 * be held until the window exists.
 */
#include "level.h"

#include "settings/settings.h"
#include "common/bilingual.h"
#include "common/clock.h"
#include "common/codepage.h"
#include "common/prompts.h"
#include "display/effects.h"
#include "display/soundplayer.h"
#include "enginemessages.h"
#include "levelview.h"
#include "puzzlelist.h"

using namespace Qt::StringLiterals;

namespace mirel {

Level::Level(Parts parts) : p(std::move(parts)) {}

void Level::PlayEffect(const QString& name) { mirel::PlayEffect(p.sound, p.appPath, p.options.Sounds, name); }

void Level::StartLevel()
{
    PlayState& s = p.play;
    // Offered again only by a pass in JudgeMove.
    p.view.EnableVantor(false);
    // A level is left forward only to one that exists and is unlocked.
    p.view.EnableNext(s.currLevel < s.puzzleCount - 1 && s.currLevel < s.lastLevel);
    p.view.EnableHint(true);
    p.view.EnableRetract(false);
    p.view.SetCaption(PickText({u"第 "_s, u"第 "_s}) + QString::number(s.currLevel + 1)
                      + PickText({u" 关 - Mirel"_s, u" 關 - Mirel"_s}));
    // A currLevel outside the list yields an empty text rather than an out-of-range read.
    const QString text = s.currLevel >= 0 && s.currLevel < s.puzzleList.size() ? s.puzzleList[s.currLevel] : QString();
    // A nonzero result means the library read the text; it takes narrow bytes, hence the system
    // code page.
    const bool readable = KivraFen2Board(s.boardPos.get(), TextToAnsi(text, SystemCodePage()).constData()) != 0;
    // Runs even for an unreadable position, clearing the previous attempt's selection, mark and
    // result.
    RedrawInPlay();
    s.hintUsed = false;
    // Kept for NextLevel, which steps over such a level.
    invalid = !Playable(readable);
    if (!invalid)
        return;
    // Nothing can be played here; the way on stays open.
    s.gameResult = Failed;
    p.view.EnableHint(false);
    // Unlike above, lastLevel is not checked, so an unplayable level never blocks the series.
    p.view.EnableNext(s.currLevel < s.puzzleCount - 1);
    Warn(PickText({u"第 %1 关的局面无效，无法进行。"_s, u"第 %1 關的局面無效，無法進行。"_s}).arg(s.currLevel + 1));
}

void Level::Warn(const QString& text)
{
    // While held, only the latest warning is kept.
    if (holdWarnings)
        heldWarning = text;
    else
        p.prompts.MessageBox(text, StyleWarning);
}

void Level::HoldWarnings(bool hold)
{
    holdWarnings = hold;
    // std::exchange empties the held text before showing it, so a second release shows nothing.
    if (!hold && !heldWarning.isEmpty())
        p.prompts.MessageBox(std::exchange(heldWarning, QString()), StyleWarning);
}

bool Level::Playable(bool readable)
{
    BoardPos& pos = *p.play.boardPos;
    // The player plays red: a position with black to move is refused.
    if (!readable || pos.side != RedSide)
        return false;
    // Red must have a move: a side already mated or stalemated has lost.
    for (int piece = RedKing; piece < BlackKing; ++piece) {
        const int from = pos.pieceSquares[piece];
        // A square of 0 marks a piece no longer on the board.
        if (from == 0)
            continue;
        for (int cell = 0; cell < CellCount; ++cell) {
            int32_t status = 0;
            if (KivraTryMove(&pos, &status, PackMove(from, SquareOfCell(cell)))) {
                // An accepted try has made the move, so it is taken back at once.
                KivraUndoMove(&pos);
                return true;
            }
        }
    }
    return false;
}

void Level::ProgressChanged()
{
    if (onProgress)
        onProgress();
}

int16_t Level::JudgeMove(int32_t status)
{
    PlayState& s = p.play;
    const BoardPos& pos = *s.boardPos;
    p.view.EnableRetract(true);
    // Judged with pos.side already switched: the side named is the one left without a move.
    if (status & KIVRA_NO_MOVES) {
        p.view.EnableHint(false);
        if (pos.side == RedSide) {
            PlayEffect(Effect::Loss);
            if (const int king = pos.pieceSquares[RedKing])
                p.view.DrawSquare(king, false, true, false);
            IconMessageBox(p.prompts, PickText({u"请再接再厉！"_s, u"請再接再厲！"_s}), QString(), IconFrown);
            return Failed;
        }
        // Unlocked and kept before anything is shown, so that a program
        // killed while the message is up has not lost the pass.
        if (s.currLevel == s.lastLevel) {
            // Example: passing level 4 with lastLevel 4 unlocks level 5; replaying an older level
            // leaves lastLevel as it was.
            s.lastLevel = s.currLevel + 1;
            ProgressChanged();
        }
        p.view.EnableVantor(true);
        // The last level, index puzzleCount - 1, gets no Next.
        if (s.currLevel < s.puzzleCount - 1)
            p.view.EnableNext(true);
        PlayEffect(Effect::Win);
        if (const int king = pos.pieceSquares[BlackKing])
            p.view.DrawSquare(king, false, true, false);
        const bool allDone = s.currLevel == s.puzzleCount - 1;
        IconMessageBox(p.prompts,
                       allDone ? PickText({u"恭喜你闯过所有关卡！"_s, u"恭喜你闖過所有關卡！"_s})
                               : PickText({u"恭喜你过关！"_s, u"恭喜你過關！"_s}),
                       QString(), IconSmile);
        return Passed;
    }
    // A repetition or draw-rule ending counts as a loss; there is no draw result.
    if (status & (KIVRA_REPETITION | KIVRA_DRAW_RULE)) {
        p.view.EnableHint(false);
        PlayEffect(Effect::Loss);
        IconMessageBox(p.prompts, PickText({u"请不要气馁！"_s, u"請不要氣餒！"_s}), QString(), IconFrown);
        return Failed;
    }
    // Otherwise only a sound, chosen from the status and the side now to move.
    PlayEffect(MoveEffectName(status, pos.side));
    return InPlay;
}

void Level::BoardClick(int cell)
{
    if (p.play.gameResult != InPlay || cell < 0 || cell >= CellCount)
        return;
    ClickSquare(SquareOfCell(cell));
}

void Level::Unmark(int32_t move)
{
    p.view.DrawSquare(MoveSrc(move), false, false, false);
    p.view.DrawSquare(MoveDst(move), false, false, false);
}

void Level::Mark(int32_t move, bool refreshNow)
{
    p.view.DrawSquare(MoveSrc(move), true, false, refreshNow);
    p.view.DrawSquare(MoveDst(move), true, false, refreshNow);
}

void Level::ClickSquare(int sq)
{
    PlayState& s = p.play;
    BoardPos& pos = *s.boardPos;
    const int delay = p.options.MoveDelay;

    // 1. A piece of the side to move becomes the selection.
    if (IsOwnPiece(pos, sq)) {
        // The old frame and the last move's marks are cleared, so only the new selection is
        // framed.
        if (s.selSquare > 0)
            p.view.DrawSquare(s.selSquare, false, false, false);
        s.selSquare = int16_t(sq);
        p.view.DrawSquare(sq, true, false, false);
        if (s.lastMove != 0)
            Unmark(s.lastMove);
        PlayEffect(Effect::Click);
        return;
    }
    // 2-4. A destination for the selected piece.
    if (s.selSquare <= 0)
        return;
    const int32_t move = PackMove(s.selSquare, sq);
    int32_t status = 0;
    // A refused move keeps the selection; only the KIVRA_FORBIDDEN case sounds.
    if (!KivraTryMove(&pos, &status, move)) {
        if (status & KIVRA_FORBIDDEN)
            PlayEffect(Effect::Illegal);
        return;
    }
    // 5. The player's move, painted now since the engine's wait blocks painting.
    if (delay > 0)
        p.view.AnimateMove(move, delay * SlideStepsPerDelay);
    Mark(move, true);
    s.lastMove = move;
    s.selSquare = 0;
    // Judged with black to move, so a mate or a draw ends the attempt before the engine is asked.
    s.gameResult = JudgeMove(status);

    // 6. The engine's reply.
    if (s.gameResult == InPlay) {
        // Waits for the engine, which gets the level text and the board after the player's move.
        const EngineAnswer answer = p.opponent.AskEngine(s.puzzleList.value(s.currLevel), pos);
        if (answer.problem == EngineProblem::NoMove) {
            // Black has a move, or the attempt would have ended above.
            p.opponent.ReplyRefused();
            EngineFailed(IllegalReplyText(p.opponent.EnginePath()));
            return;
        }
        // Every other problem arrives with move 0; Aborted has an empty text, so a closing program
        // only takes the move back.
        if (answer.move == 0) {
            EngineFailed(EngineProblemText(answer.problem, p.opponent.EnginePath()));
            return;
        }
        const int32_t reply = answer.move;
        // The player's move loses its frames while the board still shows it,
        // so a piece the reply captures stays visible under the slide.
        Unmark(s.lastMove);
        int32_t replyStatus = 0;
        // The reply is checked by the rules before it is shown; on refusal EngineFailed takes back
        // the player's move.
        if (!KivraTryMove(&pos, &replyStatus, reply)) {
            p.opponent.ReplyRefused();
            EngineFailed(IllegalReplyText(p.opponent.EnginePath()));
            return;
        }
        if (delay > 0) {
            // Example: delay 2 waits 1600 ms before the reply slides.
            p.clock.Sleep(delay * ReplyPausePerDelayMs);
            p.view.AnimateMove(reply, delay * SlideStepsPerDelay);
        }
        Mark(reply, false);
        s.lastMove = reply;
        s.gameResult = JudgeMove(replyStatus);
    }

    // 7. A pass with a hint offers a clean retry.
    if (s.gameResult == Passed && s.hintUsed) {
        const int answer = p.prompts.MessageBox(
            PickText({u"您是使用提示功能通过本关的，是否不用提示再试一次？"_s,
                      u"您是使用提示功能通過本關的，是否不用提示再試一次？"_s}),
            StyleQuestion);
        if (answer == AnswerYes)
            StartLevel();
    }
}

void Level::EngineFailed(const QString& warning)
{
    PlayState& s = p.play;
    // Takes back exactly one ply, the player's move: every caller arrives here before a reply has
    // been made.
    KivraUndoMove(s.boardPos.get());
    RedrawInPlay();
    // The Retract button stays on if earlier moves remain to take back.
    p.view.EnableRetract(s.boardPos->plyCount > 0);
    p.view.EnableHint(true);
    if (!warning.isEmpty())
        p.prompts.MessageBox(warning, StyleWarning);
}

void Level::RedrawInPlay()
{
    p.view.DrawBoard();
    p.play.selSquare = 0;
    p.play.lastMove = 0;
    // Also reopens an attempt that had ended, which is why failures and take-backs call it.
    p.play.gameResult = InPlay;
}

void Level::ShowHint()
{
    PlayState& s = p.play;
    // Under 60 seconds since the level was entered, the hint is refused without asking the engine.
    if (SecondsSince(s.thinkStart, p.clock.TimeOfDay()) < HintThinkingTime) {
        p.prompts.MessageBox(PickText({u"您只思考了不到1分钟，请再多想想吧。"_s,
                                       u"您只思考了不到1分鐘，請再多想想吧。"_s}),
                             StyleWarning);
        return;
    }
    s.hintUsed = true;
    // Asked with red to move, so the answer is red's best move.
    const EngineAnswer answer = p.opponent.AskEngine(s.puzzleList.value(s.currLevel), *s.boardPos);
    const int32_t move = answer.move;
    // A hint is asked only while red has a move: no move, or one the rules
    // refuse, is a wrong answer.
    QString warning = EngineProblemText(answer.problem, p.opponent.EnginePath());
    int32_t status = 0;
    // A hint is shown only after the rules accept it, then undone at once, leaving the board
    // unchanged.
    if (move != 0 && KivraTryMove(s.boardPos.get(), &status, move)) {
        KivraUndoMove(s.boardPos.get());
    } else {
        // A refused move or a claimed lack of moves distrusts the engine; any other problem keeps
        // its own text.
        if (move != 0 || answer.problem == EngineProblem::NoMove) {
            p.opponent.ReplyRefused();
            warning = IllegalReplyText(p.opponent.EnginePath());
        }
        if (!warning.isEmpty())
            p.prompts.MessageBox(warning, StyleWarning);
        return;
    }
    // The selection or last-move marks are cleared so the blinking squares stand alone.
    if (s.selSquare > 0)
        p.view.DrawSquare(s.selSquare, false, false, false);
    else if (s.lastMove != 0)
        Unmark(s.lastMove);
    // Each blink paints at once, since Sleep blocks painting: 5 blinks of 2 × 250 ms take 2.5
    // seconds.
    for (int i = 0; i < HintBlinks; ++i) {
        p.view.DrawSquare(MoveSrc(move), true, false, true);
        p.clock.Sleep(HintBlinkMs);
        p.view.DrawSquare(MoveDst(move), true, false, true);
        p.view.DrawSquare(MoveSrc(move), false, false, true);
        p.clock.Sleep(HintBlinkMs);
        p.view.DrawSquare(MoveDst(move), false, false, true);
    }
    // Restores whichever mark was cleared before blinking.
    if (s.selSquare > 0)
        p.view.DrawSquare(s.selSquare, true, false, false);
    else if (s.lastMove != 0)
        Mark(s.lastMove, false);
}

void Level::RetractMove()
{
    PlayState& s = p.play;
    BoardPos& pos = *s.boardPos;
    if (pos.plyCount == 0) {
        p.prompts.MessageBox(PickText({u"悔棋失败。"_s, u"悔棋失敗。"_s}), StyleInformation);
        return;
    }
    // An even count ends with the engine's reply: take back the pair.
    const int undo = pos.plyCount % 2 == 0 ? 2 : 1;
    // Example: plyCount 3 (red, black, red) undoes 1; plyCount 4 undoes 2; either way red is to
    // move.
    for (int i = 0; i < undo; ++i)
        KivraUndoMove(&pos);
    RedrawInPlay();
    if (pos.plyCount == 0)
        p.view.EnableRetract(false);
    p.view.EnableHint(true);
}

void Level::NextLevel()
{
    PlayState& s = p.play;
    // A level that cannot be played is stepped over, not a wall.
    if (invalid && s.currLevel == s.lastLevel)
        s.lastLevel = s.currLevel + 1;
    ResetLevelClock(s, p.clock);
    s.currLevel += 1;
    // Reported before StartLevel, so the new level is kept even if setting it up shows a warning.
    ProgressChanged();
    StartLevel();
}

void Level::Restart() { StartLevel(); }

} // namespace mirel

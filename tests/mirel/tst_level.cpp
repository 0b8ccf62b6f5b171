// Playing levels end to end against the real engine, with recorded boxes,
// sounds and board drawing and a set clock: selection, refused moves, the
// player's and the engine's mate, hints with their one-minute rule, the retry
// question after a hinted pass, and take-backs.
#include "settings/settings.h"
#include "common/bilingual.h"
#include "common/codepage.h"
#include "doubles.h"
#include "engine/enginelink.h"
#include "engine/probe.h"
#include "play/level.h"
#include "play/levelview.h"

#include <QSet>
#include <QtTest>
#include <deque>

using namespace mirel;
using namespace Qt::StringLiterals;

namespace {

// Red mates at once with the chariot b7-b9.
const QString MateInOne = u"3k5/R8/1R7/9/9/9/9/9/9/4K4 w - - 0 1"_s;
// Whatever red plays, black mates next move with a chariot on the back rank.
const QString LostPosition = u"5k3/9/9/9/P8/9/9/8r/r8/4K4 w - - 0 1"_s;

// Most cases drive one Level and one real EngineLink, both built in initTestCase and kept for the
// whole run; RecordingView, RecordingPrompts and RecordingSoundPlayer capture what the player
// would see and hear. init reloads three puzzles and clears every record before each case. Cases
// that need exact replies or engine failures build a second Level over the same PlayState, Options
// and view, with a ScriptedOpponent that answers from a queue. QuietGame uses the rules library
// directly to find a game that ends in repetition or the move limit, and
// repetitionAndMoveLimitFail replays it through such a Level. Click turns a coordinate into the
// square given to ClickSquare.
constexpr int Sq(const char* coord) { return 16 * (60 - coord[1]) + coord[0] - 94; }

// An engine that answers from a script: each request takes the next answer,
// and a refused reply is counted.
class ScriptedOpponent final : public Opponent {
public:
    // Consumed from the front, one answer per AskEngine call.
    std::deque<EngineAnswer> answers;
    int asked = 0;
    int refused = 0;
    // Each request is counted even when the queue is empty; an empty queue answers move 0 with
    // Silent, so too few scripted answers show up as an engine time-out.
    EngineAnswer AskEngine(const QString&, const BoardPos&) override
    {
        ++asked;
        if (answers.empty())
            return {0, EngineProblem::Silent};
        const EngineAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    // engineWithoutAnswer expects one call for an illegal move and one for NoMove, and none for
    // Silent, Ended, BadReply or Aborted.
    void ReplyRefused() override { ++refused; }
    // A fixed path, so the expected messages can end with it.
    QString EnginePath() const override { return u"/opt/Mirel/tarvik"_s; }
};

class RecordingView final : public LevelView {
public:
    QString caption;
    // Each holds the last value passed to its Enable call; init does not reset them.
    bool next = true, hint = true, retract = true, vantor = true;
    QStringList draws;        // "sq selected mate refresh"
    QList<int> pliesAtDraw;   // moves on the board when each square was drawn
    // Pointed at play.boardPos in init; a draw made while it is null records -1 in pliesAtDraw.
    const BoardPos* pos = nullptr;
    // Two entries per slide: the packed move, then its step count.
    QList<int32_t> slides;
    int boardDraws = 0;

    void SetCaption(const QString& c) override { caption = c; }
    void EnableNext(bool on) override { next = on; }
    void EnableHint(bool on) override { hint = on; }
    void EnableRetract(bool on) override { retract = on; }
    void EnableVantor(bool on) override { vantor = on; }
    void DrawSquare(int sq, bool selected, bool mateMark, bool refreshNow) override
    {
        draws << QStringLiteral("%1 %2%3%4").arg(sq).arg(int(selected)).arg(int(mateMark)).arg(int(refreshNow));
        pliesAtDraw << (pos ? pos->plyCount : -1);
    }
    // Counts DrawBoard calls; no case clears or checks it.
    void DrawBoard() override { ++boardDraws; }
    void AnimateMove(int32_t move, int steps) override { slides << move << steps; }
    // Builds the same text as DrawSquare so expectations compare equal; Draw(Sq("a8"), true,
    // false, false) gives "67 100", since Sq("a8") = 16 * (60 - '8') + 'a' - 94 = 64 + 3 = 67.
    static QString Draw(int sq, bool s, bool m, bool r) { return QStringLiteral("%1 %2%3%4").arg(sq).arg(int(s)).arg(int(m)).arg(int(r)); }
};

} // namespace

// Lets EngineAnswer be a column in engineWithoutAnswer_data.
Q_DECLARE_METATYPE(mirel::EngineAnswer)

// A game from fen of quiet moves (no capture, no check) that ends with the
// status bit asked for: a repetition by moving back and forth, or the move
// limit by never repeating a position. Empty when none is found.
static QList<int32_t> QuietGame(const QString& fen, int32_t bit)
{
    // pos is value-initialised first, so no slot holds stray data from before the FEN is read.
    BoardPos pos{};
    KivraFen2Board(&pos, fen.toLatin1().constData());
    QList<int32_t> game;
    // Positions already reached, keyed by the raw board; only the move-limit search refuses to
    // return to one.
    QSet<QByteArray> seen;
    // At most 400 plies are tried; if the bit has not appeared by then the result is empty.
    for (int ply = 0; ply < 400; ++ply) {
        QList<int32_t> candidates;
        // The sixteen piece slots from 16 * (side + 1) belong to the side to move; a slot on
        // square 0 holds no piece and is skipped.
        for (int piece = 16 * (pos.side + 1); piece < 16 * (pos.side + 2); ++piece) {
            const int from = pos.pieceSquares[piece];
            if (from == 0)
                continue;
            // Every cell is offered as a destination; KivraTryMove turns away those the piece
            // cannot reach.
            for (int cell = 0; cell < CellCount; ++cell)
                candidates << PackMove(from, SquareOfCell(cell));
        }
        // Moving back and forth repeats; otherwise prefer a new position.
        if (bit == KIVRA_REPETITION && game.size() >= 2)
            candidates.prepend(PackMove(MoveDst(game[game.size() - 2]), MoveSrc(game[game.size() - 2])));
        // Set when a candidate is kept; if none passes the filters the search has run into a dead
        // end.
        bool moved = false;
        for (const int32_t move : candidates) {
            int32_t status = 0;
            // On success the move stays on pos, so every rejection below must undo it before the
            // next candidate is tried.
            if (!KivraTryMove(&pos, &status, move))
                continue;
            // The 256 bytes of squares identify the position for seen.
            const QByteArray key(reinterpret_cast<const char*>(pos.squares), 256);
            const bool fresh = !seen.contains(key);
            // Refused: captures, checks and moves that leave no reply; in move-limit mode a
            // position already seen; and any end status other than the bit asked for, so a
            // repetition cannot end a move-limit search or the reverse.
            if ((status & (KIVRA_CAPTURE | KIVRA_CHECK | KIVRA_NO_MOVES))
                || (bit == KIVRA_DRAW_RULE && !fresh)
                || (status & (KIVRA_REPETITION | KIVRA_DRAW_RULE) & ~bit)) {
                KivraUndoMove(&pos);
                continue;
            }
            // Only kept moves mark their position as seen.
            seen.insert(key);
            game << move;
            // The move that raised the bit is the last of the returned game.
            if (status & bit)
                return game;
            moved = true;
            break;
        }
        if (!moved)
            return {};
    }
    // 400 plies passed without the bit.
    return {};
}

class TestLevel : public QObject {
    Q_OBJECT

    test::FakeClock clock;
    test::RecordingPrompts prompts;
    test::RecordingSoundPlayer sound;
    RecordingView view;
    Options options;
    PlayState play;
    // Built once in initTestCase and stopped in cleanupTestCase; the shared Level is built from
    // it.
    std::unique_ptr<EngineLink> engine;
    std::unique_ptr<Level> level;

    // Reduces each played path to its bare name: everything after the last slash with the last
    // four characters dropped, so ".../WIN.abc" becomes "WIN".
    QStringList Sounds() const
    {
        QStringList names;
        for (const QString& path : sound.played)
            names << path.section(u'/', -1).chopped(4);
        return names;
    }
    void Click(const char* coord) { level->ClickSquare(Sq(coord)); }

private slots:
    void initTestCase()
    {
        const QString tarvik = qEnvironmentVariable("MIREL_PROGRAM_DIR") + u"/tarvik"_s;
        QVERIFY2(GetAppType(tarvik) == AppUsable, "the engine must be built into the program folder");
        // No scale is set, so clock seconds are not stretched in these cases.
        clock.realSleep = true;
        engine = std::make_unique<EngineLink>(clock, tarvik);
        QCOMPARE(engine->StartEngine(), EngineProblem::None);
        options.MoveDelay = 0;
        // Built after the engine has started; every case without a scripted engine plays through
        // it.
        level = std::make_unique<Level>(Level::Parts{play, options, view, *engine, prompts, clock, sound,
                                                     u"/opt/Mirel/"_s});
    }
    void cleanupTestCase()
    {
        // The engine may be missing if initTestCase failed before creating it.
        if (engine)
            engine->StopEngine();
    }

    void init()
    {
        // Levels 0 and 2 are mated by red at once; level 1 is lost whatever red plays.
        play.puzzleList = {MateInOne, LostPosition, MateInOne};
        play.puzzleCount = 3;
        play.currLevel = 0;
        play.lastLevel = 0;
        prompts.shown.clear();
        prompts.answers.clear();
        sound.played.clear();
        view.draws.clear();
        view.pliesAtDraw.clear();
        view.pos = play.boardPos.get();
        view.slides.clear();
        options.Sounds = true;
        options.MoveDelay = 0;
        SetTextScript(0);
        // The attempt's start equals the clock, so a hint is refused until a case moves the clock
        // on by a minute.
        clock.now = 36000;
        play.thinkStart = clock.now;
    }

    void startLevelSetsUpTheAttempt()
    {
        play.currLevel = 1;
        play.lastLevel = 1;
        level->StartLevel();
        // currLevel 1 is shown as level 2.
        QCOMPARE(view.caption, u"第 2 关 - Mirel"_s);
        QVERIFY(!view.next && view.hint && !view.retract && !view.vantor);
        QCOMPARE(int(play.boardPos->squares[Sq("e0")]), int(RedKing));
        QCOMPARE(play.boardPos->plyCount, 0);
        play.lastLevel = 2;
        level->StartLevel();
        // With lastLevel above currLevel the next level is open.
        QVERIFY(view.next);   // the next level is unlocked now
        SetTextScript(1);
        level->StartLevel();
        // Script 1 changes the caption's wording for the same level.
        QCOMPARE(view.caption, u"第 2 關 - Mirel"_s);
    }

    void selectingAndReselecting()
    {
        level->StartLevel();
        // Neither click selects or makes a sound: one is an empty square, the other a black piece
        // with red to move.
        Click("e5");                      // empty, nothing selected: nothing
        Click("d9");                      // black king: not the side to move
        QVERIFY(sound.played.isEmpty());
        QCOMPARE(int(play.selSquare), 0);
        Click("a8");
        QCOMPARE(int(play.selSquare), Sq("a8"));
        // Clicking another red piece moves the selection: a8 is redrawn unselected before b7 is
        // drawn selected.
        Click("b7");
        QCOMPARE(int(play.selSquare), Sq("b7"));
        QCOMPARE(Sounds(), (QStringList{u"CLICK"_s, u"CLICK"_s}));
        QCOMPARE(view.draws, (QStringList{RecordingView::Draw(Sq("a8"), true, false, false),
                                          RecordingView::Draw(Sq("a8"), false, false, false),
                                          RecordingView::Draw(Sq("b7"), true, false, false)}));
        options.Sounds = false;
        Click("a8");
        // With sound off the click is still handled, but nothing is added to the two earlier
        // sounds.
        QCOMPARE(sound.played.size(), 2);
    }

    void refusedMoves_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("sounds");
        // A king step into an attacked square plays ILLEGAL; a square the king cannot reach plays
        // nothing beyond the selecting CLICK.
        QTest::newRow("into an attacked square") << u"e1"_s << QStringList{u"CLICK"_s, u"ILLEGAL"_s};
        QTest::newRow("not a king move at all") << u"e2"_s << QStringList{u"CLICK"_s};
    }
    void refusedMoves()
    {
        QFETCH(QString, to);
        play.currLevel = 1;
        level->StartLevel();
        Click("e0");
        level->ClickSquare(Sq(to.toLatin1().constData()));
        QTEST(Sounds(), "sounds");
        // Either way the king stays selected and no move is made.
        QCOMPARE(int(play.selSquare), Sq("e0"));
        QCOMPARE(play.boardPos->plyCount, 0);
    }

    void playerMates()
    {
        level->StartLevel();
        qsizetype boxesWhenKept = -1;
        // Fires when progress is kept, so the count of boxes at that moment shows the order.
        level->onProgress = [&] { boxesWhenKept = prompts.shown.size(); };
        Click("b7");
        Click("b9");
        level->onProgress = nullptr;
        // The pass is kept before its message is shown.
        QCOMPARE(boxesWhenKept, 0);
        QCOMPARE(int(play.gameResult), int(Passed));
        QCOMPARE(Sounds(), (QStringList{u"CLICK"_s, u"WIN"_s}));
        // Passing the newest level moves lastLevel from 0 to 1.
        QCOMPARE(int(play.lastLevel), 1);
        QVERIFY(view.next && view.vantor && view.retract && !view.hint);
        QCOMPARE(prompts.shown.size(), 1);
        QCOMPARE(prompts.shown[0].text, u"恭喜你过关！"_s);
        QCOMPARE(prompts.shown[0].styleOrIcon, int(IconSmile));
        QCOMPARE(prompts.shown[0].caption, ProgramTitle());
        QVERIFY(view.draws.contains(RecordingView::Draw(Sq("d9"), false, true, false)));
        // The engine was not asked: only the player's move is on the record.
        QCOMPARE(play.boardPos->plyCount, 1);
        // Clicks are ignored once the attempt has ended.
        level->BoardClick(0);
        QCOMPARE(sound.played.size(), 2);
    }

    void lastLevelPassedAndEarlierPass()
    {
        play.currLevel = 2;
        play.lastLevel = 2;
        level->StartLevel();
        // Level 2 is the last of the three puzzles, so no next level is offered.
        QVERIFY(!view.next);
        Click("b7");
        Click("b9");
        QCOMPARE(prompts.shown.last().text, u"恭喜你闯过所有关卡！"_s);
        QVERIFY(!view.next);
        // Passing the last level still raises lastLevel, to 3.
        QCOMPARE(int(play.lastLevel), 3);
        // Passing an earlier level leaves the counter alone.
        play.currLevel = 0;
        level->StartLevel();
        Click("b7");
        Click("b9");
        QCOMPARE(int(play.lastLevel), 3);
    }

    void engineMatesThePlayer()
    {
        play.currLevel = 1;
        level->StartLevel();
        Click("a5");
        Click("a6");
        QCOMPARE(int(play.gameResult), int(Failed));
        QCOMPARE(play.boardPos->plyCount, 2);
        // CLICK for the selection and LOSS for the mate, with one MOVE between them.
        QCOMPARE(Sounds(), (QStringList{u"CLICK"_s, u"MOVE"_s, u"LOSS"_s}));
        QCOMPARE(prompts.shown.size(), 1);
        QCOMPARE(prompts.shown[0].text, u"请再接再厉！"_s);
        QCOMPARE(prompts.shown[0].styleOrIcon, int(IconFrown));
        const int king = play.boardPos->pieceSquares[RedKing];
        QVERIFY(view.draws.contains(RecordingView::Draw(king, false, true, false)));
        // The player's move was framed at once, before the engine was asked,
        // and unframed before the reply was made.
        QVERIFY(view.draws.contains(RecordingView::Draw(Sq("a6"), true, false, true)));
        const int unframed = view.draws.indexOf(RecordingView::Draw(Sq("a6"), false, false, false));
        QVERIFY(unframed >= 0);
        // The unframing draw came while only the player's move was on the board.
        QCOMPARE(view.pliesAtDraw[unframed], 1);
        QVERIFY(!view.hint && view.retract);
    }

    void slidesAndPauseFollowMoveDelay()
    {
        options.MoveDelay = 3;
        play.currLevel = 1;
        level->StartLevel();
        Click("a5");
        const double before = clock.now;
        Click("a6");
        // Two slides, the player's move and the engine's, each in 12 steps.
        QCOMPARE(view.slides.size(), 4);
        QCOMPARE(view.slides[0], PackMove(Sq("a5"), Sq("a6")));
        QCOMPARE(view.slides[1], 12);
        QCOMPARE(view.slides[3], 12);
        // The two slides and the pause add at least 2.4 clock seconds.
        QVERIFY(clock.now - before >= 2.4);
    }

    void hintNeedsAMinute_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("now");
        QTest::addColumn<bool>("granted");
        QTest::newRow("59 seconds") << 1000.0 << 1059.0 << false;
        QTest::newRow("60 seconds") << 1000.0 << 1060.0 << true;
        // Counted through a day of 86400 seconds, 86370 to 31 is 30 + 31 = 61 seconds, so the hint
        // is granted.
        QTest::newRow("across midnight") << 86370.0 << 31.0 << true;
    }
    void hintNeedsAMinute()
    {
        QFETCH(double, start);
        QFETCH(double, now);
        QFETCH(bool, granted);
        level->StartLevel();
        play.thinkStart = start;
        clock.now = now;
        level->ShowHint();
        QCOMPARE(play.hintUsed, granted);
        if (!granted) {
            QCOMPARE(prompts.shown.size(), 1);
            QCOMPARE(prompts.shown[0].text, u"您只思考了不到1分钟，请再多想想吧。"_s);
            QCOMPARE(prompts.shown[0].styleOrIcon, int(StyleWarning));
            QVERIFY(view.draws.isEmpty());
            return;
        }
        // Five blinks of the mating move, each painted at once.
        QVERIFY(prompts.shown.isEmpty());
        // (b7-b9 and b7-d7 both mate; either may be shown.)
        QCOMPARE(view.draws.count(RecordingView::Draw(Sq("b7"), true, false, true)), 5);
        QCOMPARE(view.draws.count(RecordingView::Draw(Sq("b7"), false, false, true)), 5);
        // The selected and refreshed draws, " 101", number ten: five on b7 and five on the mating
        // move's other square.
        QCOMPARE(view.draws.filter(u" 101"_s).size(), 10);
        QCOMPARE(play.boardPos->plyCount, 0);
    }

    void hintKeepsTheSelection()
    {
        level->StartLevel();
        // 61 seconds passes the minute rule.
        clock.now += 61;
        Click("a8");
        view.draws.clear();
        level->ShowHint();
        // The selection is cleared before the blinking and redrawn after it.
        QCOMPARE(view.draws.first(), RecordingView::Draw(Sq("a8"), false, false, false));
        QCOMPARE(view.draws.last(), RecordingView::Draw(Sq("a8"), true, false, false));
        QCOMPARE(int(play.selSquare), Sq("a8"));
    }

    void hintedPassAsksForARetry_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("plies");
        QTest::newRow("yes starts again") << int(AnswerYes) << 0;
        QTest::newRow("no keeps the pass") << int(AnswerNo) << 1;
    }
    void hintedPassAsksForARetry()
    {
        QFETCH(int, answer);
        level->StartLevel();
        // Exactly 60 seconds is enough.
        clock.now += 60;
        level->ShowHint();
        // The answer the retry question will get.
        prompts.answers = {answer};
        Click("b7");
        Click("b9");
        QCOMPARE(prompts.shown.size(), 2);
        QCOMPARE(prompts.shown[1].text, u"您是使用提示功能通过本关的，是否不用提示再试一次？"_s);
        QCOMPARE(prompts.shown[1].styleOrIcon, int(StyleQuestion));
        // Yes starts the level again with no plies; no keeps the mating ply.
        QTEST(play.boardPos->plyCount, "plies");
        // Starting again clears hintUsed; keeping the pass leaves it set.
        QCOMPARE(play.hintUsed, answer != AnswerYes);
    }

    void retractTakesBackPairsAndReopens()
    {
        play.currLevel = 1;
        level->StartLevel();
        Click("a5");
        Click("a6");                                  // the engine mates
        // After the engine's mate both plies go back and the attempt is open again.
        level->RetractMove();
        QCOMPARE(play.boardPos->plyCount, 0);
        QCOMPARE(int(play.gameResult), int(InPlay));
        QVERIFY(!view.retract && view.hint);
        // Nothing left to take back: an information box, not a warning.
        level->RetractMove();
        QCOMPARE(prompts.shown.last().text, u"悔棋失败。"_s);
        QCOMPARE(prompts.shown.last().styleOrIcon, int(StyleInformation));

        // After the player's own mating move only that move goes back.
        play.currLevel = 0;
        level->StartLevel();
        Click("b7");
        Click("b9");
        // After the player's own mate one ply goes back, but lastLevel stays 1, so the next level
        // remains open.
        level->RetractMove();
        QCOMPARE(play.boardPos->plyCount, 0);
        QCOMPARE(int(play.gameResult), int(InPlay));
        QCOMPARE(int(play.lastLevel), 1);
        QVERIFY(view.next && view.vantor && view.hint && !view.retract);
        Click("b7");
        QCOMPARE(int(play.selSquare), Sq("b7"));
    }

    void engineWithoutAnswer_data()
    {
        QTest::addColumn<EngineAnswer>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("refused");
        QTest::newRow("silent") << EngineAnswer{0, EngineProblem::Silent}
                                << u"引擎没有回应：/opt/Mirel/tarvik"_s << 0;
        QTest::newRow("ended") << EngineAnswer{0, EngineProblem::Ended}
                               << u"引擎已停止运行：/opt/Mirel/tarvik"_s << 0;
        QTest::newRow("garbage") << EngineAnswer{0, EngineProblem::BadReply}
                                 << u"引擎给出了违反规则的着法：/opt/Mirel/tarvik"_s << 0;
        // a0 holds no piece: the rules refuse the move.
        QTest::newRow("illegal") << EngineAnswer{PackMove(Sq("a0"), Sq("a1")), EngineProblem::None}
                                 << u"引擎给出了违反规则的着法：/opt/Mirel/tarvik"_s << 1;
        QTest::newRow("no move, although black has one") << EngineAnswer{0, EngineProblem::NoMove}
                                                         << u"引擎给出了违反规则的着法：/opt/Mirel/tarvik"_s << 1;
        QTest::newRow("closing") << EngineAnswer{0, EngineProblem::Aborted} << QString() << 0;
    }
    void engineWithoutAnswer()
    {
        QFETCH(EngineAnswer, answer);
        QFETCH(QString, message);
        ScriptedOpponent scripted;
        scripted.answers = {answer};
        // Shares play and view with the main level, so the records init clears also catch this
        // Level's output.
        Level quiet(Level::Parts{play, options, view, scripted, prompts, clock, sound, u"/opt/Mirel/"_s});
        play.currLevel = 1;
        quiet.StartLevel();
        quiet.ClickSquare(Sq("a5"));
        quiet.ClickSquare(Sq("a6"));
        // The player's move goes back, so it is red's turn again, and the player is told.
        QCOMPARE(play.boardPos->plyCount, 0);
        QCOMPARE(int(play.boardPos->side), int(RedSide));
        QCOMPARE(int(play.gameResult), int(InPlay));
        QCOMPARE(int(play.selSquare), 0);
        QTEST(scripted.refused, "refused");
        if (message.isEmpty()) {
            QVERIFY(prompts.shown.isEmpty());
        } else {
            QCOMPARE(prompts.shown.size(), 1);
            QVERIFY2(prompts.shown[0].text.startsWith(message), qPrintable(prompts.shown[0].text));
            QCOMPARE(prompts.shown[0].styleOrIcon, int(StyleWarning));
        }
        QVERIFY(!view.retract && view.hint);
        // The next move is answered.
        scripted.answers = {{PackMove(Sq("i2"), Sq("i0")), EngineProblem::None}};
        quiet.ClickSquare(Sq("a5"));
        quiet.ClickSquare(Sq("a6"));
        QCOMPARE(play.boardPos->plyCount, 2);
    }

    void hintWithoutAnswer()
    {
        // Red has a move whenever a hint can be asked: no move is a wrong
        // answer, and a failed request says why; neither blinks anything.
        ScriptedOpponent scripted;
        // One answer per hint: NoMove, then Ended, then Aborted.
        scripted.answers = {{0, EngineProblem::NoMove}, {0, EngineProblem::Ended}, {0, EngineProblem::Aborted}};
        Level quiet(Level::Parts{play, options, view, scripted, prompts, clock, sound, u"/opt/Mirel/"_s});
        quiet.StartLevel();
        clock.now += 60;
        view.draws.clear();
        quiet.ShowHint();
        QCOMPARE(scripted.refused, 1);
        quiet.ShowHint();
        // Aborted shows nothing, so three hints give only two boxes.
        quiet.ShowHint();
        QCOMPARE(prompts.shown.size(), 2);
        QVERIFY(prompts.shown[0].text.startsWith(u"引擎给出了违反规则的着法："_s));
        QVERIFY(prompts.shown[1].text.startsWith(u"引擎已停止运行："_s));
        QVERIFY(view.draws.isEmpty());
        QCOMPARE(scripted.asked, 3);
        QCOMPARE(scripted.refused, 1);
    }

    void refusedPositions_data()
    {
        QTest::addColumn<QString>("fen");
        QTest::newRow("not a position") << u"3k5/R8/1R7/9/9/9 w"_s;
        // As the level file's reader gives a line that starts with one.
        QTest::newRow("byte order mark") << AnsiToText("\xEF\xBB\xBF" "3k5/R8/1R7/9/9/9/9/9/9/4K4 w - - 0 1", 936);
        QTest::newRow("three kings") << u"3k5/R8/1R7/9/9/9/9/9/3K5/4K4 w - - 0 1"_s;
        QTest::newRow("black to move") << u"3k5/R8/1R7/9/9/9/9/9/9/4K4 b - - 0 1"_s;
        QTest::newRow("black in check, red to move") << u"1R1k5/R8/9/9/9/9/9/9/9/4K4 w - - 0 1"_s;
        QTest::newRow("red already mated") << u"3k5/9/9/9/9/9/9/9/r8/r3K4 w - - 0 1"_s;
        QTest::newRow("empty entry") << QString();
    }
    void refusedPositions()
    {
        QFETCH(QString, fen);
        ScriptedOpponent scripted;
        Level bad(Level::Parts{play, options, view, scripted, prompts, clock, sound, u"/opt/Mirel/"_s});
        int progress = 0;
        bad.onProgress = [&] { ++progress; };
        play.puzzleList = {MateInOne, fen, MateInOne};
        play.currLevel = 1;
        play.lastLevel = 1;
        // Held back until released, as at start-up before the window is up.
        bad.HoldWarnings(true);
        bad.StartLevel();
        QVERIFY(bad.LevelInvalid());
        QVERIFY(prompts.shown.isEmpty());
        bad.HoldWarnings(false);
        QCOMPARE(prompts.shown.size(), 1);
        QCOMPARE(prompts.shown[0].text, u"第 2 关的局面无效，无法进行。"_s);
        QCOMPARE(prompts.shown[0].styleOrIcon, int(StyleWarning));
        // Nothing can be played or asked, but the way on is open.
        QVERIFY(view.next && !view.hint && !view.retract && !view.vantor);
        // The click is refused: nothing is selected and the engine is never asked.
        bad.BoardClick(CellOfSquare(Sq("e0")));
        QCOMPARE(int(play.selSquare), 0);
        QCOMPARE(scripted.asked, 0);
        QCOMPARE(int(play.lastLevel), 1);
        // NextLevel opens level 3, raises lastLevel with it and reports progress once.
        bad.NextLevel();
        QCOMPARE(int(play.currLevel), 2);
        QCOMPARE(int(play.lastLevel), 2);
        QCOMPARE(progress, 1);
        // The new level's position is valid and play is open.
        QVERIFY(!bad.LevelInvalid());
        QCOMPARE(int(play.gameResult), int(InPlay));
    }

    void repetitionAndMoveLimitFail()
    {
        // Red and black shuffle; the scripted black answers from the same
        // game, which the rules library plays out first.
        struct Case { const char* name; QString fen; int32_t bit; };
        // Same position for both; only the status bit searched for differs.
        const Case cases[] = {
            {"threefold repetition", u"3k5/9/9/9/9/9/9/9/9/R3K4 w - - 0 1"_s, KIVRA_REPETITION},
            {"120 plies without capture", u"3k5/9/9/9/9/9/9/9/9/R3K4 w - - 0 1"_s, KIVRA_DRAW_RULE},
        };
        for (const Case& c : cases) {
            QList<int32_t> game = QuietGame(c.fen, c.bit);
            QVERIFY2(!game.isEmpty(), c.name);
            ScriptedOpponent scripted;
            // Odd entries are black's moves and become the scripted engine's answers in order.
            for (int i = 1; i < game.size(); i += 2)
                scripted.answers.push_back({game[i], EngineProblem::None});
            Level l(Level::Parts{play, options, view, scripted, prompts, clock, sound, u"/opt/Mirel/"_s});
            play.puzzleList = {c.fen};
            play.puzzleCount = 1;
            play.currLevel = play.lastLevel = 0;
            prompts.shown.clear();
            sound.played.clear();
            l.StartLevel();
            // Even entries are red's moves, played as two clicks, until the result leaves InPlay.
            for (int i = 0; i < game.size() && play.gameResult == InPlay; i += 2) {
                l.ClickSquare(MoveSrc(game[i]));
                l.ClickSquare(MoveDst(game[i]));
            }
            QCOMPARE(int(play.gameResult), int(Failed));
            // Every ply of the found game is on the board when the attempt fails.
            QCOMPARE(play.boardPos->plyCount, int(game.size()));
            QCOMPARE(prompts.shown.size(), 1);
            QCOMPARE(prompts.shown[0].text, u"请不要气馁！"_s);
            QCOMPARE(Sounds().last(), u"LOSS"_s);
            // A failed attempt leaves lastLevel at 0.
            QCOMPARE(int(play.lastLevel), 0);
            QVERIFY(!view.hint && view.retract);
        }
    }

    void nextLevelRestartsTheClock()
    {
        play.lastLevel = 1;
        level->StartLevel();
        play.hintUsed = true;
        clock.now += 100;
        level->Restart();
        // Restart keeps the start time of the attempt.
        QCOMPARE(play.thinkStart, 36000.0);
        level->NextLevel();
        QCOMPARE(int(play.currLevel), 1);
        // NextLevel starts the time afresh and clears the hint flag.
        QCOMPARE(play.thinkStart, clock.now);
        QVERIFY(!play.hintUsed);
    }
};

QTEST_GUILESS_MAIN(TestLevel)
#include "tst_level.moc"

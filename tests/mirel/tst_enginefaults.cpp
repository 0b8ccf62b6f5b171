// Engine faults, one fake engine per fault: how long the program takes to
// notice, what the player is told, that the board is the player's turn
// again, and that the next move is answered by an engine started afresh.
// The clock is set: each millisecond slept counts as Scale milliseconds, so
// a limit of a minute passes in about a second.
#include "common/bilingual.h"
#include "doubles.h"
#include "engine/enginelink.h"
#include "engine/probe.h"
#include "play/enginemessages.h"
#include "play/level.h"
#include "play/levelview.h"
#include "settings/settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace mirel;
using namespace Qt::StringLiterals;

namespace {

// Black mates whatever red plays; red's a5-a6 is answered by i2-i0.
const QString LostPosition = u"5k3/9/9/9/P8/9/9/8r/r8/4K4 w - - 0 1"_s;
// Each case sets the fault in the environment with UseFault, starts an EngineLink on the fake
// engine and, for faults during a game, builds a Level over it with a QuietView that draws
// nothing. It then plays a5-a6 in LostPosition, so the engine is asked for its reply. The clock
// really sleeps but scales what it counts, so clock.now is the time the program itself sees and
// every limit is compared in those seconds. duringAGame checks the warning, the restored board and
// a second, answered move; atStartUp checks only StartEngine's result, how long it took and the
// load-failure text.
constexpr int Sq(const char* coord) { return 16 * (60 - coord[1]) + coord[0] - 94; }
// Given to the clock in init; the windows in duringAGame_data are in clock seconds, so they need
// no scaling of their own.
constexpr double Scale = 20;

// Every drawing and enabling call does nothing: these cases look only at the prompts, the board
// position and the game result.
class QuietView final : public LevelView {
public:
    void SetCaption(const QString&) override {}
    void EnableNext(bool) override {}
    void EnableHint(bool) override {}
    void EnableRetract(bool) override {}
    void EnableVantor(bool) override {}
    void DrawSquare(int, bool, bool, bool) override {}
    void DrawBoard() override {}
    void AnimateMove(int32_t, int) override {}
};

} // namespace

// Lets EngineProblem be a column in atStartUp_data and be read back with QFETCH.
Q_DECLARE_METATYPE(mirel::EngineProblem)

class TestEngineFaults : public QObject {
    Q_OBJECT

    const QString faulty = QFINDTESTDATA("data/engines/faulty-engine");
    // The real engine in the program folder, read from MIREL_PROGRAM_DIR and handed to the fake
    // engine through the TARVIK variable in UseFault.
    const QString tarvik = qEnvironmentVariable("MIREL_PROGRAM_DIR") + u"/tarvik"_s;
    // Holds the per-fault count files and, for "not a program", the text file started in place of
    // an engine; QTemporaryDir deletes it with the test object.
    QTemporaryDir dir;
    test::FakeClock clock;
    test::RecordingPrompts prompts;
    test::RecordingSoundPlayer sound;

    // Must run before StartEngine, because a started process inherits the environment as it is at
    // that moment. FAULT_COUNT names a file in dir per fault, and removing it first means no count
    // left by an earlier row of the same fault is seen. With the empty fault of "not a program",
    // FAULT is set empty and the file is dir/count-.
    void UseFault(const QString& fault)
    {
        qputenv("FAULT", fault.toLatin1());
        qputenv("TARVIK", tarvik.toLocal8Bit());
        const QString count = dir.filePath(u"count-"_s + fault);
        QFile::remove(count);
        qputenv("FAULT_COUNT", count.toLocal8Bit());
    }

private slots:
    void initTestCase()
    {
        // Stops the whole run before any row when the real engine is not usable; SetTextScript(0)
        // selects the script the expected messages are written in.
        QVERIFY2(GetAppType(tarvik) == AppUsable, "the engine must be built into the program folder");
        SetTextScript(0);
    }

    void init()
    {
        // Each row starts from a fresh clock; realSleep and scale are set again after the reset
        // because assigning {} clears them.
        clock = {};
        clock.realSleep = true;
        clock.scale = Scale;
        prompts.shown.clear();
    }

    void duringAGame_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<double>("earliest");   // seconds from the player's move
        QTest::addColumn<double>("latest");
        QTest::addColumn<QString>("message");
        // Expected delays: a silent engine is noticed after SilenceLimit, while one that keeps
        // sending info lines is expected only after the answer limit plus the stop grace.
        const double silence = EngineLink::SilenceLimit;
        const double unanswered = EngineLink::AnswerTimeLimit + EngineLink::StopGrace;
        QTest::newRow("silent after ucciok") << u"silent-after-ucciok"_s << silence << silence + 1
                                             << u"引擎没有回应："_s;
        // A dead process or a refused move is expected within one clock second of the player's
        // move.
        QTest::newRow("dies at go") << u"dies-at-go"_s << 0.0 << 1.0 << u"引擎已停止运行："_s;
        QTest::newRow("illegal move") << u"illegal-move"_s << 0.0 << 1.0 << u"引擎给出了违反规则的着法："_s;
        QTest::newRow("garbage move") << u"garbage-move"_s << 0.0 << 1.0 << u"引擎给出了违反规则的着法："_s;
        QTest::newRow("late answer after a time-out") << u"late-answer"_s << silence << silence + 1
                                                      << u"引擎没有回应："_s;
        QTest::newRow("endless info") << u"endless-info"_s << unanswered << unanswered + 1 << u"引擎没有回应："_s;
        QTest::newRow("no line end") << u"no-line-end"_s << silence << silence + 1 << u"引擎没有回应："_s;
    }
    void duringAGame()
    {
        QFETCH(QString, fault);
        QFETCH(double, earliest);
        QFETCH(double, latest);
        QFETCH(QString, message);
        UseFault(fault);
        // Each row has its own link, and the handshake must succeed, so every fault here shows
        // only after ucciok.
        EngineLink engine(clock, faulty);
        QCOMPARE(engine.StartEngine(), EngineProblem::None);
        PlayState play;
        play.puzzleList = {LostPosition};
        play.puzzleCount = 1;
        Options options;
        options.MoveDelay = 0;
        QuietView view;
        // The game is against the faulty link; MoveDelay 0 keeps any move pause out of the
        // measured time.
        Level level(Level::Parts{play, options, view, engine, prompts, clock, sound, u"/opt/Mirel/"_s});
        level.StartLevel();

        level.ClickSquare(Sq("a5"));
        // Taken after the selecting click, so noticed covers only the move and the wait for the
        // engine's reply.
        const double start = clock.now;
        level.ClickSquare(Sq("a6"));
        const double noticed = clock.now - start;
        // For "dies at go", a notice 0.4 clock seconds after the move passes, since 0.0 <= 0.4 <=
        // 1.0.
        QVERIFY2(noticed >= earliest && noticed <= latest, qPrintable(QString::number(noticed)));
        QCOMPARE(prompts.shown.size(), 1);
        QCOMPARE(prompts.shown[0].styleOrIcon, int(StyleWarning));
        // The message is followed directly by the fake engine's path.
        QVERIFY2(prompts.shown[0].text.startsWith(message + faulty), qPrintable(prompts.shown[0].text));
        // The player's move was taken back: no plies, red to move, still in play.
        QCOMPARE(play.boardPos->plyCount, 0);
        QCOMPARE(int(play.boardPos->side), int(RedSide));
        QCOMPARE(int(play.gameResult), int(InPlay));

        // The engine started afresh answers the same move: the mate, not a
        // late word of the faulty one.
        level.ClickSquare(Sq("a5"));
        // No StartEngine call comes between the two moves, so the second answer needs a link
        // started again by the code under test.
        level.ClickSquare(Sq("a6"));
        QCOMPARE(play.boardPos->plyCount, 2);
        QCOMPARE(int(play.gameResult), int(Failed));
        QCOMPARE(prompts.shown.size(), 2);
        QCOMPARE(prompts.shown[1].text, u"请再接再厉！"_s);
        // Ends the engine process before the link goes out of scope.
        engine.StopEngine();
    }

    void atStartUp_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<double>("latest");
        QTest::addColumn<EngineProblem>("problem");
        // A slow handshake that still arrives within HandshakeTimeLimit must be accepted.
        QTest::newRow("slow handshake") << u"slow-handshake"_s << EngineLink::HandshakeTimeLimit
                                        << EngineProblem::None;
        // Both failures must be reported within one clock second.
        QTest::newRow("exits at once") << u"exits-at-once"_s << 1.0 << EngineProblem::NoHandshake;
        QTest::newRow("not a program") << QString() << 1.0 << EngineProblem::NoHandshake;
    }
    void atStartUp()
    {
        QFETCH(QString, fault);
        QFETCH(double, latest);
        QFETCH(EngineProblem, problem);
        QString path = faulty;
        // With no fault, a file that holds text but is executable by its owner is started instead
        // of the fake engine.
        if (fault.isEmpty()) {
            path = dir.filePath(u"text-engine"_s);
            QFile text(path);
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("\x01\x02 this is not a program\n");
            text.close();
            // Permissions are changed after close; ExeOwner is added to whatever the file already
            // allows.
            text.setPermissions(text.permissions() | QFile::ExeOwner);
        }
        // Still called, so FAULT and FAULT_COUNT from an earlier row do not remain in the
        // environment.
        UseFault(fault);
        EngineLink engine(clock, path);
        const double start = clock.now;
        QCOMPARE(engine.StartEngine(), problem);
        QVERIFY2(clock.now - start <= latest, qPrintable(QString::number(clock.now - start)));
        if (problem != EngineProblem::None) {
            // Both load failures give the same text: the path, a blank line and the advice to quit
            // and run the program again.
            QCOMPARE(EngineProblemText(problem, path),
                     u"无法加载引擎："_s + path
                         + u"\r\n\r\n这可能是由于您的电脑负荷过重而引起的，请退出Mirel并重新运行试试看。"_s);
        }
        engine.StopEngine();
    }
};

QTEST_GUILESS_MAIN(TestEngineFaults)
#include "tst_enginefaults.moc"

// The engine link: move text, the strict reading of "bestmove" lines, the
// position line, the handshake with its time limit and midnight wrap, and a
// clean stop. What each engine fault does is in tst_enginefaults.
#include "doubles.h"
#include "engine/enginelink.h"
#include "engine/probe.h"
#include "kivra.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace mirel;
using namespace Qt::StringLiterals;

// The fake engine script answers according to FAKE_ENGINE_MODE and writes what it hears to the
// file named by FAKE_ENGINE_LOG. Both are read from the environment it inherits.
class TestEngine : public QObject {
    Q_OBJECT

    const QString fake = QFINDTESTDATA("data/engines/fake-engine");
    QTemporaryDir dir;
    QString logPath;
    test::FakeClock clock;

    // Returns whatever the fake engine has logged so far.
    QString Log()
    {
        QFile f(logPath);
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }
    void SetMode(const char* mode) { qputenv("FAKE_ENGINE_MODE", mode); }

private slots:
    // Runs before each test: a fresh log, normal mode, and a clock reset to 10:00 with no real
    // sleeping.
    void init()
    {
        logPath = dir.filePath(u"engine.log"_s);
        QFile::remove(logPath);
        qputenv("FAKE_ENGINE_LOG", logPath.toLocal8Bit());
        SetMode("normal");
        clock = {};
    }

    void coordinates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("move");
        // h2 is 16*(12-2)+3+7 = 170 and e2 is 16*10+3+4 = 167.
        QTest::newRow("cannon to centre") << u"h2e2"_s << PackMove(170, 167);
        QTest::newRow("corner to corner") << u"a9i0"_s << PackMove(51, 203);
        QTest::newRow("horse") << u"h9g7"_s << PackMove(58, 89);
    }
    void coordinates()
    {
        QFETCH(QString, text);
        QFETCH(int, move);
        QCOMPARE(CoordToMove(text), move);
        QCOMPARE(MoveToCoord(move), text);
    }

    void badCoordinates()
    {
        QCOMPARE(CoordToMove(u"a9i"_s), 0);
        QCOMPARE(CoordToMove(u""_s), 0);
        QCOMPARE(CoordToMove(u"AAAA"_s), 0);       // ranks above the grid
        // CoordToMove reads only the first four characters, so the trailing text is ignored.
        // BestMoveOfLine below is stricter.
        QCOMPARE(CoordToMove(u"h2e2 ponder"_s), PackMove(170, 167));
    }

    void bestMoveLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("move");
        // A line is read only as "bestmove", one blank and four lowercase coordinate characters,
        // optionally followed by a blank and more text. Any other shape gives 0.
        QTest::newRow("plain") << u"bestmove h2e2"_s << PackMove(170, 167);
        QTest::newRow("with ponder") << u"bestmove h2e2 ponder h7e7"_s << PackMove(170, 167);
        QTest::newRow("corners") << u"bestmove a9i0"_s << PackMove(51, 203);
        QTest::newRow("too short") << u"bestmove h2e"_s << 0;
        QTest::newRow("too long") << u"bestmove h2e20"_s << 0;
        QTest::newRow("file past i") << u"bestmove j2e2"_s << 0;
        QTest::newRow("capital letters") << u"bestmove H2E2"_s << 0;
        QTest::newRow("rank not a digit") << u"bestmove hxe2"_s << 0;
        QTest::newRow("no move") << u"bestmove "_s << 0;
        QTest::newRow("not a best move") << u"nobestmove"_s << 0;
        QTest::newRow("two blanks") << u"bestmove  h2e2"_s << 0;
    }
    void bestMoveLines()
    {
        QFETCH(QString, line);
        QTEST(BestMoveOfLine(line), "move");
    }

    void positionLine()
    {
        const QString fen = u"3k5/R8/1R7/9/9/9/9/9/9/4K4 w - - 0 1"_s;
        BoardPos pos{};
        pos.moveCount = 1;
        // With moveCount 1 no moves follow the position.
        QCOMPARE(EngineLink::PositionLine(fen, pos), u"position fen "_s + fen);
        pos.moveCount = 3;
        pos.history[1].move = PackMove(170, 167);
        pos.history[2].move = PackMove(58, 89) | (0x1234 << 16);   // high bits are the library's
        // Entries 1 to moveCount-1 are appended in order, each from its low 16 bits.
        QCOMPARE(EngineLink::PositionLine(fen, pos), u"position fen "_s + fen + u" moves h2e2 h9g7"_s);
    }

    void probe()
    {
        // A usable program, a missing path, a directory and a freshly created plain file each get
        // their own kind.
        QCOMPARE(GetAppType(fake), int(AppUsable));
        QCOMPARE(GetAppType(dir.filePath(u"nothing"_s)), int(AppMissing));
        QCOMPARE(GetAppType(dir.path()), int(AppNotAFile));
        QFile plain(dir.filePath(u"plain"_s));
        plain.open(QIODevice::WriteOnly);
        plain.close();
        QCOMPARE(GetAppType(plain.fileName()), int(AppNotExecutable));
    }

    void missingEngine()
    {
        EngineLink link(clock, dir.filePath(u"tarvik"_s));
        // The link still reports the path it was given after the failure.
        QCOMPARE(link.StartEngine(), EngineProblem::Missing);
        QCOMPARE(link.EnginePath(), dir.filePath(u"tarvik"_s));
    }

    void handshakeSkipsOtherLinesAndAnswersBestMove()
    {
        // A real 1 ms pause per poll lets the fake engine process answer.
        clock.realSleep = true;
        EngineLink link(clock, fake);
        QCOMPARE(link.StartEngine(), EngineProblem::None);
        QList<bool> busy;
        link.onBusy = [&](bool b) { busy << b; };
        BoardPos pos{};
        pos.moveCount = 1;
        const EngineAnswer answer = link.AskEngine(u"4k4/9/9/9/9/9/9/9/9/4K4 w"_s, pos);
        QCOMPARE(answer.move, PackMove(170, 167));
        QCOMPARE(answer.problem, EngineProblem::None);
        // onBusy brackets one ask: true before it, false after.
        QCOMPARE(busy, (QList<bool>{true, false}));
        link.StopEngine();
        // The log's first line carries the engine's process id after four characters. The
        // remaining lines are the commands it received, ending with the quit sent by StopEngine.
        const QStringList heard = Log().split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(heard.mid(1), (QStringList{u"ucci"_s, u"position fen 4k4/9/9/9/9/9/9/9/9/4K4 w"_s,
                                            u"go nodes 10077696"_s, u"quit"_s}));
        // No engine is left behind.
        const QString pid = heard[0].mid(4);
        // The /proc entry disappears once the process has ended, which must happen within 2
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(u"/proc/"_s + pid), 2000);
    }

    void handshakeTimesOutAcrossMidnight()
    {
        // A trailing blank is not "ucciok".
        SetMode("mute");
        // 23:59:40 is second 86380 of the day.
        clock.now = 23 * 3600 + 59 * 60 + 40;   // 23:59:40
        EngineLink link(clock, fake);
        QCOMPARE(link.StartEngine(), EngineProblem::NoHandshake);
        // About a minute later, after midnight: not at once and not never.
        QVERIFY(clock.now > 40.0 && clock.now < 41.0);
        // The link sends quit after giving up, and the retrying check waits for the fake engine to
        // log it.
        QTRY_VERIFY(Log().contains(u"quit"_s));
    }

    void overlongLinesAreDropped()
    {
        SetMode("long");
        EnginePipe pipe;
        pipe.PipeOpen(fake);
        pipe.PipeLineOutput(u"ucci"_s);
        QStringList lines;
        // Polls up to 5000 times, pausing 1 ms whenever no line is waiting.
        for (int polls = 0; polls < 5000 && !lines.contains(u"ucciok"_s); ++polls) {
            if (const auto line = pipe.PipeLineInput())
                lines << *line;
            else
                QThread::msleep(1);
        }
        // The overlong line is dropped rather than returned, but it is counted both as noise and
        // as a line seen.
        QCOMPARE(lines, QStringList{u"ucciok"_s});
        QCOMPARE(pipe.NoiseLines(), quint64(1));
        QCOMPARE(pipe.LinesSeen(), quint64(2));
        pipe.PipeLineOutput(u"quit"_s);
        pipe.PipeClose();
    }

    void closingEndsTheHandshake()
    {
        SetMode("mute");
        EngineLink link(clock, fake);
        int polls = 0;
        // closing turns true at the third keepAlive call, which cuts the mute handshake short.
        link.keepAlive = [&] { ++polls; };
        link.closing = [&] { return polls >= 3; };
        const double start = clock.now;
        QCOMPARE(link.StartEngine(), EngineProblem::Aborted);
        // Less than one clock second passes before the abort.
        QVERIFY(clock.now - start < 1.0);
        BoardPos pos{};
        pos.moveCount = 1;
        // closing is still true, so a later ask is aborted as well.
        QCOMPARE(link.AskEngine(u"4k4/9/9/9/9/9/9/9/9/4K4 w"_s, pos).problem, EngineProblem::Aborted);
    }

    void realEngineMatesInOne()
    {
        // The real engine is looked up in the directory named by MIREL_PROGRAM_DIR, and the test
        // is skipped when it is absent.
        const QString tarvik = qEnvironmentVariable("MIREL_PROGRAM_DIR") + u"/tarvik"_s;
        if (GetAppType(tarvik) != AppUsable)
            QSKIP("the engine is not built");
        clock.realSleep = true;
        EngineLink link(clock, tarvik);
        QCOMPARE(link.StartEngine(), EngineProblem::None);
        const QByteArray fen = "3k5/R8/1R7/9/9/9/9/9/9/4K4 w - - 0 1";
        BoardPos pos{};
        // The record is read from the same position, so its history is empty and only the position
        // is sent.
        KivraFen2Board(&pos, fen.constData());
        const int32_t move = link.AskEngine(QString::fromLatin1(fen), pos).move;
        int32_t status = 0;
        // The engine's answer must be a legal move that leaves Black no moves.
        QVERIFY(KivraTryMove(&pos, &status, move));
        QVERIFY(status & KIVRA_NO_MOVES);
        link.StopEngine();
    }
};

QTEST_GUILESS_MAIN(TestEngine)
#include "tst_engine.moc"

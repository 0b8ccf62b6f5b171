// The engine link: move text, the position line, the handshake with its
// time limit and midnight wrap, reading the best move, and a clean stop.
#include "common/bilingual.h"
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

class TestEngine : public QObject {
    Q_OBJECT

    const QString fake = QFINDTESTDATA("data/engines/fake-engine");
    QTemporaryDir dir;
    QString logPath;
    test::RecordingPrompts prompts;
    test::FakeClock clock;

    QString Log()
    {
        QFile f(logPath);
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }
    void SetMode(const char* mode) { qputenv("FAKE_ENGINE_MODE", mode); }

private slots:
    void init()
    {
        logPath = dir.filePath(u"engine.log"_s);
        QFile::remove(logPath);
        qputenv("FAKE_ENGINE_LOG", logPath.toLocal8Bit());
        SetMode("normal");
        prompts.shown.clear();
        clock = {};
    }

    void coordinates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("move");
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
        QCOMPARE(CoordToMove(u"h2e2 ponder"_s), PackMove(170, 167));
    }

    void positionLine()
    {
        const QString fen = u"3k5/R8/1R7/9/9/9/9/9/9/4K4 w - - 0 1"_s;
        BoardPos pos{};
        pos.moveCount = 1;
        QCOMPARE(EngineLink::PositionLine(fen, pos), u"position fen "_s + fen);
        pos.moveCount = 3;
        pos.history[1].move = PackMove(170, 167);
        pos.history[2].move = PackMove(58, 89) | (0x1234 << 16);   // high bits are the library's
        QCOMPARE(EngineLink::PositionLine(fen, pos), u"position fen "_s + fen + u" moves h2e2 h9g7"_s);
    }

    void probe()
    {
        QCOMPARE(GetAppType(fake), int(AppUsable));
        QCOMPARE(GetAppType(dir.filePath(u"nothing"_s)), int(AppMissing));
        QCOMPARE(GetAppType(dir.path()), int(AppNotAFile));
        QFile plain(dir.filePath(u"plain"_s));
        plain.open(QIODevice::WriteOnly);
        plain.close();
        QCOMPARE(GetAppType(plain.fileName()), int(AppNotExecutable));
    }

    void missingEngineWarnsOnce()
    {
        EngineLink link(prompts, clock);
        QVERIFY(!link.StartEngine(dir.filePath(u"tarvik"_s)));
        QCOMPARE(prompts.shown.size(), 1);
        QCOMPARE(prompts.shown[0].text, u"无法加载引擎："_s + dir.filePath(u"tarvik"_s));
        QCOMPARE(prompts.shown[0].styleOrIcon, int(StyleWarning));
    }

    void handshakeSkipsOtherLinesAndAnswersBestMove()
    {
        clock.realSleep = true;
        EngineLink link(prompts, clock);
        QVERIFY(link.StartEngine(fake));
        QList<bool> busy;
        link.onBusy = [&](bool b) { busy << b; };
        BoardPos pos{};
        pos.moveCount = 1;
        QCOMPARE(link.AskEngine(u"4k4/9/9/9/9/9/9/9/9/4K4 w"_s, pos), PackMove(170, 167));
        QCOMPARE(link.LastAnswer(), Opponent::Answered);
        QCOMPARE(busy, (QList<bool>{true, false}));
        link.StopEngine();
        QVERIFY(prompts.shown.isEmpty());
        const QStringList heard = Log().split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(heard.mid(1), (QStringList{u"ucci"_s, u"position fen 4k4/9/9/9/9/9/9/9/9/4K4 w"_s,
                                            u"go nodes 10077696"_s, u"quit"_s}));
        // No engine is left behind.
        const QString pid = heard[0].mid(4);
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(u"/proc/"_s + pid), 2000);
    }

    void handshakeTimesOutAcrossMidnight()
    {
        SetMode("mute");
        clock.now = 23 * 3600 + 59 * 60 + 40;   // 23:59:40
        EngineLink link(prompts, clock);
        QVERIFY(!link.StartEngine(fake));
        // About a minute later, after midnight: not at once and not never.
        QVERIFY(clock.now > 40.0 && clock.now < 41.0);
        QCOMPARE(prompts.shown.size(), 1);
        QVERIFY(prompts.shown[0].text.startsWith(u"无法加载引擎："_s + fake + u"\r\n\r\n这可能是由于"_s));
        QTRY_VERIFY(Log().contains(u"quit"_s));
    }

    void engineThatDiesGivesNoMove()
    {
        SetMode("dies");
        clock.realSleep = true;
        EngineLink link(prompts, clock);
        QVERIFY(link.StartEngine(fake));
        BoardPos pos{};
        pos.moveCount = 1;
        QCOMPARE(link.AskEngine(u"4k4/9/9/9/9/9/9/9/9/4K4 w"_s, pos), 0);
        QCOMPARE(link.LastAnswer(), Opponent::Ended);
        link.StopEngine();
    }

    void noMoveEndsTheWait()
    {
        SetMode("nomove");
        clock.realSleep = true;
        EngineLink link(prompts, clock);
        QVERIFY(link.StartEngine(fake));
        BoardPos pos{};
        pos.moveCount = 1;
        const double start = clock.now;
        QCOMPARE(link.AskEngine(u"9/9/9/9/9/9/9/9/9/9 w"_s, pos), 0);
        QCOMPARE(link.LastAnswer(), Opponent::NoMove);
        QVERIFY(clock.now - start < 2 * EngineLink::NoMoveGrace);
        link.StopEngine();
    }

    void realEngineMatesInOne()
    {
        const QString tarvik = qEnvironmentVariable("MIREL_PROGRAM_DIR") + u"/tarvik"_s;
        if (GetAppType(tarvik) != AppUsable)
            QSKIP("the engine is not built");
        clock.realSleep = true;
        EngineLink link(prompts, clock);
        QVERIFY(link.StartEngine(tarvik));
        const QByteArray fen = "3k5/R8/1R7/9/9/9/9/9/9/4K4 w - - 0 1";
        BoardPos pos{};
        KivraFen2Board(&pos, fen.constData());
        const int32_t move = link.AskEngine(QString::fromLatin1(fen), pos);
        int32_t status = 0;
        QVERIFY(KivraTryMove(&pos, &status, move));
        QVERIFY(status & KIVRA_NO_MOVES);
        link.StopEngine();
    }
};

QTEST_GUILESS_MAIN(TestEngine)
#include "tst_engine.moc"

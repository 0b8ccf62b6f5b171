// A logout, a kill or Ctrl+C runs the normal shutdown: inside this process
// through the program's own seams, with a level passed and an option changed
// before the signal, and as the real program started offscreen.
#include "app/mainwindow.h"
#include "app/mirelapp.h"
#include "settings/settingsstore.h"
#include "app/signalwatcher.h"
#include "common/qtprompts.h"
#include "display/boardview.h"
#include "doubles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <csignal>
#include <unistd.h>

using namespace mirel;
using namespace Qt::StringLiterals;

namespace {

// Subclass whose only change is in ShowMainWindow, so the test body runs inside the event loop
// that Run starts instead of before the window exists.
class PlayingApp : public MirelApp {
public:
    using MirelApp::MirelApp;
    std::function<void(PlayingApp&)> whileRunning;

protected:
    void ShowMainWindow() override
    {
        MirelApp::ShowMainWindow();
        // A zero-delay timer fires only once Run's event loop processes events, so the presses,
        // the option change and the signal all happen while the program is actually running.
        QTimer::singleShot(0, [this] { whileRunning(*this); });
    }
};

// The engine process that a program started, or 0.
qint64 ChildOf(qint64 pid)
{
    // Linux lists the child pids of a thread in this file; the main thread's task id equals the
    // process id, so the path uses the pid twice.
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
    if (!children.open(QIODevice::ReadOnly))
        return 0;
    // Takes the first pid in the space-separated list, e.g. "4711 4712" gives 4711. An empty file
    // yields one empty item that converts to 0, so "no child yet" and "file not readable" both
    // return 0.
    return children.readAll().trimmed().split(' ').value(0).toLongLong();
}

} // namespace

// Needs MIREL_PROGRAM_DIR to name the built program folder holding both the engine (tarvik) and
// the program (mirel).
class TestSignals : public QObject {
    Q_OBJECT

    const QString programFolder = qEnvironmentVariable("MIREL_PROGRAM_DIR");

private slots:
    void shutdownRunsInside_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("boxOpen");
        QTest::newRow("SIGTERM") << SIGTERM << false;
        QTest::newRow("SIGINT") << SIGINT << false;
        QTest::newRow("SIGHUP") << SIGHUP << false;
        // The same signal, but the handler returns into a modal box opened right after the kill;
        // the test passes only if the requested quit still ends Run.
        QTest::newRow("SIGTERM while a box is open") << SIGTERM << true;
    }
    void shutdownRunsInside()
    {
        QFETCH(int, signal);
        QFETCH(bool, boxOpen);
        QTemporaryDir program, config;
        QDir(program.path()).mkpath(u"ENDGAMES"_s);
        QFile levels(program.filePath(u"ENDGAMES/MIREL.EPD"_s));
        QVERIFY(levels.open(QIODevice::WriteOnly));
        // Two copies of one position with CRLF line ends; the test passes the first, so the stored
        // progress becomes 1.
        levels.write("3k5/R8/1R7/9/9/9/9/9/9/4K4 w - - 0 1\r\n3k5/R8/1R7/9/9/9/9/9/9/4K4 w - - 0 1\r\n");
        levels.close();
        QVERIFY(QFile::link(programFolder + u"/tarvik"_s, program.filePath(u"tarvik"_s)));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());

        {
            IniSettingsStore store;
            test::RecordingPrompts prompts;
            test::FakeClock clock;
            clock.realSleep = true;
            test::RecordingSoundPlayer sound;
            PlayingApp app({store, prompts, clock, sound}, program.path(), SystemFacts{936, 9000}, false);
            SignalWatcher watcher;
            // The handler only requests a quit; whatever it triggers must still let Run return 0
            // through its normal shutdown.
            watcher.onSignal = [&app](int) { app.RequestQuit(); };
            bool boxClosed = !boxOpen;
            app.whileRunning = [&](PlayingApp& a) {
                // The chariot b7 to b9 mates: the level is passed.
                const auto press = [&](int square) {
                    QTest::mousePress(a.mainForm->board->Cell(CellOfSquare(square)), Qt::LeftButton, {},
                                      QPoint(20, 20));
                };
                // First press picks the piece, second picks the target square.
                press(16 * 5 + 4);
                press(16 * 3 + 4);
                a.options.MoveDelay = 3;   // as the animation menu would
                ::kill(::getpid(), signal);
                if (boxOpen) {
                    // A real modal box with its own event loop; boxClosed turns true only after
                    // that loop ends without anyone pressing a button.
                    QtPrompts real;
                    real.MessageBox(u"A box the signal must not wait for"_s, StyleInformation);
                    boxClosed = true;
                }
            };
            QCOMPARE(app.Run(), 0);
            QVERIFY(boxClosed);
            // lastLevel 1 means the first level counts as passed.
            QCOMPARE(int(app.play.lastLevel), 1);
        }
        QFile::remove(program.filePath(u"tarvik"_s));
        // Read after the block has ended, when app and store have been destroyed, so the file
        // holds what the shutdown left behind.
        QSettings ini(config.filePath(u"Vantor.ini"_s), QSettings::IniFormat);
        QCOMPARE(ini.value(u"Mirel/Last"_s).toString(), u"1"_s);
        QCOMPARE(ini.value(u"Options/MoveDelay"_s).toString(), u"3"_s);
    }

    void realProgramEndsCleanly_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void realProgramEndsCleanly()
    {
        QFETCH(int, signal);
        QTemporaryDir home;
        QDir(home.path()).mkpath(u"config"_s);
        QDir(home.path()).mkpath(u"runtime"_s);
        // Owner-only permissions, because Qt warns about an XDG_RUNTIME_DIR that other users can
        // reach.
        QFile::setPermissions(home.filePath(u"runtime"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"HOME"_s, home.path());
        env.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
        env.insert(u"XDG_RUNTIME_DIR"_s, home.filePath(u"runtime"_s));
        // Offscreen Qt and SDL's dummy audio let the program run without a display or a sound
        // card.
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"SDL_AUDIODRIVER"_s, u"dummy"_s);
        QProcess mirel;
        mirel.setProcessEnvironment(env);
        mirel.start(programFolder + u"/mirel"_s, {});
        QVERIFY(mirel.waitForStarted());
        // The engine is started before the window: once it runs, so do the
        // program's own handlers.
        qint64 engine = 0;
        // Polls for up to 10 s until the program has a child process, and keeps its pid for the
        // check after exit.
        QTRY_VERIFY_WITH_TIMEOUT((engine = ChildOf(mirel.processId())) != 0, 10000);
        QTest::qWait(300);
        ::kill(pid_t(mirel.processId()), signal);
        QVERIFY(mirel.waitForFinished(10000));
        // QProcess reports CrashExit when a signal's default action kills the process, so
        // NormalExit with code 0 shows the program handled the signal itself and returned from
        // main.
        QCOMPARE(mirel.exitStatus(), QProcess::NormalExit);
        QCOMPARE(mirel.exitCode(), 0);
        // The engine was told to quit, and is gone.
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(QStringLiteral("/proc/%1").arg(engine)), 3000);
    }
};

// QTEST_MAIN creates a QApplication here because widgets are used.
QTEST_MAIN(TestSignals)
#include "tst_signals.moc"

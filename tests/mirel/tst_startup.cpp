// The entry procedure: the order of start-up and shutdown, the early exits
// that save nothing and show no window, and the unload that ends the loop.
#include "app/instanceguard.h"
#include "app/mainwindow.h"
#include "app/mirelapp.h"
#include "display/boardview.h"
#include "doubles.h"
#include "settings/settingsstore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace mirel;
using namespace Qt::StringLiterals;

namespace {

// Logs every step it passes through and can make one of the two exit steps fail.
class RecordingApp : public MirelApp {
public:
    using MirelApp::MirelApp;
    // Each overridden stage appends its name before calling the base or instead of it; tests
    // compare the whole list or its last entry.
    QStringList steps;
    // When false, StartEngine reports success without starting anything and StopEngine does
    // nothing, so most tests need no engine binary.
    bool realEngine = false;   // start the engine of the program folder, which has none
    bool closeAfter = true;    // close the window by its frame once whileRunning is done
    // Set only in CreateMainWindow, so the early-exit tests can show that no window was built.
    bool windowWasCreated = false;
    std::function<void(RecordingApp&)> whileRunning;

protected:
    // Options, puzzle state and the level list are really loaded from the fake store and
    // programDir; LoadQuotations only logs and skips the base.
    void LoadOptions() override { steps << u"LoadOptions"_s; MirelApp::LoadOptions(); }
    void KivraInit() override { steps << u"KivraInit"_s; MirelApp::KivraInit(); }
    void LoadPuzzleState() override { steps << u"LoadPuzzleState"_s; MirelApp::LoadPuzzleState(); }
    void LoadQuotations() override { steps << u"LoadQuotations"_s; }
    // Returns the base result; false ends Run early with 1, as earlyExitsSaveNothing expects.
    bool ReadPuzzleList() override { steps << u"ReadPuzzleList"_s; return MirelApp::ReadPuzzleList(); }
    bool StartEngine() override
    {
        steps << u"StartEngine"_s;
        return realEngine ? MirelApp::StartEngine() : true;
    }
    // Advert and update stages only log, so nothing outside the test is contacted.
    void StartAdverts() override { steps << u"StartAdverts"_s; }
    void CheckUpdate() override { steps << u"CheckUpdate"_s; }
    void CreateMainWindow() override
    {
        steps << u"CreateMainWindow"_s;
        windowWasCreated = true;
        // The real window is built so that the tests can press on the board and read menus and
        // sizes.
        MirelApp::CreateMainWindow();
    }
    void ResetLevelClock() override { steps << u"ResetLevelClock"_s; MirelApp::ResetLevelClock(); }
    void StartLevel() override { steps << u"StartLevel"_s; MirelApp::StartLevel(); }
    void ApplyTraditionalCaptions() override { steps << u"ApplyTraditionalCaptions"_s; }
    void ShowMainWindow() override
    {
        steps << u"ShowMainWindow"_s;
        MirelApp::ShowMainWindow();
        // Once the loop runs, act as the player and then close the window by its frame.
        QTimer::singleShot(0, [this] {
            if (whileRunning)
                whileRunning(*this);
            // The null check covers a window that whileRunning has already closed, as
            // closingDuringTheEngineWait does.
            if (closeAfter && mainForm)
                mainForm->close();
        });
    }
    void ShowAdvertStartPage() override { steps << u"ShowAdvertStartPage"_s; }
    void SetStartCheckMarks() override { steps << u"SetStartCheckMarks"_s; }
    void RefreshAdvertsDaily() override { steps << u"RefreshAdvertsDaily"_s; }
    void StopEngine() override
    {
        steps << u"StopEngine"_s;
        if (realEngine)
            MirelApp::StopEngine();
    }
    // Saving goes through the base into the shared store, so tests can inspect store.writes and
    // store.values.
    void SaveOptions() override { steps << u"SaveOptions"_s; MirelApp::SaveOptions(); }
    void SavePuzzleState() override { steps << u"SavePuzzleState"_s; MirelApp::SavePuzzleState(); }
    // Effects, music, the daily popup and unloading only log and do none of their real work.
    void StopEffects() override { steps << u"StopEffects"_s; }
    void CloseMusic() override { steps << u"CloseMusic"_s; }
    void ShowDailyPopup() override { steps << u"ShowDailyPopup"_s; }
    void UnloadHiddenWindows() override { steps << u"UnloadHiddenWindows"_s; }
};

} // namespace

// The fakes are members shared by every test function and are reset in init; each test builds its
// own app.
class TestStartup : public QObject {
    Q_OBJECT

    QTemporaryDir programDir;
    // The test reads values and writes back; the store is replaced by an empty one before each
    // test.
    test::MemorySettingsStore store;
    test::RecordingPrompts prompts;
    test::FakeClock clock;
    test::RecordingSoundPlayer sound;

    // A new app over the shared fakes and the temporary program folder; the constructor arguments
    // are the same in every test.
    std::unique_ptr<RecordingApp> MakeApp()
    {
        return std::make_unique<RecordingApp>(Services{store, prompts, clock, sound}, programDir.path(),
                                              SystemFacts{936, 9000}, false);
    }

private slots:
    void init()
    {
        store = {};
        sound.played.clear();
        prompts.shown.clear();
        QDir(programDir.path()).mkpath(u"ENDGAMES"_s);
        QFile f(programDir.filePath(u"ENDGAMES/MIREL.EPD"_s));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("3k5/R8/1R7/9/9/9/9/9/9/4K4 w - - 0 1\r\n3k5/9/9/9/9/9/9/9/9/4K4 w\r\n");
    }

    // A slash is added only when it is missing: "/opt/Mirel" becomes "/opt/Mirel/", while
    // "/opt/Mirel/" and "/" stay as they are.
    void appPathEndsInOneSlash()
    {
        QCOMPARE(MirelApp::AppPathOf(u"/opt/Mirel"_s), u"/opt/Mirel/"_s);
        QCOMPARE(MirelApp::AppPathOf(u"/opt/Mirel/"_s), u"/opt/Mirel/"_s);
        QCOMPARE(MirelApp::AppPathOf(u"/"_s), u"/"_s);
    }

    void startupAndShutdownRunInOrder()
    {
        // Seeded before Run, so start-up loads it as the stored progress.
        store.values[test::MemorySettingsStore::Path(u"Vantor"_s, u"Mirel"_s, u"Last"_s)] = u"1"_s;
        auto app = MakeApp();
        app->whileRunning = [](RecordingApp& a) { a.play.currLevel = 1; };
        QCOMPARE(app->Run(), 0);
        // Start-up stages up to SetStartCheckMarks run before the loop; the rest, from
        // RefreshAdvertsDaily on, run after the window is closed.
        const QStringList expected{
            u"LoadOptions"_s, u"KivraInit"_s, u"LoadPuzzleState"_s, u"LoadQuotations"_s,
            u"ReadPuzzleList"_s, u"StartEngine"_s, u"StartAdverts"_s, u"CheckUpdate"_s,
            u"CreateMainWindow"_s, u"ResetLevelClock"_s, u"StartLevel"_s,
            u"ApplyTraditionalCaptions"_s, u"ShowMainWindow"_s, u"ShowAdvertStartPage"_s,
            u"SetStartCheckMarks"_s,
            u"RefreshAdvertsDaily"_s, u"StopEngine"_s, u"SaveOptions"_s, u"SavePuzzleState"_s,
            u"StopEffects"_s, u"CloseMusic"_s, u"ShowDailyPopup"_s, u"UnloadHiddenWindows"_s};
        QCOMPARE(app->steps, expected);
        // After shutdown the request state is back at ask-first and running is false.
        QCOMPARE(int(app->RequestState), int(RequestAskFirst));
        QVERIFY(!app->running);
        QCOMPARE(int(app->play.puzzleCount), 2);
        // The level clock was reset from the fake clock's current time.
        QCOMPARE(app->play.thinkStart, clock.now);
        // The state saved is the one at the moment of closing.
        QCOMPARE(store.values[test::MemorySettingsStore::Path(u"Vantor"_s, u"Mirel"_s, u"Curr"_s)], u"1"_s);
        QVERIFY(prompts.shown.isEmpty());
        // Shutdown leaves no main window behind.
        QVERIFY(!app->mainForm);
    }

    // The close writes only what changed during the run; the counters the
    // level list clamped at start-up do not count as changed, so a shorter
    // level file never lowers the stored progress.
    void closeWritesOnlyWhatChanged_data()
    {
        QTest::addColumn<int>("levels");
        QTest::addColumn<QString>("storedLast");
        QTest::addColumn<int>("currWhileRunning");   // -1: the player enters no level
        QTest::addColumn<int>("lastInPlay");
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<QString>("lastAfter");
        const QString curr = test::MemorySettingsStore::Path(u"Vantor"_s, u"Mirel"_s, u"Curr"_s);
        // With 3 levels a stored 37 reads as 3 in play, but nothing is written, so 37 survives.
        QTest::newRow("3 levels, stored 37") << 3 << u"37"_s << -1 << 3 << QStringList{} << u"37"_s;
        // Entering an earlier level writes only Curr; Last keeps 37.
        QTest::newRow("3 levels, stored 37, an earlier level entered")
            << 3 << u"37"_s << 1 << 3 << QStringList{curr} << u"37"_s;
        // Nothing changes during the run, so nothing is written.
        QTest::newRow("2 levels, stored 1, nothing done") << 2 << u"1"_s << -1 << 1 << QStringList{} << u"1"_s;
    }
    void closeWritesOnlyWhatChanged()
    {
        QFETCH(int, levels);
        QFETCH(QString, storedLast);
        QFETCH(int, currWhileRunning);
        QFile f(programDir.filePath(u"ENDGAMES/MIREL.EPD"_s));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Exactly `levels` identical lines, one level each.
        f.write(QByteArray("3k5/9/9/9/9/9/9/9/9/4K4 w\r\n").repeated(levels));
        f.close();
        const QString last = test::MemorySettingsStore::Path(u"Vantor"_s, u"Mirel"_s, u"Last"_s);
        store.values[last] = storedLast;
        auto app = MakeApp();
        int lastInPlay = -1;
        app->whileRunning = [&](RecordingApp& a) {
            // Captured after start-up, so it shows the value clamped to the level count.
            lastInPlay = a.play.lastLevel;
            if (currWhileRunning >= 0)
                a.play.currLevel = int16_t(currWhileRunning);
        };
        QCOMPARE(app->Run(), 0);
        QCOMPARE(int(app->play.puzzleCount), levels);
        QTEST(lastInPlay, "lastInPlay");
        // store.writes lists the keys written; the row gives the exact list expected.
        QTEST(store.writes, "written");
        QTEST(store.values[last], "lastAfter");
    }

    void updateCheckOnlyOnceADay()
    {
        // Today's date as the last upgrade date must skip the CheckUpdate stage.
        store.values[test::MemorySettingsStore::Path(u"Vantor"_s, u"Gui"_s, u"UpgradeDate"_s)] =
            DateText(clock.today);
        auto app = MakeApp();
        QCOMPARE(app->Run(), 0);
        QVERIFY(!app->steps.contains(u"CheckUpdate"_s));
    }

    void windowSizeFollowsLargeGui_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("client");
        QTest::newRow("small") << u"0"_s << u"frmMainSmall"_s << QSize(376, 480);
        // LargeGui picks the window's object name and the size of its central area.
        QTest::newRow("large") << u"1"_s << u"frmMainLarge"_s << QSize(520, 640);
    }
    void windowSizeFollowsLargeGui()
    {
        QFETCH(QString, stored);
        store.values[test::MemorySettingsStore::Path(u"Vantor"_s, u"Options"_s, u"LargeGui"_s)] = stored;
        auto app = MakeApp();
        QString name;
        QSize client;
        app->whileRunning = [&](RecordingApp& a) {
            name = a.mainForm->objectName();
            client = a.mainForm->centralWidget()->size();
            QVERIFY(a.mainForm->isVisible());
            // Equal minimum and maximum sizes mean the window cannot be resized.
            QCOMPARE(a.mainForm->minimumSize(), a.mainForm->maximumSize());
        };
        QCOMPARE(app->Run(), 0);
        QTEST(name, "name");
        QTEST(client, "client");
    }

    void earlyExitsSaveNothing_data()
    {
        // An empty value leaves init's valid file in place, as the engine row needs.
        QTest::addColumn<QByteArray>("puzzles");   // "-" for no file
        QTest::addColumn<bool>("realEngine");
        QTest::addColumn<QString>("lastStep");
        QTest::addColumn<QString>("message");      // followed by the file's path
        QTest::newRow("no puzzle file") << QByteArray("-") << false << u"ReadPuzzleList"_s
                                        << u"无法打开文件 ENDGAMES/MIREL.EPD"_s;
        QTest::newRow("no level in the file") << QByteArray(" \r\n\r\n") << false << u"ReadPuzzleList"_s
                                              << u"关卡文件中没有关卡：ENDGAMES/MIREL.EPD"_s;
        // realEngine with no tarvik in programDir, so starting the real engine fails.
        QTest::newRow("engine unusable") << QByteArray() << true << u"StartEngine"_s
                                         << u"无法加载引擎：tarvik"_s;
    }
    void earlyExitsSaveNothing()
    {
        QFETCH(QByteArray, puzzles);
        QFETCH(bool, realEngine);
        QFETCH(QString, message);
        if (puzzles == "-") {
            QVERIFY(QFile::remove(programDir.filePath(u"ENDGAMES/MIREL.EPD"_s)));
        } else if (!puzzles.isEmpty()) {
            QFile f(programDir.filePath(u"ENDGAMES/MIREL.EPD"_s));
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(puzzles);
        }
        store.values[test::MemorySettingsStore::Path(u"Vantor"_s, u"Options"_s, u"Sounds"_s)] = u"7"_s;
        const auto before = store.values;
        auto app = MakeApp();
        app->realEngine = realEngine;
        // An early exit returns 1 after one warning and saves nothing.
        QCOMPARE(app->Run(), 1);
        QTEST(app->steps.last(), "lastStep");
        QVERIFY(!app->windowWasCreated);
        QVERIFY(store.writes.isEmpty());
        QCOMPARE(store.values, before);
        QCOMPARE(prompts.shown.size(), 1);
        // Rows put the path after either a space or a full-width colon; split is the index just
        // past it, where appPath with its trailing slash is inserted. In the first row it falls
        // after the space, giving the prefix, then appPath, then "ENDGAMES/MIREL.EPD".
        const qsizetype split = message.indexOf(u' ') >= 0 ? message.indexOf(u' ') + 1 : message.indexOf(u'：') + 1;
        QCOMPARE(prompts.shown[0].text, message.left(split) + app->appPath + message.mid(split));
        QCOMPARE(prompts.shown[0].styleOrIcon, int(StyleWarning));
    }

    void playALevelThroughTheWindow()
    {
        // The real engine, linked into this program folder.
        const QString tarvik = qEnvironmentVariable("MIREL_PROGRAM_DIR") + u"/tarvik"_s;
        QVERIFY(QFile::link(tarvik, programDir.filePath(u"tarvik"_s)));
        auto app = MakeApp();
        app->realEngine = true;
        bool enabledAfterPass = false;
        bool passKeptAtOnce = false;
        app->whileRunning = [&](RecordingApp& a) {
            QCOMPARE(a.mainForm->windowTitle(), u"第 1 关 - Mirel"_s);
            // The chariot b7 to b9 mates; a right-button press works like a left one.
            const auto press = [&](int square, Qt::MouseButton button) {
                QTest::mousePress(a.mainForm->board->Cell(CellOfSquare(square)), button, {}, QPoint(20, 20));
            };
            press(16 * 5 + 4, Qt::RightButton);
            press(16 * 3 + 4, Qt::LeftButton);
            // After the pass, both the next-level menu item and the retract button must be usable.
            enabledAfterPass = a.mainForm->mnGameNext->isEnabled() && a.mainForm->btnRetract->isEnabled();
            // The pass is kept at once, not only at the close.
            passKeptAtOnce = store.values.value(test::MemorySettingsStore::Path(u"Vantor"_s, u"Mirel"_s, u"Last"_s)) == u"1"_s
                && !store.HasUnflushed();
        };
        QCOMPARE(app->Run(), 0);
        QFile::remove(programDir.filePath(u"tarvik"_s));
        QCOMPARE(int(app->play.gameResult), int(Passed));
        QVERIFY(enabledAfterPass);
        QVERIFY(passKeptAtOnce);
        // The only prompt is the congratulation; the sounds are the click and the win.
        QCOMPARE(prompts.shown.size(), 1);
        QCOMPARE(prompts.shown[0].text, u"恭喜你过关！"_s);
        QCOMPARE(store.values[test::MemorySettingsStore::Path(u"Vantor"_s, u"Mirel"_s, u"Last"_s)], u"1"_s);
        QCOMPARE(sound.played.size(), 2);   // CLICK, WIN
    }

    void closingDuringTheEngineWait()
    {
        // An engine that never answers; the window is closed while the
        // program waits for it.
        QVERIFY(QFile::link(QFINDTESTDATA("data/engines/faulty-engine"), programDir.filePath(u"tarvik"_s)));
        // FAULT and FAULT_COUNT reach the test engine through the environment it inherits.
        QTemporaryDir scratch;
        qputenv("FAULT", "silent-after-ucciok");
        qputenv("FAULT_COUNT", scratch.filePath(u"count"_s).toLocal8Bit());
        clock.realSleep = true;
        auto app = MakeApp();
        app->realEngine = true;
        int pliesDuringWait = -1;
        app->whileRunning = [&](RecordingApp& a) {
            // Timers, painting and the close still reach the window meanwhile.
            QTimer::singleShot(100, [&a, &pliesDuringWait] {
                // 1 means the player's move was made and the program was waiting for the reply
                // when the timer fired.
                pliesDuringWait = a.play.boardPos->plyCount;
                a.mainForm->close();
            });
            QTest::mousePress(a.mainForm->board->Cell(CellOfSquare(16 * 4 + 3)), Qt::LeftButton, {}, QPoint(20, 20));
            QTest::mousePress(a.mainForm->board->Cell(CellOfSquare(16 * 5 + 3)), Qt::LeftButton, {}, QPoint(20, 20));
        };
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(app->Run(), 0);
        // The clock is a member shared with later tests, so real sleeping is switched off again.
        clock.realSleep = false;
        QFile::remove(programDir.filePath(u"tarvik"_s));
        // Under 5 s shows the close did not wait for the silent engine.
        QVERIFY(timer.elapsed() < 5000);
        QCOMPARE(pliesDuringWait, 1);
        // The move that waited went back; nothing was reported.
        QVERIFY(prompts.shown.isEmpty());
        // The move that was waiting for a reply was taken back.
        QCOMPARE(app->play.boardPos->plyCount, 0);
        QCOMPARE(app->steps.last(), u"UnloadHiddenWindows"_s);
    }

    void unreadableSettingsAreReportedOnce()
    {
        // A folder where the settings file should be: nothing can read it,
        // and nothing may be written in its place.
        QTemporaryDir config;
        // A folder with the settings file's name makes the file unreadable.
        QVERIFY(QDir(config.path()).mkpath(u"Vantor.ini"_s));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
        IniSettingsStore ini;
        auto app = std::make_unique<RecordingApp>(Services{ini, prompts, clock, sound}, programDir.path(),
                                                  SystemFacts{936, 9000}, false);
        app->whileRunning = [](RecordingApp& a) { a.options.MoveDelay = 4; };
        QCOMPARE(app->Run(), 0);
        QCOMPARE(prompts.shown.size(), 1);
        QCOMPARE(prompts.shown[0].styleOrIcon, int(StyleWarning));
        QVERIFY2(prompts.shown[0].text.startsWith(u"无法读取设置文件 "_s + config.filePath(u"Vantor.ini"_s)),
                 qPrintable(prompts.shown[0].text));
        QVERIFY(QFileInfo(config.filePath(u"Vantor.ini"_s)).isDir());
    }

    void earlierCopyDetected()
    {
        QTemporaryDir runtime;
        auto first = std::make_unique<InstanceGuard>(runtime.path());
        QVERIFY(!first->EarlierCopy());
        InstanceGuard second(runtime.path());
        // While the first guard exists, a second one reports an earlier copy.
        QVERIFY(second.EarlierCopy());
        first.reset();
        // Once the first guard is destroyed, a new guard in the same folder finds no earlier copy.
        InstanceGuard third(runtime.path());
        QVERIFY(!third.EarlierCopy());
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"

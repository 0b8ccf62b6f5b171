#include "mirelapp.h"

#include "inputguard.h"
#include "startuptimes.h"
#include "mainwindow.h"
#include "common/bilingual.h"
#include "common/clock.h"
#include "common/prompts.h"
#include "display/boardview.h"
#include "display/pictures.h"
#include "display/soundplayer.h"
#include "engine/enginelink.h"
#include "play/enginemessages.h"
#include "play/level.h"
#include "kivra.h"
#include "play/puzzlelist.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace mirel {
namespace {

// Calls back once, at the first paint of the object it watches.
class ShownWatcher final : public QObject {
public:
    explicit ShownWatcher(std::function<void()> onShown) : onShown(std::move(onShown)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && onShown)
            std::exchange(onShown, nullptr)();
        return false;
    }

private:
    std::function<void()> onShown;
};

} // namespace

MirelApp::MirelApp(Services services, const QString& programDir, SystemFacts facts, bool earlierCopy)
    : appPath(AppPathOf(programDir)), earlierCopy(earlierCopy),
      engine(std::make_unique<EngineLink>(services.clock, appPath + EngineFileName)), services(services),
      facts(facts)
{
    // While the engine thinks the window stays painted and can be closed;
    // clicks and keys wait, and are dropped once the command ends.
    engine->keepAlive = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    engine->closing = [this] { return closing; };
    // The engine gets ready while the program reads its settings and builds
    // its window; StartEngine then only collects the handshake.
    engine->Launch();
    services.store.onProblem = [this](const QString& fileName, SettingsProblem problem) {
        settingsProblems.append({fileName, problem});
        if (scriptKnown)
            ReportSettingsProblems();
    };
}

MirelApp::~MirelApp() { services.store.onProblem = nullptr; }

void MirelApp::ReportSettingsProblems()
{
    // Taken out first: the box may run events that report again.
    const auto pending = std::exchange(settingsProblems, {});
    for (const auto& [fileName, problem] : pending)
        services.prompts.MessageBox(SettingsProblemText(fileName, problem), StyleWarning);
}

void MirelApp::KeepProgress() { mirel::SaveProgress(services.store, play, saved); }

QString MirelApp::AppPathOf(const QString& programDir)
{
    return programDir.endsWith(u'/') ? programDir : programDir + u'/';
}

int MirelApp::Run()
{
    // 1. The program folder was fixed at construction.
    // 2-5. Options, the rules library's script, saved progress, quotations.
    LoadOptions();
    PreparePictures();
    KivraInit();
    LoadPuzzleState();
    LoadQuotations();
    StartupTimes::Mark("settings");
    // 6-7. The two early exits: nothing is saved and no window exists yet.
    if (!ReadPuzzleList())
        return 1;
    StartupTimes::Mark("level file");
    saved = RememberSaved(options, play, login);
    if (!StartEngine())
        return closing ? 0 : 1;
    StartupTimes::Mark("engine handshake");
    // 8-9. Adverts, and the update check once a day.
    StartAdverts();
    if (options.UpgradeDate != DateText(services.clock.Today()))
        CheckUpdate();
    // 10-15. The main window with the current level on it.
    CreateMainWindow();
    StartupTimes::Mark("pictures");
    ResetLevelClock();
    StartLevel();
    StartupTimes::Mark("level");
    ApplyTraditionalCaptions();
    ShowMainWindow();
    ShowAdvertStartPage();
    SetStartCheckMarks();
    // 17-19.
    RequestState = RequestAskFirst;
    running = !closing;
    IdleLoop();
    Shutdown();
    return 0;
}

void MirelApp::IdleLoop()
{
    // The loop sleeps in the event dispatcher between passes instead of
    // polling: the two timed checks need no finer step than this.
    QEventLoop loop;
    idleLoop = &loop;
    QTimer pass;
    pass.setInterval(IdlePassInterval);
    QObject::connect(&pass, &QTimer::timeout, &loop, [this, &loop] {
        MusicEndCheck();
        AdvertRotationStep();
        if (!running)
            loop.quit();
    });
    pass.start();
    if (running)
        loop.exec();
    idleLoop = nullptr;
}

void MirelApp::Unload()
{
    running = false;
    closing = true;
    if (idleLoop)
        idleLoop->quit();
}

void MirelApp::RequestQuit()
{
    closing = true;
    // A modal box or dialog runs a loop of its own: end it the way its
    // cancel button would, so the command that opened it can return.
    for (int guard = 0; guard < 16; ++guard) {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            break;
        dialog->reject();
    }
    if (mainForm)
        mainForm->close();
    else
        Unload();
}

void MirelApp::Shutdown()
{
    RefreshAdvertsDaily();
    StopEngine();
    SaveOptions();
    SavePuzzleState();
    StopEffects();
    CloseMusic();
    ShowDailyPopup();
    UnloadHiddenWindows();
    mainForm.reset();
}

void MirelApp::LoadOptions()
{
    mirel::LoadOptions(services.store, facts, options);
    SetTextScript(options.Language);
    scriptKnown = true;
    ReportSettingsProblems();
}

void MirelApp::KivraInit()
{
    // Move notation keeps this script for the whole run, even if the player
    // picks the other one meanwhile.
    ::KivraInit(options.Language);
}

void MirelApp::LoadPuzzleState() { mirel::LoadPuzzleState(services.store, play, login); }

void MirelApp::LoadQuotations()
{
    // Quotations are not built yet.
}

bool MirelApp::ReadPuzzleList()
{
    const QString path = appPath + PuzzleFileName;
    switch (mirel::ReadPuzzleList(path, play)) {
    case PuzzleFileResult::Read:
        return true;
    case PuzzleFileResult::CannotOpen:
        ReportOpenFailure(services.prompts, path);
        break;
    case PuzzleFileResult::NoLevel:
        services.prompts.MessageBox(PickText({u"关卡文件中没有关卡："_s, u"關卡文件中沒有關卡："_s}) + path,
                                    StyleWarning);
        break;
    }
    return false;
}

bool MirelApp::StartEngine()
{
    const EngineProblem problem = engine->StartEngine();
    if (problem == EngineProblem::None)
        return true;
    const QString warning = EngineProblemText(problem, engine->EnginePath());
    if (!warning.isEmpty())
        services.prompts.MessageBox(warning, StyleWarning);
    return false;
}

void MirelApp::StartAdverts()
{
    // Adverts are not built yet.
}

void MirelApp::CheckUpdate()
{
    // The update check is not built yet.
}

void MirelApp::CreateMainWindow()
{
    mainForm = std::make_unique<MainWindow>(options.LargeGui, *play.boardPos, services.clock);
    StartupTimes::Mark("fonts and menus");
    MainWindow& w = *mainForm;
    w.onUnload = [this] { Unload(); };
    LoadWindow();
    level = std::make_unique<Level>(Level::Parts{play, options, w, *engine, services.prompts,
                                                 services.clock, services.sound, appPath});
    level->onProgress = [this] { KeepProgress(); };
    RouteCommands();
    engine->onBusy = [](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
}

void MirelApp::ResetLevelClock() { mirel::ResetLevelClock(play, services.clock); }

void MirelApp::StartLevel()
{
    // A warning about the first level waits until the window is up.
    level->HoldWarnings(true);
    level->StartLevel();
}

void MirelApp::PreparePictures()
{
    const BoardSize size = options.LargeGui ? BoardSize::Large : BoardSize::Small;
    boardPicture = std::async(std::launch::async, [size] { return BuiltinPictures::Board(size); });
    piecePictures = std::async(std::launch::async, [size] { return BuiltinPictures::Pieces(size); });
}

void MirelApp::LoadWindow()
{
    // The built-in pictures first; style files, once chosen, replace them.
    if (!boardPicture.valid())
        PreparePictures();
    mainForm->board->SetBoardPicture(QPixmap::fromImage(boardPicture.get()));
    std::array<QPixmap, BoardView::PieceTableSize> table;
    const QList<QImage> pieces = piecePictures.get();
    for (int i = 0; i < BoardView::PieceTableSize && i < pieces.size(); ++i)
        table[size_t(i)] = QPixmap::fromImage(pieces[i]);
    mainForm->board->SetPieceTable(table);
    mainForm->DrawBoard();
}

void MirelApp::RouteCommands()
{
    MainWindow& w = *mainForm;
    Level& l = *level;
    // Every command that can block runs guarded: what the player clicks
    // while a move slides or the engine thinks is dropped, not replayed.
    w.board->onCellPressed = [&l](int cell) { RunGuarded([&] { l.BoardClick(cell); }); };
    const auto route = [&w](QAction* entry, PressButton* button, std::function<void()> command) {
        auto guarded = [command] { RunGuarded(command); };
        QObject::connect(entry, &QAction::triggered, &w, guarded);
        if (button)
            button->onPress = guarded;
    };
    route(w.mnGameNext, w.btnNext, [&l] { l.NextLevel(); });
    route(w.mnGameRestart, w.btnRestart, [&l] { l.Restart(); });
    route(w.mnGameHint, w.btnHint, [&l] { l.ShowHint(); });
    route(w.mnGameRetract, w.btnRetract, [&l] { l.RetractMove(); });
}

void MirelApp::ApplyTraditionalCaptions()
{
    // Traditional captions are not built yet.
}

void MirelApp::ShowMainWindow()
{
    if (StartupTimes::Enabled()) {
        // The start-up benchmark: report once the window has painted, then
        // close as the player would.
        auto* watcher = new ShownWatcher([this] {
            StartupTimes::Mark("shown");
            QTimer::singleShot(0, [this] {
                StartupTimes::Report();
                RequestQuit();
            });
        });
        watcher->setParent(mainForm.get());
        mainForm->installEventFilter(watcher);
    }
    mainForm->show();
    // The audio device opens once the window is up, before the first click.
    QTimer::singleShot(0, mainForm.get(), [this] {
        level->HoldWarnings(false);
        services.sound.Prepare();
        StartupTimes::Mark("audio, after the window");
    });
}

void MirelApp::ShowAdvertStartPage()
{
    // The advert view is not built yet.
}

void MirelApp::SetStartCheckMarks()
{
    MainWindow& w = *mainForm;
    w.mnOptionsGuiSmall->setChecked(!options.LargeGui);
    w.mnOptionsGuiLarge->setChecked(options.LargeGui);
    w.mnOptionsSounds->setChecked(options.Sounds);
    w.mnOptionsLanguage[options.Language]->setChecked(true);
}

void MirelApp::MusicEndCheck()
{
    // Music is not built yet; it will restart a finished piece only when
    // Music > 0 and no earlier copy is running.
}

void MirelApp::AdvertRotationStep()
{
    // Adverts are not built yet.
}

void MirelApp::RefreshAdvertsDaily()
{
    // Adverts are not built yet.
}

void MirelApp::StopEngine() { engine->StopEngine(); }

void MirelApp::SaveOptions() { mirel::SaveOptions(services.store, options, saved); }

void MirelApp::SavePuzzleState() { mirel::SavePuzzleState(services.store, play, login, saved); }

void MirelApp::StopEffects() { services.sound.StopAll(); }

void MirelApp::CloseMusic()
{
    // Music is not built yet.
}

void MirelApp::ShowDailyPopup()
{
    // The daily pop-up is not built yet.
}

void MirelApp::UnloadHiddenWindows()
{
    // The picture stores are not built yet.
}

} // namespace mirel

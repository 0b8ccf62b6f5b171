#include "mirelapp.h"

#include "inputguard.h"
#include "mainwindow.h"
#include "common/bilingual.h"
#include "common/clock.h"
#include "common/prompts.h"
#include "display/boardview.h"
#include "display/pictures.h"
#include "display/soundplayer.h"
#include "engine/enginelink.h"
#include "play/level.h"
#include "kivra.h"
#include "play/puzzlelist.h"

#include <QAction>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

namespace mirel {

MirelApp::MirelApp(Services services, const QString& programDir, SystemFacts facts, bool earlierCopy)
    : appPath(AppPathOf(programDir)), earlierCopy(earlierCopy),
      engine(std::make_unique<EngineLink>(services.prompts, services.clock)), services(services),
      facts(facts)
{
}

MirelApp::~MirelApp() = default;

QString MirelApp::AppPathOf(const QString& programDir)
{
    return programDir.endsWith(u'/') ? programDir : programDir + u'/';
}

int MirelApp::Run()
{
    // 1. The program folder was fixed at construction.
    // 2-5. Options, the rules library's script, saved progress, quotations.
    LoadOptions();
    KivraInit();
    LoadPuzzleState();
    LoadQuotations();
    // 6-7. The two early exits: nothing is saved and no window exists yet.
    if (!ReadPuzzleList())
        return 1;
    saved = RememberSaved(options, play, login);
    if (!StartEngine())
        return 1;
    // 8-9. Adverts, and the update check once a day.
    StartAdverts();
    if (options.UpgradeDate != DateText(services.clock.Today()))
        CheckUpdate();
    // 10-15. The main window with the current level on it.
    CreateMainWindow();
    ResetLevelClock();
    StartLevel();
    ApplyTraditionalCaptions();
    ShowMainWindow();
    ShowAdvertStartPage();
    SetStartCheckMarks();
    // 17-19.
    RequestState = RequestAskFirst;
    running = true;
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
    if (idleLoop)
        idleLoop->quit();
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
    if (mirel::ReadPuzzleList(path, play))
        return true;
    ReportOpenFailure(services.prompts, path);
    return false;
}

bool MirelApp::StartEngine() { return engine->StartEngine(appPath + EngineFileName); }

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
    MainWindow& w = *mainForm;
    w.onUnload = [this] { Unload(); };
    LoadWindow();
    level = std::make_unique<Level>(Level::Parts{play, options, w, *engine, services.prompts,
                                                 services.clock, services.sound, appPath});
    RouteCommands();
    engine->onBusy = [](bool busy) {
        if (busy)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    };
}

void MirelApp::ResetLevelClock() { mirel::ResetLevelClock(play, services.clock); }

void MirelApp::StartLevel() { level->StartLevel(); }

void MirelApp::LoadWindow()
{
    // The built-in pictures first; style files, once chosen, replace them.
    const BoardSize size = options.LargeGui ? BoardSize::Large : BoardSize::Small;
    mainForm->board->SetBoardPicture(QPixmap::fromImage(BuiltinPictures::Board(size)));
    std::array<QPixmap, BoardView::PieceTableSize> table;
    const QList<QImage> pieces = BuiltinPictures::Pieces(size);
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

void MirelApp::ShowMainWindow() { mainForm->show(); }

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

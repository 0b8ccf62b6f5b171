// The program's entry procedure and the state it creates: it starts every
// subsystem in a fixed order on the user-interface thread, shows the main
// window, runs the idle loop until the window is unloaded, then shuts down in
// a fixed order. Lives for the whole run.
//
// Each step that another subsystem owns is a virtual procedure of its own, so
// that the order itself is what Run() states and tests can watch it.
#pragma once

#include "settings/settings.h"
#include "settings/settingsstore.h"
#include "play/boardstate.h"
#include "usercentre/loginstate.h"

#include <QImage>
#include <QList>
#include <QPair>
#include <QString>
#include <future>
#include <memory>

class QEventLoop;

namespace mirel {

class Clock;
class EngineLink;
class Level;
class MainWindow;
class SoundPlayer;
class Prompts;
class SettingsStore;


struct Services {
    SettingsStore& store;
    Prompts& prompts;
    Clock& clock;
    SoundPlayer& sound;
};

class MirelApp {
public:
    // programDir: the folder that holds the program file.
    MirelApp(Services services, const QString& programDir, SystemFacts facts, bool earlierCopy);
    virtual ~MirelApp();

    // The entry procedure: 0 after a normal run, 1 when start-up ended early.
    int Run();

    // The unload handler of the main window: ends the idle loop.
    void Unload();

    // A request from outside to end the program (a signal): boxes that are
    // open are answered No or closed, a wait for the engine ends, and the
    // main window is unloaded, so the normal shutdown runs.
    void RequestQuit();

    // The program folder with one trailing "/"; every data file is named
    // relative to it.
    static QString AppPathOf(const QString& programDir);

    QString appPath;
    Options options;
    PlayState play;
    LoginState login;
    // The settings as this copy last read or wrote them, taken once the level
    // list has clamped the counters; every save writes only what differs.
    SavedState saved;
    int16_t RequestState = RequestNotDone;
    bool running = false;
    // Set once the program is on its way out; every wait ends.
    bool closing = false;
    bool earlierCopy = false;
    std::unique_ptr<MainWindow> mainForm;
    std::unique_ptr<EngineLink> engine;
    std::unique_ptr<Level> level;

    // The engine program in the program folder.
    static inline const QString EngineFileName = QStringLiteral("tarvik");

    // Time between two passes of the idle loop, in milliseconds.
    static constexpr int IdlePassInterval = 100;

protected:
    // Start-up steps, in order of use.
    virtual void LoadOptions();
    virtual void KivraInit();
    virtual void LoadPuzzleState();
    virtual void LoadQuotations();
    virtual bool ReadPuzzleList();
    virtual bool StartEngine();
    virtual void StartAdverts();
    virtual void CheckUpdate();
    virtual void CreateMainWindow();
    virtual void ResetLevelClock();
    virtual void StartLevel();
    virtual void ApplyTraditionalCaptions();
    virtual void ShowMainWindow();
    virtual void ShowAdvertStartPage();
    virtual void SetStartCheckMarks();

    // One pass of the idle loop, before events are delivered.
    virtual void MusicEndCheck();
    virtual void AdvertRotationStep();

    // Shutdown steps, in order.
    virtual void RefreshAdvertsDaily();
    virtual void StopEngine();
    virtual void SaveOptions();
    virtual void SavePuzzleState();
    virtual void StopEffects();
    virtual void CloseMusic();
    virtual void ShowDailyPopup();
    virtual void UnloadHiddenWindows();

    Services services;
    SystemFacts facts;

private:
    // Keeps the progress as soon as it changes.
    void KeepProgress();
    // Shows each settings problem the store has reported, once; the text
    // needs the script, which the options give.
    void ReportSettingsProblems();
    // Paints the built-in board and pieces of the chosen window size on two
    // threads of their own while start-up goes on; LoadWindow takes them.
    void PreparePictures();
    void LoadWindow();
    void RouteCommands();
    void IdleLoop();
    void Shutdown();

    QEventLoop* idleLoop = nullptr;
    std::future<QImage> boardPicture;
    std::future<QList<QImage>> piecePictures;
    QList<QPair<QString, SettingsProblem>> settingsProblems;
    bool scriptKnown = false;
};

} // namespace mirel

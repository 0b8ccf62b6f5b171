// Mirel: wires the real services to the entry procedure.
#include "app/instanceguard.h"
#include "app/mirelapp.h"
#include "app/signalwatcher.h"
#include "app/startuptimes.h"
#include "settings/settingsstore.h"
#include "common/clock.h"
#include "common/icons.h"
#include "common/qtprompts.h"
#include "display/sdlsoundplayer.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    mirel::StartupTimes::Mark("main");
    QApplication application(argc, argv);
    mirel::StartupTimes::Mark("qt");
    // Only the unload handler ends the program, not the last closed window.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(mirel::WindowIcon());

    // Before anything can start SDL: the program handles these signals itself.
    mirel::SignalWatcher signalWatcher;

    mirel::InstanceGuard instance;
    mirel::IniSettingsStore store;
    mirel::QtPrompts prompts;
    mirel::SystemClock clock;
    mirel::SdlSoundPlayer sound;
    mirel::MirelApp app({store, prompts, clock, sound}, QCoreApplication::applicationDirPath(),
                        mirel::QuerySystemFacts(), instance.EarlierCopy());
    signalWatcher.onSignal = [&app](int) { app.RequestQuit(); };
    return app.Run();
}

#include "settings.h"

#include "common/codepage.h"
#include "common/numbers.h"
#include "play/boardstate.h"
#include "usercentre/loginstate.h"

#include <QGuiApplication>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace mirel {
namespace {

const QString Options_ = u"Options"_s;
const QString Gui = u"Gui"_s;
const QString MirelSection = u"Mirel"_s;

QString Flag(bool on) { return on ? u"1"_s : u"0"_s; }
QString Number(int value) { return QString::number(value); }

} // namespace

SystemFacts QuerySystemFacts()
{
    SystemFacts facts;
    facts.codePage = SystemCodePage();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const double dpi = screen->logicalDotsPerInchY();
        if (dpi > 0)
            facts.screenHeightTwips = screen->size().height() * 1440.0 / dpi;
    }
    return facts;
}

void LoadOptions(SettingsStore& store, const SystemFacts& facts, Options& o)
{
    auto read = [&](const QString& section, const QString& key, const QString& def) {
        return store.Read(VantorApp, section, key, def);
    };
    o.MoveDelay = ClampInt(read(Options_, u"MoveDelay"_s, u"1"_s), 0, 5);
    o.Language = ClampInt(read(Options_, u"Language"_s, facts.codePage == 950 ? u"1"_s : u"0"_s), 0, 1);
    o.LargeGui = ClampInt(read(Options_, u"LargeGui"_s, facts.screenHeightTwips > 10000 ? u"1"_s : u"0"_s),
                          -32767, 32767) != 0;
    o.BoardSmall = ClampInt(read(Options_, u"BoardSmall"_s, u"0"_s), 0, 11);
    o.PiecesSmall = ClampInt(read(Options_, u"PiecesSmall"_s, u"0"_s), 0, 6);
    o.BoardLarge = ClampInt(read(Options_, u"BoardLarge"_s, u"0"_s), 0, 6);
    o.PiecesLarge = ClampInt(read(Options_, u"PiecesLarge"_s, u"0"_s), 0, 2);
    o.Sounds = ClampInt(read(Options_, u"Sounds"_s, u"1"_s), -32767, 32767) != 0;
    o.Music = ClampInt(read(Options_, u"Music"_s, u"0"_s), 0, 13);
    o.UpgradeVer = read(Gui, u"UpgradeVer"_s, ProgramVersion);
    o.UpgradeDate = read(Gui, u"UpgradeDate"_s, QString());
    o.AdvertDate = read(Gui, u"AdvertDate"_s, QString());
}

void SaveOptions(SettingsStore& store, const Options& o)
{
    auto write = [&](const QString& section, const QString& key, const QString& value) {
        store.Write(VantorApp, section, key, value);
    };
    write(Options_, u"MoveDelay"_s, Number(o.MoveDelay));
    write(Options_, u"BoardSmall"_s, Number(o.BoardSmall));
    write(Options_, u"PiecesSmall"_s, Number(o.PiecesSmall));
    write(Options_, u"BoardLarge"_s, Number(o.BoardLarge));
    write(Options_, u"PiecesLarge"_s, Number(o.PiecesLarge));
    write(Options_, u"Sounds"_s, Flag(o.Sounds));
    write(Options_, u"Music"_s, Number(o.Music));
    write(Gui, u"UpgradeVer"_s, o.UpgradeVer);
    write(Gui, u"AdvertDate"_s, o.AdvertDate);
    store.Flush();
}

void LoadPuzzleState(SettingsStore& store, PlayState& play, LoginState& login)
{
    const int16_t older = ClampInt(store.Read(OlderApp, Gui, u"Last"_s, u"0"_s), 0, 4095);
    const int16_t current = ClampInt(store.Read(VantorApp, MirelSection, u"Last"_s, u"0"_s), 0, 4095);
    play.lastLevel = older > current ? older : current;
    play.currLevel = ClampInt(store.Read(VantorApp, MirelSection, u"Curr"_s, u"0"_s), 0, 4095);
    login.UserName = store.Read(VantorApp, MirelSection, u"UserName"_s, QString());
    login.Password = store.Read(VantorApp, MirelSection, u"Password"_s, QString());
    login.Remember = store.Read(VantorApp, MirelSection, u"Remember"_s, u"1"_s) != u"0"_s;
}

void SavePuzzleState(SettingsStore& store, const PlayState& play, const LoginState& login)
{
    auto write = [&](const QString& key, const QString& value) {
        store.Write(VantorApp, MirelSection, key, value);
    };
    write(u"Last"_s, Number(play.lastLevel));
    write(u"Curr"_s, Number(play.currLevel));
    write(u"UserName"_s, login.UserName);
    // Only a token the service issued is kept, and only when asked to; an
    // empty value erases one remembered earlier.
    const bool keep = login.Remember && login.Password.size() == LoginTokenLength;
    write(u"Password"_s, keep ? login.Password : QString());
    write(u"Remember"_s, Flag(login.Remember));
    store.Flush();
}

} // namespace mirel

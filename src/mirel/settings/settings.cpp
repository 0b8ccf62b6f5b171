#include "settings.h"

#include "common/codepage.h"
#include "common/numbers.h"
#include "play/boardstate.h"
#include "usercentre/loginstate.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace mirel {
namespace {

const QString Options_ = u"Options"_s;
const QString Gui = u"Gui"_s;
const QString MirelSection = u"Mirel"_s;
const QString LastKey = u"Last"_s;

// Level numbers as stored: one for every level a list can hold.
constexpr int16_t StoredLevelMax = MaxPuzzles - 1;

QString Flag(bool on) { return on ? u"1"_s : u"0"_s; }
QString Number(int value) { return QString::number(value); }

// Whether a key's stored number may go down when it is written.
enum class StoredValue { Replaced, NeverLower };

// One key a save writes, with the text that stands for its value now.
struct KeyText {
    QString section;
    QString key;
    QString text;
    StoredValue rule = StoredValue::Replaced;
    QString Path() const { return VantorApp + u'/' + section + u'/' + key; }
};
using KeyTexts = std::vector<KeyText>;

// The lists below fix the order in which the keys are written.
KeyTexts OptionTexts(const Options& o)
{
    return {{Options_, u"MoveDelay"_s, Number(o.MoveDelay)},
            {Options_, u"BoardSmall"_s, Number(o.BoardSmall)},
            {Options_, u"PiecesSmall"_s, Number(o.PiecesSmall)},
            {Options_, u"BoardLarge"_s, Number(o.BoardLarge)},
            {Options_, u"PiecesLarge"_s, Number(o.PiecesLarge)},
            {Options_, u"Sounds"_s, Flag(o.Sounds)},
            {Options_, u"Music"_s, Number(o.Music)},
            {Gui, u"UpgradeVer"_s, o.UpgradeVer},
            {Gui, u"AdvertDate"_s, o.AdvertDate}};
}

KeyTexts ProgressTexts(const PlayState& play)
{
    return {{MirelSection, LastKey, Number(play.lastLevel), StoredValue::NeverLower},
            {MirelSection, u"Curr"_s, Number(play.currLevel)}};
}

KeyTexts LoginTexts(const LoginState& login)
{
    // Only a token the service issued is kept, and only when asked to; an
    // empty value erases one remembered earlier.
    const bool keep = login.Remember && login.Password.size() == LoginTokenLength;
    return {{MirelSection, u"UserName"_s, login.UserName},
            {MirelSection, u"Password"_s, keep ? login.Password : QString()},
            {MirelSection, u"Remember"_s, Flag(login.Remember)}};
}

// Writes the keys whose text changed; true when any was written.
//
// For Last the text compared is this copy's own lastLevel, but the value
// written is the larger of it and the stored one. The store is flushed first,
// which takes in a Last that another copy saved meanwhile; so one copy never
// lowers the progress another has saved, nor does a shorter level file, and
// a copy that passes no level never touches it.
bool WriteChanged(SettingsStore& store, const KeyTexts& texts, SavedState& saved)
{
    bool wrote = false;
    for (const KeyText& k : texts) {
        const QString path = k.Path();
        if (!saved.Differs(path, k.text))
            continue;
        QString value = k.text;
        if (k.rule == StoredValue::NeverLower) {
            store.Flush();
            const int stored = ClampInt(store.Read(VantorApp, k.section, k.key, u"0"_s), 0, StoredLevelMax);
            value = Number(std::max(stored, k.text.toInt()));
        }
        store.Write(VantorApp, k.section, k.key, value);
        saved.Remember(path, k.text);
        wrote = true;
    }
    return wrote;
}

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

void LoadPuzzleState(SettingsStore& store, PlayState& play, LoginState& login)
{
    const int16_t older = ClampInt(store.Read(OlderApp, Gui, LastKey, u"0"_s), 0, StoredLevelMax);
    const int16_t current = ClampInt(store.Read(VantorApp, MirelSection, LastKey, u"0"_s), 0, StoredLevelMax);
    play.lastLevel = older > current ? older : current;
    play.currLevel = ClampInt(store.Read(VantorApp, MirelSection, u"Curr"_s, u"0"_s), 0, StoredLevelMax);
    login.UserName = store.Read(VantorApp, MirelSection, u"UserName"_s, QString());
    login.Password = store.Read(VantorApp, MirelSection, u"Password"_s, QString());
    login.Remember = store.Read(VantorApp, MirelSection, u"Remember"_s, u"1"_s) != u"0"_s;
}

bool SavedState::Differs(const QString& path, const QString& text) const
{
    const auto it = texts.find(path);
    return it == texts.end() || it->second != text;
}

void SavedState::Remember(const QString& path, const QString& text) { texts[path] = text; }

QString SavedState::Text(const QString& path) const
{
    const auto it = texts.find(path);
    return it == texts.end() ? QString() : it->second;
}

SavedState RememberSaved(const Options& options, const PlayState& play, const LoginState& login)
{
    SavedState saved;
    for (const KeyTexts& texts : {OptionTexts(options), ProgressTexts(play), LoginTexts(login)})
        for (const KeyText& k : texts)
            saved.Remember(k.Path(), k.text);
    return saved;
}

void SaveOptions(SettingsStore& store, const Options& options, SavedState& saved)
{
    WriteChanged(store, OptionTexts(options), saved);
    store.Flush();
}

void SavePuzzleState(SettingsStore& store, const PlayState& play, const LoginState& login, SavedState& saved)
{
    WriteChanged(store, ProgressTexts(play), saved);
    WriteChanged(store, LoginTexts(login), saved);
    store.Flush();
}

void SaveProgress(SettingsStore& store, const PlayState& play, SavedState& saved)
{
    if (WriteChanged(store, ProgressTexts(play), saved))
        store.Flush();
}

} // namespace mirel

// The options and saved puzzle state, read at start-up and written at
// shutdown; the progress is also written whenever it changes. In memory each
// option carries the name of its stored key.
//
// Two copies of the program may run at once on the same files. Each copy
// therefore writes only what it changed itself since it read it (SavedState),
// and the highest level reached (Last) never goes down: it is written as the
// larger of the stored value and this copy's own.
#pragma once

#include "settings/settingsstore.h"

#include <QString>
#include <cstdint>
#include <map>

namespace mirel {

struct PlayState;
struct LoginState;

// The application that owns the settings, shared with the viewer, and the
// older application whose Last is still read.
inline const QString VantorApp = QStringLiteral("Vantor");
inline const QString OlderApp = QStringLiteral("Mirel");

inline const QString ProgramVersion = QStringLiteral("4.83");

struct Options {
    int16_t MoveDelay = 1;     // animation speed 0..5
    int16_t Language = 0;      // 0 simplified, 1 traditional
    bool LargeGui = false;
    int16_t BoardSmall = 0;    // 0..11
    int16_t PiecesSmall = 0;   // 0..6
    int16_t BoardLarge = 0;    // 0..6
    int16_t PiecesLarge = 0;   // 0..2
    bool Sounds = true;
    int16_t Music = 0;         // track 0..13, 0 none
    QString UpgradeVer = ProgramVersion;
    QString UpgradeDate;
    QString AdvertDate;
};

// What the defaults of a first run depend on.
struct SystemFacts {
    int codePage = 936;
    double screenHeightTwips = 0;
};

// The primary screen's height in twips and the system code page; needs a
// QGuiApplication.
SystemFacts QuerySystemFacts();

// The text of each key this copy saves, as this copy last read or wrote it,
// addressed "Application/Section/Key". Taken once the start-up has read and
// clamped everything, and kept for the whole run. A save writes a key only
// when the text it would write differs from the one remembered here; a key
// never remembered counts as changed.
class SavedState {
public:
    bool Differs(const QString& path, const QString& text) const;
    void Remember(const QString& path, const QString& text);
    // The remembered text; a null string when there is none.
    QString Text(const QString& path) const;

private:
    std::map<QString, QString> texts;
};

void LoadOptions(SettingsStore& store, const SystemFacts& facts, Options& options);
void LoadPuzzleState(SettingsStore& store, PlayState& play, LoginState& login);

// What every save below compares with: the texts the current values would be
// saved as. Called after the level list has clamped the counters, so that a
// shorter level file does not count as a change of Last.
SavedState RememberSaved(const Options& options, const PlayState& play, const LoginState& login);

// Each writes, in a fixed order, only the keys whose text changed since saved
// was taken or last updated, updates saved, then flushes. A changed Last is
// written as the larger of this copy's lastLevel and the stored Last, read
// after a flush has taken in what another copy saved.
void SaveOptions(SettingsStore& store, const Options& options, SavedState& saved);
void SavePuzzleState(SettingsStore& store, const PlayState& play, const LoginState& login,
                     SavedState& saved);

// Writes Last and Curr, each only if changed, and flushes at once; for the
// moments the progress changes during a run (a level passed, a level
// entered). Flushes nothing when neither changed.
void SaveProgress(SettingsStore& store, const PlayState& play, SavedState& saved);

} // namespace mirel

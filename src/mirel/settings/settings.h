// The options and saved puzzle state, read at start-up and written at
// shutdown. In memory each option carries the name of its stored key.
#pragma once

#include "settings/settingsstore.h"

#include <QString>
#include <cstdint>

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

void LoadOptions(SettingsStore& store, const SystemFacts& facts, Options& options);
void SaveOptions(SettingsStore& store, const Options& options);

void LoadPuzzleState(SettingsStore& store, PlayState& play, LoginState& login);
void SavePuzzleState(SettingsStore& store, const PlayState& play, const LoginState& login);

} // namespace mirel

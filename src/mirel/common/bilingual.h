// Bilingual texts. Every text the player sees stands at its call site in
// simplified and traditional Chinese; PickText chooses by the script that was
// read at start-up. The script and the program title are the only state here,
// set once during start-up and read everywhere.
#pragma once

#include <QString>

namespace mirel {

struct Bilingual {
    QString simplified;
    QString traditional;
};

// 0 simplified, 1 traditional.
void SetTextScript(int script);
int TextScript();

QString PickText(const Bilingual& pair);

// The caption of every message box that has no title of its own.
QString ProgramTitle();
void SetProgramTitle(const QString& title);

} // namespace mirel

/*
 * The script and the program title live in file-local variables; the setters overwrite them and
 * the getters read them.
 */
#include "bilingual.h"

namespace mirel {
namespace {
int currentScript = 0;
QString programTitle = QStringLiteral("Mirel");
}

// Any value other than 1, such as 2 or -1, is stored as 0.
void SetTextScript(int script) { currentScript = script == 1 ? 1 : 0; }
int TextScript() { return currentScript; }

QString PickText(const Bilingual& pair)
{
    return currentScript == 1 ? pair.traditional : pair.simplified;
}

QString ProgramTitle() { return programTitle; }
void SetProgramTitle(const QString& title) { programTitle = title; }

} // namespace mirel

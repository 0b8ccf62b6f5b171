// What the player is told when the engine fails: one text per problem kind,
// each naming the engine file. Level play and start-up choose when to show it.
#pragma once

#include "levelview.h"

#include <QString>

namespace mirel {

// The warning for a problem; empty for the kinds that tell the player nothing
// (none, no move, the program closing).
QString EngineProblemText(EngineProblem problem, const QString& enginePath);

// The warning for a move the rules refuse.
QString IllegalReplyText(const QString& enginePath);

} // namespace mirel

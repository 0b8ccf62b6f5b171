// The program's own pictures for message boxes and the window: the program
// icon (a hall with an open book and a chess disc), a lit bulb, a smiling and
// a frowning face. They are painted in code so that they scale cleanly.
#pragma once

#include <QIcon>
#include <QImage>

namespace mirel {

// The picture of a ProgramIcon identifier at size x size pixels; a null
// image for an unknown identifier.
QImage IconImage(int icon, int size);

// The window and application icon, at 16, 32 and 48 pixels.
QIcon WindowIcon();

} // namespace mirel

// Whether a file can be started as a program.
#pragma once

#include <QString>

namespace mirel {

// The kind of program file at path: AppUsable for a regular file that
// this user may execute; other values say why not.
enum AppType : int { AppMissing = 0, AppNotAFile = 1, AppNotExecutable = 2, AppUsable = 3 };

int GetAppType(const QString& path);

} // namespace mirel

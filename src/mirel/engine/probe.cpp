/*
 * Sorts a path into the AppType kinds, checking existence, then regular file, then execute
 * permission.
 */
#include "probe.h"

#include <QFileInfo>

namespace mirel {

int GetAppType(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return AppMissing;
    if (!info.isFile())
        return AppNotAFile;
    if (!info.isExecutable())
        return AppNotExecutable;
    return AppUsable;
}

} // namespace mirel

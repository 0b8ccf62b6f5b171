#include "instanceguard.h"

#include <QDir>
#include <QStandardPaths>

namespace mirel {

InstanceGuard::InstanceGuard(const QString& folder)
{
    QString dir = folder;
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    lock = std::make_unique<QLockFile>(dir + QStringLiteral("/mirel.lock"));
    // No wait: either nobody holds it, or a stale lock is taken over at once.
    earlierCopy = !lock->tryLock(0);
}

} // namespace mirel

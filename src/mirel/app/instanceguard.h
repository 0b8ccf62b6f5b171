// Tells whether another copy of the program was already running for this
// user when this one started: a lock file in the user's runtime folder, held
// for the life of the process. A lock left by a crashed copy is taken over.
#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace mirel {

class InstanceGuard {
public:
    // folder empty: the user's runtime folder.
    explicit InstanceGuard(const QString& folder = QString());
    bool EarlierCopy() const { return earlierCopy; }

private:
    std::unique_ptr<QLockFile> lock;
    bool earlierCopy = false;
};

} // namespace mirel

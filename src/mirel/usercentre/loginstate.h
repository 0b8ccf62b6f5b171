// The user-centre login remembered between runs.
#pragma once

#include <QString>

namespace mirel {

constexpr int LoginTokenLength = 32;

struct LoginState {
    QString UserName;
    QString Password;   // the service's 32-character token, or what the player typed
    bool Remember = true;
};

} // namespace mirel

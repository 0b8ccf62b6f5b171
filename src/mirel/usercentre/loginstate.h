// The user-centre login remembered between runs.
#pragma once

#include <QString>
#include <cstdint>

namespace mirel {

constexpr int LoginTokenLength = 32;

// The user-centre request state; the first request of a run waits for the
// player to confirm the login.
enum RequestStateValue : int16_t { RequestDone = 0, RequestAskFirst = 1, RequestFailed = 2, RequestNotDone = 3 };

struct LoginState {
    QString UserName;
    QString Password;   // the service's 32-character token, or what the player typed
    bool Remember = true;
};

} // namespace mirel

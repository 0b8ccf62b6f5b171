// The audio output of the sound effects, behind an interface so that the
// program logic and its tests never need a sound card. Playing is fire and
// forget: the caller neither waits for an effect nor learns whether it was
// heard.
#pragma once

#include <QString>

namespace mirel {

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Gets the audio output ready ahead of the first effect.
    virtual void Prepare() {}
    // Starts the wave file and returns at once. The new effect replaces the
    // one playing; a file that is missing or cannot be decoded plays nothing.
    virtual void PlayFile(const QString& path) = 0;
    // Silences whatever is playing; used at shutdown.
    virtual void StopAll() = 0;
};

} // namespace mirel

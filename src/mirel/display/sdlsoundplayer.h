// The sound effects on SDL2_mixer. The player opens the audio device when it
// is made and closes it when destroyed; it lives as long as the program.
// Effects play on one reserved mixer channel, so a new effect cuts off the
// one before, and decoded files are kept for the player's lifetime because
// the same handful is played again and again. A machine without a usable
// audio device gets a player that accepts every call and stays silent.
// Opening the device can take a while on a desktop's sound server, so it is
// not done while the program starts: Prepare() opens it once the window is
// up, or the first call that needs it does. (It stays on the user-interface
// thread: SDL and Qt both talk to the session bus while they start, and the
// bus library does not take two first callers at once.)
#pragma once

#include "display/soundplayer.h"

#include <QString>
#include <map>
#include <memory>

struct Mix_Chunk;

namespace mirel {

class SdlSoundPlayer final : public SoundPlayer {
public:
    SdlSoundPlayer();
    ~SdlSoundPlayer() override;
    SdlSoundPlayer(const SdlSoundPlayer&) = delete;
    SdlSoundPlayer& operator=(const SdlSoundPlayer&) = delete;

    void Prepare() override { Open(); }
    void PlayFile(const QString& path) override;
    void StopAll() override;

    // Whether an audio device was opened; false means every call is a no-op.
    bool AudioOpen() const;
    // Whether an effect is still sounding.
    bool Playing() const;

private:
    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const;
    };
    using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;

    Mix_Chunk* Chunk(const QString& path);
    // Opens the device on first use; a failure is not tried again.
    void Open() const;

    mutable bool opened = false;
    mutable bool audioOpen = false;
    std::map<QString, ChunkPtr> chunks;
};

} // namespace mirel

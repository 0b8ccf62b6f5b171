// The sound effects on SDL2_mixer. The player opens the audio device when it
// is made and closes it when destroyed; it lives as long as the program.
// Effects play on one reserved mixer channel, so a new effect cuts off the
// one before, and decoded files are kept for the player's lifetime because
// the same handful is played again and again. A machine without a usable
// audio device gets a player that accepts every call and stays silent.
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

    void PlayFile(const QString& path) override;
    void StopAll() override;

    // Whether an audio device was opened; false means every call is a no-op.
    bool AudioOpen() const { return audioOpen; }
    // Whether an effect is still sounding.
    bool Playing() const;

private:
    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const;
    };
    using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;

    Mix_Chunk* Chunk(const QString& path);

    bool audioOpen = false;
    std::map<QString, ChunkPtr> chunks;
};

} // namespace mirel

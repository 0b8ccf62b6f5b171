#include "display/sdlsoundplayer.h"

#include <QFile>
#include <SDL.h>
#include <SDL_mixer.h>

#if defined(__linux__)
#include <dlfcn.h>
#endif

namespace mirel {

namespace {

#if defined(__linux__)
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
#endif

// On a machine without a sound card SDL's ALSA back end fails, as it should,
// but libasound first writes a screenful of errors to standard error. Silence
// being the right answer to a missing card, those lines are only noise. The
// library is SDL's to load (it is optional), so it is reached the same way
// and left loaded: the handler lives in it. This quiets every later ALSA
// message of the process too, which also suits the music's fallback.
void QuietAlsa()
{
#if defined(__linux__)
    static const bool quieted = [] {
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (!alsa)
            return false;
        const auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
        return set && set(IgnoreAlsaError) == 0;
    }();
    (void)quieted;
#endif
}

// The effects' own channel; reserving it keeps anything else that plays
// through the same mixer from landing on it.
constexpr int EffectChannel = 0;

// Asked for when this player is the first to open the device. The effect files
// are 22050 Hz mono; SDL converts them once, when a file is first decoded.
constexpr int DeviceRate = 44100;
constexpr int DeviceChannels = 2;
// About 23 ms at 44100 Hz: short enough that a click follows the mouse.
constexpr int DeviceBufferFrames = 1024;

} // namespace

void SdlSoundPlayer::ChunkDeleter::operator()(Mix_Chunk* chunk) const
{
    Mix_FreeChunk(chunk);
}

SdlSoundPlayer::SdlSoundPlayer() = default;

bool SdlSoundPlayer::AudioOpen() const
{
    Open();
    return audioOpen;
}

void SdlSoundPlayer::Open() const
{
    if (opened)
        return;
    opened = true;
    // SDL counts initialisations and mixer openings, so the background music
    // may share the device. A player arriving second must ask for the format
    // already in use: SDL_mixer closes and reopens the device for any other.
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Mirel");
    // SDL's own handlers would only queue a quit event that nobody reads,
    // and a logout or kill would then be ignored; the program has its own.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    QuietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return;
    int rate = DeviceRate;
    Uint16 format = MIX_DEFAULT_FORMAT;
    int channels = DeviceChannels;
    Mix_QuerySpec(&rate, &format, &channels);   // untouched when nothing is open yet
    if (Mix_OpenAudio(rate, format, channels, DeviceBufferFrames) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    if (Mix_AllocateChannels(-1) <= EffectChannel)
        Mix_AllocateChannels(EffectChannel + 1);
    Mix_ReserveChannels(EffectChannel + 1);
    audioOpen = true;
}

SdlSoundPlayer::~SdlSoundPlayer()
{
    if (!audioOpen)
        return;
    StopAll();
    // Decoded sounds belong to the open device and must go before it closes.
    chunks.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlSoundPlayer::Chunk(const QString& path)
{
    if (const auto found = chunks.find(path); found != chunks.end())
        return found->second.get();
    // A failure is not remembered: a file put in place later is then heard,
    // and a missing file costs one failed open per effect.
    ChunkPtr chunk(Mix_LoadWAV(QFile::encodeName(path).constData()));
    if (!chunk)
        return nullptr;
    return chunks.emplace(path, std::move(chunk)).first->second.get();
}

void SdlSoundPlayer::PlayFile(const QString& path)
{
    Open();
    if (!audioOpen)
        return;
    Mix_Chunk* chunk = path.isEmpty() ? nullptr : Chunk(path);
    // An effect that cannot be played still replaces the one before it, as a
    // new effect would: silence is its sound. The mixer refuses a decoded
    // file with no samples without touching the channel, hence the check.
    if (!chunk || Mix_PlayChannel(EffectChannel, chunk, 0) < 0)
        Mix_HaltChannel(EffectChannel);
}

void SdlSoundPlayer::StopAll()
{
    if (audioOpen)
        Mix_HaltChannel(EffectChannel);
}

bool SdlSoundPlayer::Playing() const
{
    return audioOpen && Mix_Playing(EffectChannel) != 0;
}

} // namespace mirel

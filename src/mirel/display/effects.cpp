/*
 * Effect file paths are built by plain concatenation. A move's effect is chosen from the rules
 * library's status bits and the side now to move.
 */
#include "display/effects.h"

#include "kivra.h"

namespace mirel {

QString EffectPath(const QString& appPath, const QString& name)
{
    // For an appPath of "/game/" and CLICK, this gives "/game/SOUNDS/CLICK.WAV".
    return appPath + QLatin1StringView("SOUNDS/") + name + QLatin1StringView(".WAV");
}

void PlayEffect(SoundPlayer& player, const QString& appPath, bool soundsOn, const QString& name)
{
    if (soundsOn)
        player.PlayFile(EffectPath(appPath, name));
}

QString MoveEffectName(int32_t status, int sideAfter)
{
    Q_ASSERT(sideAfter == 0 || sideAfter == 1);
    // Red to move again means Black has just moved.
    const bool blackMoved = sideAfter == 0;
    if (status & KIVRA_CHECK)
        return blackMoved ? Effect::Check2 : Effect::Check;
    if (status & KIVRA_CAPTURE)
        return blackMoved ? Effect::Capture2 : Effect::Capture;
    return blackMoved ? Effect::Move2 : Effect::Move;
}

} // namespace mirel

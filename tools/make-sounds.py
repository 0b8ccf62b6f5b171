#!/usr/bin/env python3
"""Synthesises the ten sound effects of the trainer into data/SOUNDS.

Regenerate them with

    python3 tools/make-sounds.py            # writes data/SOUNDS/*.WAV
    python3 tools/make-sounds.py OUTDIR     # writes somewhere else, to compare

Only the standard library is used, and the noise comes from a seeded
generator, so the same Python gives byte-identical files on every run.

Every effect is built from two ingredients: struck modes (a few inharmonic
partials with exponential decay, which is how wood and bells ring) and a short
burst of smoothed noise for the moment of impact. The files are 16-bit mono PCM
at 22050 Hz: the effects have little energy above 8 kHz, and the low rate keeps
the whole set small.
"""

import math
import os
import random
import struct
import sys
import wave

RATE = 22050
PEAK = 0.70          # normalised peak, about -3 dBFS: loud enough, never clipping
ATTACK_EDGE = 0.0005  # seconds of fade-in: keeps the onset sharp but free of a step


def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def mix_into(dest, src, at_seconds=0.0, gain=1.0):
    start = int(round(at_seconds * RATE))
    if len(dest) < start + len(src):
        dest.extend([0.0] * (start + len(src) - len(dest)))
    for i, v in enumerate(src):
        dest[start + i] += gain * v
    return dest


def struck(modes, seconds, attack=0.0005):
    """Partials (frequency, amplitude, decay time constant) struck together."""
    n = int(round(seconds * RATE))
    out = []
    for i in range(n):
        t = i / RATE
        env_attack = min(1.0, t / attack) if attack > 0 else 1.0
        v = 0.0
        for freq, amp, tau in modes:
            v += amp * math.exp(-t / tau) * math.sin(2 * math.pi * freq * t)
        out.append(env_attack * v)
    return out


def impact_noise(rng, seconds, tau, smooth):
    """A decaying noise burst through a one-pole low-pass; smooth in 0..1."""
    n = int(round(seconds * RATE))
    out = []
    y = 0.0
    for i in range(n):
        t = i / RATE
        y = smooth * y + (1 - smooth) * rng.uniform(-1.0, 1.0)
        out.append(y * math.exp(-t / tau))
    return out


def high_pass(samples, keep=0.95):
    """Removes the low thump that a noise burst leaves, keeping the snap."""
    out = []
    prev_x = prev_y = 0.0
    for x in samples:
        y = keep * (prev_y + x - prev_x)
        out.append(y)
        prev_x, prev_y = x, y
    return out


def finish(samples, peak=PEAK, release=0.005):
    """Fades both ends (a raised cosine over the last release seconds, so a
    ringing tail dies away instead of stopping) and normalises to the peak."""
    n = len(samples)
    attack = max(1, int(ATTACK_EDGE * RATE))
    tail = max(1, int(release * RATE))
    faded = []
    for i, v in enumerate(samples):
        g = 1.0
        if i < attack:
            g = i / attack
        left = n - 1 - i
        if left < tail:
            g *= 0.5 - 0.5 * math.cos(math.pi * left / tail)
        faded.append(v * g)
    top = max(abs(v) for v in faded)
    scale = peak / top if top > 0 else 0.0
    return [v * scale for v in faded]


# Wood: modal ratios of a small hard-wood block struck near its edge.
WOOD_RATIOS = [(1.00, 1.00, 1.0), (2.32, 0.55, 0.55), (4.25, 0.30, 0.30), (6.63, 0.12, 0.20)]


def wood_knock(rng, fundamental, seconds, tau, noise_gain, brightness=1.0):
    modes = [(fundamental * r, a * (brightness ** k), tau * d)
             for k, (r, a, d) in enumerate(WOOD_RATIOS)]
    body = struck(modes, seconds)
    hit = high_pass(impact_noise(rng, seconds, 0.004, 0.35))
    return mix_into(body, hit, gain=noise_gain)


def click(rng):
    # Selecting a piece: a light tap of the piece on the board, high and short.
    return wood_knock(rng, 1650.0, 0.07, 0.010, 0.35, brightness=0.9)


def move(rng, fundamental):
    # Putting a piece down: a rounder knock with a little body resonance.
    sound = wood_knock(rng, fundamental, 0.20, 0.030, 0.25)
    board = struck([(fundamental * 0.5, 0.25, 0.045)], 0.20)
    return mix_into(sound, board)


def capture(rng, fundamental):
    # Taking a piece: a hard clack, then the taken piece knocked aside.
    first = wood_knock(rng, fundamental, 0.22, 0.022, 0.55, brightness=1.15)
    second = wood_knock(rng, fundamental * 1.37, 0.12, 0.015, 0.45)
    return mix_into(first, second, at_seconds=0.045, gain=0.55)


def bell(freq, seconds, tau):
    # A small bright bell: the partials of a glockenspiel bar, soft attack.
    return struck([(freq, 1.0, tau), (freq * 2.76, 0.30, tau * 0.45),
                   (freq * 5.40, 0.10, tau * 0.25)], seconds, attack=0.004)


def check(low, high):
    # Two quick bright tones: attention, the king is attacked.
    sound = bell(low, 0.35, 0.10)
    return mix_into(sound, bell(high, 0.45, 0.12), at_seconds=0.13)


def illegal():
    # A soft low buzz: two slightly detuned odd-harmonic tones beating.
    seconds = 0.30
    n = int(round(seconds * RATE))
    out = []
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / 0.012) * min(1.0, (seconds - t) / 0.06)
        v = 0.0
        for base in (110.0, 113.5):
            for h in range(1, 16, 2):
                v += math.sin(2 * math.pi * base * h * t) / h ** 1.3
        out.append(env * v)
    return out


def note(freq, seconds, tau):
    # Marimba-like: the fundamental, a soft fourth harmonic, quick decay of the top.
    return struck([(freq, 1.0, tau), (freq * 4.0, 0.18, tau * 0.3),
                   (freq * 9.9, 0.05, tau * 0.12)], seconds, attack=0.003)


def midi(n):
    return 440.0 * 2 ** ((n - 69) / 12)


def win():
    # A rising C major arpeggio that lands on a held chord.
    sound = []
    for k, n in enumerate((72, 76, 79)):
        mix_into(sound, note(midi(n), 0.50, 0.25), at_seconds=0.11 * k)
    for n, gain in ((84, 1.0), (79, 0.5), (76, 0.45), (72, 0.4)):
        mix_into(sound, note(midi(n), 1.30, 0.45), at_seconds=0.33, gain=gain)
    return sound


def loss():
    # A slow falling phrase in C minor that settles on a low, soft tonic.
    sound = []
    for k, n in enumerate((67, 63)):
        mix_into(sound, note(midi(n), 0.60, 0.28), at_seconds=0.26 * k)
    for n, gain in ((60, 1.0), (48, 0.6)):
        mix_into(sound, note(midi(n), 1.25, 0.45), at_seconds=0.56, gain=gain)
    return sound


def write_wav(path, samples):
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(v * 32767)))))
                      for v in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    outdir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "SOUNDS")
    os.makedirs(outdir, exist_ok=True)
    rng = random.Random(4830)
    # The player's moves and the reply differ by about a whole tone, so the two
    # sides can be told apart by ear.
    # The buzz is held, so it sounds louder than a knock of the same peak.
    effects = [
        ("CLICK", click(rng), PEAK * 0.8, 0.005),
        ("ILLEGAL", illegal(), PEAK * 0.55, 0.005),
        ("MOVE", move(rng, 520.0), PEAK, 0.005),
        ("MOVE2", move(rng, 460.0), PEAK, 0.005),
        ("CAPTURE", capture(rng, 760.0), PEAK, 0.005),
        ("CAPTURE2", capture(rng, 680.0), PEAK, 0.005),
        ("CHECK", check(midi(84), midi(91)), PEAK * 0.8, 0.03),
        ("CHECK2", check(midi(81), midi(88)), PEAK * 0.8, 0.03),
        ("WIN", win(), PEAK, 0.25),
        ("LOSS", loss(), PEAK, 0.30),
    ]
    for name, samples, peak, release in effects:
        path = os.path.join(outdir, name + ".WAV")
        write_wav(path, finish(samples, peak, release))
        print(f"{path}: {len(samples) / RATE:.2f} s")


if __name__ == "__main__":
    main()

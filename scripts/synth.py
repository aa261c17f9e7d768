"""The small additive synth behind the game's own music and sound effects (standard library
only): notes with harmonics and an envelope, noise bursts and pitch sweeps, written as 44.1 kHz
16-bit mono PCM.
"""
import math
import random
import struct
import wave
from array import array

RATE = 44100


def freq(note):
    return 440.0 * 2 ** ((note - 69) / 12)


def buffer(seconds):
    return array("d", bytes(8 * int(seconds * RATE)))


def add_tone(buf, start, seconds, hz, volume, harmonics=((1, 1.0),), attack=0.005, release=0.1, fold=False,
             glide_to=None, decay_rate=1.5):
    """A tone of `seconds` (then a release tail), optionally gliding to another frequency.
    With fold, samples past the end wrap to the start, so a loop has no seam."""
    n = int((seconds + release) * RATE)
    s0 = int(start * RATE)
    length = len(buf)
    phase = 0.0
    two_pi = 2 * math.pi
    for i in range(n):
        t = i / RATE
        if t < seconds:
            env = min(1.0, t / attack) if attack > 0 else 1.0
        else:
            env = math.exp(-(t - seconds) / (release / 4))
        env *= math.exp(-t * decay_rate)
        f = hz if glide_to is None else hz + (glide_to - hz) * min(1.0, t / max(seconds, 1e-6))
        phase += two_pi * f / RATE
        v = 0.0
        for k, a in harmonics:
            v += a * math.sin(k * phase)
        j = s0 + i
        if fold:
            j %= length
        elif j >= length:
            break
        buf[j] += volume * env * v


def add_note(buf, start, seconds, note, volume, harmonics=((1, 1.0),), attack=0.005, release=0.1, **kw):
    add_tone(buf, start, seconds, freq(note), volume, harmonics, attack, release, **kw)


def add_noise(buf, start, seconds, volume, decay, seed=1, fold=False):
    rng = random.Random(seed)
    s0 = int(start * RATE)
    length = len(buf)
    for i in range(int(seconds * RATE)):
        j = s0 + i
        if fold:
            j %= length
        elif j >= length:
            break
        buf[j] += volume * math.exp(-i / (decay * RATE)) * rng.uniform(-1, 1)


def write_wav(path, buf, peak_level=0.9):
    """Normalises to `peak_level` and writes 16-bit mono PCM at RATE."""
    peak = max(max(buf), -min(buf), 1e-9)
    scale = peak_level / peak * 32767
    pcm = array("h", (int(max(-32767, min(32767, v * scale))) for v in buf))
    if struct.pack("=h", 1) != struct.pack("<h", 1):
        pcm.byteswap()
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())

#!/usr/bin/env python3
"""Writes resources/Audio/Menu.wav: the game's own 16-second loop (C - Am - F - G, 120 bpm).

A small additive synth: a soft lead, a plucked bass, a chord pad and a light hi-hat. Tails
that run past the end are folded back onto the start, so the loop has no seam. Stored as
8-bit mu-law mono at 16 kHz to stay small (about 256 KB). Standard library only.
"""
import math
import random
import struct
import sys
from pathlib import Path

RATE = 16000
BPM = 120
BEAT = 60 / BPM
BARS = 8
LENGTH = int(RATE * BEAT * 4 * BARS)

# Chords per bar (MIDI notes), twice round the progression.
CHORDS = [[48, 52, 55], [45, 48, 52], [41, 45, 48], [43, 47, 50]] * 2
# Lead: (beat, length in beats, MIDI note), a cheerful pentatonic line.
LEAD = [
    (0, 1, 72), (1, 0.5, 74), (1.5, 0.5, 76), (2, 1, 79), (3, 1, 76),
    (4, 1, 72), (5, 0.5, 69), (5.5, 0.5, 72), (6, 2, 76),
    (8, 1, 77), (9, 0.5, 76), (9.5, 0.5, 74), (10, 1, 72), (11, 1, 69),
    (12, 1, 71), (13, 0.5, 74), (13.5, 0.5, 79), (14, 2, 74),
    (16, 1, 72), (17, 0.5, 74), (17.5, 0.5, 76), (18, 1, 79), (19, 1, 81),
    (20, 1, 79), (21, 0.5, 76), (21.5, 0.5, 72), (22, 2, 69),
    (24, 1, 77), (25, 1, 76), (26, 0.5, 74), (26.5, 0.5, 72), (27, 1, 74),
    (28, 1, 79), (29, 0.5, 77), (29.5, 0.5, 76), (30, 2, 72),
]


def freq(note):
    return 440.0 * 2 ** ((note - 69) / 12)


def add_note(buf, start, seconds, note, volume, harmonics, attack, decay):
    f = freq(note)
    n = int((seconds + decay) * RATE)
    s0 = int(start * RATE)
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / attack) if t < seconds else math.exp(-(t - seconds) / (decay / 4))
        env *= math.exp(-t * 1.5)
        v = sum(a * math.sin(2 * math.pi * f * k * t) for k, a in harmonics)
        buf[(s0 + i) % LENGTH] += volume * env * v  # folded: the loop has no seam


def main():
    buf = [0.0] * LENGTH
    lead = [(1, 1.0), (2, 0.3), (3, 0.15)]
    for beat, length, note in LEAD:
        add_note(buf, beat * BEAT, length * BEAT * 0.9, note, 0.22, lead, 0.01, 0.25)
    for bar, chord in enumerate(CHORDS):
        root = chord[0] - 12
        for beat in range(4):
            add_note(buf, (bar * 4 + beat) * BEAT, BEAT * 0.5, root if beat % 2 == 0 else root + 7,
                     0.25, [(1, 1.0), (2, 0.5)], 0.005, 0.15)
        for note in chord:
            add_note(buf, bar * 4 * BEAT, 4 * BEAT * 0.95, note + 12, 0.06, [(1, 1.0), (2, 0.2)], 0.3, 0.4)
    rng = random.Random(7)
    for eighth in range(BARS * 8):
        s0 = int(eighth * BEAT / 2 * RATE)
        loud = 0.05 if eighth % 2 else 0.03
        for i in range(int(0.04 * RATE)):
            buf[(s0 + i) % LENGTH] += loud * math.exp(-i / (0.008 * RATE)) * rng.uniform(-1, 1)

    peak = max(abs(v) for v in buf)
    data = bytes(mulaw(v / peak * 0.9) for v in buf)
    out = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).parent.parent / "resources/Audio/Menu.wav")
    fmt = struct.pack("<HHIIHHH", 7, 1, RATE, RATE, 1, 8, 0)  # mu-law, mono, 8 bits
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt
    body += b"fact" + struct.pack("<II", 4, LENGTH)
    body += b"data" + struct.pack("<I", len(data)) + data + (b"\0" if len(data) % 2 else b"")
    out.write_bytes(b"RIFF" + struct.pack("<I", len(body)) + body)
    print(f"{out}: {len(data) / RATE:.1f} s, {out.stat().st_size // 1024} KB")


def mulaw(x):
    """G.711 mu-law of a sample in [-1, 1]."""
    sample = max(-32635, min(32635, int(x * 32767)))
    sign = 0x80 if sample < 0 else 0
    sample = abs(sample) + 0x84
    exponent = 7
    mask = 0x4000
    while exponent > 0 and not sample & mask:
        exponent -= 1
        mask >>= 1
    mantissa = (sample >> (exponent + 3)) & 0x0F
    return ~(sign | (exponent << 4) | mantissa) & 0xFF


if __name__ == "__main__":
    main()

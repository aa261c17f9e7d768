"""Writes the game's own music: resources/Audio/Menu.wav, a 16-second loop (C - Am - F - G,
120 bpm), and resources/Audio/Run.wav, the run's 13.7-second loop (Am - F - C - G, 140 bpm,
driving bass and arpeggios).

A small additive synth (scripts/synth.py): a soft lead, a plucked bass, a chord pad and a
light hi-hat. Tails that run past the end are folded back onto the start, so a loop has no
seam. Stored as 16-bit PCM mono at 44.1 kHz. Standard library only.
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from synth import RATE, add_note, add_noise, buffer, write_wav  # noqa: E402

BPM = 120
BEAT = 60 / BPM
BARS = 8
LENGTH_SECONDS = BEAT * 4 * BARS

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



RUN_BPM = 140
RUN_BEAT = 60 / RUN_BPM
RUN_CHORDS = [[45, 48, 52], [41, 45, 48], [48, 52, 55], [43, 47, 50]] * 2
RUN_LEAD = [
    (0, 0.5, 76), (0.5, 0.5, 79), (1, 1, 81), (2, 0.5, 79), (2.5, 0.5, 76), (3, 1, 74),
    (4, 0.5, 72), (4.5, 0.5, 74), (5, 1, 76), (6, 1, 79), (7, 1, 77),
    (8, 0.5, 76), (8.5, 0.5, 79), (9, 1, 84), (10, 0.5, 83), (10.5, 0.5, 79), (11, 1, 76),
    (12, 1, 74), (13, 0.5, 76), (13.5, 0.5, 79), (14, 2, 74),
    (16, 0.5, 76), (16.5, 0.5, 79), (17, 1, 81), (18, 0.5, 84), (18.5, 0.5, 81), (19, 1, 79),
    (20, 0.5, 77), (20.5, 0.5, 76), (21, 1, 72), (22, 1, 76), (23, 1, 77),
    (24, 0.5, 79), (24.5, 0.5, 81), (25, 1, 84), (26, 1, 83), (27, 1, 79),
    (28, 1, 81), (29, 1, 79), (30, 2, 81),
]


def menu():
    buf = buffer(LENGTH_SECONDS)
    lead = [(1, 1.0), (2, 0.3), (3, 0.15)]
    for beat, length, note in LEAD:
        add_note(buf, beat * BEAT, length * BEAT * 0.9, note, 0.22, lead, 0.01, 0.25, fold=True)
    for bar, chord in enumerate(CHORDS):
        root = chord[0] - 12
        for beat in range(4):
            add_note(buf, (bar * 4 + beat) * BEAT, BEAT * 0.5, root if beat % 2 == 0 else root + 7,
                     0.25, [(1, 1.0), (2, 0.5)], 0.005, 0.15, fold=True)
        for note in chord:
            add_note(buf, bar * 4 * BEAT, 4 * BEAT * 0.95, note + 12, 0.06, [(1, 1.0), (2, 0.2)], 0.3, 0.4, fold=True)
    for eighth in range(BARS * 8):
        add_noise(buf, eighth * BEAT / 2, 0.04, 0.05 if eighth % 2 else 0.03, 0.008, seed=eighth, fold=True)
    return buf


def run():
    buf = buffer(RUN_BEAT * 4 * BARS)
    lead = [(1, 1.0), (2, 0.4), (3, 0.2), (4, 0.1)]
    for beat, length, note in RUN_LEAD:
        add_note(buf, beat * RUN_BEAT, length * RUN_BEAT * 0.8, note, 0.2, lead, 0.005, 0.15, fold=True)
    for bar, chord in enumerate(RUN_CHORDS):
        root = chord[0] - 12
        for eighth in range(8):  # a driving eighth-note bass
            add_note(buf, (bar * 4 + eighth / 2) * RUN_BEAT, RUN_BEAT * 0.35, root + (12 if eighth % 4 == 3 else 0),
                     0.22, [(1, 1.0), (2, 0.6), (3, 0.3)], 0.003, 0.08, fold=True)
        for sixteenth in range(16):  # a quiet arpeggio over the chord
            note = chord[sixteenth % 3] + 24
            add_note(buf, (bar * 4 + sixteenth / 4) * RUN_BEAT, RUN_BEAT * 0.2, note, 0.05, [(1, 1.0), (2, 0.3)],
                     0.002, 0.08, fold=True)
        for beat in range(4):  # kick on the beat, hat on the off-beat
            add_note(buf, (bar * 4 + beat) * RUN_BEAT, 0.08, 36, 0.35, [(1, 1.0)], 0.001, 0.05, glide_to=30,
                     decay_rate=30, fold=True)
            add_noise(buf, (bar * 4 + beat + 0.5) * RUN_BEAT, 0.05, 0.06, 0.01, seed=bar * 4 + beat, fold=True)
    return buf


def main():
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).parent.parent / "resources/Audio"
    for name, make in (("Menu", menu), ("Run", run)):
        buf = make()
        out = folder / (name + ".wav")
        write_wav(out, buf)
        print(f"{out}: {len(buf) / RATE:.1f} s, {out.stat().st_size // 1024} KB")


if __name__ == "__main__":
    main()

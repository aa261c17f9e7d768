#!/usr/bin/env python3
"""Writes the game's own sound effects into resources/Audio/Sfx/<name>.wav, 44.1 kHz 16-bit
mono PCM, with the synth of scripts/synth.py. Each name is what the game asks for:

  Tap      a tap that turns the walker: a short pluck
  Button   a menu button: a soft blip;       Refuse  a button that cannot act: a low double buzz
  Buff     a buff pickup: a rising chime;    Debuff  a debuff pickup: a falling chime
  Speed    a speed pickup: a quick sweep;    Bonus   an event's bonus seconds: a coin
  Fork     a fork's arm taken: two ticks;    Stage   a stage reached: a short fanfare
  Fall     the walker falls off: a long falling sweep;  Lose  time ran out: a sad cadence
  Win      the last goal: a bright fanfare;  Box     a treasure box opens: a thud and sparkles
  Lottery  a lottery draw: a rolling arpeggio and a bell
  Strike   an attack pickup strikes the god: a punch;  Critical  a critical strike: a punch and a crack
  Hurt     a god block hits the weapon: a dull low hit;  Immune  the hit is ignored: a glassy ping
  Count    each second of the resume countdown: a tick;  Go  time runs again: a higher tick

Standard library only; run it again after changing a sound.
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from synth import add_note, add_noise, add_tone, buffer, write_wav  # noqa: E402

BELL = ((1, 1.0), (2, 0.4), (3, 0.2), (4.2, 0.1))
SOFT = ((1, 1.0), (2, 0.25))
REED = ((1, 1.0), (3, 0.33), (5, 0.2), (7, 0.14))


def tap():
    b = buffer(0.12)
    add_note(b, 0, 0.02, 81, 0.6, SOFT, 0.001, 0.08, decay_rate=30)
    add_noise(b, 0, 0.01, 0.15, 0.002)
    return b


def button():
    b = buffer(0.14)
    add_tone(b, 0, 0.05, 660, 0.5, SOFT, 0.002, 0.08, glide_to=990, decay_rate=12)
    return b


def refuse():
    b = buffer(0.3)
    for start in (0, 0.13):
        add_tone(b, start, 0.08, 196, 0.4, REED, 0.003, 0.05, decay_rate=8)
    return b


def chime(notes, step):
    b = buffer(step * len(notes) + 0.5)
    for i, n in enumerate(notes):
        add_note(b, i * step, step, n, 0.45, BELL, 0.002, 0.35, decay_rate=4)
    return b


def speed():
    b = buffer(0.35)
    add_tone(b, 0, 0.22, 300, 0.35, SOFT, 0.02, 0.1, glide_to=1100, decay_rate=3)
    add_noise(b, 0, 0.3, 0.12, 0.12)
    return b


def bonus():
    b = buffer(0.35)
    add_note(b, 0, 0.06, 83, 0.45, BELL, 0.001, 0.1, decay_rate=6)
    add_note(b, 0.06, 0.12, 88, 0.45, BELL, 0.001, 0.2, decay_rate=6)
    return b


def fork():
    b = buffer(0.25)
    add_note(b, 0, 0.03, 76, 0.4, SOFT, 0.001, 0.06, decay_rate=20)
    add_note(b, 0.09, 0.03, 83, 0.4, SOFT, 0.001, 0.08, decay_rate=20)
    return b


def stage():
    b = buffer(1.0)
    for i, n in enumerate((72, 76, 79)):
        add_note(b, i * 0.09, 0.08, n, 0.35, REED, 0.003, 0.08, decay_rate=3)
    for n in (72, 76, 79, 84):
        add_note(b, 0.27, 0.35, n, 0.22, REED, 0.005, 0.3, decay_rate=2)
    return b


def fall():
    b = buffer(1.0)
    add_tone(b, 0, 0.75, 800, 0.45, SOFT, 0.01, 0.2, glide_to=110, decay_rate=1.5)
    return b


def lose():
    b = buffer(1.3)
    for i, n in enumerate((67, 64, 60)):
        add_note(b, i * 0.28, 0.26 if i < 2 else 0.6, n, 0.35, REED, 0.01, 0.25, decay_rate=1.5)
    return b


def win():
    b = buffer(1.8)
    for i, n in enumerate((72, 76, 79, 84, 88)):
        add_note(b, i * 0.1, 0.09, n, 0.3, BELL, 0.002, 0.1, decay_rate=3)
    for n in (72, 76, 79, 84):
        add_note(b, 0.5, 0.8, n, 0.2, REED, 0.01, 0.4, decay_rate=1.2)
    return b


def box():
    b = buffer(1.0)
    add_tone(b, 0, 0.08, 90, 0.6, SOFT, 0.001, 0.1, glide_to=60, decay_rate=15)
    for i, n in enumerate((84, 88, 91, 96)):
        add_note(b, 0.12 + i * 0.07, 0.06, n, 0.25, BELL, 0.001, 0.3, decay_rate=5)
    return b


def lottery():
    b = buffer(1.1)
    for i in range(10):
        add_note(b, i * 0.04, 0.035, 72 + (i * 5) % 24, 0.2, SOFT, 0.001, 0.04, decay_rate=10)
    add_note(b, 0.42, 0.3, 96, 0.45, BELL, 0.001, 0.4, decay_rate=3)
    return b


def strike():
    b = buffer(0.3)
    add_tone(b, 0, 0.06, 220, 0.55, SOFT, 0.001, 0.12, glide_to=90, decay_rate=14)
    add_noise(b, 0, 0.05, 0.3, 0.03)
    return b


def critical():
    b = strike()
    add_noise(b, 0.03, 0.12, 0.35, 0.05, seed=7)
    add_note(b, 0.04, 0.08, 91, 0.3, BELL, 0.001, 0.2, decay_rate=8)
    return b


def hurt():
    b = buffer(0.35)
    add_tone(b, 0, 0.1, 110, 0.6, REED, 0.002, 0.15, glide_to=70, decay_rate=10)
    add_noise(b, 0, 0.08, 0.2, 0.05, seed=3)
    return b


def immune():
    b = buffer(0.45)
    add_note(b, 0, 0.05, 96, 0.35, BELL, 0.001, 0.35, decay_rate=6)
    add_note(b, 0.05, 0.05, 103, 0.2, BELL, 0.001, 0.3, decay_rate=6)
    return b


def count(note):
    b = buffer(0.2)
    add_note(b, 0, 0.05, note, 0.45, SOFT, 0.001, 0.12, decay_rate=12)
    return b


SOUNDS = {
    "Tap": tap, "Button": button, "Refuse": refuse,
    "Buff": lambda: chime((72, 76, 79, 84), 0.07), "Debuff": lambda: chime((79, 75, 72, 67), 0.08),
    "Speed": speed, "Bonus": bonus, "Fork": fork, "Stage": stage, "Fall": fall, "Lose": lose,
    "Win": win, "Box": box, "Lottery": lottery,
    "Strike": strike, "Critical": critical, "Hurt": hurt, "Immune": immune,
    "Count": lambda: count(76), "Go": lambda: count(88),
}


def main():
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).parent.parent / "resources/Audio/Sfx"
    folder.mkdir(parents=True, exist_ok=True)
    for name, make in SOUNDS.items():
        write_wav(folder / (name + ".wav"), make(), 0.8)
    print(f"{len(SOUNDS)} sound effects in {folder}")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the shipped sounds, 16-bit PCM mono at 22050 Hz: Tessubar.wav, the alarm of
the resident reminder, a short two-note chime of about 360 milliseconds, and
Telefon.Wav, the signal to pick up the handset after dialing, two short rings.

Run once from the repository root: python3 data/tools/wav_erzeugen.py
"""

import math
import struct
import wave
from pathlib import Path

RATE = 22050
SOUNDS = {
    "Tessubar.wav": [(880.0, 0.16), (1318.5, 0.20)],  # A5 then E6, seconds each
    "Telefon.Wav": [(1046.5, 0.12), (0.0, 0.08), (1046.5, 0.12)],  # two rings with a pause
}
FADE = 0.012  # seconds of fade at both ends of each note, so that nothing clicks
VOLUME = 0.45


def note(frequency, seconds):
    count = int(RATE * seconds)
    fade = int(RATE * FADE)
    if frequency == 0:
        yield from (0 for _ in range(count))
        return
    for i in range(count):
        envelope = min(1.0, i / fade, (count - 1 - i) / fade)
        # A touch of the octave makes the tone rounder than a bare sine.
        value = math.sin(2 * math.pi * frequency * i / RATE) + 0.25 * math.sin(4 * math.pi * frequency * i / RATE)
        yield int(32767 * VOLUME * envelope * value / 1.25)


def main():
    for name, notes in SOUNDS.items():
        target = Path(__file__).resolve().parent.parent / name
        samples = [s for f, d in notes for s in note(f, d)]
        with wave.open(str(target), "wb") as out:
            out.setnchannels(1)
            out.setsampwidth(2)
            out.setframerate(RATE)
            out.writeframes(b"".join(struct.pack("<h", s) for s in samples))
        print(f"{target}: {len(samples)} samples, {len(samples) / RATE:.3f} s")


if __name__ == "__main__":
    main()

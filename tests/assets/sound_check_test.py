#!/usr/bin/env python3
"""The build's sound check fails on every kind of bad sound, naming the file and what is
wrong, and passes a good one. Each case is a small MP3 made here from samples.

  sound_check_test.py SOUND_TOOL   (lame and ffmpeg on PATH)
"""

import argparse
import math
import os
import random
import subprocess
import sys
import tempfile
import unittest
import wave

RATE = 44100
TOOL = None


def load_tool(path):
    sys.dont_write_bytecode = True  # nothing written into the source tree
    sys.path.insert(0, os.path.dirname(os.path.abspath(path)))
    import sound_tool
    return sound_tool


def tone(seconds, hz, fade_in=0.005, fade_out=0.05):
    n = round(seconds * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / fade_in if fade_in else 1.0, (seconds - t) / fade_out if fade_out else 1.0)
        out.append(math.sin(2 * math.pi * hz * t) * max(0.0, env))
    return out


def noise(seconds, seed=1):
    rnd = random.Random(seed)
    out, low = [], 0.0
    for _ in range(round(seconds * RATE)):
        low = 0.7 * low + 0.3 * rnd.uniform(-1, 1)   # a little darker than white
        out.append(low)
    return out


class Tools:
    ffmpeg = "ffmpeg"
    sox = "sox"


def loudness(samples):
    return TOOL.loudness(Tools, "fixture", samples)[0]


def at_loudness(samples, lufs):
    gain = 10 ** ((lufs - loudness(samples)) / 20)
    return [x * gain for x in samples]


class SoundCheck(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.out = self.dir.name
        self.lines = []

    def tearDown(self):
        self.dir.cleanup()

    def add(self, name, samples, seconds=None, use="once", kind="effect"):
        wav = os.path.join(self.out, "fixture.wav")
        with wave.open(wav, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(b"".join(
                int(max(-1.0, min(1.0, x)) * 32767).to_bytes(2, "little", signed=True)
                for x in samples))
        subprocess.run(["lame", "--quiet", "--noreplaygain", "-m", "m", "-b", "64", wav,
                        os.path.join(self.out, name)], check=True)
        length = seconds if seconds is not None else len(samples) / RATE
        self.lines.append(f"{name}\t{length:g}\t{use}\t{kind}\tsynth\t-")

    def check(self):
        listing = os.path.join(self.out, "sounds.tsv")
        with open(listing, "w") as f:
            f.write("file\tseconds\tuse\tkind\tsource\trecipe\n" + "\n".join(self.lines) + "\n")
        proc = subprocess.run([sys.executable, TOOL.__file__, "check", "--list", listing,
                               "--out", self.out], capture_output=True, text=True)
        return proc.returncode, proc.stderr

    def test_good_sounds_pass(self):
        self.add("beep.mp3", at_loudness(tone(0.3, 1000), -20))
        self.add("hiss.mp3", at_loudness(noise(1.0)[:44100], -20), use="loop", kind="steady")
        code, err = self.check()
        # A 1 s loop of noise is not cut at a zero crossing, but no step at its seam is
        # larger than the noise's own.
        self.assertEqual(code, 0, err)

    def test_each_fault_fails_naming_the_file(self):
        good = at_loudness(tone(0.3, 1000), -20)
        clipped = list(good)
        for i in range(2000, 2100):
            clipped[i] *= 7
        dip = at_loudness(noise(1.0), -20)
        for i in range(20000, 24000):
            dip[i] *= 0.1
        loop_click = at_loudness(tone(0.3, 1017, fade_in=0, fade_out=0), -20)
        cases = [
            # (name, samples, listed seconds, use, kind, what the message says)
            ("long.mp3", good, 0.5, "once", "effect", "lasts 0.300 s, the list says 0.5 s"),
            ("quiet.mp3", [x * 0.5 for x in good], None, "once", "effect", "more than 2 LU"),
            ("loud.mp3", [x * 1.4 for x in good], None, "once", "effect", "more than 2 LU"),
            ("boom.mp3", at_loudness(tone(0.3, 110), -20), None, "once", "effect",
             "of its energy above 300 Hz"),
            ("peak.mp3", clipped, None, "once", "effect", "peaks at"),
            ("late.mp3", [0.0] * 2205 + good, None, "once", "effect", "starts with 50 ms"),
            ("cut.mp3", at_loudness(tone(0.3, 1000, fade_out=0), -20), None, "once", "effect",
             "would click"),
            ("seam.mp3", loop_click, None, "loop", "effect", "jumps"),
            ("dip.mp3", dip, None, "loop", "steady", "strays"),
            ("music.mp3", at_loudness(noise(2.0), -20), None, "loop", "music",
             "the music must sit"),
        ]
        for name, samples, seconds, use, kind, _ in cases:
            self.add(name, samples, seconds, use, kind)
        code, err = self.check()
        self.assertEqual(code, 1)
        for name, _, _, _, _, says in cases:
            with self.subTest(name=name):
                lines = [l for l in err.splitlines() if f"'{name}'" in l]
                self.assertTrue(any(says in l for l in lines),
                                f"{name}: expected '{says}' in {lines}")
        # Only the faults asked for: the good parts of each case are not reported.
        self.assertFalse([l for l in err.splitlines() if "'long.mp3'" in l and "LUFS" in l])


if __name__ == "__main__":
    ap = argparse.ArgumentParser()
    ap.add_argument("tool")
    args, rest = ap.parse_known_args()
    TOOL = load_tool(args.tool)
    unittest.main(argv=[sys.argv[0]] + rest)

#!/usr/bin/env python3
"""The web's asset copy: which PNGs are quantised, how close they are
measured, and which glyphs the font keeps (tools/web-assets)."""
import importlib.machinery
import importlib.util
import math
import os
import random
import shutil
import struct
import sys
import tempfile
import unittest
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
_loader = importlib.machinery.SourceFileLoader('web_assets', os.path.join(ROOT, 'tools', 'web-assets'))
_spec = importlib.util.spec_from_loader('web_assets', _loader)
web_assets = importlib.util.module_from_spec(_spec)
_loader.exec_module(web_assets)


def write_png(path, width, height, rgba):
    """A plain 8-bit RGBA PNG, each row unfiltered."""
    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
    rows = b''.join(b'\0' + bytes(rgba[y * width * 4:(y + 1) * width * 4]) for y in range(height))
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0))
                + chunk(b'IDAT', zlib.compress(rows, 9)) + chunk(b'IEND', b''))


def flat_art(width, height):
    """Three flat colours and a transparent margin, like the game's drawn art."""
    out = bytearray()
    for y in range(height):
        for x in range(width):
            if x < 4 or y < 4:
                out += bytes((0, 0, 0, 0))
            elif (x // 16 + y // 16) % 3 == 0:
                out += bytes((108, 203, 106, 255))
            elif (x // 16 + y // 16) % 3 == 1:
                out += bytes((74, 59, 92, 255))
            else:
                out += bytes((255, 255, 255, 255))
    return out


def noise(width, height):
    rng = random.Random(7)
    return bytearray(v for _ in range(width * height) for v in (rng.randrange(256), rng.randrange(256),
                                                               rng.randrange(256), 255))


@unittest.skipUnless(shutil.which('pngquant'), 'pngquant is not installed')
class QuantiseTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.dir)

    def run_quantise(self, pixels, size=64):
        src = os.path.join(self.dir, 'in.png')
        dst = os.path.join(self.dir, 'out.png')
        write_png(src, size, size, pixels)
        verdict = web_assets.quantise(src, dst, self.dir)
        return src, dst, verdict

    def test_flat_art_is_quantised_smaller_and_reads_back_close(self):
        src, dst, verdict = self.run_quantise(flat_art(64, 64))
        self.assertTrue(verdict.startswith('quantised'), verdict)
        self.assertLess(os.path.getsize(dst), os.path.getsize(src))
        rgb, alpha = web_assets.compare(web_assets.read_png(src), web_assets.read_png(dst))
        self.assertGreaterEqual(rgb, web_assets.MIN_PSNR_DB)
        self.assertGreaterEqual(alpha, web_assets.MIN_PSNR_DB)

    def test_full_colour_noise_keeps_the_original_byte_for_byte(self):
        src, dst, verdict = self.run_quantise(noise(64, 64))
        self.assertTrue(verdict.startswith('kept'), verdict)
        with open(src, 'rb') as a, open(dst, 'rb') as b:
            self.assertEqual(a.read(), b.read())

    def test_palette_output_of_few_colours_reads_as_the_original(self):
        # Two colours: pngquant writes a 1- or 2-bit palette, which must unpack exactly.
        pixels = bytearray()
        for i in range(40 * 40):
            pixels += bytes((255, 0, 0, 255)) if (i // 3) % 2 else bytes((0, 0, 255, 128))
        src, dst, verdict = self.run_quantise(pixels, 40)
        self.assertTrue(verdict.startswith('quantised'), verdict)
        self.assertEqual(web_assets.read_png(dst)[2], bytes(pixels))


class CompareTest(unittest.TestCase):
    def test_colour_counts_only_opaque_pixels_and_alpha_counts_all(self):
        inf = math.inf
        base = bytes((0, 20, 30, 255, 0, 0, 0, 0))
        cases = [
            # (the other image, colour dB, alpha dB)
            (bytes((0, 20, 30, 255, 0, 0, 0, 0)), inf, inf),
            # A hidden pixel's colour does not count.
            (bytes((0, 20, 30, 255, 255, 255, 255, 0)), inf, inf),
            # One channel off by 255 over three opaque channels: 10 log10(3).
            (bytes((255, 20, 30, 255, 0, 0, 0, 0)), 10 * math.log10(3), inf),
            # Alpha off by 51 on one of two pixels: 10 log10(255² · 2 / 51²).
            (bytes((0, 20, 30, 255, 0, 0, 0, 51)), inf, 10 * math.log10(255 * 255 * 2 / 51 / 51)),
        ]
        for other, rgb, alpha in cases:
            got = web_assets.compare((2, 1, base), (2, 1, other))
            for value, want in zip(got, (rgb, alpha)):
                if want == inf:
                    self.assertEqual(value, inf, other)
                else:
                    self.assertAlmostEqual(value, want, places=6, msg=other)

    def test_a_different_size_never_passes(self):
        self.assertEqual(web_assets.compare((2, 1, bytes(8)), (1, 2, bytes(8))), (0.0, 0.0))


class GlyphsTest(unittest.TestCase):
    def test_printable_ascii_and_every_other_character_the_texts_hold(self):
        with tempfile.TemporaryDirectory() as d:
            with open(os.path.join(d, 'screen.cpp'), 'w', encoding='utf-8') as f:
                f.write('label("Très bien — 5 €");\n')
            with open(os.path.join(d, 'picture.png'), 'w', encoding='utf-8') as f:
                f.write('Ω')  # not a text file: not looked in
            chars = web_assets.shown_characters([d])
        for ch in 'Az09 ~è—€':
            self.assertIn(ch, chars)
        self.assertNotIn('Ω', chars)
        self.assertNotIn('\n', chars)


if __name__ == '__main__':
    unittest.main()

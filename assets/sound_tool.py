#!/usr/bin/env python3
"""Makes the game's sounds from sounds.tsv and checks what was made.

  sound_tool.py make  --list assets/sounds.tsv --out build/assets --work DIR
  sound_tool.py check --list assets/sounds.tsv --out build/assets
  sound_tool.py table --list assets/sounds.tsv --out build/assets

make: every line is rendered (sox for synthesised sounds, abc2midi and fluidsynth for
scores), loops are made seamless, every sound is brought to its loudness target and
encoded with lame as a mono MP3.

check: every MP3 is decoded (ffmpeg) and measured; a length, use, loudness, band energy
or peak that is off fails with the list's line and the file's name.

table: prints the measured figures as a Markdown table.

Only the standard library; the programs are found on PATH or given with --sox etc.
"""

import argparse
import array
import math
import os
import re
import shlex
import shutil
import subprocess
import sys

RATE = 44100

# Loudness targets (integrated, LUFS as ffmpeg's ebur128 measures them). Every effect is
# made to EFFECT_TARGET and must measure within EFFECT_SPREAD of it; the music sits
# MUSIC_BELOW under it, and must measure between 6 and 10 LU below.
EFFECT_TARGET = -20.0
EFFECT_SPREAD = 2.0
MUSIC_BELOW = 8.0
MUSIC_BELOW_RANGE = (6.0, 10.0)
PEAK_LIMIT_DB = -1.0
BAND_HZ = 300.0
BAND_SHARE = 0.5
LENGTH_TOLERANCE = 0.02       # seconds
SILENCE_DB = -50.0            # a 10 ms window quieter than this is silence
SILENCE_WINDOW = 0.010
SEAM_WINDOW = 0.400           # level (a momentary loudness window) either side of a seam
SEAM_JUMP_DB = 3.0            # for a steady sound; music may jump as much as it does inside
STEADY_WINDOW = 0.050
STEADY_SPREAD_DB = 3.0        # a steady sound's 50 ms levels stay this close to its median
MP3_KBPS = 64
MAX_MUSIC_BYTES = 1024 * 1024
LOUDNESS_SECONDS = 6.0        # a sound is measured played over and over for this long

KINDS = ("music", "effect", "steady")
USES = ("once", "loop")


class ListError(Exception):
    pass


class Sound:
    def __init__(self, where, cols):
        if len(cols) != 6:
            raise ListError(f"{where}: expected 6 TAB-separated columns, found {len(cols)}")
        self.where = where
        self.file, seconds, self.use, self.kind, self.source, self.recipe = cols
        try:
            self.seconds = float(seconds)
        except ValueError:
            raise ListError(f"{where}: '{seconds}' is not a length in seconds") from None
        if not 0 < self.seconds <= 600:
            raise ListError(f"{where}: {seconds} s is not a length a sound can have")
        if self.use not in USES:
            raise ListError(f"{where}: use must be once or loop, not '{self.use}'")
        if self.kind not in KINDS:
            raise ListError(f"{where}: kind must be one of {', '.join(KINDS)}, not '{self.kind}'")
        if self.source != "synth" and not self.source.startswith("score:"):
            raise ListError(f"{where}: source must be synth or score:FILE, not '{self.source}'")
        if not self.file.endswith(".mp3") or "/" in self.file:
            raise ListError(f"{where}: '{self.file}' is not an MP3 file name")

    @property
    def samples(self):
        return round(self.seconds * RATE)

    def target(self):
        return EFFECT_TARGET - MUSIC_BELOW if self.kind == "music" else EFFECT_TARGET


def read_list(path):
    sounds, seen = [], set()
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip("\r\n")
            if not line or line.startswith("#") or line.startswith("file\t"):
                continue
            sound = Sound(f"{path}:{n}", line.split("\t"))
            if sound.file in seen:
                raise ListError(f"{path}:{n}: '{sound.file}' is listed twice")
            seen.add(sound.file)
            sounds.append(sound)
    return sounds


class Tools:
    def __init__(self, args):
        def find(name, given):
            path = given or shutil.which(name)
            if not path:
                sys.exit(f"sound_tool: {name} is missing; run tools/setup")
            return path
        self.sox = find("sox", args.sox)
        self.ffmpeg = find("ffmpeg", args.ffmpeg)
        if args.command == "make":
            self.lame = find("lame", args.lame)
            self.abc2midi = find("abc2midi", args.abc2midi)
            self.fluidsynth = find("fluidsynth", args.fluidsynth)
            self.soundfont = args.soundfont
            if not os.path.isfile(self.soundfont):
                sys.exit(f"sound_tool: soundfont {self.soundfont} is missing; run tools/setup")


def run(where, cmd, **kw):
    proc = subprocess.run(cmd, capture_output=True, **kw)
    if proc.returncode != 0:
        err = proc.stderr.decode(errors="replace").strip().splitlines()[-5:]
        raise ListError(f"{where}: {os.path.basename(cmd[0])} failed: " + " / ".join(err))
    return proc


# --- Samples --------------------------------------------------------------------------

def decode(tools, where, path):
    """The file's samples as the players get them: mono floats at 44.1 kHz, the MP3's
    encoder delay and padding removed."""
    proc = run(where, [tools.ffmpeg, "-v", "error", "-i", path, "-ac", "1", "-ar", str(RATE),
                       "-f", "f32le", "-"])
    samples = array.array("f")
    samples.frombytes(proc.stdout)
    if sys.byteorder != "little":
        samples.byteswap()
    return samples


def to_bytes(samples):
    out = array.array("f", samples)
    if sys.byteorder != "little":
        out.byteswap()
    return out.tobytes()


def repeated(samples, seconds):
    """The sound played over and over for at least `seconds`."""
    times = max(1, math.ceil(seconds * RATE / max(1, len(samples))))
    return samples * times


def ffmpeg_filter(tools, where, samples, chain):
    proc = run(where, [tools.ffmpeg, "-hide_banner", "-nostats", "-f", "f32le", "-ar", str(RATE),
                       "-ac", "1", "-i", "-", "-af", chain, "-f", "null", "-"],
               input=to_bytes(samples))
    return proc.stderr.decode(errors="replace")


def loudness(tools, where, samples):
    """Integrated loudness (LUFS) and sample peak (dBFS) of the sound played over and
    over: for a loop that is what is heard, for a short sound it is its loudness over its
    own length (a single 400 ms gating block would be longer than most effects)."""
    text = ffmpeg_filter(tools, where, repeated(samples, LOUDNESS_SECONDS), "ebur128=peak=sample")
    summary = text[text.rfind("Summary:"):]
    i = re.search(r"I:\s+(-?[0-9.]+|-inf) LUFS", summary)
    p = re.search(r"Peak:\s+(-?[0-9.]+|-inf) dBFS", summary)
    if not i or not p:
        raise ListError(f"{where}: ffmpeg's ebur128 gave no summary")
    return float(i.group(1)), float(p.group(1))


def share_above(tools, where, samples, hz=BAND_HZ):
    """The share of the sound's energy above `hz` (a steep linear-phase split)."""
    body = repeated(samples, 2.0)
    def rms_db(chain):
        text = ffmpeg_filter(tools, where, body,
                             chain + "astats=measure_perchannel=none:measure_overall=RMS_level")
        m = re.findall(r"RMS level dB:\s+(-?[0-9.]+|-inf)", text)
        if not m:
            raise ListError(f"{where}: ffmpeg's astats gave no level")
        return float(m[-1])
    total = rms_db("")
    if total == float("-inf"):
        return 0.0
    high = rms_db(f"firequalizer=gain='if(gte(f,{hz}),0,-120)':zero_phase=on,")
    return 10 ** ((high - total) / 10)


def window_levels(samples, start, seconds, step=None):
    """RMS levels (dBFS) of consecutive windows of `seconds` from `start`."""
    n = max(1, round(seconds * RATE))
    step = step or n
    out = []
    for i in range(start, len(samples) - n + 1, step):
        chunk = samples[i:i + n]
        ms = sum(x * x for x in chunk) / n
        out.append(10 * math.log10(ms) if ms > 0 else -200.0)
    return out


def longest_silence(samples):
    """The longest run (seconds) of 1 ms blocks whose peak is under SILENCE_DB."""
    floor = 10 ** (SILENCE_DB / 20)
    hop = RATE // 1000
    longest = run_len = 0
    for i in range(0, len(samples), hop):
        block = samples[i:i + hop]
        if max(block) < floor and -min(block) < floor:
            run_len += len(block)
            longest = max(longest, run_len)
        else:
            run_len = 0
    return longest / RATE


def level_jumps(samples, w):
    """Level change (dB) between the `w` samples before and after each point of a loop
    played round, every 50 ms; the first is the seam."""
    n = len(samples)
    round_ = samples[n - w:] + samples + samples[:w]
    acc = [0.0]
    total = 0.0
    for x in round_:
        total += x * x
        acc.append(total)
    def db(a, b):
        ms = (acc[b] - acc[a]) / (b - a)
        return 10 * math.log10(ms) if ms > 1e-20 else -200.0
    step = round(0.05 * RATE)
    return [abs(db(w + t, 2 * w + t) - db(t, w + t)) for t in range(0, n, step)]


def seam_figures(samples):
    """Across the seam of a loop played twice: the longest silence, the level jump (dB)
    over the 400 ms on either side of the seam, the largest such jump anywhere inside
    the sound, and the sample step at the seam against the largest step inside it."""
    n = len(samples)
    w = max(1, min(round(SEAM_WINDOW * RATE), n // 2))
    jumps = level_jumps(samples, w)
    inner_step = max(abs(samples[i] - samples[i - 1]) for i in range(1, n))
    seam_step = abs(samples[0] - samples[-1])
    return (longest_silence(samples * 2), jumps[0], max(jumps[1:], default=0.0),
            seam_step, inner_step)


# --- Measuring and checking -----------------------------------------------------------

class Figures:
    pass


def measure(tools, sound, path):
    f = Figures()
    samples = decode(tools, sound.where, path)
    f.samples = samples
    f.seconds = len(samples) / RATE
    f.bytes = os.path.getsize(path)
    if not samples:
        f.lufs = f.peak = float("-inf")
        f.above = 0.0
        return f
    f.lufs, f.peak = loudness(tools, sound.where, samples)
    f.above = share_above(tools, sound.where, samples)
    return f


def problems(sound, f):
    """What is wrong with a made sound, as sentences; empty when it is right."""
    out = []
    name = sound.file
    if abs(f.seconds - sound.seconds) > LENGTH_TOLERANCE:
        out.append(f"'{name}' lasts {f.seconds:.3f} s, the list says {sound.seconds:g} s")
    if not f.samples:
        return out + [f"'{name}' is empty"]
    if f.peak > PEAK_LIMIT_DB:
        out.append(f"'{name}' peaks at {f.peak:.1f} dBFS, above {PEAK_LIMIT_DB:g} dBFS")
    if sound.kind == "music":
        low, high = (EFFECT_TARGET - MUSIC_BELOW_RANGE[1], EFFECT_TARGET - MUSIC_BELOW_RANGE[0])
        if not low <= f.lufs <= high:
            out.append(f"'{name}' measures {f.lufs:.1f} LUFS; the music must sit "
                       f"{MUSIC_BELOW_RANGE[0]:g} to {MUSIC_BELOW_RANGE[1]:g} LU below the "
                       f"effects' {EFFECT_TARGET:g} LUFS")
        if f.bytes > MAX_MUSIC_BYTES:
            out.append(f"'{name}' is {f.bytes} bytes, more than {MAX_MUSIC_BYTES}")
    else:
        if abs(f.lufs - EFFECT_TARGET) > EFFECT_SPREAD:
            out.append(f"'{name}' measures {f.lufs:.1f} LUFS, more than {EFFECT_SPREAD:g} LU "
                       f"from the effects' {EFFECT_TARGET:g} LUFS")
        if f.above < BAND_SHARE:
            out.append(f"'{name}' has {100 * f.above:.0f} % of its energy above "
                       f"{BAND_HZ:g} Hz, less than {100 * BAND_SHARE:.0f} %")
    floor = 10 ** (SILENCE_DB / 20)
    lead = next((i for i, x in enumerate(f.samples) if abs(x) >= floor), len(f.samples))
    if lead > SILENCE_WINDOW * RATE:
        out.append(f"'{name}' starts with {1000 * lead / RATE:.0f} ms of silence")
    if sound.use == "once":
        # Its last 5 ms are at least 20 dB under its loudest 5 ms, or it ends in a click.
        levels = window_levels(f.samples, 0, 0.005)
        tail = window_levels(f.samples, len(f.samples) - round(0.005 * RATE), 0.005)[-1]
        if levels and tail > max(levels) - 20:
            out.append(f"'{name}' plays once but is still {max(levels) - tail:.0f} dB under "
                       "its loudest when it ends: it would click")
    else:
        silence, jump, inner_jump, seam, inner = seam_figures(f.samples)
        f.seam_silence, f.seam_jump, f.inner_jump = silence, jump, inner_jump
        if seam > inner + 1e-4:
            out.append(f"'{name}' loops, but jumps {seam:.3f} at its seam, more than anywhere "
                       "inside it: it would click")
        if sound.kind in ("music", "steady"):
            if silence > SILENCE_WINDOW:
                out.append(f"'{name}' loops with {1000 * silence:.0f} ms of silence")
            # Music rises and falls at its own bar lines; its seam must be no jumpier
            # than they are. A steady sound must not change at all.
            allowed = max(SEAM_JUMP_DB, inner_jump) if sound.kind == "music" else SEAM_JUMP_DB
            if jump > allowed:
                out.append(f"'{name}' loops with a {jump:.1f} dB jump in level at its seam "
                           f"(at most {allowed:.1f} dB)")
    if sound.kind == "steady":
        levels = window_levels(f.samples * 2, 0, STEADY_WINDOW, round(STEADY_WINDOW * RATE / 2))
        mid = sorted(levels)[len(levels) // 2]
        worst = max(abs(x - mid) for x in levels)
        f.steady_spread = worst
        if worst > STEADY_SPREAD_DB:
            out.append(f"'{name}' should hold its level, but strays {worst:.1f} dB from it")
    return out


# --- Making ---------------------------------------------------------------------------

def sox_file(path):
    return ["-t", "wav", path]


def render_synth(tools, sound, work, stem):
    """The recipe's parts (split by ' + ') one after the other, then the chain after
    ' -> ' applied to the whole; on a loop that chain runs round the seam."""
    body, _, post = sound.recipe.partition(" -> ")
    parts = []
    for k, part in enumerate(body.split(" + ")):
        path = os.path.join(work, f"{stem}.part{k}.wav")
        run(sound.where, [tools.sox, "-V1", "-R", "-n", "-r", str(RATE), "-c", "1", "-b", "32",
                          "-e", "floating-point", *sox_file(path), *shlex.split(part)])
        parts.append(path)
    joined = os.path.join(work, f"{stem}.joined.wav")
    run(sound.where, [tools.sox, "-V1", *parts, *sox_file(joined)])
    if not post.strip():
        return joined
    out = os.path.join(work, f"{stem}.raw.wav")
    effects = shlex.split(post)
    if sound.use == "loop":
        # Three rounds through the chain; the middle one is what a loop plays forever.
        three = os.path.join(work, f"{stem}.three.wav")
        run(sound.where, [tools.sox, "-V1", joined, joined, joined, *sox_file(three), *effects])
        n = int(run(sound.where, [tools.sox, "--i", "-s", joined]).stdout.decode().strip())
        run(sound.where, [tools.sox, "-V1", three, *sox_file(out), "trim", f"{n}s", f"{n}s"])
    else:
        run(sound.where, [tools.sox, "-V1", joined, *sox_file(out), *effects])
    return out


def render_score(tools, sound, work, stem, scores):
    score = os.path.join(scores, sound.source[len("score:"):])
    if not os.path.isfile(score):
        raise ListError(f"{sound.where}: score {score} is missing")
    midi = os.path.join(work, f"{stem}.mid")
    run(sound.where, [tools.abc2midi, score, "-o", midi])
    wav = os.path.join(work, f"{stem}.synth.wav")
    run(sound.where, [tools.fluidsynth, "-ni", "-q", "-r", str(RATE), "-g", "0.5",
                      "-F", wav, tools.soundfont, midi])
    mono = os.path.join(work, f"{stem}.mono.wav")
    run(sound.where, [tools.sox, "-V1", wav, "-b", "32", "-e", "floating-point",
                      *sox_file(mono), "remix", "-"])
    if sound.use == "loop":
        # The notes still sounding when the score ends are what a listener hears at
        # the start of the next round: mix them into the start.
        n = sound.samples
        head = os.path.join(work, f"{stem}.head.wav")
        tail = os.path.join(work, f"{stem}.tail.wav")
        run(sound.where, [tools.sox, "-V1", mono, *sox_file(head), "trim", "0", f"{n}s"])
        run(sound.where, [tools.sox, "-V1", mono, *sox_file(tail), "trim", f"{n}s"])
        total = int(run(sound.where, [tools.sox, "--i", "-s", mono]).stdout.decode().strip())
        folded = os.path.join(work, f"{stem}.folded.wav")
        if total > n:
            if total - n >= n:
                raise ListError(f"{sound.where}: the score rings on longer than it plays")
            run(sound.where, [tools.sox, "-V1", "-m", "-v", "1", head, "-v", "1", tail,
                              *sox_file(folded)])
        else:
            run(sound.where, [tools.sox, "-V1", head, *sox_file(folded), "pad", "0",
                              f"{n - total}s"])
        mono = folded
    if sound.recipe.strip() in ("", "-"):
        return mono
    out = os.path.join(work, f"{stem}.raw.wav")
    run(sound.where, [tools.sox, "-V1", mono, *sox_file(out), *shlex.split(sound.recipe)])
    return out


def make(tools, sound, out_dir, work, scores):
    stem = re.sub(r"[^A-Za-z0-9]+", "_", sound.file)
    if sound.source == "synth":
        raw = render_synth(tools, sound, work, stem)
    else:
        raw = render_score(tools, sound, work, stem, scores)
    samples = decode(tools, sound.where, raw)
    if not samples or max(abs(x) for x in samples) == 0:
        raise ListError(f"{sound.where}: the recipe of '{sound.file}' makes silence")
    lufs, _ = loudness(tools, sound.where, samples)
    gain = sound.target() - lufs
    level = os.path.join(work, f"{stem}.level.wav")
    run(sound.where, [tools.sox, "-V1", raw, "-b", "16", *sox_file(level), "gain", f"{gain:.3f}"])
    mp3 = os.path.join(out_dir, sound.file)
    # CBR mono; lame writes its delay and padding into the file, so decoders that honour
    # it (ffmpeg, mpg123) give back exactly the samples that went in.
    run(sound.where, [tools.lame, "--quiet", "--noreplaygain", "-m", "m", "-b", str(MP3_KBPS),
                      "-q", "2", level, mp3])


# --- Commands -------------------------------------------------------------------------

def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("command", choices=("make", "check", "table"))
    ap.add_argument("--list", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--work")
    ap.add_argument("--scores")
    ap.add_argument("--only", action="append", help="just this file (repeatable)")
    ap.add_argument("--soundfont", default="/usr/share/sounds/sf2/FluidR3_GM.sf2")
    for prog in ("sox", "ffmpeg", "lame", "abc2midi", "fluidsynth"):
        ap.add_argument(f"--{prog}")
    args = ap.parse_args()
    try:
        sounds = read_list(args.list)
    except (ListError, OSError) as e:
        sys.exit(f"sound_tool: {e}")
    if args.only:
        sounds = [s for s in sounds if s.file in args.only]
    tools = Tools(args)

    if args.command == "make":
        work = args.work or os.path.join(args.out, ".sound-work")
        os.makedirs(work, exist_ok=True)
        os.makedirs(args.out, exist_ok=True)
        scores = args.scores or os.path.join(os.path.dirname(os.path.abspath(args.list)), "scores")
        try:
            for sound in sounds:
                make(tools, sound, args.out, work, scores)
        except ListError as e:
            sys.exit(f"sound_tool: {e}")
        print(f"sound_tool: made {len(sounds)} sounds in {args.out}")
        return

    failures = []
    rows = []
    for sound in sounds:
        path = os.path.join(args.out, sound.file)
        if not os.path.isfile(path):
            failures.append(f"{sound.where}: '{sound.file}' was not made")
            continue
        try:
            f = measure(tools, sound, path)
        except ListError as e:
            failures.append(str(e))
            continue
        failures += [f"{sound.where}: {p}" for p in problems(sound, f)]
        rows.append((sound, f))

    if args.command == "table":
        print("| sound | use | length | loudness | above 300 Hz | peak | seam |")
        print("|---|---|---|---|---|---|---|")
        for sound, f in rows:
            seam = "-"
            if sound.use == "loop" and hasattr(f, "seam_jump"):
                seam = (f"{1000 * f.seam_silence:.0f} ms silence, {f.seam_jump:.1f} dB "
                        f"(inside: up to {f.inner_jump:.1f} dB)")
            print(f"| {sound.file} | {sound.use} | {f.seconds:.3f} s | {f.lufs:.1f} LUFS | "
                  f"{100 * f.above:.0f} % | {f.peak:.1f} dBFS | {seam} |")
    for line in failures:
        print(f"sound_tool: {line}", file=sys.stderr)
    if failures:
        sys.exit(1)
    if args.command == "check":
        print(f"sound_tool: {len(rows)} sounds checked")


if __name__ == "__main__":
    main()

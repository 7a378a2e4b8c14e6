#!/usr/bin/env python3
"""Writes the program folder's transitions, Plugins/ below the given folder:
the alpha-video wipes (grey-level masks, black shows the first object and
white the second) in Plugins/Wipes/ made by ffmpeg, as AVI files and, for
some, as JXV files (the program's own JPEG video container, see
docs/file-formats.md), the transition presets (".trp") in Plugins/, the 3D
transition description files in Plugins/3D/ with their preview pictures,
and the "translation.ini" files that give folders and files their display
names (written in the system's code page, CP1252).

Run:  python3 tools/transitions/make_transitions.py OUTPUT_FOLDER [FFMPEG]
Needs ffmpeg (scripts/packages.txt); the same files on every run.
"""

import glob
import os
import struct
import subprocess
import sys
import tempfile

SIZE = "320x240"
RATE = 25
SECONDS = 2

# (file title, display name, grey level at pixel X, Y and time T in seconds)
WIPES = [
    ("wipe-left", "Wipe from the left", "if(lt(X,W*T/%d),255,0)" % SECONDS),
    ("wipe-down", "Wipe from the top", "if(lt(Y,H*T/%d),255,0)" % SECONDS),
    ("circle", "Circle opening", "if(lt(hypot(X-W/2,Y-H/2),hypot(W/2,H/2)*T/%d),255,0)" % SECONDS),
    ("soft-diagonal", "Soft diagonal", "clip((X+Y-(W+H)*(T/%d)*1.2+ (W+H)*0.1)*-4+128,0,255)" % SECONDS),
]

# Wipes also written as JXV files: (file title, display name, grey level).
JXV_WIPES = [
    ("bars", "Bars closing", "if(lt(abs(mod(X,W/4)-W/8),W/8*T/%d),255,0)" % SECONDS),
    ("wipe-up", "Wipe from the bottom", "if(gt(Y,H-H*T/%d),255,0)" % SECONDS),
]

# Transition presets: (file title, display name, kind, overlap ms, fade-in ms,
# fade-out ms); None leaves a length unset, so the kind derives it.
UNSET = 1.7976931348623157e308
PRESETS = [
    ("quick-crossfade", "Quick CrossFade", 3, 500.0, None, None),
    ("long-crossfade", "Long CrossFade", 3, 2000.0, None, None),
    ("slow-black", "Slow Thru Black", 4, -500.0, 1500.0, 1500.0),
]
PRESET_RATE = 25.0

# (file name, display name, default length ms, static length ms, preview colour)
THREE_D = [
    ("tiles.t3d", "Flipping tiles", 2000, 1000, "0x3060c0"),
    ("cube.m3d", "Turning cube", 3000, 1500, "0xc08030"),
]


def write_text(path, text, encoding="ascii"):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(text.replace("\n", "\r\n").encode(encoding))


def run(ffmpeg, args):
    subprocess.run([ffmpeg, "-hide_banner", "-loglevel", "error", "-y"] + args, check=True)


def make_wipe(ffmpeg, path, expression):
    run(ffmpeg, ["-f", "lavfi", "-i", "color=c=black:s=%s:r=%d:d=%d" % (SIZE, RATE, SECONDS),
                 "-vf", "format=gray,geq=lum='%s'" % expression, "-c:v", "mjpeg", "-q:v", "3",
                 "-pix_fmt", "yuvj420p", "-fflags", "+bitexact", "-flags:v", "+bitexact", path])


def chunk64(ident, data):
    """A JXV chunk: 8-byte id, 64-bit size, data, zeros up to a multiple of 8."""
    pad = (-len(data)) % 8
    return ident + struct.pack("<Q", len(data)) + data + b"\0" * pad


def make_jxv_wipe(ffmpeg, path, expression):
    """The wipe's frames coded as baseline JPEG (4:2:0) by ffmpeg, put into a
    JXV file with its settings and frame table."""
    width, height = (int(v) for v in SIZE.split("x"))
    with tempfile.TemporaryDirectory() as folder:
        run(ffmpeg, ["-f", "lavfi", "-i", "color=c=black:s=%s:r=%d:d=%d" % (SIZE, RATE, SECONDS),
                     "-vf", "format=gray,geq=lum='%s',format=yuvj420p" % expression, "-c:v", "mjpeg",
                     "-q:v", "3", "-fflags", "+bitexact", "-flags:v", "+bitexact",
                     os.path.join(folder, "%04d.jpg")])
        pictures = [open(f, "rb").read() for f in sorted(glob.glob(os.path.join(folder, "*.jpg")))]
    settings = struct.pack("<IIiidd", 136, 1, width, height, float(RATE), width / height)
    settings += struct.pack("<III", 90, 0, 0)           # quality, RGB source, progressive
    settings += struct.pack("<HHIIHH", 0, 0, 0, 0, 0, 0)  # no sound
    settings += struct.pack("<IQ", 0, 0)                 # timing flags, no split
    settings += b"\0" * (136 - len(settings))
    head = b"JXVHEADR" + struct.pack("<Q", 136) + settings
    frames, entries = b"", []
    offset = 24 + len(head) + 16 + 8
    for picture in pictures:
        chunk = chunk64(b"VIDFRAME", picture)
        entries.append(struct.pack("<QII", offset, len(picture), 1))
        frames += chunk
        offset += len(chunk)
    movie = b"JXLIST64" + struct.pack("<Q", 8 + len(frames)) + b"JXVMOVIE" + frames
    index = chunk64(b"JXVINDEX", struct.pack("<Q", len(entries)) + b"".join(entries))
    body = b"JXVVIDEO" + head + movie + index
    with open(path, "wb") as f:
        f.write(b"JXRIFF64" + struct.pack("<Q", len(body)) + body)


def riff_chunk(ident, data):
    """A RIFF chunk: 4-byte id, 32-bit size, data, a pad byte after odd sizes."""
    return ident + struct.pack("<I", len(data)) + data + (b"\0" if len(data) % 2 else b"")


def make_preset(path, kind, overlap_ms, fade_in_ms, fade_out_ms):
    """A transition preset: a "ZYLO" form with the header "trns" (116 bytes,
    the frame rate of its lengths) and the transition record "trni" (304
    bytes), as docs/file-formats.md gives them."""
    header = struct.pack("<IId", 1, 116, PRESET_RATE)
    header += b"\0" * (116 - len(header))
    record = struct.pack("<iidd", kind, 0, UNSET if overlap_ms is None else overlap_ms, 0.0)
    record += b"\0" * 260                     # no transition file
    record += struct.pack("<I", 0)            # direction bits
    record += struct.pack("<dd", UNSET if fade_in_ms is None else fade_in_ms,
                          UNSET if fade_out_ms is None else fade_out_ms)
    assert len(record) == 304
    form = b"ZYLO" + riff_chunk(b"trns", header) + riff_chunk(b"trni", record)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(form)) + form)


def make_preview(ffmpeg, path, colour):
    run(ffmpeg, ["-f", "lavfi", "-i", "color=c=%s:s=160x120:d=1" % colour, "-frames:v", "1",
                 "-fflags", "+bitexact", "-flags:v", "+bitexact", path])


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    out = os.path.join(sys.argv[1], "Plugins")
    ffmpeg = sys.argv[2] if len(sys.argv) > 2 else "ffmpeg"
    wipes = os.path.join(out, "Wipes")
    os.makedirs(wipes, exist_ok=True)
    names = []
    for title, name, expression in WIPES:
        make_wipe(ffmpeg, os.path.join(wipes, title + ".avi"), expression)
        names.append((title, name))
    for title, name, expression in JXV_WIPES:
        make_jxv_wipe(ffmpeg, os.path.join(wipes, title + ".jxv"), expression)
        names.append((title, name))
    write_text(os.path.join(wipes, "translation.ini"),
               "".join("[%s]\nname=%s\n" % (t, n) for t, n in names), "cp1252")
    three_d = os.path.join(out, "3D")
    os.makedirs(three_d, exist_ok=True)
    entries = []
    for file_name, name, default_ms, static_ms, colour in THREE_D:
        title = os.path.splitext(file_name)[0]
        preview = title + ".png"
        make_preview(ffmpeg, os.path.join(three_d, preview), colour)
        write_text(os.path.join(three_d, file_name),
                   "; %s\nDefaultLength = %d\nStaticLength = %d\nPreviewFile = %s\n"
                   % (name, default_ms, static_ms, preview))
        entries.append((title, name))
    write_text(os.path.join(three_d, "translation.ini"),
               "".join("[%s]\nname=%s\n" % (t, n) for t, n in entries), "cp1252")
    for title, name, kind, overlap, fade_in, fade_out in PRESETS:
        make_preset(os.path.join(out, title + ".trp"), kind, overlap, fade_in, fade_out)
    # The folders' own names and the presets' names, in the transitions folder.
    write_text(os.path.join(out, "translation.ini"),
               "[Wipes]\nname=Alpha wipes\n[3D]\nname=3D transitions\n" +
               "".join("[%s]\nname=%s\n" % (p[0], p[1]) for p in PRESETS), "cp1252")
    return 0


if __name__ == "__main__":
    sys.exit(main())

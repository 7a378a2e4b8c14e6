#!/usr/bin/env python3
"""Makes a soundpool folder for tests and trials: styles holding instruments
holding loop files (short silent waves) named <set><variant>.wav, a BPM.inf
with a harmony table in each style folder, and, when asked, the sections of a
soundpools.dat that caches them for a disc label ("<label>\\<style>").

  make_soundpool.py --root DIR --style Pop=Drums,Bass,Harmony Pad [--style ...]
                    [--sets loop,groove] [--variants 7] [--samples C;Dm;Em;F;G;Am;Bdim]
                    [--scale Major] [--with-harmonies "*Pad*"] [--without-harmonies "Drum*"]
                    [--dat FILE --label LABEL] [--no-bpm]

The loops lie in ROOT/<style>/<instrument>/; ROOT is made when missing.
"""
import argparse
import os
import struct


def write_wave(path, frames=8, rate=22050):
    data = b"\0\0" * frames
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE"
    header += b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, rate, rate * 2, 2, 16)
    header += b"data" + struct.pack("<I", len(data))
    with open(path, "wb") as f:
        f.write(header + data)


def harmony_lines(samples, scale, with_harmonies, without_harmonies):
    lines = []
    for i, chord in enumerate(samples[:7]):
        lines.append(f"Sample{i + 1}={chord}")
    if scale:
        lines.append(f"Scale={scale}")
    if with_harmonies:
        lines.append(f"InstrumentsWithHarmonies={with_harmonies}")
    if without_harmonies:
        lines.append(f"InstrumentsWithoutHarmonies={without_harmonies}")
    return lines


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--root", required=True)
    parser.add_argument("--style", action="append", default=[], help="NAME=INSTRUMENT,INSTRUMENT,...")
    parser.add_argument("--sets", default="loop")
    parser.add_argument("--variants", type=int, default=7)
    parser.add_argument("--samples", default="C;Dm;Em;F;G;Am;Bdim")
    parser.add_argument("--scale", default="Major")
    parser.add_argument("--with-harmonies", default="")
    parser.add_argument("--without-harmonies", default="")
    parser.add_argument("--no-bpm", action="store_true")
    parser.add_argument("--dat")
    parser.add_argument("--label")
    args = parser.parse_args()

    samples = [s for s in args.samples.split(";")]
    lines = harmony_lines(samples, args.scale, args.with_harmonies, args.without_harmonies)
    dat_sections = []
    for entry in args.style:
        name, _, instruments = entry.partition("=")
        style_dir = os.path.join(args.root, name)
        for instrument in [i for i in instruments.split(",") if i]:
            folder = os.path.join(style_dir, instrument)
            os.makedirs(folder, exist_ok=True)
            for base in [s for s in args.sets.split(",") if s]:
                for variant in range(1, args.variants + 1):
                    write_wave(os.path.join(folder, f"{base}{variant}.wav"))
        os.makedirs(style_dir, exist_ok=True)
        if not args.no_bpm:
            with open(os.path.join(style_dir, "BPM.inf"), "w", encoding="utf-8") as f:
                f.write("[HarmonyTable]\n" + "\n".join(lines) + "\n")
        if args.dat and args.label:
            dat_sections.append(f"[{args.label}\\{name}]\n" + "\n".join(lines) + "\n")
    if args.dat and dat_sections:
        with open(args.dat, "a", encoding="utf-8") as f:
            f.write("".join(dat_sections))


if __name__ == "__main__":
    main()

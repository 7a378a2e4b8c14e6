#!/usr/bin/env python3
"""Writes the digital receiver's network and transponder files into the
program folder's "Bitmaps/Default" (data/Bitmaps/Default of the source tree):

  DVB_T.ini            terrestrial regions, each naming its file in TerFiles/
  TerFiles/*.ini       one region's channels (frequency in kHz, bandwidth 7 or 8)
  DVB_S.ini            satellites named by their orbital position
  SatFiles/*.ini       one satellite's transponders (MHz, H/V, symbol rate, FEC)
  DVB_C.ini            the cable raster, its transponders in the file itself

All are INI files of the program's own routines: section "Base" key "Count"
and sections "NETWORK_<i>" with "NetworkName" and "File" in the network files;
section "DVB" with key "0" the number of lines N and keys "1".."N" one
transponder each, its fields separated by commas (see docs/file-formats.md).
The contents follow the channel rasters below; nothing is copied from
anywhere.

Run:  python3 tools/make_dvb_networks.py [FOLDER]
FOLDER defaults to data/Bitmaps/Default beside this script. The same bytes
on every run (plain ASCII, "\\n" line ends).
"""

import os
import sys


def uhf(first, last):
    # UHF channels 21..69: 8 MHz wide, channel 21 centred on 474 MHz.
    return [(474000 + 8000 * (n - 21), 8) for n in range(first, last + 1)]


def vhf(first, last):
    # VHF band III channels 5..12: 7 MHz wide, channel 5 centred on 177.5 MHz.
    return [(177500 + 7000 * (n - 5), 7) for n in range(first, last + 1)]


# Terrestrial regions: (display name, transponder file, channels).
TERRESTRIAL = [
    ("UHF 8 MHz, channels 21-69", "UHF_21_69.ini", uhf(21, 69)),
    ("UHF 8 MHz, channels 21-48", "UHF_21_48.ini", uhf(21, 48)),
    ("VHF 7 MHz 5-12 and UHF 8 MHz 21-69", "VHF_5_12_UHF_21_69.ini", vhf(5, 12) + uhf(21, 69)),
]


def satellite(start, step, count, first_polarisation):
    # Transponders every `step` MHz over both Ku bands, polarisation
    # alternating; the wide ones at 27500 kBd with FEC 3/4, the others at
    # 22000 kBd with FEC 5/6.
    lines = []
    other = "V" if first_polarisation == "H" else "H"
    for k in range(count):
        polarisation = first_polarisation if k % 2 == 0 else other
        rate, fec = (27500, "34") if k % 3 != 2 else (22000, "56")
        lines.append((start + step * k, polarisation, rate, fec))
    return lines


# Satellites: (orbital position, transponder file, transponders).
SATELLITES = [
    ("19.2 East", "S19_2E.ini", satellite(10744, 156, 12, "H")),
    ("13.0 East", "S13_0E.ini", satellite(10719, 162, 12, "V")),
]

# Cable: 114 to 858 MHz in 8 MHz steps, 6900 kBd, inversion off ("0"),
# 64-QAM ("2").
CABLE = [(f, 6900, 0, 2) for f in range(114000, 858000 + 1, 8000)]


def transponder_section(lines):
    out = ["[DVB]", "0=%d" % len(lines)]
    for i, fields in enumerate(lines, 1):
        out.append("%d=%s" % (i, ",".join(str(f) for f in fields)))
    return out


def network_file(networks, kind):
    out = ["; Digital receiver: %s networks." % kind, "[Base]", "Count=%d" % len(networks)]
    for i, (name, file, _) in enumerate(networks):
        out += ["[NETWORK_%d]" % i, "NetworkName=%s" % name, "File=%s" % file]
    return out


def write(path, lines):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "Bitmaps", "Default")
    write(os.path.join(folder, "DVB_T.ini"), network_file(TERRESTRIAL, "terrestrial"))
    for name, file, lines in TERRESTRIAL:
        write(os.path.join(folder, "TerFiles", file), ["; %s" % name] + transponder_section(lines))
    write(os.path.join(folder, "DVB_S.ini"), network_file(SATELLITES, "satellite"))
    for name, file, lines in SATELLITES:
        write(os.path.join(folder, "SatFiles", file), ["; %s" % name] + transponder_section(lines))
    write(os.path.join(folder, "DVB_C.ini"),
          ["; Digital receiver: cable raster.", "[Base]", "Count=1"] + transponder_section(CABLE))


if __name__ == "__main__":
    main()

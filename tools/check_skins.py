#!/usr/bin/env python3
"""Checks that the shipped skin files are what their generators write.

The skins under data/ are written by the scripts in tools/skins and committed.
This copies tools/skins and data/ (and the sources a generator reads) into a
scratch folder, runs there every script of tools/skins that is a program (it
has a main), each writing into the copy as it would into data/, and prints,
and fails on, every file a generator wrote that is not shipped or differs from
the shipped one, with the first lines that differ. The shipped tree is never
written.

make_skins.py runs first: the recorder's skins read the control templates it
writes. Left out, because they take too long for a quick check:

  make_easyfx_editor_skin.py   about 18 s

  check_skins.py [--root DIR]
"""
import argparse
import difflib
import os
import shutil
import subprocess
import sys
import tempfile

# Sources outside tools/skins and data/ that a generator reads.
INPUTS = [os.path.join("src", "gui", "controls", "factory", "CJXPirv_CreateCtrl.cpp")]
FIRST = "make_skins.py"
LEFT_OUT = {"make_easyfx_editor_skin.py": "about 18 s"}
SHOWN_LINES = 8


def generators(folder):
    """The scripts of the folder that are programs, make_skins.py first."""
    found = []
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".py") or name in LEFT_OUT:
            continue
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            if "__name__ == \"__main__\"" in f.read():
                found.append(name)
    if FIRST in found:
        found.remove(FIRST)
        found.insert(0, FIRST)
    return found


def stats(folder):
    out = {}
    for here, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(here, name)
            st = os.stat(path)
            out[path] = (st.st_mtime_ns, st.st_size)
    return out


def text_of(data):
    try:
        return data.decode("utf-8").splitlines()
    except UnicodeDecodeError:
        return None


def difference(shipped_path, written_path):
    """None when the files are alike, else the lines telling how they differ
    (none for a file that is not shipped)."""
    with open(written_path, "rb") as f:
        written = f.read()
    if not os.path.exists(shipped_path):
        return []
    with open(shipped_path, "rb") as f:
        shipped = f.read()
    if shipped == written:
        return None
    old, new = text_of(shipped), text_of(written)
    if old is None or new is None or b"\0" in shipped or b"\0" in written:
        return ["  the shipped bytes (%d) differ from the written (%d)" % (len(shipped), len(written))]
    lines = [line for line in difflib.unified_diff(old, new, "shipped", "written", n=0, lineterm="")
             if not line.startswith(("---", "+++"))]
    shown = ["  " + line for line in lines[:SHOWN_LINES]]
    if len(lines) > SHOWN_LINES:
        shown.append("  ... %d more line(s)" % (len(lines) - SHOWN_LINES))
    return shown


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    root = os.path.abspath(parser.parse_args().root)
    findings = []
    scratch = tempfile.mkdtemp(prefix="jx-skins-")
    try:
        shutil.copytree(os.path.join(root, "tools", "skins"), os.path.join(scratch, "tools", "skins"))
        shutil.copytree(os.path.join(root, "data"), os.path.join(scratch, "data"))
        for source in INPUTS:
            if os.path.exists(os.path.join(root, source)):
                os.makedirs(os.path.dirname(os.path.join(scratch, source)), exist_ok=True)
                shutil.copy2(os.path.join(root, source), os.path.join(scratch, source))
        data = os.path.join(scratch, "data")
        writer = {}
        names = generators(os.path.join(scratch, "tools", "skins"))
        env = dict(os.environ, PYTHONDONTWRITEBYTECODE="1")
        for name in names:
            before = stats(data)
            run = subprocess.run([sys.executable, os.path.join(scratch, "tools", "skins", name)], cwd=scratch,
                                 env=env, capture_output=True, text=True)
            if run.returncode != 0:
                last = (run.stderr.strip().splitlines() or ["(no message)"])[-1]
                findings.append(["tools/skins/%s: fails (exit %d): %s" % (name, run.returncode, last)])
            for path, stat in stats(data).items():
                if before.get(path) != stat:
                    writer[path] = name
        for path in sorted(writer):
            rel = os.path.relpath(path, scratch)
            how = difference(os.path.join(root, rel), path)
            if how is not None:
                what = ("differs from what tools/skins/%s writes" if how
                        else "tools/skins/%s writes it, but it is not shipped")
                findings.append(["%s: %s" % (rel.replace(os.sep, "/"), what % writer[path])] + how)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    for finding in findings:
        print("\n".join(finding))
    left_out = ", ".join("%s (%s)" % item for item in sorted(LEFT_OUT.items()))
    if findings:
        print("%d fault(s) between the shipped skins and their generators: run the generator named and commit "
              "what it writes, or mend the generator to write the shipped file; left out: %s"
              % (len(findings), left_out))
        return 1
    print("the %d file(s) that %d generator(s) write are the shipped ones; left out: %s"
          % (len(writer), len(names), left_out))
    return 0


if __name__ == "__main__":
    sys.exit(main())

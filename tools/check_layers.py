#!/usr/bin/env python3
"""Checks that no library of src/ includes a library above it.

The layers, bottom to top, are read from tools/layers.txt; the few upward
includes that are still accepted, each with its reason, from
tools/layers-allowed.txt. Prints every upward include that is not allowed
(and every allowed one that no longer occurs) and fails when there is one.

  check_layers.py [--root DIR] [--count] [--order a,b,c]

--count prints the number of upward includes only (the allow-list is not
applied); --order measures against another order.
"""
import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def read_lines(path):
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                yield line


def library_of(path, layers):
    """The layer a path below src/ belongs to: the longest listed prefix."""
    best = None
    for name, prefixes in layers:
        for prefix in prefixes:
            if (path == prefix or path.startswith(prefix + "/")) and (best is None or len(prefix) > len(best[1])):
                best = (name, prefix)
    return best[0] if best else None


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=os.path.dirname(here))
    parser.add_argument("--count", action="store_true")
    parser.add_argument("--order")
    args = parser.parse_args()

    # layers.txt: one layer a line, bottom first: "<name> <folder below src/> ...".
    layers = []
    for line in read_lines(os.path.join(args.root, "tools", "layers.txt")):
        words = line.split()
        layers.append((words[0], words[1:] or [words[0]]))
    if args.order:
        wanted = args.order.split(",")
        layers = sorted(layers, key=lambda l: wanted.index(l[0]) if l[0] in wanted else len(wanted))
    rank = {name: i for i, (name, _) in enumerate(layers)}

    allowed = set()
    for line in read_lines(os.path.join(args.root, "tools", "layers-allowed.txt")):
        source, target = line.split()
        allowed.add((source, target))

    src = os.path.join(args.root, "src")
    upward = []
    for folder, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".hpp", ".cpp", ".c")):
                continue
            path = os.path.relpath(os.path.join(folder, name), src)
            own = library_of(path, layers)
            if own is None:
                continue
            with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = library_of(m.group(1), layers)
                    if target is not None and rank[target] > rank[own]:
                        upward.append((path, number, m.group(1), own, target))

    if args.count:
        print(len(upward))
        return 0
    seen = set()
    failed = False
    for path, number, included, own, target in sorted(upward):
        seen.add((path, included))
        if (path, included) not in allowed:
            print(f"src/{path}:{number}: {own} includes {included} of the higher layer {target}")
            failed = True
    for source, target in sorted(allowed - seen):
        print(f"tools/layers-allowed.txt: {source} {target} no longer occurs; take it off the list")
        failed = True
    if failed:
        print("Lower layers reach higher ones through the service sets (docs/services.md), not by include.")
        return 1
    print(f"layers: {len(upward)} upward includes, all on the allow-list")
    return 0


if __name__ == "__main__":
    sys.exit(main())

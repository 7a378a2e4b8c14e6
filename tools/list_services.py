#!/usr/bin/env python3
"""Lists the members of every service set of src/ (the structs named
*Services that a Set*Services or a service slot registers), for the appendix
of docs/services.md: set, header, and per member its name.

  list_services.py [--root DIR]
"""
import argparse
import os
import re

STRUCT = re.compile(r"^struct (\w*Services) \{\n(.*?)^\};", re.M | re.S)
MEMBER = re.compile(r"\(\*(\w+)\)")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=os.path.dirname(here))
    args = parser.parse_args()
    src = os.path.join(args.root, "src")
    sets = []
    for folder, _, files in os.walk(src):
        for name in files:
            if not name.endswith(".h"):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8") as f:
                text = f.read()
            for m in STRUCT.finditer(text):
                sets.append((m.group(1), os.path.relpath(path, src), MEMBER.findall(m.group(2))))
    total = 0
    for name, header, members in sorted(sets, key=lambda s: s[1]):
        total += len(members)
        print(f"- `{name}` ({header}, {len(members)}): " + ", ".join(f"`{m}`" for m in members))
    print(f"\n{len(sets)} sets, {total} members.")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Checks that the program keeps its settings in its own settings store.

Every program setting is read and written through src/core/settings (the
program's "jxstudio.ini"), never through the platform's user-wide profile.
Outside src/platform this prints, and fails on, every call of

- the user-wide profile functions (GetProfileInt, GetProfileString,
  WriteProfileString, GetProfileSection, WriteProfileSection) and the class
  library's profile members of the same names (GetProfileInt,
  WriteProfileInt, ...), which bypass the store;
- a private profile function (GetPrivateProfile..., WritePrivateProfile...)
  whose file name is null or "win.ini", which is the user-wide profile too.

Comments and string literals are not searched.

  check_profile_calls.py [--root DIR]
"""
import argparse
import os
import re
import sys

USER_WIDE = re.compile(
    r"(?<![\w])(GetProfileInt|GetProfileString|WriteProfileString|WriteProfileInt|GetProfileSection|"
    r"WriteProfileSection)\s*\(")
PRIVATE = re.compile(r"(?<![\w])((?:Get|Write)PrivateProfile\w*)\s*\(")
NULL_NAMES = {"nullptr", "NULL", "0"}
EXTENSIONS = (".cpp", ".h", ".cc", ".hpp")


def blank_comments_and_strings(text):
    """The text with comments and the insides of string and character
    literals blanked (line breaks kept, so positions and line numbers hold),
    and the text of each string literal by the position of its quote."""
    out = []
    strings = {}
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == '"' or c == "'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            if c == '"':
                strings[i] = text[i + 1:j - 1]
            out.append(c + re.sub(r"[^\n]", " ", text[i + 1:j - 1]) + (c if j - i > 1 else ""))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out), strings


def arguments(code, open_paren):
    """The top-level arguments of the call whose "(" is at open_paren, with
    their start positions; None when the call does not close."""
    depth, start, args = 0, open_paren + 1, []
    for k in range(open_paren, len(code)):
        ch = code[k]
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            depth -= 1
            if depth == 0:
                args.append((start, code[start:k]))
                return args
        elif ch == "," and depth == 1:
            args.append((start, code[start:k]))
            start = k + 1
    return None


def check_file(path, shown):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    code, strings = blank_comments_and_strings(text)
    found = []

    def line_of(pos):
        return code.count("\n", 0, pos) + 1

    for m in USER_WIDE.finditer(code):
        found.append(f"{shown}:{line_of(m.start())}: {m.group(1)} reads or writes the user-wide profile")
    for m in PRIVATE.finditer(code):
        args = arguments(code, m.end() - 1)
        if not args:
            continue
        start, last = args[-1]
        value = last.strip()
        literal = strings.get(start + (len(last) - len(last.lstrip())))
        if value in NULL_NAMES or (literal is not None and literal.lower() == "win.ini"):
            found.append(f"{shown}:{line_of(m.start())}: {m.group(1)} on the user-wide profile (file {value or last})"
                         if literal is None else
                         f"{shown}:{line_of(m.start())}: {m.group(1)} on the user-wide profile (\"{literal}\")")
    return found


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=os.path.dirname(here))
    args = parser.parse_args()
    src = os.path.join(args.root, "src")
    findings = []
    for folder, dirs, files in os.walk(src):
        dirs.sort()
        rel = os.path.relpath(folder, args.root).replace(os.sep, "/")
        if rel == "src/platform" or rel.startswith("src/platform/"):
            dirs[:] = []
            continue
        for name in sorted(files):
            if name.endswith(EXTENSIONS):
                findings += check_file(os.path.join(folder, name), f"{rel}/{name}")
    for line in findings:
        print(line)
    if findings:
        print(f"{len(findings)} call(s) of the user-wide profile outside src/platform: read and write the setting "
              "through the settings store (src/core/settings)")
        return 1
    print("no call of the user-wide profile outside src/platform")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Checks that every string number the code asks for is in the string table.

The table is data/strings/strings.txt ("<number><TAB><text>" lines). The
numbers the code asks for are found in src/: the arguments of the look-ups
(JxLoadString, LoadString, LoadResString, GetResString,
GetResStringOrDefault) and of every function that hands one of its own
parameters on to a look-up or to such a function (ShowMessageById,
AskTwoChoices, a file's own "text of id or fallback" helper ...), found
anew on each run. An argument counts when it is a number, or a name given a
number in src/ (constexpr, const, enum or #define), or a member of a table's
row (the look-up of `e.id` takes the id column of every table the file
initialises from a struct with that member); other arguments computed at run
time are not followed.

Numbers the program asks for while its table holds no text for them, on
purpose, are listed in tools/strings-absent.txt, each with its reason. Prints
every number that is neither in the table nor on that list (with the places
that ask for it), every listed number that the table holds after all or that
no code asks for any more, and fails when there is one.

  check_strings.py [--root DIR] [--list]

--list prints every number found with its first place, and the names of the
functions that take string numbers.
"""
import argparse
import os
import re
import sys

LOADERS = {
    "JxLoadString": {0},
    "LoadString": {1},
    "LoadStringA": {1},
    "LoadResString": {0},
    "GetResString": {0},
    "GetResStringOrDefault": {0},
}
# Functions whose parameter is a number but no string number, although the
# parameter is passed on to a look-up under some condition only.
NOT_STRING_IDS = set()

KEYWORDS = {"if", "for", "while", "switch", "return", "sizeof", "catch", "do", "else", "case", "new", "delete"}
CALL = re.compile(r"\b([A-Za-z_]\w*)\s*\(")
DEF_HEAD = re.compile(r"(?:\b[A-Za-z_]\w*::)*\b([A-Za-z_]\w*)\s*\(")
CONSTANT = re.compile(
    r"(?:\b(?:constexpr|const)\s+(?:static\s+)?(?:[A-Za-z_][\w:]*\s+)+|,\s*|\{\s*|enum\b[^{;]*\{\s*)"
    r"([A-Za-z_]\w*)\s*=\s*(\d+)\s*[,;}]")
DEFINE = re.compile(r"^\s*#\s*define\s+([A-Za-z_]\w*)\s+\(?(\d+)\)?\s*$", re.M)
NUMBER = re.compile(r"(?<![\w.])(\d+)(?![\w.])")
IDENT = re.compile(r"\b([A-Za-z_]\w*)\b")
CAST = re.compile(r"\b(?:static_cast|reinterpret_cast)\s*<[^<>]*>\s*")


def read_lines(path):
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                yield line


def strip_code(text):
    """Comments and the insides of string and character literals become
    spaces; line breaks stay, so offsets keep their line numbers."""
    out = []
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
            out.append("".join(ch if ch == "\n" else " " for ch in text[i:j]))
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + " " * (min(j, n) - i - 1) + (c if j < n else ""))
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def closing(text, start, opening, close):
    """Index of the bracket closing the one at `start`, or -1."""
    depth = 0
    for i in range(start, len(text)):
        if text[i] == opening:
            depth += 1
        elif text[i] == close:
            depth -= 1
            if depth == 0:
                return i
    return -1


def split_args(inner):
    """Top-level comma-separated pieces of an argument list."""
    args, depth, current = [], 0, []
    for c in inner:
        if c in "([{<" and not (c == "<" and depth == 0 and current and current[-1] == " "):
            depth += c != "<"
        if c in ")]}":
            depth -= 1
        if c == "," and depth == 0:
            args.append("".join(current).strip())
            current = []
        else:
            current.append(c)
    if "".join(current).strip():
        args.append("".join(current).strip())
    return args


def calls(text):
    """(name, offset, argument texts) of every call in the stripped text."""
    for m in CALL.finditer(text):
        name = m.group(1)
        if name in KEYWORDS:
            continue
        open_at = m.end() - 1
        close_at = closing(text, open_at, "(", ")")
        if close_at < 0:
            continue
        yield name, m.start(), split_args(text[open_at + 1:close_at])


def definitions(text):
    """(name, parameter names, body start, body end) of every function
    defined in the stripped text."""
    for m in DEF_HEAD.finditer(text):
        name = m.group(1)
        if name in KEYWORDS:
            continue
        open_at = m.end() - 1
        close_at = closing(text, open_at, "(", ")")
        if close_at < 0:
            continue
        rest = text[close_at + 1:close_at + 200]
        tail = re.match(r"\s*(?:const\s*)?(?:noexcept\s*)?(?:override\s*)?(?::[^{;]*)?\{", rest)
        if not tail:
            continue
        body_at = close_at + 1 + tail.end() - 1
        body_end = closing(text, body_at, "{", "}")
        if body_end < 0:
            continue
        params = []
        for piece in split_args(text[open_at + 1:close_at]):
            piece = piece.split("=", 1)[0].strip()
            words = IDENT.findall(piece)
            params.append(words[-1] if len(words) >= 2 else None)
        yield name, params, body_at, body_end


STRUCT = re.compile(r"\bstruct\s+(\w*)\s*\{")
MEMBER = re.compile(r"(?:\.|->)\s*(\w+)\s*$")


def table_cells(text, field):
    """(cell text, offset) of the column `field` in every table of rows that
    the file initialises: arrays of a struct of the file that has that
    member, written as rows in braces."""
    cells = []
    for m in STRUCT.finditer(text):
        open_at = m.end() - 1
        close_at = closing(text, open_at, "{", "}")
        if close_at < 0:
            continue
        members = []
        for declaration in text[open_at + 1:close_at].split(";"):
            declaration = declaration.split("=", 1)[0].split("[", 1)[0]
            if "(" in declaration or not declaration.strip():
                continue
            words = IDENT.findall(declaration)
            if len(words) >= 2:
                members.append(words[-1])
        if field not in members:
            continue
        column = members.index(field)
        starts = []
        if m.group(1):
            starts += [t.end() - 1 for t in re.finditer(
                r"\b%s\s+\w+\s*\[[^\]]*\]\s*=\s*\{" % re.escape(m.group(1)), text)]
        after = re.match(r"\s*\w+\s*\[[^\]]*\]\s*=\s*\{", text[close_at + 1:])
        if after:
            starts.append(close_at + after.end())
        for start in starts:
            end = closing(text, start, "{", "}")
            for row in split_args(text[start + 1:end]):
                row = row.strip()
                if row.startswith("{") and row.endswith("}"):
                    values = split_args(row[1:-1])
                    if column < len(values):
                        cells.append((values[column], start))
    return cells


def bare(arg):
    arg = CAST.sub("", arg).strip()
    while arg.startswith("(") and closing(arg, 0, "(", ")") == len(arg) - 1:
        arg = arg[1:-1].strip()
    return arg


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=os.path.dirname(here))
    parser.add_argument("--list", action="store_true")
    args = parser.parse_args()

    table = set()
    twice = []
    with open(os.path.join(args.root, "data", "strings", "strings.txt"), encoding="utf-8") as f:
        for row, line in enumerate(f, 1):
            number = line.split("\t", 1)[0]
            if number.isdigit():
                if int(number) in table:
                    twice.append(f"data/strings/strings.txt:{row}: string {number} is given twice (the program "
                                 "refuses the whole table)")
                table.add(int(number))
    absent = {}
    for line in read_lines(os.path.join(args.root, "tools", "strings-absent.txt")):
        absent[int(line.split()[0])] = line

    src = os.path.join(args.root, "src")
    files = {}
    for folder, _, names in os.walk(src):
        for name in sorted(names):
            if name.endswith((".h", ".cpp")):
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    raw = f.read()
                files[os.path.relpath(path, args.root)] = (strip_code(raw), raw)

    # Named numbers: a file's own first, then the ones given one value in all of src/.
    local, every = {}, {}
    for path, (text, raw) in files.items():
        own = {}
        for m in list(CONSTANT.finditer(text)) + list(DEFINE.finditer(text)):
            own.setdefault(m.group(1), int(m.group(2)))
        local[path] = own
        for key, value in own.items():
            every.setdefault(key, set()).add(value)
    unique = {key: next(iter(values)) for key, values in every.items() if len(values) == 1}

    # Functions taking string numbers: the look-ups, then every function that
    # passes a parameter on to one, until nothing new turns up. A helper a
    # .cpp file defines without declaring it in its own header counts in that
    # file only.
    declared = {}
    for path, (text, _) in files.items():
        if path.endswith(".h"):
            declared[path[:-2]] = set(m.group(1) for m in CALL.finditer(text))
    defs = {path: list(definitions(text)) for path, (text, _) in files.items()}
    shared = {name: set(positions) for name, positions in LOADERS.items()}
    own_helpers = {path: {} for path in files}
    why = {}
    changed = True
    while changed:
        changed = False
        for path, found in defs.items():
            text = files[path][0]
            known = dict(shared)
            for name, positions in own_helpers[path].items():
                known[name] = known.get(name, set()) | positions
            for name, params, start, end in found:
                if name in LOADERS or name in NOT_STRING_IDS:
                    continue
                for called, _, call_args in calls(text[start:end]):
                    for position in known.get(called, ()):
                        if position >= len(call_args) or bare(call_args[position]) not in params:
                            continue
                        index = params.index(bare(call_args[position]))
                        public = path.endswith(".h") or name in declared.get(path[:-4], ())
                        target = shared if public else own_helpers[path]
                        if index not in target.setdefault(name, set()):
                            target[name].add(index)
                            why.setdefault(("" if public else path, name), f"{path}: passes {index} to {called}")
                            changed = True

    used, columns = {}, {}
    for path, (text, _) in files.items():
        known = dict(shared)
        for name, positions in own_helpers[path].items():
            known[name] = known.get(name, set()) | positions
        params_at = [(start, end, set(p for p in params if p)) for _, params, start, end in defs[path]]
        for called, offset, call_args in calls(text):
            for position in known.get(called, ()):
                if position >= len(call_args):
                    continue
                arg = bare(call_args[position])
                if "?" in arg:  # a choice: the numbers of its branches, not of its condition
                    arg = arg.split("?", 1)[1]
                inside = set()
                for start, end, params in params_at:
                    if start <= offset <= end:
                        inside |= params
                # A member of a table's row: the numbers of that column of the
                # file's tables.
                member = MEMBER.search(arg)
                if member and (path, member.group(1)) not in columns:
                    columns[(path, member.group(1))] = [cell for cell, _ in table_cells(text, member.group(1))]
                pieces = columns[(path, member.group(1))] if member else [arg]
                numbers = []
                for piece in pieces:
                    numbers += [int(n) for n in NUMBER.findall(piece)]
                    for word in IDENT.findall(piece):
                        if word in inside:
                            continue
                        if word in local[path]:
                            numbers.append(local[path][word])
                        elif word in unique:
                            numbers.append(unique[word])
                line = text.count("\n", 0, offset) + 1
                for number in numbers:
                    if number > 0:
                        used.setdefault(number, []).append(f"{path}:{line}: {called}")

    if args.list:
        for name in sorted(shared):
            print(f"function {name} {sorted(shared[name])} {why.get(('', name), '')}")
        for path in sorted(own_helpers):
            for name, positions in sorted(own_helpers[path].items()):
                print(f"function {name} {sorted(positions)} {why.get((path, name), '')}")
        for number in sorted(used):
            print(f"{number} {used[number][0]}")
        return 0

    failed = bool(twice)
    for line in twice:
        print(line)
    for number in sorted(used):
        if number not in table and number not in absent:
            for place in used[number]:
                print(f"{place} asks for string {number}, which data/strings/strings.txt lacks")
            failed = True
    for number in sorted(absent):
        if number in table:
            print(f"tools/strings-absent.txt: {number} is in the string table; take it off the list")
            failed = True
        elif number not in used:
            print(f"tools/strings-absent.txt: no code asks for {number} any more; take it off the list")
            failed = True
    if failed:
        print("Give the number its text in data/strings/strings.txt, or list it in tools/strings-absent.txt "
              "with the reason the table holds none.")
        return 1
    print(f"strings: {len(used)} numbers asked for, {len(used) - len(absent)} in the table, "
          f"{len(absent)} absent on purpose")
    return 0


if __name__ == "__main__":
    sys.exit(main())

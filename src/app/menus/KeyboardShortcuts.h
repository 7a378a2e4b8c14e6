// The keyboard shortcut texts of menus and tooltips: a program-wide index
// from key combination to command, built from the main accelerator table,
// and the texts composed from it with key names of the string table. Also
// the reloading of the main accelerator table for a work screen and the
// table filtered to the commands of given menus.
#pragma once

#include "platform/ui/Accelerators.h"
#include "platform/ui/Menus.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Appends the key's name.
void AppendKeyName(std::string& text, UINT virtualKey);
// The shortcut text of one entry ("Ctrl+Alt+Shift+F5"); empty for null.
void FormatAccelerator(std::string& result, const ACCEL* entry);
// Copies the table and rebuilds the index from it; the handle becomes the
// frame's current accelerator table. Nothing for null.
void BuildShortcutIndex(HACCEL table);
// The command's string-table text, a bracketed part at its end cut off, with
// its shortcuts in brackets: "New movie (Ctrl+N)".
void GetCommandTextWithShortcut(std::string& result, UINT command);
// Replaces everything from the first tab by a tab and the shortcuts.
void SetMenuTextShortcuts(std::string& text, UINT command);
// Appends a tab and the command's shortcut texts joined by ", "; their number.
int AppendShortcutList(std::string& text, UINT command);
// A table of only the entries of `table` (and of the accelerator resource
// `extraId`, unless 0) whose commands occur in the menus; `menuIds` ends
// with -1 (0xFFFFFFFF). Null when nothing is left or the table is null.
HACCEL BuildMenuAcceleratorTable(HACCEL table, UINT extraId, const UINT* menuIds);
// Reloads the frame's accelerator table (resource 101; for the burn screen
// 2 only the commands of menus 979 and 980) and rebuilds the index. Nothing
// without a frame.
void ReloadAcceleratorsForWorkMode(int workScreen);

// Whether the key message is one a focused text field types or edits with:
// a key down or character for a field ("Edit" or rich edit, not read-only)
// that has the focus, with neither Ctrl nor Alt held, of a letter, digit,
// space, punctuation, Backspace or Delete; or, with Ctrl alone, an edit key
// the field handles itself (Ctrl+A selects its whole text). The frame leaves
// such keys to the field instead of its accelerators, so that typing "Take"
// into a name field writes the word rather than giving commands, and Ctrl+A
// selects the field's text, not the movie's objects.
bool IsKeyTypedIntoAnEdit(const MSG& msg);

// The main frame's part in this: its window (null: no frame) and its current
// accelerator table, which the index was built from.
void SetShortcutFrameWindow(HWND frame);
HWND GetShortcutFrameWindow();
HACCEL GetFrameAcceleratorTable();

// The index as (flags << 16 | key, command) pairs in its iteration order,
// and its bucket count (tests).
std::vector<std::pair<DWORD, UINT>> ShortcutIndexEntries();
size_t ShortcutIndexBucketCount();
// Empties the index and forgets the frame's table (program exit, tests).
void ClearShortcutIndex();

// The desktop clipboard: a list of files or a text. The list of files: what a file manager copies or cuts.
// On the desktop it is "text/uri-list" (file:// addresses, one a line) with
// "x-special/gnome-copied-files" ("copy" or "cut", then the addresses) that
// tells a cut from a copy. Where no desktop clipboard runs (a headless run)
// the list is kept for this process alone. The text (CF_TEXT, UTF-8 here)
// is the desktop's "text/plain" under the same rule. The clipboard holds one
// of the two: putting either on it replaces the other.
#pragma once

#include <string>
#include <vector>

// Puts the files on the clipboard, replacing what it held; false for an
// empty list.
bool JxSetClipboardFiles(const std::vector<std::string>& paths, bool cut);
// The files on the clipboard and whether they were cut; false (nothing
// written) when it holds no local files.
bool JxGetClipboardFiles(std::vector<std::string>* paths, bool* cut);
// Puts a text on the clipboard, replacing what it held (an empty text too).
void JxSetClipboardText(const std::string& utf8);
// The text on the clipboard; false (nothing written) when it holds none.
bool JxGetClipboardText(std::string* utf8);
// The clipboard holds nothing afterwards.
void JxEmptyClipboard();

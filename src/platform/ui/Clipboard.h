// The desktop clipboard's list of files: what a file manager copies or cuts.
// On the desktop it is "text/uri-list" (file:// addresses, one a line) with
// "x-special/gnome-copied-files" ("copy" or "cut", then the addresses) that
// tells a cut from a copy. Where no desktop clipboard runs (a headless run)
// the list is kept for this process alone.
#pragma once

#include <string>
#include <vector>

// Puts the files on the clipboard, replacing what it held; false for an
// empty list.
bool JxSetClipboardFiles(const std::vector<std::string>& paths, bool cut);
// The files on the clipboard and whether they were cut; false (nothing
// written) when it holds no local files.
bool JxGetClipboardFiles(std::vector<std::string>* paths, bool* cut);
// The clipboard holds nothing afterwards.
void JxEmptyClipboard();

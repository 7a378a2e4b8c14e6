// Menu resources: the program folder's menus/ files, one menu bar a file.
#include "platform/ui/Menus.h"

#include "platform/win/Folders.h"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

namespace {

// Builds menus from text files, one statement a line. LoadMenu turns a resource name into a file
// in the menu folder, reads it whole and passes the text to JxParseMenuResource, which answers a
// finished menu tree or, at the first error, destroys what it has built. The folder is shared by
// all threads under this lock, and a new one affects only later loads.
std::mutex g_folderLock;
// While empty, LoadMenu uses the menus folder beside the program.
std::string g_folder;

// The quoted text at `pos` (after blanks); false when there is none.
bool ReadQuoted(const std::string& line, size_t& pos, std::string& out) {
  while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
  if (pos >= line.size() || line[pos] != '"') return false;
  ++pos;
  out.clear();
  while (pos < line.size()) {
    char c = line[pos++];
    if (c == '"') return true;
    if (c == '\\' && pos < line.size()) {
      char e = line[pos++];
      if (e == 't') out += '\t';
      else if (e == '"' || e == '\\') out += e;
      else return false;
      continue;
    }
    out += c;
  }
  return false;
}

std::vector<std::string> Words(const std::string& rest) {
  std::istringstream in(rest);
  std::vector<std::string> words;
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

}  // namespace

HMENU JxParseMenuResource(const std::string& text, std::string* error) {
  HMENU root = CreateMenu();
  // The menus still being filled, the bar first and the innermost popup last; new items go to the
  // last.
  std::vector<HMENU> open{root};
  std::istringstream in(text);
  std::string line;
  int number = 0;
  auto fail = [&](const char* why) -> HMENU {
    if (error) *error = "line " + std::to_string(number) + ": " + why;
    // Popups are attached to their parent as soon as they are made, so destroying the root takes
    // them along.
    DestroyMenu(root);
    return nullptr;
  };
  while (std::getline(in, line)) {
    ++number;
    // The file is read in binary, so lines may still end in a carriage return.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t pos = line.find_first_not_of(" \t");
    if (pos == std::string::npos || line[pos] == '#') continue;
    size_t end = line.find_first_of(" \t", pos);
    std::string word = line.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    pos = end == std::string::npos ? line.size() : end;
    if (word == "end") {
      // The bar itself is never closed by "end".
      if (open.size() < 2) return fail("end without popup");
      open.pop_back();
    } else if (word == "separator") {
      AppendMenu(open.back(), MF_SEPARATOR, 0, nullptr);
    } else if (word == "popup") {
      std::string title;
      if (!ReadQuoted(line, pos, title)) return fail("popup needs a quoted title");
      HMENU sub = CreatePopupMenu();
      AppendMenu(open.back(), MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(sub), title.c_str());
      open.push_back(sub);
    } else if (word == "item") {
      std::vector<std::string> words = Words(line.substr(pos));
      std::string idText = words.empty() ? std::string() : words[0];
      char* stop = nullptr;
      // Base 0 takes decimal, hexadecimal and octal: "0x10" is 16 and "010" is 8. The id must fit
      // the low word of WM_COMMAND, and 0 would read as nothing chosen in TrackPopupMenuEx.
      long id = std::strtol(idText.c_str(), &stop, 0);
      if (idText.empty() || *stop || id <= 0 || id > 0xFFFF) return fail("item needs a command id of 1 to 65535");
      // Only blanks stand before the id, so the first match is the id itself; `pos` moves past it
      // to the quoted text.
      pos = line.find(idText, pos) + idText.size();
      std::string title;
      if (!ReadQuoted(line, pos, title)) return fail("item needs a quoted text");
      UINT flags = MF_STRING;
      for (const std::string& w : Words(line.substr(pos))) {
        if (w == "GRAYED") flags |= MF_GRAYED;
        else if (w == "CHECKED") flags |= MF_CHECKED;
        else return fail("unknown item option");
      }
      AppendMenu(open.back(), flags, static_cast<UINT_PTR>(id), title.c_str());
    } else {
      return fail("unknown line");
    }
  }
  if (open.size() != 1) return fail("popup without end");
  return root;
}

void JxSetMenuResourceFolder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(g_folderLock);
  g_folder = folder;
}

// The menu is newly built at each call. A missing file and a parse error both give null.
HMENU LoadMenu(HINSTANCE /*instance*/, LPCSTR name) {
  if (!name) return nullptr;
  // A numeric resource becomes its decimal text: 101 names the file 101.menu.
  std::string file = IS_INTRESOURCE(name) ? std::to_string(reinterpret_cast<ULONG_PTR>(name)) : std::string(name);
  // A resource name is a plain word, never a path.
  if (file.empty() || file.find_first_of("/\\.") != std::string::npos) return nullptr;
  std::string dir;
  {
    std::lock_guard<std::mutex> lock(g_folderLock);
    // Copied under the lock, so that no file is read while it is held.
    dir = g_folder;
  }
  if (dir.empty()) dir = JxProgramDir() + "/menus";
  std::ifstream f(dir + "/" + file + ".menu", std::ios::binary);
  if (!f) return nullptr;
  std::stringstream all;
  all << f.rdbuf();
  return JxParseMenuResource(all.str(), nullptr);
}

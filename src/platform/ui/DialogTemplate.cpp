// The text form of dialog templates. A file holds one template:
//   # comment
//   dialog <x> <y> <cx> <cy> <style> [<exstyle>]
//   caption "<text>"
//   font <points> "<face>"
//   class "<window class>"
//   item "<class>" <id> <x> <y> <cx> <cy> <style> "<text>" [<exstyle>]
// Styles are names (WS_*, WS_EX_*, DS_*, and the control styles BS_*, SS_*,
// ES_*, LBS_*, CBS_*, SBS_*) or numbers joined by "|". Quoted texts take
// \" \\ \n \t escapes.
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/ScrollBarControl.h"

#include "platform/win/Folders.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

namespace jxui {
namespace {

// Turns the text form of a dialog template into a DLGTEMPLATE, either from a string or from a file
// found by its id. Each line is split into words, each with a flag saying whether it was quoted,
// and the keyword in the first word decides how the rest are checked and stored. Style words go
// through the name table and fall back to plain numbers. The first problem ends the parse with a
// message carrying the line number, and the loader puts the file path in front of it. The folder
// used for lookups is shared between threads and has its own mutex.
struct StyleName {
  const char* name;
  DWORD value;
};

// Searched from the top for an exact, case-sensitive match. Normal and extended style words use
// this one table, so a name is not checked against the field or the window class it is written
// for.
const StyleName kDialogStyleNames[] = {
    {"WS_OVERLAPPED", WS_OVERLAPPED}, {"WS_POPUP", WS_POPUP}, {"WS_CHILD", WS_CHILD},
    {"WS_MINIMIZE", WS_MINIMIZE}, {"WS_VISIBLE", WS_VISIBLE}, {"WS_DISABLED", WS_DISABLED},
    {"WS_CLIPSIBLINGS", WS_CLIPSIBLINGS}, {"WS_CLIPCHILDREN", WS_CLIPCHILDREN}, {"WS_MAXIMIZE", WS_MAXIMIZE},
    {"WS_CAPTION", WS_CAPTION}, {"WS_BORDER", WS_BORDER}, {"WS_DLGFRAME", WS_DLGFRAME},
    {"WS_VSCROLL", WS_VSCROLL}, {"WS_HSCROLL", WS_HSCROLL}, {"WS_SYSMENU", WS_SYSMENU},
    {"WS_THICKFRAME", WS_THICKFRAME}, {"WS_GROUP", WS_GROUP}, {"WS_TABSTOP", WS_TABSTOP},
    {"WS_MINIMIZEBOX", WS_MINIMIZEBOX}, {"WS_MAXIMIZEBOX", WS_MAXIMIZEBOX},
    {"WS_OVERLAPPEDWINDOW", WS_OVERLAPPEDWINDOW}, {"WS_POPUPWINDOW", WS_POPUPWINDOW},
    {"WS_EX_DLGMODALFRAME", WS_EX_DLGMODALFRAME}, {"WS_EX_NOPARENTNOTIFY", WS_EX_NOPARENTNOTIFY},
    {"WS_EX_TOPMOST", WS_EX_TOPMOST}, {"WS_EX_TRANSPARENT", WS_EX_TRANSPARENT},
    {"WS_EX_TOOLWINDOW", WS_EX_TOOLWINDOW}, {"WS_EX_WINDOWEDGE", WS_EX_WINDOWEDGE},
    {"WS_EX_CLIENTEDGE", WS_EX_CLIENTEDGE}, {"WS_EX_STATICEDGE", WS_EX_STATICEDGE},
    {"WS_EX_CONTROLPARENT", WS_EX_CONTROLPARENT}, {"WS_EX_APPWINDOW", WS_EX_APPWINDOW},
    {"DS_ABSALIGN", DS_ABSALIGN}, {"DS_SYSMODAL", DS_SYSMODAL}, {"DS_3DLOOK", DS_3DLOOK},
    {"DS_FIXEDSYS", DS_FIXEDSYS}, {"DS_NOFAILCREATE", DS_NOFAILCREATE}, {"DS_LOCALEDIT", DS_LOCALEDIT},
    {"DS_SETFONT", DS_SETFONT}, {"DS_MODALFRAME", DS_MODALFRAME}, {"DS_NOIDLEMSG", DS_NOIDLEMSG},
    {"DS_SETFOREGROUND", DS_SETFOREGROUND}, {"DS_CONTROL", DS_CONTROL}, {"DS_CENTER", DS_CENTER},
    {"DS_CENTERMOUSE", DS_CENTERMOUSE}, {"DS_CONTEXTHELP", DS_CONTEXTHELP},
    // Control styles (the same numbers mean different things in different classes).
    {"BS_PUSHBUTTON", BS_PUSHBUTTON}, {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON}, {"BS_CHECKBOX", BS_CHECKBOX},
    {"BS_AUTOCHECKBOX", BS_AUTOCHECKBOX}, {"BS_RADIOBUTTON", BS_RADIOBUTTON}, {"BS_3STATE", BS_3STATE},
    {"BS_AUTO3STATE", BS_AUTO3STATE}, {"BS_GROUPBOX", BS_GROUPBOX}, {"BS_USERBUTTON", BS_USERBUTTON},
    {"BS_AUTORADIOBUTTON", BS_AUTORADIOBUTTON}, {"BS_PUSHBOX", BS_PUSHBOX}, {"BS_OWNERDRAW", BS_OWNERDRAW},
    {"BS_LEFTTEXT", BS_LEFTTEXT}, {"BS_RIGHTBUTTON", BS_RIGHTBUTTON}, {"BS_TEXT", BS_TEXT}, {"BS_ICON", BS_ICON},
    {"BS_BITMAP", BS_BITMAP}, {"BS_LEFT", BS_LEFT}, {"BS_RIGHT", BS_RIGHT}, {"BS_CENTER", BS_CENTER},
    {"BS_TOP", BS_TOP}, {"BS_BOTTOM", BS_BOTTOM}, {"BS_VCENTER", BS_VCENTER}, {"BS_PUSHLIKE", BS_PUSHLIKE},
    {"BS_MULTILINE", BS_MULTILINE}, {"BS_NOTIFY", BS_NOTIFY}, {"BS_FLAT", BS_FLAT}, {"SS_LEFT", SS_LEFT},
    {"SS_CENTER", SS_CENTER}, {"SS_RIGHT", SS_RIGHT}, {"SS_ICON", SS_ICON}, {"SS_BLACKRECT", SS_BLACKRECT},
    {"SS_GRAYRECT", SS_GRAYRECT}, {"SS_WHITERECT", SS_WHITERECT}, {"SS_BLACKFRAME", SS_BLACKFRAME},
    {"SS_GRAYFRAME", SS_GRAYFRAME}, {"SS_WHITEFRAME", SS_WHITEFRAME}, {"SS_USERITEM", SS_USERITEM},
    {"SS_SIMPLE", SS_SIMPLE}, {"SS_LEFTNOWORDWRAP", SS_LEFTNOWORDWRAP}, {"SS_OWNERDRAW", SS_OWNERDRAW},
    {"SS_BITMAP", SS_BITMAP}, {"SS_ETCHEDHORZ", SS_ETCHEDHORZ}, {"SS_ETCHEDVERT", SS_ETCHEDVERT},
    {"SS_ETCHEDFRAME", SS_ETCHEDFRAME}, {"SS_NOPREFIX", SS_NOPREFIX}, {"SS_NOTIFY", SS_NOTIFY},
    {"SS_CENTERIMAGE", SS_CENTERIMAGE}, {"SS_RIGHTJUST", SS_RIGHTJUST}, {"SS_SUNKEN", SS_SUNKEN},
    {"SS_ENDELLIPSIS", SS_ENDELLIPSIS}, {"SS_PATHELLIPSIS", SS_PATHELLIPSIS}, {"SS_WORDELLIPSIS", SS_WORDELLIPSIS},
    {"ES_LEFT", ES_LEFT}, {"ES_CENTER", ES_CENTER}, {"ES_RIGHT", ES_RIGHT}, {"ES_MULTILINE", ES_MULTILINE},
    {"ES_UPPERCASE", ES_UPPERCASE}, {"ES_LOWERCASE", ES_LOWERCASE}, {"ES_PASSWORD", ES_PASSWORD},
    {"ES_AUTOVSCROLL", ES_AUTOVSCROLL}, {"ES_AUTOHSCROLL", ES_AUTOHSCROLL}, {"ES_NOHIDESEL", ES_NOHIDESEL},
    {"ES_OEMCONVERT", ES_OEMCONVERT}, {"ES_READONLY", ES_READONLY}, {"ES_WANTRETURN", ES_WANTRETURN},
    {"ES_NUMBER", ES_NUMBER}, {"LBS_NOTIFY", LBS_NOTIFY}, {"LBS_SORT", LBS_SORT}, {"LBS_NOREDRAW", LBS_NOREDRAW},
    {"LBS_MULTIPLESEL", LBS_MULTIPLESEL}, {"LBS_OWNERDRAWFIXED", LBS_OWNERDRAWFIXED},
    {"LBS_OWNERDRAWVARIABLE", LBS_OWNERDRAWVARIABLE}, {"LBS_HASSTRINGS", LBS_HASSTRINGS},
    {"LBS_USETABSTOPS", LBS_USETABSTOPS}, {"LBS_NOINTEGRALHEIGHT", LBS_NOINTEGRALHEIGHT},
    {"LBS_MULTICOLUMN", LBS_MULTICOLUMN}, {"LBS_WANTKEYBOARDINPUT", LBS_WANTKEYBOARDINPUT},
    {"LBS_EXTENDEDSEL", LBS_EXTENDEDSEL}, {"LBS_DISABLENOSCROLL", LBS_DISABLENOSCROLL}, {"LBS_NODATA", LBS_NODATA},
    {"LBS_NOSEL", LBS_NOSEL}, {"LBS_STANDARD", LBS_STANDARD},
    {"CBS_SIMPLE", CBS_SIMPLE}, {"CBS_DROPDOWN", CBS_DROPDOWN}, {"CBS_DROPDOWNLIST", CBS_DROPDOWNLIST},
    {"CBS_OWNERDRAWFIXED", CBS_OWNERDRAWFIXED}, {"CBS_OWNERDRAWVARIABLE", CBS_OWNERDRAWVARIABLE},
    {"CBS_AUTOHSCROLL", CBS_AUTOHSCROLL}, {"CBS_SORT", CBS_SORT}, {"CBS_HASSTRINGS", CBS_HASSTRINGS},
    {"CBS_NOINTEGRALHEIGHT", CBS_NOINTEGRALHEIGHT}, {"CBS_DISABLENOSCROLL", CBS_DISABLENOSCROLL},
    {"SBS_HORZ", SBS_HORZ}, {"SBS_VERT", SBS_VERT}, {"SBS_TOPALIGN", SBS_TOPALIGN}, {"SBS_LEFTALIGN", SBS_LEFTALIGN},
    {"SBS_BOTTOMALIGN", SBS_BOTTOMALIGN}, {"SBS_RIGHTALIGN", SBS_RIGHTALIGN},
};

// Guards g_templateFolder, which is only read or replaced under this lock.
std::mutex g_templateFolderMu;
// Empty until a folder is set, and empty means the program folder's "dialogs".
std::string g_templateFolder;

// Splits a line into bare words and quoted texts; false on an unclosed quote
// or a bad escape.
bool SplitTemplateLine(const std::string& line, std::vector<std::string>* words, std::vector<bool>* quoted) {
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    // A carriage return counts as a blank, so files with CRLF line ends parse the same as those
    // with LF.
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    // A quote opens a text only at the start of a word. The text may be empty, and "" still counts
    // as a word, so an empty caption keeps its place in the word count.
    if (c == '"') {
      std::string text;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        if (d == '\\') {
          // A backslash as the last character has nothing to escape.
          if (i >= line.size()) return false;
          char e = line[i++];
          switch (e) {
            case '"': text += '"'; break;
            case '\\': text += '\\'; break;
            case 'n': text += '\n'; break;
            case 't': text += '\t'; break;
            default: return false;
          }
          continue;
        }
        text += d;
      }
      if (!closed) return false;
      words->push_back(text);
      quoted->push_back(true);
      continue;
    }
    // A bare word runs to the next blank. A quote or backslash inside it is kept as an ordinary
    // character.
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    words->push_back(line.substr(start, i - start));
    // Both lists grow together, so quoted[i] always describes words[i].
    quoted->push_back(false);
  }
  return true;
}

// Reads a whole word as a number within lo..hi, both included. Base 0 lets strtoll take decimal,
// 0x hexadecimal and leading-zero octal, so "0x10" gives 16 and "010" gives 8. *out is written
// only on success.
bool ParseTemplateNumber(const std::string& word, long long lo, long long hi, long long* out) {
  if (word.empty()) return false;
  // strtoll sets errno on overflow but does not reset it on success, so an old value would make a
  // good number fail.
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(word.c_str(), &end, 0);
  // *end is non-zero when characters are left over, as in "12px".
  if (errno || *end || v < lo || v > hi) return false;
  *out = v;
  return true;
}

// Combines the parts between "|" signs with OR. "WS_POPUP|WS_CAPTION|0x80" gives 0x80000000 |
// 0x00C00000 | 0x80 = 0x80C00080. A bare style must have no blanks around "|", because the line
// splitter would make several words of it and the word count would no longer fit.
bool ParseTemplateStyle(const std::string& word, DWORD* out) {
  DWORD style = 0;
  std::stringstream parts(word);
  std::string part;
  bool any = false;
  while (std::getline(parts, part, '|')) {
    any = true;
    bool known = false;
    for (const auto& n : kDialogStyleNames)
      if (part == n.name) {
        style |= n.value;
        known = true;
        break;
      }
    if (known) continue;
    long long v;
    // A part that is no known name must be a number that fits in 32 bits, so a misspelt name fails
    // here instead of being dropped.
    if (!ParseTemplateNumber(part, 0, 0xFFFFFFFFLL, &v)) return false;
    style |= static_cast<DWORD>(v);
  }
  // An empty word, which can only come from "", yields no parts at all and is refused.
  if (!any) return false;
  *out = style;
  return true;
}

// Reads four words starting at w[from] into position and size. The caller must have checked that w
// holds at least from + 4 words. On failure the earlier targets may already be set.
bool ParseTemplateShorts(const std::vector<std::string>& w, size_t from, short* a, short* b, short* c, short* d) {
  short* dst[] = {a, b, c, d};
  for (size_t k = 0; k < 4; ++k) {
    long long v;
    // The range check makes the narrowing cast below lossless.
    if (!ParseTemplateNumber(w[from + k], SHRT_MIN, SHRT_MAX, &v)) return false;
    *dst[k] = static_cast<short>(v);
  }
  return true;
}

}  // namespace
}  // namespace jxui

// Builds the template in a local and moves it to *out only after the last line has passed, so a
// failed parse leaves *out as it was. `error` may be null, and it is not cleared on success.
bool JxParseDialogTemplate(const std::string& text, DLGTEMPLATE* out, std::string* error) {
  DLGTEMPLATE t;
  bool haveDialog = false;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  // Captures by reference, so the message names the line being read at the moment of failure.
  auto fail = [&](const std::string& why) {
    if (error) *error = "line " + std::to_string(number) + ": " + why;
    return false;
  };
  while (std::getline(in, line)) {
    ++number;
    std::vector<std::string> w;
    std::vector<bool> q;
    if (!jxui::SplitTemplateLine(line, &w, &q)) return fail("unclosed quote or bad escape");
    // The order of the tests matters: an empty line has no q[0], and a quoted "" has no first
    // character. A bare word has at least one, so w[0][0] is valid once the quoted case is ruled
    // out.
    if (w.empty() || (!q[0] && w[0][0] == '#')) continue;
    const std::string& key = w[0];
    if (q[0]) return fail("a line starts with a keyword");
    // Having "dialog" first also protects the style: that line assigns t.style outright and would
    // wipe the DS_SETFONT bit a font line adds.
    if (!haveDialog && key != "dialog") return fail("the first line must be \"dialog\"");
    if (key == "dialog") {
      if (haveDialog) return fail("a second \"dialog\" line");
      // The counts include the keyword: 1 + 4 numbers + 1 style = 6, or 7 with the extended style.
      if (w.size() != 6 && w.size() != 7) return fail("dialog <x> <y> <cx> <cy> <style> [<exstyle>]");
      if (!jxui::ParseTemplateShorts(w, 1, &t.x, &t.y, &t.cx, &t.cy)) return fail("bad position or size");
      if (!jxui::ParseTemplateStyle(w[5], &t.style)) return fail("bad style \"" + w[5] + "\"");
      if (w.size() == 7 && !jxui::ParseTemplateStyle(w[6], &t.dwExtendedStyle))
        return fail("bad extended style \"" + w[6] + "\"");
      haveDialog = true;
    } else if (key == "caption" || key == "class") {
      // Both keywords take exactly one quoted text. If a line is repeated, the last one wins.
      if (w.size() != 2 || !q[1]) return fail(key + " \"<text>\"");
      (key == "caption" ? t.caption : t.className) = w[1];
    } else if (key == "font") {
      long long pts;
      if (w.size() != 3 || !q[2] || !jxui::ParseTemplateNumber(w[1], 1, 0xFFFF, &pts))
        return fail("font <points> \"<face>\"");
      t.pointSize = static_cast<WORD>(pts);
      t.fontName = w[2];
      // A font line implies DS_SETFONT, so the dialog line need not name it.
      t.style |= DS_SETFONT;
    } else if (key == "item") {
      // With the keyword as w[0], the class is w[1], the id w[2], position and size w[3] to w[6],
      // the style w[7] and the text w[8]. An extended style may follow as w[9].
      if ((w.size() != 9 && w.size() != 10) || !q[1] || !q[8])
        return fail("item \"<class>\" <id> <x> <y> <cx> <cy> <style> \"<text>\" [<exstyle>]");
      // A fresh record for each line, so a left-out extended style stays 0.
      DLGITEMTEMPLATE it;
      it.className = w[1];
      if (it.className.empty()) return fail("an item without a class");
      long long id;
      // -1 is allowed as the customary id of items that are never looked up, such as labels.
      if (!jxui::ParseTemplateNumber(w[2], -1, 0xFFFF, &id)) return fail("bad item id \"" + w[2] + "\"");
      it.id = static_cast<int>(id);
      if (!jxui::ParseTemplateShorts(w, 3, &it.x, &it.y, &it.cx, &it.cy)) return fail("bad position or size");
      if (!jxui::ParseTemplateStyle(w[7], &it.style)) return fail("bad style \"" + w[7] + "\"");
      it.text = w[8];
      if (w.size() == 10 && !jxui::ParseTemplateStyle(w[9], &it.dwExtendedStyle))
        return fail("bad extended style \"" + w[9] + "\"");
      // Items keep the order of their lines in the file.
      t.items.push_back(std::move(it));
    } else {
      return fail("unknown keyword \"" + key + "\"");
    }
  }
  if (!haveDialog) {
    number = 0;
    return fail("no \"dialog\" line");
  }
  *out = std::move(t);
  return true;
}

// Applies to later loads on any thread. An empty string brings back the default folder.
void JxSetDialogTemplateFolder(const std::string& folder) {
  std::lock_guard<std::mutex> g(jxui::g_templateFolderMu);
  jxui::g_templateFolder = folder;
}

// The folder is chosen in this order: the argument, the folder set for the program, then "dialogs"
// in the program folder. Id 101 with folder "res" reads "res/101.dlg".
bool JxLoadDialogTemplate(UINT id, DLGTEMPLATE* out, std::string* error, const std::string& folder) {
  std::string dir = folder;
  if (dir.empty()) {
    // The folder is copied and the lock released before any file is touched.
    std::lock_guard<std::mutex> g(jxui::g_templateFolderMu);
    dir = jxui::g_templateFolder;
  }
  if (dir.empty()) dir = JxProgramDir() + "/dialogs";
  std::string path = dir + "/" + std::to_string(id) + ".dlg";
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    if (error) *error = "dialog template " + path + " is missing";
    return false;
  }
  std::stringstream all;
  all << f.rdbuf();
  std::string why;
  if (!JxParseDialogTemplate(all.str(), out, &why)) {
    if (error) *error = "dialog template " + path + ", " + why;
    return false;
  }
  return true;
}

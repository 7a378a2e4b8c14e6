/*
 * Loads the frame's accelerators for a work mode, indexes them by key combination and turns them
 * into the shortcut texts shown with commands. The text functions read only the index, so they
 * reflect the last table it was built from. The index, the frame window and the table handle are
 * shared without a lock, so calls belong on one thread. The frame window must be set before a
 * reload has any effect. Apart from this, IsKeyTypedIntoAnEdit decides whether a key message
 * belongs to the focused text field.
 */
#include "app/menus/KeyboardShortcuts.h"

#include "platform/ui/Controls.h"
#include "platform/ui/User.h"
#include "platform/win/StringTable.h"

#include <strings.h>
#include <map>

namespace {

// Key-name table: virtual key and string id, searched in this order.
struct KeyName {
  UINT vk;
  UINT stringId;
};
// Built once, at first use. The three loops pair runs of keys with runs of string ids: F5 is key
// 116, the fifth of its run, and gets 6464. The remaining keys are listed singly because their ids
// do not follow the key order.
const std::vector<KeyName>& KeyNames() {
  static const std::vector<KeyName> table = [] {
    std::vector<KeyName> t;
    for (UINT i = 0; i < 10; ++i) t.push_back({96 + i, 6444 + i});
    for (UINT i = 0; i < 6; ++i) t.push_back({106 + i, 6454 + i});
    for (UINT i = 0; i < 12; ++i) t.push_back({112 + i, 6460 + i});
    const KeyName rest[] = {{8, 6472},   {9, 6473},   {12, 6474},  {13, 6475},  {18, 6476},  {19, 6478},  {20, 6477},
                            {27, 6480},  {32, 6479},  {33, 6481},  {34, 6496},  {35, 6482},  {36, 6483},  {37, 6484},
                            {38, 6485},  {39, 6486},  {40, 6487},  {41, 6488},  {42, 6489},  {43, 6490},  {44, 6491},
                            {45, 6493},  {46, 6492},  {145, 6494}, {144, 6495}, {16, 4349},  {17, 4350}};
    t.insert(t.end(), std::begin(rest), std::end(rest));
    return t;
  }();
  return table;
}

// Names used when the string table cannot give one.
const char* FallbackName(UINT vk) {
  static const std::map<UINT, const char*> names = {
      {8, "Back"},        {9, "Tab"},          {12, "Clear"},      {13, "Return"},      {18, "Menu"},
      {19, "Pause"},      {20, "Capital"},     {27, "Escape"},     {32, "Space"},       {33, "Page Up"},
      {34, "Page Down"},  {35, "End"},         {36, "Home"},       {37, "Cursor Left"}, {38, "Cursor Up"},
      {39, "Cursor Right"}, {40, "Cursor Down"}, {41, "Select"},   {42, "Print"},       {43, "Execute"},
      {44, "Snapshot"},   {45, "Insert"},      {46, "Delete"},     {106, "'*'"},        {107, "'+'"},
      {108, "Separator"}, {109, "'-'"},        {110, "Decimal"},   {111, "'/'"},        {145, "Scroll"},
  };
  auto it = names.find(vk);
  return it == names.end() ? nullptr : it->second;
}

// The index: a hash map of (flags << 16 | key) to command whose buckets are
// the key shifted right by 4 modulo a prime near 1.2 times the entries.
struct ShortcutIndex {
  // Starts with 17 empty buckets, so lookups work before any table is indexed.
  std::vector<std::vector<std::pair<DWORD, UINT>>> buckets = std::vector<std::vector<std::pair<DWORD, UINT>>>(17);
  std::vector<ACCEL> table;  // the copy the index was built from
};
ShortcutIndex& Index() {
  static ShortcutIndex index;
  return index;
}
HWND g_frame = nullptr;
// BuildShortcutIndex stores the handle it is given here, and the next reload destroys it, so a
// caller must not destroy that table itself.
HACCEL g_frameTable = nullptr;

bool IsPrime(size_t n) {
  if (n < 2) return false;
  for (size_t d = 2; d * d <= n; ++d)
    if (n % d == 0) return false;
  return true;
}

// Works in whole numbers: 50 entries want 60 buckets and get 61, the next prime. The result is
// never 0, since it serves as a divisor.
size_t BucketCountFor(size_t entries) {
  size_t want = entries + entries / 5;
  for (size_t n = want; n < want + 1000; ++n)
    if (IsPrime(n)) return n;
  return want > 0 ? want : 1;
}

// The modifier flags are part of the key, so S and Ctrl+S are separate entries: Ctrl+S as a
// virtual key has flags 9 and key 0x53, giving 0x90053.
DWORD KeyOf(const ACCEL& a) { return (static_cast<DWORD>(a.fVirt) << 16) | a.key; }

std::vector<ACCEL> CopyTable(HACCEL table) {
  // The first call, without a buffer, only returns the number of entries; a count of 0 gives an
  // empty list.
  int n = CopyAcceleratorTable(table, nullptr, 0);
  std::vector<ACCEL> entries(static_cast<size_t>(n > 0 ? n : 0));
  if (n > 0) CopyAcceleratorTable(table, entries.data(), n);
  return entries;
}

// The texts of every index entry for the command, in index order.
std::vector<std::string> ShortcutTexts(UINT command) {
  std::vector<std::string> texts;
  for (const auto& bucket : Index().buckets)
    for (const auto& [key, cmd] : bucket) {
      if (cmd != command) continue;
      // Unpacks the index key into an ACCEL again so that FormatAccelerator can be used. Several
      // shortcuts of one command come in bucket order, not in the order of the table.
      ACCEL a{static_cast<BYTE>(key >> 16), static_cast<WORD>(key & 0xFFFF), static_cast<WORD>(cmd)};
      std::string t;
      FormatAccelerator(t, &a);
      texts.push_back(t);
    }
  return texts;
}

// Adds to `found` every accelerator whose command is an item of the menu,
// sub-menus first at their position.
void CollectMenuAccelerators(HMENU menu, const std::vector<ACCEL>& accelerators, std::map<DWORD, ACCEL>& found) {
  int n = GetMenuItemCount(menu);
  for (int i = 0; i < n; ++i) {
    // Sub-menus are tested first because an item that opens one has no command id of its own;
    // GetMenuItemID returns -1 for it. The id 0 skipped below is a separator.
    if (HMENU sub = GetSubMenu(menu, i)) {
      CollectMenuAccelerators(sub, accelerators, found);
      continue;
    }
    UINT id = GetMenuItemID(menu, i);
    if (id == 0 || id == 0xFFFFFFFFu) continue;
    // One command may have several accelerators, and all are taken. The map is keyed by key
    // combination, so the last match for a combination wins.
    for (const ACCEL& a : accelerators)
      if (a.cmd == id) found[KeyOf(a)] = a;
  }
}

}  // namespace

void AppendKeyName(std::string& text, UINT vk) {
  // The virtual keys of digits and capital letters equal their character codes, so they need no
  // lookup.
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) {
    text += static_cast<char>(vk);
    return;
  }
  for (const KeyName& k : KeyNames()) {
    if (k.vk != vk) continue;
    std::string name;
    if (JxLoadString(k.stringId, name)) {
      text += name;
      return;
    }
    // A key whose string cannot be loaded goes on to the built-in names below.
    break;
  }
  if (const char* name = FallbackName(vk)) {
    text += name;
    return;
  }
  // The names are counted from the key code: 101 becomes "NumPad 5", and 116 below becomes "F5".
  if (vk >= 96 && vk <= 105) {
    text += "NumPad " + std::to_string(vk - 96);
    return;
  }
  if (vk >= 112 && vk <= 123) {
    text += "F" + std::to_string(vk - 111);
    return;
  }
  // As a last try, looks for a character the current keyboard layout puts on this key. VkKeyScan
  // returns the shift state in its high byte, so only characters typed without modifiers can
  // match; -1 means no key has it.
  for (int c = 0; c < 255; ++c) {
    SHORT scan = VkKeyScan(static_cast<char>(c));
    if (scan != -1 && static_cast<UINT>(scan) == vk) {
      text += static_cast<char>(c);
      return;
    }
  }
  text += "Unknown";
}

void FormatAccelerator(std::string& result, const ACCEL* entry) {
  result.clear();
  if (!entry) return;
  // The calls below fix the order Ctrl, Alt, Shift whatever the order of the flag bits, so a text
  // reads "Ctrl+Shift+S".
  auto modifier = [&](BYTE bit, UINT stringId, const char* fallback) {
    if (!(entry->fVirt & bit)) return;
    std::string name;
    result += JxLoadString(stringId, name) ? name : fallback;
    result += "+";
  };
  modifier(FCONTROL, 4350, "Ctrl");
  modifier(FALT, 6476, "Alt");
  modifier(FSHIFT, 4349, "Shift");
  // Without FVIRTKEY the entry holds a character code, not a key, and is written as that
  // character.
  if (entry->fVirt & FVIRTKEY) AppendKeyName(result, entry->key);
  else result += static_cast<char>(entry->key);
}

void BuildShortcutIndex(HACCEL table) {
  // A null or empty table leaves the old index and handle as they are; emptying them is
  // ClearShortcutIndex's work.
  if (!table) return;
  int n = CopyAcceleratorTable(table, nullptr, 0);
  if (n <= 0) return;
  ShortcutIndex& index = Index();
  index.table = CopyTable(table);
  index.buckets.assign(BucketCountFor(index.table.size()), {});
  for (const ACCEL& a : index.table) {
    DWORD key = KeyOf(a);
    // Dropping the low four bits puts neighbouring keys together: A to O with the same modifiers
    // share a bucket. Entries are therefore compared by their full key.
    auto& bucket = index.buckets[(key >> 4) % index.buckets.size()];
    bool replaced = false;
    for (auto& entry : bucket)
      if (entry.first == key) {
        // When a table lists a combination twice, the later command replaces the earlier, so a
        // combination stands for one command.
        entry.second = a.cmd;
        replaced = true;
      }
    if (!replaced) bucket.emplace_back(key, a.cmd);
  }
  g_frameTable = table;
}

void GetCommandTextWithShortcut(std::string& result, UINT command) {
  result.clear();
  if (!JxLoadString(command, result)) return;
  // Cuts the text at its last parenthesis so that current shortcuts replace those written in the
  // string: "Save (Ctrl+S)" becomes "Save ", then "Save (Ctrl+S, F12)" if both are indexed. The
  // cut stays even when the command has no shortcut.
  size_t open = result.rfind('(');
  if (open != std::string::npos) result.erase(open);
  std::vector<std::string> texts = ShortcutTexts(command);
  if (texts.empty()) return;
  if (result.empty() || result.back() != ' ') result += ' ';
  result += '(';
  for (size_t i = 0; i < texts.size(); ++i) result += (i ? ", " : "") + texts[i];
  result += ')';
}

int AppendShortcutList(std::string& text, UINT command) {
  std::vector<std::string> texts = ShortcutTexts(command);
  // The tab before the first shortcut makes the menu set the list in its own column. Without
  // shortcuts the text is unchanged and 0 is returned.
  for (size_t i = 0; i < texts.size(); ++i) text += (i ? ", " : "\t") + texts[i];
  return static_cast<int>(texts.size());
}

void SetMenuTextShortcuts(std::string& text, UINT command) {
  // Removes the old list first, so repeated calls do not pile up shortcuts.
  size_t tab = text.find('\t');
  if (tab != std::string::npos) text.erase(tab);
  AppendShortcutList(text, command);
}

// Returns a new table the caller must destroy, or null when no accelerator matches; the table
// passed in stays the caller's. The list of menu ids must end with 0xFFFFFFFF.
HACCEL BuildMenuAcceleratorTable(HACCEL table, UINT extraId, const UINT* menuIds) {
  if (!table || !menuIds) return nullptr;
  std::vector<ACCEL> entries = CopyTable(table);
  std::vector<ACCEL> extra;
  if (extraId) {
    HACCEL extraTable = LoadAccelerators(nullptr, MAKEINTRESOURCE(extraId));
    extra = CopyTable(extraTable);
    DestroyAcceleratorTable(extraTable);
  }
  // Shared by all the menus, so an accelerator whose command stands in two of them is kept once.
  std::map<DWORD, ACCEL> found;
  for (const UINT* id = menuIds; *id != 0xFFFFFFFFu; ++id) {
    HMENU menu = LoadMenu(nullptr, MAKEINTRESOURCE(*id));
    if (!menu) continue;
    CollectMenuAccelerators(menu, entries, found);
    if (!extra.empty()) CollectMenuAccelerators(menu, extra, found);
    // A loaded menu that belongs to no window is not freed by the system, so it is destroyed here.
    DestroyMenu(menu);
  }
  std::vector<ACCEL> kept;
  for (const auto& [key, a] : found) kept.push_back(a);
  return kept.empty() ? nullptr : CreateAcceleratorTable(kept.data(), static_cast<int>(kept.size()));
}

void ReloadAcceleratorsForWorkMode(int workScreen) {
  if (!g_frame) return;
  // The old table dies here, so a handle fetched earlier from GetFrameAcceleratorTable must not be
  // used after a reload.
  if (g_frameTable) DestroyAcceleratorTable(g_frameTable);
  g_frameTable = nullptr;
  HACCEL table = LoadAccelerators(nullptr, MAKEINTRESOURCE(101));
  // In mode 2 only accelerators of commands found in menus 979 and 980 remain. The full table is
  // destroyed once filtered, and if nothing matched the null result clears the index below.
  if (workScreen == 2 && table) {
    const UINT menus[] = {979, 980, 0xFFFFFFFFu};
    HACCEL filtered = BuildMenuAcceleratorTable(table, 0, menus);
    DestroyAcceleratorTable(table);
    table = filtered;
  }
  g_frameTable = table;
  if (table) BuildShortcutIndex(table);
  else ClearShortcutIndex();
}

namespace {

// Window class names ignore case, hence the comparison without it. A name too long for the buffer
// is cut and matches none of the three.
bool IsTextFieldClass(HWND window) {
  char className[32] = {};
  if (!window || !GetClassName(window, className, sizeof className)) return false;
  return strcasecmp(className, "Edit") == 0 || strcasecmp(className, "RichEdit20A") == 0 ||
         strcasecmp(className, "RICHEDIT") == 0;
}

bool IsReadOnlyField(HWND window) { return (GetWindowLong(window, GWL_STYLE) & ES_READONLY) != 0; }

// The Ctrl keys a text field edits with itself: Ctrl+A selects the whole
// text, Ctrl+C copies, Ctrl+X cuts, Ctrl+V pastes and Ctrl+Z undoes. A
// read-only field keeps Ctrl+C, to copy; its other keys reach the frame.
bool IsFieldsOwnCtrlKey(WPARAM vk, bool readOnly) {
  if (readOnly) return vk == 'C';
  return vk == 'A' || vk == 'C' || vk == 'X' || vk == 'V' || vk == 'Z';
}

// Keys that write a character into a field or take one out of it.
bool IsTypingKey(WPARAM vk) {
  // The number pad range takes in its operators as well as its digits, and the later ranges are
  // the punctuation keys. Enter, Tab, Escape, arrows and function keys are left out.
  return (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9') || (vk >= VK_NUMPAD0 && vk <= VK_DIVIDE) ||
         vk == VK_SPACE || vk == VK_BACK || vk == VK_DELETE || (vk >= VK_OEM_1 && vk <= 0xC0) ||
         (vk >= 0xDB && vk <= 0xDF) || vk == VK_OEM_102;
}

}  // namespace

// True means the message is the focused field's own and not a shortcut. Only messages sent to the
// focus window itself count, and with Alt held the answer is false.
bool IsKeyTypedIntoAnEdit(const MSG& msg) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_CHAR) return false;
  if (GetKeyState(VK_MENU) < 0) return false;
  const HWND focus = GetFocus();
  if (!focus || msg.hwnd != focus || !IsTextFieldClass(focus)) return false;
  const bool readOnly = IsReadOnlyField(focus);
  if (GetKeyState(VK_CONTROL) < 0) {
    // Ctrl with a key the field edits with: the key down goes to the field,
    // and so does the control character it makes.
    if (GetKeyState(VK_SHIFT) < 0) return false;
    // Ctrl with a letter arrives as character 1 to 26, so it is turned back into its key first:
    // Ctrl+C sends 3, and 'A' + 3 - 1 is 'C'.
    if (msg.message == WM_CHAR)
      return msg.wParam >= 1 && msg.wParam <= 26 && IsFieldsOwnCtrlKey('A' + msg.wParam - 1, readOnly);
    return IsFieldsOwnCtrlKey(msg.wParam, readOnly);
  }
  if (readOnly) return false;
  // Characters below 0x20 are control characters, such as the 13 of Enter, and do not count as
  // typed text.
  return msg.message == WM_CHAR ? msg.wParam >= 0x20 : IsTypingKey(msg.wParam);
}

void SetShortcutFrameWindow(HWND frame) { g_frame = frame; }
HWND GetShortcutFrameWindow() { return g_frame; }
HACCEL GetFrameAcceleratorTable() { return g_frameTable; }

// Returns a copy in bucket order, so later rebuilds do not affect it.
std::vector<std::pair<DWORD, UINT>> ShortcutIndexEntries() {
  std::vector<std::pair<DWORD, UINT>> out;
  for (const auto& bucket : Index().buckets) out.insert(out.end(), bucket.begin(), bucket.end());
  return out;
}

size_t ShortcutIndexBucketCount() { return Index().buckets.size(); }

// Goes back to 17 empty buckets, not none, as at the start. The handle is only dropped, not
// destroyed; a reload has destroyed the old table before it gets here.
void ClearShortcutIndex() {
  Index().buckets.assign(17, {});
  Index().table.clear();
  g_frameTable = nullptr;
}

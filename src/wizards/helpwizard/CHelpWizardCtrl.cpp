/*
 * Reads an outline of help topics and its look from one definition file, shows it in a tree list
 * control taken from a loaded library, and tells an owner window what happens by posted messages.
 * The constructor reads layout and items; Create then makes the window, the control, the tree and
 * the heights, in that order, as each step builds on the one before. The control's notifications
 * come back as a window message, which WindowProc passes to OnNotify and its handlers. The item
 * records are shared by raw pointer between m_items, the control's item data and the posted
 * messages, so they must outlive the tree.
 */
#include "wizards/helpwizard/CHelpWizardCtrl.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "core/settings/UsageStatistics.h"
#include "formats/pictures/PictureFiles.h"
#include "gui/legacy/SkinTables.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/HandedPointers.h"
#include "platform/ui/User.h"
#include "platform/win/Folders.h"
#include "platform/win/Profile.h"
#include "platform/win/Rect.h"
#include "platform/win/Time.h"

namespace {

// The "%4095s" scans below fill buffers of this size, so the two numbers have to change together.
constexpr size_t kMaxText = 4096;
constexpr DWORD kPopupStyle = 0x19046;
constexpr DWORD kWindowStyle = 0x1914E;

std::string Text(const std::string& file, const char* key, const char* fallback) {
  char value[kMaxText] = {};
  GetPrivateProfileString("Layout", key, fallback, value, sizeof value, file.c_str());
  return value;
}

int Int(const std::string& file, const char* key, int fallback) {
  return static_cast<int>(GetPrivateProfileInt("Layout", key, fallback, file.c_str()));
}

// Expects three decimal numbers. A component that cannot be read stays 0 and the others are
// clamped, so "300 20" gives RGB(255, 20, 0).
COLORREF Colour(const std::string& file, const char* key, const char* fallback) {
  int r = 0, g = 0, b = 0;
  std::sscanf(Text(file, key, fallback).c_str(), "%d %d %d", &r, &g, &b);
  return RGB(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
}

// Builds three key names from the prefix, "CD" giving CDFont, CDFontstyle and CDTextcolor, while
// the background key is passed whole. A font style of "8.5 400 0 1" means size 8.5, weight 400,
// not italic, underlined.
CHelpWizardCtrl::Style ReadStyle(const std::string& file, const char* prefix, const char* colourKey,
                                 const char* style, const char* text, const char* background) {
  CHelpWizardCtrl::Style s;
  s.face = Text(file, (std::string(prefix) + "Font").c_str(), GetDisplayFontName(0));
  // A float of its own, because "%f" writes a float while the field is a double.
  float size = 8;
  std::sscanf(Text(file, (std::string(prefix) + "Fontstyle").c_str(), style).c_str(), "%f %d %d %d", &size, &s.weight,
              &s.italic, &s.underline);
  s.size = size;
  s.text = Colour(file, (std::string(prefix) + "Textcolor").c_str(), text);
  s.background = Colour(file, colourKey, background);
  return s;
}

}  // namespace

// An unknown pair such as \x stays as written, as does a single backslash at the very end. The
// trimming removes spaces only, so a decoded newline or tab at the end stays.
std::string CHelpWizardCtrl::DecodeHelpText(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      const char next = text[i + 1];
      if (next == '\\' || next == 'n' || next == 't') {
        out += next == '\\' ? '\\' : next == 'n' ? '\n' : '\t';
        // Steps over the second character, so that an escaped backslash followed by n gives a
        // backslash and an n, not a newline.
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

CHelpWizardCtrl::CHelpWizardCtrl(const char* fileName, int flags) : m_flags(flags) {
  std::string name = fileName ? fileName : "";
  std::replace(name.begin(), name.end(), '\\', '/');
  m_path = JxProgramDir() + "/" + name;
  // May be null. CreateTreeControl then gives up and the window exists without a tree, which is
  // why the handlers test m_pTree.
  m_library = JXTLCLoadLibrary("JXTLC.dll");
  ReadLayout();
  ReadItems();
}

// The window goes first: its WM_DESTROY releases the control and clears m_pTree, without which the
// library would stay loaded. It has to happen here, while this class's WindowProc still receives
// the messages.
CHelpWizardCtrl::~CHelpWizardCtrl() {
  if (m_pTree && m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
  FreeItems();
  FreePictures();
  FreeTreeListLibrary();
}

// The handed pointers go before the records they were made from.
void CHelpWizardCtrl::FreeItems() {
  m_handed.clear();
  m_items.clear();
}

void CHelpWizardCtrl::FreePictures() {
  m_iconBits.clear();
  m_iconWidth = m_iconHeight = 0;
}

void CHelpWizardCtrl::FreeTreeListLibrary() {
  if (!m_library) return;
  // Unloading now would take away the code of a control that still exists, so the library is kept.
  if (m_pTree) {
    std::fprintf(stderr, "JXCTRL must be destroyed by calling DestroyWindow()!\n");
    return;
  }
  JXTLCFreeLibrary(m_library);
  m_library = nullptr;
}

// Each key carries its own default, so a file without a "Layout" section still gives a complete
// layout.
void CHelpWizardCtrl::ReadLayout() {
  const std::string& f = m_path;
  Layout& l = m_layout;
  // Read as ints: a rectangle's fields are narrower than a long here.
  int margins[4] = {0, 10, 0, 10};
  // Numbers that are absent keep their defaults: "4 6" gives left 4, top 6, right 0, bottom 10.
  std::sscanf(Text(f, "Margins", "0 10 0 10").c_str(), "%d %d %d %d", &margins[0], &margins[1], &margins[2],
              &margins[3]);
  l.margins = RECT{margins[0], margins[1], margins[2], margins[3]};
  l.background = Colour(f, "Background", "228 227 232");
  l.foreground = Colour(f, "Foreground", "150 148 162");
  l.shades = Colour(f, "Shades", "0 0 255");
  l.line = std::clamp(Int(f, "Line", 2), 0, 32);
  char bar[kMaxText] = {};
  int count = 0;
  // The name ends at the first blank. The count may be left out; it then stays 0 and the whole
  // picture serves as one icon.
  if (std::sscanf(Text(f, "Iconbar", "").c_str(), "%4095s %d", bar, &count) >= 1) {
    l.iconbar = bar;
    l.iconCount = std::max(count, 0);
  }
  // One key name holds a title, the header height and a title colour; only
  // the height is used here.
  char title[kMaxText] = {};
  int header = 0;
  // The title has to be one word for the height to be read. With the default text the title takes
  // "Hilfeassistent" and the height is the first 0.
  std::sscanf(Text(f, "nokey", "Hilfeassistent 0 0 0 128").c_str(), "%4095s %d", title, &header);
  l.headerHeight = std::max(header, 0);
  // Reads one group of measures under a one-letter prefix, 'T' giving THeight, TIndent and so on.
  // Defaults that differ between categories and topics are parameters, the shared ones are written
  // inside.
  auto metrics = [&f](Metrics& m, char k, int indexing, int height, int indent, const char* defIcons) {
    const std::string p(1, k);
    m.indexing = Int(f, (p + "Indexing").c_str(), indexing);
    m.height = Int(f, (p + "Height").c_str(), height);
    m.leading = Int(f, (p + "Leading").c_str(), 10);
    m.indent = Int(f, (p + "Indent").c_str(), indent);
    m.spacer = Int(f, (p + "Spacer").c_str(), 5);
    m.cutter = Int(f, (p + "Cutter").c_str(), 5);
    m.colour = Colour(f, k == 'C' ? "Category" : "Topic", "228 227 232");
    m.icons = Int(f, (p + "Icons").c_str(), 1);
    std::sscanf(Text(f, (p + "DefIcons").c_str(), defIcons).c_str(), "%d %d", &m.defIcons[0], &m.defIcons[1]);
  };
  metrics(l.category, 'C', 1, 40, 10, "0 1");
  metrics(l.topic, 'T', 0, 20, 30, "2 -1");
  l.category.normal = ReadStyle(f, "CD", "CDefault", "8.5 400 0 0", "34 45 160", "228 227 232");
  l.category.highlighted = ReadStyle(f, "CH", "CHighlite", "8.5 400 0 0", "0 0 255", "228 227 232");
  l.category.selected = ReadStyle(f, "CS", "CSelected", "8.5 400 0 0", "0 0 255", "228 227 232");
  l.topic.normal = ReadStyle(f, "TD", "TDefault", "8 400 0 0", "35 51 213", "228 227 232");
  l.topic.highlighted = ReadStyle(f, "TH", "THighlite", "8 400 0 1", "0 0 255", "228 227 232");
  l.topic.selected = ReadStyle(f, "TS", "TSelected", "8 400 0 1", "0 0 255", "228 227 232");

  // Dropped before the early returns below, so that a missing or unreadable picture leaves no bits
  // and a size of 0 by 0.
  FreePictures();
  if (l.iconbar.empty()) return;
  std::string name = l.iconbar;
  std::replace(name.begin(), name.end(), '\\', '/');
  CImageImport picture;
  ImageImportInfo info{sizeof(ImageImportInfo), 0, 0};
  if (picture.Open((JxProgramDir() + "/" + name).c_str()) != 0 || picture.GetInfo(&info, IMAGEIMPORT_INFO_SIZE) != 0 ||
      info.ii_Width <= 0 || info.ii_Height <= 0 || info.ii_Width > 16384 || info.ii_Height > 4096)
    return;
  // Rows of 24-bit pixels are padded to a multiple of four bytes: a width of 10 needs 30 bytes and
  // takes 32.
  const DWORD stride = (static_cast<DWORD>(info.ii_Width) * 3 + 3) & ~3u;
  m_iconBits.resize(static_cast<size_t>(stride) * static_cast<size_t>(info.ii_Height));
  if (picture.Read(&m_iconHeader, m_iconBits.data(), static_cast<DWORD>(m_iconBits.size()), nullptr) != 0) {
    m_iconBits.clear();
    return;
  }
  // The icons stand side by side in one strip: 160 pixels with a count of 8 make each 20 wide. The
  // size is set only after a successful read.
  m_iconWidth = l.iconCount > 0 ? info.ii_Width / l.iconCount : info.ii_Width;
  m_iconHeight = info.ii_Height;
}

// Goes through the file line by line, because the same keys repeat for each item and a profile
// call would find just one of them. An ID line starts a record and the lines after it fill that
// record.
void CHelpWizardCtrl::ReadItems() {
  FreeItems();
  std::ifstream in(m_path, std::ios::binary);
  std::string line;
  HelpWizardItem* current = nullptr;
  auto value = [&line](const char* key) -> const char* {
    const size_t n = std::strlen(key);
    // The equals sign must follow the key at once, so "Iconbar=" is not taken for "Icon". The
    // comparison is case-sensitive.
    return line.compare(0, n, key) == 0 && line.size() > n && line[n] == '=' ? line.c_str() + n + 1 : nullptr;
  };
  while (std::getline(in, line)) {
    if (line.size() > kMaxText) line.resize(kMaxText);
    // The file is opened as binary, so lines ending in CR LF still carry the CR here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (const char* v = value("ID")) {
      m_items.push_back(std::make_unique<HelpWizardItem>());
      // Stays valid while the vector grows, since growing moves the owning pointers and not the
      // records.
      current = m_items.back().get();
      // Text that is not a number reads as 0, which makes the item a category.
      current->ID = std::atoi(v);
      m_handed.push_back(std::make_unique<JxHandedPointer>(current));
      continue;
    }
    // Skips what stands before the first ID, such as the layout section.
    if (!current) continue;
    if (const char* v = value("Level")) {
      current->Level = std::max(0, std::atoi(v));  // a negative level counts as the top
    } else if (const char* v = value("Height")) {
      current->Height = std::atoi(v);
    } else if (const char* v = value("Title")) {
      current->Title = DecodeHelpText(v);
    } else if (const char* v = value("Text")) {
      current->Text = DecodeHelpText(v);
    } else if (const char* v = value("Icon")) {
      // Icons left out of the line keep -1.
      std::sscanf(v, "%d %d %d %d %d %d", &current->icons[0], &current->icons[1], &current->icons[2],
                  &current->icons[3], &current->icons[4], &current->icons[5]);
    }
  }
}

// Answers whether the window was made; a tree that could not be created does not turn this into a
// failure.
BOOL CHelpWizardCtrl::Create(UINT nIDTemplate, CWnd* pOwner) {
  const BOOL made = CDialog::Create(nIDTemplate, pOwner);
  if (!made) return FALSE;
  // Set before the tree exists, because the handlers of its notifications post to this window.
  m_owner = pOwner ? pOwner->GetSafeHwnd() : nullptr;
  if (CreateTreeControl()) {
    BuildTree();
    // Needs the finished tree: whether an item has children is known only after BuildTree.
    ApplyDefaultHeights();
    OnSizeLayout();
  }
  return made;
}

bool CHelpWizardCtrl::CreateTreeControl() {
  if (!m_library) return false;
  auto create = reinterpret_cast<PFN_CreateJXTreeListCtrl>(JXTLCGetProcAddress(m_library, "CreateJXTreeListCtrl"));
  if (!create) return false;
  const int rect[4] = {0, 0, 100, 100};
  CJXTreeListBase* base = create(m_hWnd, rect, 0, 0);
  // Null as well when the object does not offer this interface; the caller then skips building the
  // tree.
  m_pTree = dynamic_cast<CJXTreeListBaseV1_13*>(base);
  if (!m_pTree) return false;
  m_pTree->SetStyle((m_flags & kHelpWizardPopup) ? kPopupStyle : kWindowStyle);
  m_pTree->SetNotifyWindow(WM_HELPWIZARD_NOTIFY, m_hWnd);
  ::SetFocus(m_pTree->GetSafeHwnd());
  // The topic measures serve as the control's general settings. An item's own height is given in
  // answer to JXTLCN_MEASUREITEM.
  m_pTree->SetIndent(m_layout.topic.indent);
  m_pTree->SetItemHeight(m_layout.topic.height);
  m_pTree->SetTextColor(m_layout.topic.normal.text);
  m_pTree->SetBkColor(m_layout.topic.selected.background);
  JXTLSize previous{};
  m_pTree->SetItemSize(&previous, m_iconWidth, m_iconHeight);
  return true;
}

void CHelpWizardCtrl::BuildTree() {
  size_t index = 0;
  while (index < m_items.size()) {
    const size_t next = InsertLevel(0, index, "", nullptr);
    // Moves on by at least one record, so the loop ends whatever InsertLevel returns.
    index = next > index ? next : index + 1;
  }
}

// Inserts the run of records at this depth and calls itself for deeper ones, returning the index
// of the first record it did not take. Levels 0, 1, 1, 0 get the numbers "1.", "1.1", "1.2" and
// "2.". A record that skips a level, as 2 after 0, goes just one step below the record before it.
size_t CHelpWizardCtrl::InsertLevel(int depth, size_t index, const std::string& prefix, HelpWizardItem* parent) {
  int ordinal = 1;
  while (index < m_items.size()) {
    HelpWizardItem* item = m_items[index].get();
    if (item->Level < depth) break;
    char number[64];
    std::snprintf(number, sizeof number, "%s%d.", prefix.c_str(), ordinal);
    item->number = number;
    // Only top-level numbers keep the final dot. The local buffer still has it, since it is the
    // prefix for the children.
    if (depth > 0) item->number.pop_back();
    InsertItem(item, parent);
    ++ordinal;
    ++index;
    if (index < m_items.size() && m_items[index]->Level > depth) index = InsertLevel(depth + 1, index, number, item);
    if (index < m_items.size() && m_items[index]->Level < depth) break;
  }
  return index;
}

void CHelpWizardCtrl::InsertItem(HelpWizardItem* item, HelpWizardItem* parent) {
  const HJXTLITEM parentItem = parent ? parent->treeItem : JXTLI_ROOT;
  // The record's address becomes the item data that ItemOf reads back. The parent must already be
  // in the tree, as its handle is used here.
  item->treeItem = m_pTree->InsertItem(item->Title.c_str(), reinterpret_cast<LPARAM>(item), parentItem, JXTLI_LAST);
  if (!parent) return;
  ++parent->children;
  if (parent->Expanded()) m_pTree->Expand(parent->treeItem, 2, FALSE);
}

// A height of -1 stands for none given; other values from the file are kept. Having children
// decides for the category height, not the ID or the level.
void CHelpWizardCtrl::ApplyDefaultHeights() {
  for (auto& item : m_items)
    if (item->Height == -1) item->Height = item->children ? m_layout.category.height : m_layout.topic.height;
}

int CHelpWizardCtrl::GetVisibleHeight() const {
  int height = 0;
  for (size_t i = 0; i < m_items.size(); ++i) {
    const HelpWizardItem& item = *m_items[i];
    height += std::max(item.Height, 0);
    // Steps over the children of a closed item, which follow it directly in m_items. The field
    // counts direct children, so this relies on a two-level outline. A closed category of 40 with
    // three topics of 20 adds 40, an open one 100.
    if (item.children && !item.Expanded()) i += static_cast<size_t>(item.children);
  }
  return height;
}

// The position given is used only when keepPosition is false; otherwise the window stays where it
// is.
void CHelpWizardCtrl::FitHeight(int x, int y, bool keepPosition) {
  if (!m_hWnd) return;
  RECT w{};
  ::GetWindowRect(m_hWnd, &w);
  const int height = GetVisibleHeight() + m_layout.margins.top + m_layout.margins.bottom;
  POINT at{x, y};
  if (keepPosition) {
    at = POINT{w.left, w.top};
    // The window rectangle is in screen coordinates, but a child window is moved in its parent's
    // client coordinates.
    if (HWND parent = ::GetParent(m_hWnd); parent && (::GetWindowLongPtr(m_hWnd, GWL_STYLE) & WS_CHILD))
      ::ScreenToClient(parent, &at);
  }
  ::MoveWindow(m_hWnd, at.x, at.y, w.right - w.left, height, TRUE);
}

HelpWizardItem* CHelpWizardCtrl::ItemOf(HJXTLITEM handle) const {
  if (!m_pTree || !handle) return nullptr;
  return reinterpret_cast<HelpWizardItem*>(m_pTree->GetItemData(handle));
}

RECT CHelpWizardCtrl::ItemRect(const HelpWizardItem& item) const {
  RECT r{0, 0, 0, 0};
  if (!m_pTree || !item.treeItem || !m_pTree->GetItemRect(item.treeItem, &r, 0)) return RECT{0, 0, 0, 0};
  // The control gives it within the list area.
  ::OffsetRect(&r, m_list.left, m_list.top);
  ::MapWindowPoints(m_pTree->GetSafeHwnd(), m_hWnd, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Posted, not sent, so the handler here does not wait for the owner to react.
void CHelpWizardCtrl::Post(UINT message, WPARAM wParam, LPARAM lParam) {
  // Without an owner the message goes to the thread's queue.
  ::PostMessage(m_owner, message, wParam, lParam);
}

void CHelpWizardCtrl::HideByUser(WPARAM reason, bool setFlag) {
  // A window already hidden sends no second message.
  if (!IsWindowVisible()) return;
  // Read before hiding, because hiding can itself move the focus.
  const HWND focus = ::GetFocus();
  ShowWindow(SW_HIDE);
  // A hidden window keeps no keys: they go back to the owner.
  if (m_owner && focus && (focus == m_hWnd || ::IsChild(m_hWnd, focus))) ::SetFocus(m_owner);
  if (setFlag) m_hiddenByUser = true;
  Post(WM_HELPWIZARD_HIDDEN, reason, 0);
}

// The time test subtracts unsigned ticks, so it holds across the counter's wrap: closed at 1000
// and asked at 1200 is 200 ms.
bool CHelpWizardCtrl::ClosedByAPressOn(HWND window) {
  const bool closed = m_closedByDeactivation;
  // Used up by this call whatever the answer, so an old closing cannot be matched against a later
  // press.
  m_closedByDeactivation = false;
  if (!closed || !window || IsWindowVisible()) return false;
  // A press and its release are one click only within the double-click time.
  if (::GetTickCount() - m_closedTick > ::GetDoubleClickTime()) return false;
  RECT r{};
  return ::GetWindowRect(window, &r) && ::PtInRect(&r, m_closedAt);
}

// A handle of 0, from a click beside the items, does nothing.
void CHelpWizardCtrl::OnItemActivated(HJXTLITEM handle) {
  HelpWizardItem* item = ItemOf(handle);
  if (!item) return;
  if (item->ID == 0) {
    // Asked of the control before Expand changes it. In Expand, 2 opens and 1 closes.
    const bool open = (m_pTree->GetItemState(handle) & JXTLIS_EXPANDED) != 0;
    m_pTree->Expand(handle, open ? 1 : 2, FALSE);
    // The control tells the opening itself (code 9); the closing is ours.
    if (open) OnExpandCollapse(item, false);
    return;
  }
  // Room for a title from a line of at most kMaxText characters, the 11 of the suffix and the
  // final zero.
  char text[kMaxText + 16];
  std::snprintf(text, sizeof text, "%s.helpwizard", item->Title.c_str());
  AddToProgramFileLists(text, false);
  Post(WM_HELPWIZARD_CHOSEN, reinterpret_cast<WPARAM>(item), 0);
}

// Keeps the expanded bit of the records in step with the control, as GetVisibleHeight goes by that
// bit.
void CHelpWizardCtrl::OnExpandCollapse(HelpWizardItem* item, bool expanded) {
  if (!item) return;
  if (expanded) {
    item->state |= 1;
    // The pop-up keeps one top-level category open at a time, so opening one closes the others.
    if (m_flags & kHelpWizardPopup)
      for (auto& other : m_items)
        if (other.get() != item && other->Level == 0 && other->Expanded()) {
          // Cleared by hand, since the control reports openings but not closings.
          other->state &= ~1u;
          m_pTree->Expand(other->treeItem, 1, FALSE);
        }
  } else {
    // Flips the bit instead of clearing it, so the item must be marked open when this is called.
    item->state ^= 1;
  }
  // The sum of visible heights has changed, and the pop-up's window follows it.
  if (m_flags & kHelpWizardPopup) FitHeight(0, 0, true);
}

void CHelpWizardCtrl::OnMouseMove(POINT screen) {
  POINT p = screen;
  ::ScreenToClient(m_pTree->GetSafeHwnd(), &p);
  // A mouse message without movement would otherwise post the same tip again.
  if (p.x == m_lastMouse.x && p.y == m_lastMouse.y) return;
  m_hoveredPart = -1;  // the help wizard draws no scroll-bar parts
  const HJXTLITEM before = m_pTree->HitTest(m_lastMouse.x, m_lastMouse.y, 0);
  const HJXTLITEM now = m_pTree->HitTest(p.x, p.y, 0);
  m_lastMouse = p;
  if (!now) return;
  // The last hot item is compared too: after a category opens or closes, both points can hit the
  // same item although it is not the hot one.
  if (now != before || now != m_hot) {
    m_pTree->SelectItem(now);
    const HJXTLITEM old = m_hot;
    m_hot = now;
    if (old) m_pTree->RedrawItem(old);
    m_pTree->RedrawItem(now);
  }
  // The owner shows the tip at this point, so it is given on the screen.
  Post(WM_HELPWIZARD_POINTED, reinterpret_cast<WPARAM>(ItemOf(now)),
       MAKELPARAM(static_cast<WORD>(screen.y), static_cast<WORD>(screen.x)));
}

// Answers 1 for a key it acted on and 0 for the rest.
LRESULT CHelpWizardCtrl::OnKey(const JXTLKeyRecord* key) {
  if (!key) return 0;
  if (key->nKey == VK_ESCAPE && (key->dwFlags & 1)) {
    HideByUser(1, true);
    return 1;
  }
  if (key->nKey == VK_MENU && (key->dwFlags & 0x06) && IsWindowVisible()) {
    HideByUser(1, true);
    return 1;
  }
  if ((key->nKey == VK_RETURN || key->nKey == VK_SPACE) && (key->dwFlags & 1)) {
    HelpWizardItem* item = ItemOf(m_pTree->GetFirstSelectedItem());
    if (!item || item->ID == 0) return 0;
    // Return on an item with children is left alone, while Space chooses it if it has an ID.
    if (key->nKey == VK_RETURN && item->children) return 0;
    Post(WM_HELPWIZARD_CHOSEN, reinterpret_cast<WPARAM>(item), 0);
    return 1;
  }
  return 0;
}

void CHelpWizardCtrl::ReportSelectedItem() {
  HelpWizardItem* item = ItemOf(m_pTree->GetFirstSelectedItem());
  if (!item) return;
  POINT at{};
  if (m_flags & kHelpWizardPopup) {
    RECT w{};
    ::GetWindowRect(m_hWnd, &w);
    // For a pop-up from (100, 300) to (400, 500) this gives (400, 100).
    at = POINT{w.right, w.top - (w.bottom - w.top)};
  } else {
    const RECT r = ItemRect(*item);
    at = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // As in OnMouseMove, y is in the low word and x in the high one, the reverse of the usual mouse
  // messages.
  Post(WM_HELPWIZARD_POINTED, reinterpret_cast<WPARAM>(item), MAKELPARAM(static_cast<WORD>(at.y), static_cast<WORD>(at.x)));
}

LRESULT CHelpWizardCtrl::OnNotify(WPARAM code, LPARAM data) {
  const bool popup = (m_flags & kHelpWizardPopup) != 0;
  auto itemAt = [this](LPARAM record) -> HJXTLITEM {
    const auto* mouse = reinterpret_cast<const JXTLMouseRecord*>(record);
    if (!mouse) return 0;
    // The record gives screen coordinates, while the hit test wants the control's own.
    POINT p{mouse->x, mouse->y};
    ::ScreenToClient(m_pTree->GetSafeHwnd(), &p);
    return m_pTree->HitTest(p.x, p.y, 0);
  };
  switch (code) {
    case JXTLCN_BUTTONDOWN:
      // The window form acts on the press, the pop-up on the release, so a click activates an item
      // once in either form.
      if (!popup) OnItemActivated(itemAt(data));
      return 1;
    case JXTLCN_BUTTONUP:
      if (popup) OnItemActivated(itemAt(data));
      m_hoveredPart = -1;
      return 0;
    case JXTLCN_EXPANDED: {
      const auto* record = reinterpret_cast<const JXTLItemRecord*>(data);
      // The record holds a pointer to the handle, so both are needed before ItemOf.
      if (record && record->item) OnExpandCollapse(ItemOf(*record->item), true);
      return 0;
    }
    case JXTLCN_SELCHANGE:
      ReportSelectedItem();
      return 0;
    case JXTLCN_DRAWBACKGROUND:
      DrawBackground(reinterpret_cast<const JXTLDrawRecord*>(data));
      return 0;
    case JXTLCN_DRAWITEM:
      DrawItem(reinterpret_cast<const JXTLDrawRecord*>(data));
      return 0;
    case JXTLCN_MOUSEMOVE:
      if (data) OnMouseMove(*reinterpret_cast<const POINT*>(data));
      return 0;
    case JXTLCN_KEY:
      return OnKey(reinterpret_cast<const JXTLKeyRecord*>(data));
    case JXTLCN_MEASUREITEM: {
      auto* measure = reinterpret_cast<JXTLMeasureRecord*>(data);
      HelpWizardItem* item = measure ? ItemOf(measure->item) : nullptr;
      // Without a record or an item no height is written, and the answer is 1 instead of 0.
      if (!item) return 1;
      measure->height = item->Height;
      return 0;
    }
    default:
      return 0;
  }
}

BOOL CHelpWizardCtrl::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN) {
    // Taken here, so that the dialog does not end itself over Escape.
    if (pMsg->wParam == VK_ESCAPE) {
      HideByUser(1, true);
      return TRUE;
    }
    // Swallowed before the focused control can see them.
    if (pMsg->wParam == VK_DELETE || pMsg->wParam == VK_ADD || pMsg->wParam == VK_SUBTRACT) return TRUE;
  }
  // The same keys arrive under this message while Alt is held.
  if (pMsg->message == WM_SYSKEYDOWN &&
      (pMsg->wParam == VK_DELETE || pMsg->wParam == VK_ADD || pMsg->wParam == VK_SUBTRACT))
    return TRUE;
  // FitHeight makes the pop-up tall enough for every visible item, so the wheel has nothing to
  // scroll.
  if (pMsg->message == WM_MOUSEWHEEL && (m_flags & kHelpWizardPopup)) return TRUE;
  return CDialog::PreTranslateMessage(pMsg);
}

LRESULT CHelpWizardCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_HELPWIZARD_NOTIFY: {
      const LRESULT answer = m_pTree ? OnNotify(wParam, lParam) : 0;
      // The base sees the notification too, but its result is dropped: the control gets the answer
      // of OnNotify.
      CDialog::WindowProc(message, wParam, lParam);
      return answer;
    }
    case WM_DESTROY:
      if (m_pTree && m_library) {
        if (auto destroy =
                reinterpret_cast<PFN_DestroyJXTreeListCtrl>(JXTLCGetProcAddress(m_library, "DestroyJXTreeListCtrl")))
          destroy(m_pTree);
        // Later notifications now answer 0, and FreeTreeListLibrary is free to unload.
        m_pTree = nullptr;
      }
      break;
    case WM_SIZE:
      OnSizeLayout();
      break;
    case WM_SETFOCUS:
      // Hands the focus on to the tree, so that the keys arrive there.
      if (m_pTree) {
        ::SetFocus(m_pTree->GetSafeHwnd());
        return 0;
      }
      break;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) {
        HideByUser(1, true);
        return 0;
      }
      break;
    case WM_ACTIVATEAPP:
      // A zero wParam means that another application becomes active. This does not count as hidden
      // by the user, so the flag is left as it was.
      if (!wParam) {
        ShowWindow(SW_HIDE);
        Post(WM_HELPWIZARD_HIDDEN, 0, 0);
      }
      break;
    case WM_SYSKEYUP:
      ShowWindow(SW_HIDE);
      m_hiddenByUser = true;
      Post(WM_HELPWIZARD_HIDDEN, 0, 0);
      return 0;
    case WM_ACTIVATE:
      if ((m_flags & kHelpWizardPopup) && LOWORD(wParam) == WA_INACTIVE) {
        m_hiddenByUser = false;
        // A null item tells the owner that nothing is pointed at any more.
        Post(WM_HELPWIZARD_POINTED, 0, 0);
        // Tested before the ShowWindow below. Only a pop-up that was really showing notes the
        // pointer and the time for ClosedByAPressOn.
        if (IsWindowVisible()) {
          Post(WM_HELPWIZARD_HIDDEN, 1, 0);
          m_closedByDeactivation = ::GetCursorPos(&m_closedAt) != FALSE;
          m_closedTick = ::GetTickCount();
        }
        ShowWindow(SW_HIDE);
      }
      break;
    case WM_ERASEBKGND: {
      RECT r{};
      GetClientRect(&r);
      // The outline's own ground, so no other colour shows before it is drawn.
      HBRUSH brush = ::CreateSolidBrush(m_layout.background);
      ::FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
      ::DeleteObject(brush);
      return 1;
    }
    case WM_PAINT:
      // Goes round the dialog class straight to the system's default handling.
      return ::DefWindowProc(m_hWnd, message, wParam, lParam);
    default:
      break;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

/*
 * Scans a folder tree of title templates into groups and shows them in a tree list control whose
 * rows are drawn here with the skin's colours, font and bitmaps. The metrics must be in place
 * before Create, which lays out the control's parts and cuts the bitmaps by them. Rebuild then
 * fills m_Groups and gives each control item a number, counted from 1, into m_Rows; the pair found
 * there holds the group and the item, or -1 for a heading. Clicks, searches, measuring and drawing
 * all go back through that number, so m_Groups, m_Rows and the control's items must change
 * together. Destroy releases everything, the library last.
 */
#include "titles/dialogs/TitlePresetBrowser.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/files/ProgramFolders.h"
#include "core/text/IniFileReader.h"
#include "gui/dialogs/base/GuiIniValues.h"
#include "platform/gdi/Gdi.h"
#include "gui/dialogs/layers/SkinBlitParams.h"
#include "gui/dialogs/ownerdrawn/ReadableInk.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/User.h"
#include "project/riff/RiffFile.h"
#include "titles/ttl/TitleFiles.h"
#include "video/pictures/PictureLoaders.h"

namespace fs = std::filesystem;

namespace {

// The list's own ground under the rows.
constexpr COLORREF kListGround = 0x3A302A;

}  // namespace

// The skin's text colour where it reads on the ground it is drawn on; else
// the same colour moved towards white on a dark ground or black on a light
// one until it reads, so that a name never looks switched off.
COLORREF ReadableTextColour(COLORREF ink, COLORREF ground) { return ReadableInk(ink, ground); }

namespace title_presets_impl {

// Both the heading shown for a group without a category and the mark by which ScanFolder knows
// that a later template may still name it.
constexpr const char* kNoCategory = "...";
constexpr const char* kSkinFolder = "Bitmaps/jxgui.4.0/";
constexpr int kBarPathSize = 1024;

// The entries of a folder in a fixed order (by name), so that every run
// lists the same.
std::vector<fs::directory_entry> EntriesOf(const std::string& folder) {
  // Errors are taken as a code, not thrown: a missing folder gives an empty list, and a failure
  // midway gives the entries read so far.
  std::vector<fs::directory_entry> entries;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    entries.push_back(*it);
  // The order a directory is read in is not specified, and ScanFolder takes a group's heading from
  // the first template it meets, so the order matters beyond display.
  std::sort(entries.begin(), entries.end(),
            [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path() < b.path(); });
  return entries;
}

std::string TrimLeft(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  return text.substr(i);
}

// A translated name loses its first dash that a blank follows, with the blank.
std::string WithoutDashBlank(std::string text) {
  // The dash may stand anywhere: "- Credits" becomes "Credits", and "A - B" becomes "A B".
  const size_t at = text.find("- ");
  if (at != std::string::npos) text.erase(at, 2);
  return text;
}

// For "a/Intro.abc" this tries "a/Icons/Intro.jpg", then "a/Icons/_default_.jpg". An empty result
// makes DrawRow show a frame instead.
std::string PictureOf(const fs::path& templ) {
  const fs::path icons = templ.parent_path() / "Icons";
  std::error_code error;
  fs::path own = icons / templ.filename();
  own.replace_extension("jpg");
  if (fs::is_regular_file(own, error)) return own.string();
  const fs::path fallback = icons / "_default_.jpg";
  if (fs::is_regular_file(fallback, error)) return fallback.string();
  return std::string();
}

// The folder must end with a slash, as paths are made by joining strings. The templates lying
// directly in one folder form one group, made when the first is met, so a folder without templates
// adds none; subfolders make their own.
void ScanFolder(const std::string& folder, std::vector<TitleTemplateGroup>* groups) {
  // An index and not a pointer: the recursion below appends to the same vector, which may move its
  // elements.
  int group = -1;
  for (const fs::directory_entry& entry : EntriesOf(folder)) {
    const std::string name = entry.path().filename().string();
    std::error_code error;
    if (entry.is_directory(error)) {
      if (name != "." && name != "..") ScanFolder(folder + name + "/", groups);
      continue;
    }
    const std::string path = folder + name;
    if (GetTitlePresetFileKind(path.c_str()) != 2) continue;
    if (group < 0) {
      TitleTemplateGroup made;
      // The first template in path order gives the heading for the whole folder.
      made.text = ReadPresetInfoText(path.c_str(), false, true);
      if (made.text.empty()) made.text = kNoCategory;
      groups->push_back(made);
      group = static_cast<int>(groups->size()) - 1;
    }
    TitleTemplateItem item;
    item.path = path;
    item.picture = PictureOf(entry.path());
    std::string subject;
    ReadRiffInfoText(subject, path.c_str(), RiffId("ISBJ"), 0);
    if (subject.empty()) {
      item.text = name;
    } else {
      // The subject "Credits: Roll" gives the item text "Roll", and the group is called "Credits"
      // if it has no name yet. A colon at the very start splits nothing.
      const size_t colon = subject.find(':');
      if (colon != std::string::npos && colon > 0) {
        if ((*groups)[group].text == kNoCategory) (*groups)[group].text = subject.substr(0, colon);
        subject = TrimLeft(subject.substr(colon + 1));
      }
      item.text = subject;
      // A translated name replaces the one from the subject, but is looked for only when the
      // template has a subject; without one the file name stands.
      const std::string translated = ReadPresetInfoText(path.c_str(), false, false);
      if (!translated.empty()) item.text = WithoutDashBlank(translated);
    }
    (*groups)[group].items.push_back(item);
  }
  if (group >= 0) {
    auto& items = (*groups)[group].items;
    // Sorted by the bytes of the text, so capitals come before small letters; equal texts keep
    // their path order.
    std::stable_sort(items.begin(), items.end(),
                     [](const TitleTemplateItem& a, const TitleTemplateItem& b) { return a.text < b.text; });
  }
}

bool SamePath(const std::string& a, const std::string& b) {
  // The sizes are compared first because std::equal reads as many characters of b as a has. The
  // cast matters too: tolower is undefined for negative values, which a plain char can hold. Slash
  // and backslash count as different.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace title_presets_impl

using namespace title_presets_impl;

// A missing final slash is added before the scan. Groups of different folders stay separate even
// when their headings are equal; the stable sort merely places them side by side.
std::vector<TitleTemplateGroup> ScanTitleTemplates(const std::string& folder) {
  std::vector<TitleTemplateGroup> groups;
  if (folder.empty()) return groups;
  ScanFolder(folder.back() == '/' ? folder : folder + "/", &groups);
  std::stable_sort(groups.begin(), groups.end(),
                   [](const TitleTemplateGroup& a, const TitleTemplateGroup& b) { return a.text < b.text; });
  return groups;
}

// Looks in the folder itself first, then depth first through its subfolders in name order, and
// returns the first match or an empty string. Subfolders whose name begins with a dot are passed
// over.
std::string FindFileInFolderTree(const std::string& folder, const std::string& name) {
  if (folder.empty() || name.empty()) return std::string();
  std::error_code error;
  const fs::path direct = fs::path(folder) / name;
  if (fs::is_regular_file(direct, error)) return direct.string();
  for (const fs::directory_entry& entry : EntriesOf(folder)) {
    const std::string child = entry.path().filename().string();
    if (child.empty() || child[0] == '.' || !entry.is_directory(error)) continue;
    const std::string found = FindFileInFolderTree(entry.path().string(), name);
    if (!found.empty()) return found;
  }
  return std::string();
}

TitlePresetMetrics::TitlePresetMetrics() {
  // These values stand wherever the skin gives none or gives one out of range. A positive height
  // means the height of the character cell, in logical units.
  font.lfHeight = 14;
  font.lfWeight = 700;
  font.lfCharSet = DEFAULT_CHARSET;
  std::strcpy(font.lfFaceName, "Arial");
}

// Starts from the defaults and takes over a size or rectangle only after checking it, so that a
// bad skin entry costs just that entry. A null skin gives the defaults.
TitlePresetMetrics ReadTitlePresetMetrics(CJXIniFileReader* skin) {
  TitlePresetMetrics m;
  if (!skin) return m;
  constexpr const char* kSection = "initialization";
  constexpr const char* kControl = "IDC_TTL_PRESETS";
  // A size outside 1..limit keeps its default.
  auto size = [&](const char* section, const char* key, int* value, int limit) {
    // The present value serves as the fallback, so a missing key changes nothing; with a limit of
    // 400, a read of 0 or 401 is dropped as well.
    const int read = ReadIntFromIni(skin, section, key, *value);
    if (read >= 1 && read <= limit) *value = read;
  };
  size(kSection, "jxtlc_preset_heightgroup", &m.groupHeight, 400);
  size(kSection, "jxtlc_preset_heighttitle", &m.titleHeight, 400);
  size(kSection, "jxtlc_preset_vfaderwidth", &m.faderWidth, 200);
  m.groupText = ReadColorFromIni(skin, kSection, "jxtlc_preset_textcolorgroup", m.groupText);
  m.titleText = ReadColorFromIni(skin, kSection, "jxtlc_preset_textcolortitle", m.titleText);
  // The key speaks of a text colour, but DrawRow uses the value to fill the ground of the selected
  // row.
  m.selectedFill = ReadColorFromIni(skin, kSection, "jxtlc_preset_textcolortitleselected", m.selectedFill);
  RECT margins = m.iconMargins;
  if (ReadRectFromIni(skin, kSection, "jxtlc_preset_iconmargins", margins, m.iconMargins) && margins.left >= 0 &&
      margins.top >= 0 && margins.right >= 0 && margins.bottom >= 0)
    m.iconMargins = margins;
  // The size is read as a rectangle, of which only width and height count: 10, 10, 90, 70 gives 80
  // by 60.
  RECT icon{0, 0, m.iconSize.cx, m.iconSize.cy};
  if (ReadRectFromIni(skin, kSection, "jxtlc_preset_iconsize", icon, icon)) {
    const LONG w = icon.right - icon.left, h = icon.bottom - icon.top;
    if (w > 0 && h > 0 && w <= 512 && h <= 512) m.iconSize = SIZE{w, h};
  }
  // The picture shows only what the margins leave of it.
  if (m.iconMargins.left + m.iconMargins.right >= m.iconSize.cx ||
      m.iconMargins.top + m.iconMargins.bottom >= m.iconSize.cy)
    m.iconMargins = RECT{0, 0, 0, 0};
  char face[LF_FACESIZE] = {};
  if (skin->GetString(kSection, "jxtlc_preset_font.name", "", face, sizeof face) > 0) {
    // The default name is wiped first, because the copy brings no ending zero: a shorter name
    // would otherwise keep the tail of "Arial". At most LF_FACESIZE - 1 characters are copied, so
    // the last one stays zero.
    std::memset(m.font.lfFaceName, 0, sizeof m.font.lfFaceName);
    std::memcpy(m.font.lfFaceName, face, strnlen(face, LF_FACESIZE - 1));
  }
  const int height = ReadIntFromIni(skin, kSection, "jxtlc_preset_font.height", m.font.lfHeight);
  // A height of 0 would leave the choice to the font mapper, so it is refused; negative heights
  // are allowed and mean the character height.
  if (height != 0 && height >= -200 && height <= 200) m.font.lfHeight = height;
  const int weight = ReadIntFromIni(skin, kSection, "jxtlc_preset_font.weight", m.font.lfWeight);
  if (weight >= 0 && weight <= 1000) m.font.lfWeight = weight;
  m.font.lfItalic = ReadIntFromIni(skin, kSection, "jxtlc_preset_font.italic", 0) ? 1 : 0;
  char bitmap[260] = {};
  if (skin->GetString(kControl, "bitmap", "", bitmap, sizeof bitmap) > 0) m.barBitmap = bitmap;
  // A part keeps its default unless it is a rectangle; borders are not negative.
  auto part = [&](const char* key, RECT* rect) {
    RECT read = *rect;
    if (ReadRectFromIni(skin, kControl, key, read, *rect) && read.left >= 0 && read.top >= 0 &&
        read.right > read.left && read.bottom > read.top)
      *rect = read;
  };
  auto border = [&](const char* key, RECT* rect) {
    RECT read = *rect;
    if (ReadRectFromIni(skin, kControl, key, read, *rect) && read.left >= 0 && read.top >= 0 && read.right >= 0 &&
        read.bottom >= 0)
      *rect = read;
  };
  part("preset", &m.preset);
  border("presetBorder", &m.presetBorder);
  part("presetExp", &m.presetExp);
  border("presetExpBorder", &m.presetExpBorder);
  part("presetVFader", &m.presetVFader);
  border("presetVFaderBorder", &m.presetVFaderBorder);
  part("presetBkg", &m.presetBkg);
  border("presetBkgBorder", &m.presetBkgBorder);
  const int top = ReadIntFromIni(skin, kControl, "faderTop", m.faderTop);
  if (top >= 0 && top <= 200) m.faderTop = top;
  const int bottom = ReadIntFromIni(skin, kControl, "faderBottom", m.faderBottom);
  if (bottom >= 0 && bottom <= 200) m.faderBottom = bottom;
  return m;
}

TitlePresetBrowser::TitlePresetBrowser() = default;

TitlePresetBrowser::~TitlePresetBrowser() { Destroy(); }

bool TitlePresetBrowser::Create(CWnd* editor, int areaId) {
  // A second call changes nothing and reports the control that is already there.
  if (!editor || m_pControl) return m_pControl != nullptr;
  HJXTLCMODULE library = JXTLCLoadLibrary("JXTLC.dll");
  auto create = library ? reinterpret_cast<PFN_CreateJXTreeListCtrl>(JXTLCGetProcAddress(library, "CreateJXTreeListCtrl"))
                        : nullptr;
  auto destroy = library ? reinterpret_cast<PFN_DestroyJXTreeListCtrl>(
                               JXTLCGetProcAddress(library, "DestroyJXTreeListCtrl"))
                         : nullptr;
  const int rect[4] = {0, 0, 500, 500};
  // The control is made only when the function to destroy it was found too, so that Destroy can
  // always give it back.
  CJXTreeListBase* control = create && destroy ? create(editor->GetSafeHwnd(), rect, 0, 0) : nullptr;
  if (!control) {
    if (library) JXTLCFreeLibrary(library);
    return false;
  }
  // Stored before the interface is asked for, so that Destroy frees the control and the library
  // even when the cast below fails.
  m_pControl = control;
  m_hLibrary = library;
  m_pDestroy = reinterpret_cast<void*>(destroy);
  auto* v = dynamic_cast<CJXTreeListBaseV1_13*>(control);
  if (!v) return true;
  // Headings and titles differ in height, which the style must allow; Notify supplies the height
  // of each row.
  v->SetStyle(0x811144 | JXTLS_VARIABLEHEIGHT | JXTLS_VSCROLL);
  v->SetNotifyWindow(kNotifyMessage, editor->GetSafeHwnd());
  v->SetBkColor(kListGround);
  // Stays empty when the area is missing or has no extent; the fader's ground is then not drawn.
  SIZE fader{0, 0};
  if (CWnd* area = editor->GetDlgItem(areaId)) {
    RECT r{};
    ::GetWindowRect(area->GetSafeHwnd(), &r);
    ::ScreenToClient(editor->GetSafeHwnd(), reinterpret_cast<POINT*>(&r.left));
    ::ScreenToClient(editor->GetSafeHwnd(), reinterpret_cast<POINT*>(&r.right));
    if (r.right > r.left && r.bottom > r.top) {
      // The parts lie in the editor's client area: the whole, the rows, the
      // fader with its two ends.
      v->SetPartRect(JXTLP_WHOLE, &r);
      // With an area from 10 to 310 and a fader width of 20, the rows take 10 to 290 and the fader
      // 290 to 310.
      const RECT list{r.left, r.top, r.right - m_Metrics.faderWidth, r.bottom};
      v->SetPartRect(JXTLP_LISTAREA, &list);
      const RECT up{list.right, r.top, r.right, r.top + m_Metrics.faderTop};
      v->SetPartRect(JXTLP_BUTTONUP, &up);
      const RECT down{list.right, r.bottom - m_Metrics.faderBottom, r.right, r.bottom};
      v->SetPartRect(JXTLP_BUTTONDOWN, &down);
      const RECT track{list.right, up.bottom, r.right, down.top};
      v->SetPartRect(JXTLP_VSCROLL, &track);
      // The 8 are the margins DrawRow leaves, 6 on the left and 2 on the right; an area 300 wide
      // with a fader of 20 gives bars of 272.
      m_nBarWidth = r.right - r.left - m_Metrics.faderWidth - 8;
      fader = SIZE{m_Metrics.faderWidth, r.bottom - r.top};
    }
  }
  // The group bars from the skin's bitmap, when it names one that holds them.
  if (!m_Metrics.barBitmap.empty() && m_Metrics.barBitmap.find("..") == std::string::npos &&
      m_Metrics.barBitmap.front() != '/') {
    char path[kBarPathSize] = {};
    GetPathInProgramFolder(path, (std::string(kSkinFolder) + m_Metrics.barBitmap).c_str(), sizeof path);
    CJX_DIB whole;
    if (whole.LoadFile(path)) {
      const RECT* parts[2] = {&m_Metrics.preset, &m_Metrics.presetExp};
      for (int i = 0; i < 2; ++i) {
        // A part that reaches beyond the bitmap is left out, and DrawRow fills that bar with a
        // plain colour.
        if (parts[i]->right > whole.GetWidth() || parts[i]->bottom > whole.GetHeight()) continue;
        auto bar = std::make_unique<CJX_DIB>();
        if (bar->CreateFromRect(&whole, parts[i])) m_Bars[i] = std::move(bar);
      }
      // The ground at the fader's size, its borders (the arrows) kept; the
      // thumb at its own, the control stretches its middle over the thumb and
      // keeps its top and bottom borders.
      const RECT* faders[2] = {&m_Metrics.presetBkg, &m_Metrics.presetVFader};
      const RECT* borders[2] = {&m_Metrics.presetBkgBorder, &m_Metrics.presetVFaderBorder};
      for (int i = 0; i < 2; ++i) {
        const RECT& from = *faders[i];
        if (from.right > whole.GetWidth() || from.bottom > whole.GetHeight()) continue;
        CJX_DIB piece;
        if (!piece.CreateFromRect(&whole, faders[i])) continue;
        // The ground takes the size of the whole fader column, the thumb that of its piece.
        const SIZE size = i == 0 ? fader : SIZE{piece.GetWidth(), piece.GetHeight()};
        if (size.cx <= 0 || size.cy <= 0) continue;
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        // Made from the screen's context: a new memory context holds a monochrome bitmap, and one
        // compatible with it would have no colours.
        HBITMAP made = CreateCompatibleBitmap(screen, size.cx, size.cy);
        ReleaseDC(nullptr, screen);
        HGDIOBJ old = SelectObject(memory, made);
        const RECT to{0, 0, size.cx, size.cy};
        const RECT source{0, 0, piece.GetWidth(), piece.GetHeight()};
        piece.DrawEx(CDC::FromHandle(memory), &to, &source, borders[i], JXDIB_IMG_STRETCH, nullptr, nullptr,
                     JXDIB_NO_COLOR);
        // The bitmap must be out of the context before the control gets it, since a bitmap can be
        // selected into only one context at a time.
        SelectObject(memory, old);
        DeleteDC(memory);
        // This array owns the bitmap and the control only uses it; Destroy takes it from the
        // control before deleting it.
        m_hFaderBitmaps[i] = made;
        v->SetBitmap(i, made);
        if (i == 1) v->SetThumbBorders(borders[i]->top, borders[i]->bottom);
      }
    }
  }
  ::ShowWindow(control->GetSafeHwnd(), SW_SHOW);
  return true;
}

// The order matters: the control lets go of its items and bitmaps while it still exists, then it
// is destroyed, then the bitmaps are deleted. All handles end as null, so the destructor may run
// this again after an explicit call.
void TitlePresetBrowser::Destroy() {
  if (m_pControl) {
    if (auto* v = dynamic_cast<CJXTreeListBaseV1_13*>(m_pControl)) {
      v->DeleteAllItems();
      v->SetBitmap(0, nullptr);
      v->SetBitmap(1, nullptr);
    }
    if (m_pDestroy) reinterpret_cast<PFN_DestroyJXTreeListCtrl>(m_pDestroy)(m_pControl);
  }
  for (HBITMAP& bitmap : m_hFaderBitmaps) {
    if (bitmap) DeleteObject(bitmap);
    bitmap = nullptr;
  }
  m_pControl = nullptr;
  m_pDestroy = nullptr;
  // Comes after the control is gone, because the control's own code and the destroy function live
  // in the library.
  if (m_hLibrary) JXTLCFreeLibrary(static_cast<HJXTLCMODULE>(m_hLibrary));
  m_hLibrary = nullptr;
  m_Rows.clear();
  FreePictures();
  for (auto& bar : m_Bars) bar.reset();
}

void TitlePresetBrowser::FreePictures() {
  // Files that could not be loaded are kept as null entries, hence the test.
  for (auto& [file, picture] : m_Pictures)
    if (picture) FreePictureLpbi(picture);
  m_Pictures.clear();
}

// Loads a picture once and keeps it under its path. The result belongs to m_Pictures and is valid
// until FreePictures, so callers must neither free nor store it.
BITMAPINFOHEADER* TitlePresetBrowser::PictureOf(const std::string& file) {
  if (file.empty()) return nullptr;
  auto it = m_Pictures.find(file);
  if (it != m_Pictures.end()) return it->second;
  BITMAPINFOHEADER* colour = nullptr;
  BITMAPINFOHEADER* alpha = nullptr;
  DWORD flags = 0;
  if (!LoadPictureFileToLpbi(&colour, &alpha, file.c_str(), &flags)) colour = nullptr;
  if (alpha) FreePictureLpbi(alpha);
  // A failure is remembered too, as null; otherwise every drawing of the row would try the file
  // again.
  m_Pictures[file] = colour;
  return colour;
}

void TitlePresetBrowser::Rebuild(const std::string& folder, const std::string& selectedPath) {
  m_Groups = ScanTitleTemplates(folder);
  // With m_Rows empty, an old item's number finds nothing, so a row drawn before the control is
  // cleared cannot reach into the new groups.
  m_Rows.clear();
  FreePictures();
  // Loads the pictures ahead, so that drawing finds them ready. Templates that share the default
  // picture share one entry.
  for (const TitleTemplateGroup& g : m_Groups)
    for (const TitleTemplateItem& item : g.items) PictureOf(item.picture);
  auto* v = dynamic_cast<CJXTreeListBaseV1_13*>(m_pControl);
  if (!v) return;
  v->DeleteAllItems();
  HJXTLITEM selected = 0;
  for (size_t g = 0; g < m_Groups.size(); ++g) {
    // The row is added before its item is inserted, so the new size is the item's number. Groups
    // with two titles and one title give 1 for the first heading, 2 and 3 for its titles, 4 for
    // the second heading and 5 for its title.
    m_Rows.push_back({static_cast<int>(g), -1});
    const HJXTLITEM group = v->InsertItem(m_Groups[g].text.c_str(), static_cast<LPARAM>(m_Rows.size()), JXTLI_ROOT,
                                          JXTLI_LAST);
    for (size_t i = 0; i < m_Groups[g].items.size(); ++i) {
      m_Rows.push_back({static_cast<int>(g), static_cast<int>(i)});
      const HJXTLITEM item = v->InsertItem(m_Groups[g].items[i].text.c_str(), static_cast<LPARAM>(m_Rows.size()),
                                           group, JXTLI_LAST);
      if (!selectedPath.empty() && SamePath(m_Groups[g].items[i].path, selectedPath)) selected = item;
    }
  }
  if (selected) {
    // The title's group is expanded first, so that the row is there to be selected and scrolled
    // to.
    v->Expand(v->GetParentItem(selected), 2, FALSE);
    v->SelectItem(selected);
    v->EnsureVisible(selected);
  }
}

HJXTLITEM TitlePresetBrowser::ItemOfPath(const std::string& path) const {
  auto* v = dynamic_cast<CJXTreeListBaseV1_13*>(m_pControl);
  if (!v) return 0;
  for (HJXTLITEM group = v->GetChildItem(JXTLI_ROOT); group; group = v->GetNextSiblingItem(group))
    for (HJXTLITEM item = v->GetChildItem(group); item; item = v->GetNextSiblingItem(item)) {
      const auto row = static_cast<size_t>(v->GetItemData(item));
      // The number is checked against the rows, and a heading's -1 is ruled out, before either is
      // used as an index.
      if (row >= 1 && row <= m_Rows.size() && m_Rows[row - 1].second >= 0 &&
          SamePath(m_Groups[m_Rows[row - 1].first].items[m_Rows[row - 1].second].path, path))
        return item;
    }
  return 0;
}

// True means a known row was hit: a heading clears the path, a title stores its own. False leaves
// the path untouched, so a caller must look at the result first.
bool TitlePresetBrowser::Click(HJXTLITEM item, std::string* path) {
  auto* v = dynamic_cast<CJXTreeListBaseV1_13*>(m_pControl);
  if (!v || !item) return false;
  const auto row = static_cast<size_t>(v->GetItemData(item));
  if (row < 1 || row > m_Rows.size()) return false;
  // The number counts from 1, the vector from 0.
  const auto [group, index] = m_Rows[row - 1];
  if (index < 0) {
    v->Expand(item, 3, FALSE);
    if (path) path->clear();
    return true;
  }
  v->SelectItem(item);
  if (path) *path = m_Groups[group].items[index].path;
  return true;
}

LRESULT TitlePresetBrowser::Notify(WPARAM code, LPARAM data) {
  auto* v = dynamic_cast<CJXTreeListBaseV1_13*>(m_pControl);
  if (!v) return 0;
  if (code == JXTLCN_MEASUREITEM) {
    auto* m = reinterpret_cast<JXTLMeasureRecord*>(data);
    const auto row = static_cast<size_t>(v->GetItemData(m->item));
    // An item whose number fits no row is measured as a title.
    const bool group = row >= 1 && row <= m_Rows.size() && m_Rows[row - 1].second < 0;
    m->height = group ? m_Metrics.groupHeight : m_Metrics.titleHeight;
    return 0;
  }
  if (code == JXTLCN_DRAWITEM) {
    DrawRow(reinterpret_cast<const void*>(data));
    return 0;
  }
  // The rows draw on the list's own ground: the control fills it in its
  // background colour before them.
  if (code == JXTLCN_DRAWBACKGROUND) return -1;
  return 0;
}

// Draws one row into the context the control hands over. A heading gets a bar and centred text; a
// title gets its ground when selected, its picture or a frame, and its name beside it. The font
// and brushes are made for each call and freed within it.
void TitlePresetBrowser::DrawRow(const void* record) {
  const auto* d = static_cast<const JXTLDrawRecord*>(record);
  auto* v = dynamic_cast<CJXTreeListBaseV1_13*>(m_pControl);
  if (!d || !d->hdc || !v) return;
  const auto row = static_cast<size_t>(v->GetItemData(d->item));
  if (row < 1 || row > m_Rows.size()) return;
  const auto [group, index] = m_Rows[row - 1];
  RECT r = d->rc;
  r.left += 6;
  r.top += 4;
  HFONT font = CreateFontIndirect(&m_Metrics.font);
  HGDIOBJ old = SelectObject(d->hdc, font);
  SetBkMode(d->hdc, TRANSPARENT);
  if (index < 0) {
    const bool opened = (v->GetItemState(d->item) & JXTLIS_EXPANDED) != 0;
    // The top already lies 4 below the row's, so 4 are taken off the height: with a group height
    // of 40 the fill runs from 4 to 40.
    RECT fill{r.left, r.top, d->rc.right - 2, r.top + m_Metrics.groupHeight - 4};
    if (const CJX_DIB* bar = m_Bars[opened ? 1 : 0].get()) {
      // The bar at its own height, as wide as the presets area leaves it.
      fill.right = r.left + (m_nBarWidth > 0 ? m_nBarWidth : bar->GetWidth());
      // The bitmap's height is kept and only the width is stretched; the borders chosen below
      // belong to the opened or closed bar.
      fill.bottom = r.top + bar->GetHeight();
      const RECT source{0, 0, bar->GetWidth(), bar->GetHeight()};
      const RECT& borders = opened ? m_Metrics.presetExpBorder : m_Metrics.presetBorder;
      bar->DrawEx(CDC::FromHandle(d->hdc), &fill, &source, &borders, JXDIB_IMG_STRETCH, nullptr, nullptr,
                  JXDIB_NO_COLOR);
    } else {
      HBRUSH brush = CreateSolidBrush(opened ? 0x6A5A50 : 0x4E423A);
      FillRect(d->hdc, &fill, brush);
      DeleteObject(brush);
    }
    RECT text = fill;
    text.left += 35;
    text.right -= 15;
    text.bottom -= 2;
    ::SetTextColor(d->hdc, m_Metrics.groupText);
    const std::string& name = m_Groups[group].text;
    DrawText(d->hdc, name.c_str(), static_cast<int>(name.size()), &text,
             DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS | DT_NOCLIP);
  } else {
    if (d->flags & JXTLDF_SELECTED) {
      HBRUSH fill = CreateSolidBrush(m_Metrics.selectedFill);
      const RECT area{r.left, r.top, d->rc.right - 2, d->rc.bottom};
      FillRect(d->hdc, &area, fill);
      DeleteObject(fill);
    }
    // The picture's place, a frame where the item's picture stands.
    const int iconWidth = m_Metrics.iconSize.cx - m_Metrics.iconMargins.left - m_Metrics.iconMargins.right;
    // The size left inside the margins; ReadTitlePresetMetrics drops margins that would leave
    // nothing.
    const int iconHeight = m_Metrics.iconSize.cy - m_Metrics.iconMargins.top - m_Metrics.iconMargins.bottom;
    const RECT icon{r.left + 5, r.top + 2, r.left + 5 + iconWidth, r.top + 2 + iconHeight};
    // The picture is laid out at the picture size; what lies inside the
    // margins shows.
    if (BITMAPINFOHEADER* picture = PictureOf(m_Groups[group].items[index].picture)) {
      const int width = picture->biWidth, height = std::abs(picture->biHeight);
      // Margins are scaled from the icon size to the picture's own. A picture 200 wide, an icon
      // size of 100 and margins of 10 on each side give sx = 20 and sw = 160, drawn 80 wide. The
      // lower bound of 1 keeps the division from failing on a zero size.
      const int sx = width * m_Metrics.iconMargins.left / std::max<LONG>(1, m_Metrics.iconSize.cx);
      const int sy = height * m_Metrics.iconMargins.top / std::max<LONG>(1, m_Metrics.iconSize.cy);
      const int sw = width * iconWidth / std::max<LONG>(1, m_Metrics.iconSize.cx);
      const int sh = height * iconHeight / std::max<LONG>(1, m_Metrics.iconSize.cy);
      // The pixels follow the header and a colour table of biClrUsed entries of four bytes each.
      const BYTE* bits = reinterpret_cast<const BYTE*>(picture) + picture->biSize + picture->biClrUsed * 4;
      // Rows of a bottom-up picture count from its foot.
      const int fromFoot = picture->biHeight > 0 ? height - sy - sh : sy;
      // For a height of 100, sy = 10 and sh = 70, a bottom-up picture is read from 20 rows above
      // its foot; a top-down one, whose biHeight is negative, from row 10.
      StretchDIBits(d->hdc, icon.left, icon.top, iconWidth, iconHeight, sx, fromFoot, sw, sh, bits,
                    reinterpret_cast<const BITMAPINFO*>(picture), DIB_RGB_COLORS, SRCCOPY);
    } else {
      HBRUSH frame = CreateSolidBrush(m_Metrics.titleText);
      FrameRect(d->hdc, &icon, frame);
      DeleteObject(frame);
    }
    RECT text{icon.right + 5, r.top, d->rc.right - 10, d->rc.bottom};
    const std::string& name = m_Groups[group].items[index].text;
    // The name's lines stand beside the middle of the picture.
    constexpr UINT kFormat = DT_WORDBREAK | DT_NOPREFIX | DT_END_ELLIPSIS | DT_NOCLIP;
    RECT measured = text;
    // DT_CALCRECT draws nothing and only sets the rectangle to the wrapped text's size. The same
    // format must serve the drawing below, or the measured height would not fit.
    DrawText(d->hdc, name.c_str(), static_cast<int>(name.size()), &measured, kFormat | DT_CALCRECT);
    const int lines = measured.bottom - measured.top;
    // A name 20 high beside a picture 60 high starts 20 below the picture's top. A name taller
    // than the picture starts no higher than the row's inner top.
    text.top = std::max<LONG>(r.top, icon.top + (iconHeight - lines) / 2);
    // The ink is adjusted to the colour really behind the text, which changes with the selection.
    const COLORREF ground = (d->flags & JXTLDF_SELECTED) ? m_Metrics.selectedFill : kListGround;
    ::SetTextColor(d->hdc, ReadableTextColour(m_Metrics.titleText, ground));
    DrawText(d->hdc, name.c_str(), static_cast<int>(name.size()), &text, kFormat);
  }
  // The former font goes back first, since an object must not be deleted while it is selected into
  // a context.
  SelectObject(d->hdc, old);
  DeleteObject(font);
}

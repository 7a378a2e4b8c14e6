/*
 * Keeps two static tables of skin colours and fonts, and supplies the display font name and a few
 * window helpers. The first GetSkinColor or GetSkinFont call fills its whole table: each entry
 * starts from a default, which the skin's layout file may replace. ResetSkinTables clears the two
 * flags, so the next call reads the file again. InitDisplayFont stores a font name in the program
 * base, and GetDisplayFontName later hands out a copy of it through one static buffer.
 */
#include "gui/legacy/SkinTables.h"

#include <cstring>
#include <exception>

#include "core/log/Logger.h"
#include "core/memory/ProgramBase.h"
#include "core/system/WindowsVersion.h"
#include "gui/legacy/LegacySkinServices.h"
#include "gui/legacy/SkinImages.h"
#include "outside/fontlib/KflFont.h"
#include "platform/com/ComRuntime.h"
#include "platform/com/Unknown.h"

namespace {

struct SkinColorEntry {
  const char* section;
  const char* key;
  // Blue sits in the high byte: 0x0080FF is red 255, green 128 and blue 0.
  COLORREF color;
};

// A colour built from red, green and blue fills only the low 24 bits, so no layout entry can
// produce this value by accident.
constexpr COLORREF kNone = kSkinNoColor;

// Defaults as COLORREF (0x00BBGGRR).
const SkinColorEntry kColorDefaults[kSkinColorCount] = {
    {"MAINFRAME", "COMMON_COLOR_TEXT_NORMAL", kNone},
    {"MAINFRAME", "COMMON_COLOR_TEXT_MENUBUTTON_ALTERNATE", kNone},
    {"MAINFRAME", "COMMON_COLOR_TEXT_MENUBUTTON_PULLDOWN_ACTIVE", kNone},
    {"MAINFRAME", "COMMON_COLOR_TEXT_CPU_DISPLAY", 0xFFFFFF},
    {"MAINFRAME", "COMMON_COLOR_TEXT_BPM_DISPLAY", 0xF3DAB8},
    {"MAINFRAME", "COMMON_COLOR_TEXT_RASTER_DISPLAY", 0xF3DAB8},
    {"MAINFRAME", "COMMON_COLOR_TEXT_PLAY_POSITION", 0xF7D7B4},
    {"MAINFRAME", "COMMON_COLOR_WORK_DISPLAY_TEXT", kNone},
    {"MAINFRAME", "COMMON_COLOR_WORK_DISPLAY_TRIANGLE", kNone},
    {"MAINFRAME", "COMMON_COLOR_WORK_DISPLAY_FRAME", kNone},
    {"HELP_IMAGE", "TextColor", 0},
    {"MENU_COLORS", "COMMON_COLOR_MENU_TEXT_NORMAL", 0x0000FF},
    {"MENU_COLORS", "COMMON_COLOR_MENU_TEXT_SELECTED", 0xFFFFFF},
    {"MENU_COLORS", "COMMON_COLOR_MENU_TEXT_DISABLED", 0x505050},
    {"MENU_COLORS", "COMMON_COLOR_MENU_BKG_NORMAL", 0x808080},
    {"MENU_COLORS", "COMMON_COLOR_MENU_BKG_SELECTED", 0x808080},
    {"ARRANGER", "EVEN_TRACK_COLOR", kNone},
    {"ARRANGER", "ODD_TRACK_COLOR", kNone},
    {"ARRANGER", "GADGET_UNSELECTED_TEXT_COLOR", 0xFFFFFF},
    {"ARRANGER", "GADGET_SELECTED_TEXT_COLOR", 0xDB9B90},
    {"ARRANGER", "GADGET_HIGHLIGHT_TEXT_COLOR", 0x0080FF},
    {"ARRANGER", "COMMON_COLOR_GRID_TEXT_NORMAL", 0xC0C0C0},
    {"ARRANGER", "COMMON_COLOR_GRID_TEXT_HIGHLIGHT", 0xC0C0C0},
    {"ARRANGER", "COMMON_COLOR_GRID_TRACK_NORMAL", 0xC0C0C0},
    {"ARRANGER", "COMMON_COLOR_GRID_TRACK_HIGHLIGHT", 0xC0C0C0},
    {"ARRANGEMENT_OBJECT", "NO_CONTENT_OBJECT", 0xEAEAEA},
    {"ARRANGEMENT_OBJECT", "OBJECT_BACKGROUND_COLOR_TTL", 0x5ED1FF},
    {"ARRANGEMENT_OBJECT", "OBJECT_WAVE_SHADOW", 0x939393},
    {"ARRANGEMENT_OBJECT", "SB_TEXT_COLOR", 0xFFFFFF},
    {"ARRANGEMENT_OBJECT", "OBJECT_TITLE_FG", kNone},
    {"ARRANGEMENT_OBJECT", "OBJECT_TITLE_BG", kNone},
    {"ARRANGEMENT_OBJECT", "OBJECT_BORDER", 0x505050},
    {"ARRANGEMENT_OBJECT", "OBJECT_VOL_HANDLES", kNone},
    {"ARRANGEMENT_OBJECT", "OBJECT_VOLUME_LINE", kNone},
    {"ARRANGEMENT_OBJECT", "OBJECT_START_END_HANDLES", kNone},
    {"ARRANGEMENT_OBJECT", "SB_TEXT_COLOR_SELECTED", 0xFFFFFF},
    {"ARRANGEMENT_OBJECT", "SEL_OBJECT_TITLE_FG", 0xFFFFFF},
    {"ARRANGEMENT_OBJECT", "SEL_OBJECT_TITLE_BG", 0x3EACFE},
    {"ARRANGEMENT_OBJECT", "SEL_OBJECT_BORDER", 0x0468FF},
    {"ARRANGEMENT_OBJECT", "SEL_OBJECT_VOL_HANDLES", 0x3EACFE},
    {"ARRANGEMENT_OBJECT", "SEL_OBJECT_VOLUME_LINE", kNone},
    {"ARRANGEMENT_OBJECT", "SEL_OBJECT_START_END_HANDLES", 0x3EACFE},
    {"ARRANGEMENT_OBJECT", "SEL_OBJECT_BKG", kNone},
    {"ARRANGEMENT_OBJECT", "SEL_OBJECT_FG", kNone},
};

struct SkinFontKey {
  const char* section;
  const char* key;
};

// The position here is the index that GetSkinFont takes, so a new key goes at the end and
// kSkinFontCount grows with it.
const SkinFontKey kFontKeys[kSkinFontCount] = {
    {"MAINFRAME", "COMMON_FONT_NORMAL"},
    {"ARRANGER", "GADGET_UNSELECTED_TEXT_FONT"},
    {"ARRANGER", "GADGET_SELECTED_TEXT_FONT"},
    {"ARRANGER", "TRACK_FRAMEBKG_FONT"},
    {"ARRANGEMENT_OBJECT", "SB_TEXT_FONT"},
};

// The tables live for the session; the UI thread alone reads them.
COLORREF g_colors[kSkinColorCount];
bool g_colorsRead = false;
LOGFONT g_fonts[kSkinFontCount];
bool g_fontsRead = false;

// ReadSkinColor leaves the colour as it was when the key is missing or a part is outside 0..255,
// so the fallback survives. An entry of 255,128,0 comes back as 0x0080FF.
COLORREF ReadSkinColorEntry(const char* section, const char* key, COLORREF fallback) {
  COLORREF color = fallback;
  ReadSkinColor(section, key, &color, nullptr);
  return color;
}

void ReadColorTable() {
  for (int i = 0; i < kSkinColorCount; ++i)
    g_colors[i] = ReadSkinColorEntry(kColorDefaults[i].section, kColorDefaults[i].key, kColorDefaults[i].color);
  g_colorsRead = true;
}

// Copies the program font into each entry first, so whatever the layout file doesn't give, such as
// the face name, comes from there.
void ReadFontTable() {
  LOGFONT program{};
  GetProgramLogFont(&program);
  for (int i = 0; i < kSkinFontCount; ++i) {
    LOGFONT& f = g_fonts[i];
    f = program;
    // The rectangle reader serves as a reader of four numbers: height, weight, underline, italic.
    // An entry of -12,700 gives height -12 and weight 700, and the two missing numbers turn
    // underline and italic off.
    RECT r{f.lfHeight, f.lfWeight, f.lfUnderline, f.lfItalic};
    // The result must be tested, because a missing key puts 0,0,1,1 into the rectangle. The offset
    // stays off, or the section's x and y would be added to font values.
    if (ReadSkinRectWithOffset(kFontKeys[i].section, kFontKeys[i].key, &r, nullptr, false)) {
      f.lfHeight = r.left;
      f.lfWeight = r.top;
      f.lfUnderline = static_cast<BYTE>(r.right);
      f.lfItalic = static_cast<BYTE>(r.bottom);
    }
  }
  g_fontsRead = true;
}

// The task bar list: its class and the one interface asked of it.
JX_DEFINE_GUID(CLSID_TaskbarList, 0x56FDF344, 0xFD6D, 0x11D0, 0x95, 0x8A, 0x00, 0x60, 0x97, 0xC9, 0xA0, 0x90);
JX_DEFINE_GUID(IID_ITaskbarList, 0x56FDF342, 0xFD6D, 0x11D0, 0x95, 0x8A, 0x00, 0x60, 0x97, 0xC9, 0xA0, 0x90);

// The order of the methods is the binary layout of the COM interface, so none may be moved, added
// or left out before the last one used.
struct ITaskbarList : IUnknown {
  virtual HRESULT HrInit() = 0;
  virtual HRESULT AddTab(HWND window) = 0;
  virtual HRESULT DeleteTab(HWND window) = 0;
  virtual HRESULT ActivateTab(HWND window) = 0;
  virtual HRESULT SetActiveAlt(HWND window) = 0;
};

}  // namespace

// The table is read before the index is checked, so even a call with a bad index loads it. Entries
// without a colour return the same value as a bad index.
COLORREF GetSkinColor(int index) {
  if (!g_colorsRead) ReadColorTable();
  if (index < 0 || index >= kSkinColorCount) return kSkinNoColor;
  return g_colors[index];
}

// The pointer leads into the shared table: a change made through it is seen by later callers until
// the table is read again. It stays valid after ResetSkinTables, but the next read overwrites the
// record.
LOGFONT* GetSkinFont(int index) {
  if (!g_fontsRead) ReadFontTable();
  if (index < 0 || index >= kSkinFontCount) return nullptr;
  return &g_fonts[index];
}

void ResetSkinTables() {
  g_colorsRead = false;
  g_fontsRead = false;
}

// A missing library, an empty name and an exception from the font library all end in the same
// "Arial" fallback.
void InitDisplayFont(ProgramBase* base) {
  if (!base) return;
  char* field = base->sb_ProgramFontName;
  // Clearing the whole field and copying one byte less than its size keeps the name terminated,
  // even when a long one is cut.
  std::memset(field, 0, sizeof base->sb_ProgramFontName);
  bool found = false;
  try {
    if (CKFLFont::Init() && CKFLFont::IsKorvaFontAvailable()) {
      const char* name = CKFLFont::FontName();
      if (name && *name) {
        std::strncpy(field, name, sizeof base->sb_ProgramFontName - 1);
        found = true;
      }
    }
  } catch (const std::exception&) {
    found = false;
  } catch (...) {
    found = false;
  }
  if (!found) {
    LogPrintf(1, "Error: No Korva-Font availiable, setting Arial for Default.\n");
    std::strncpy(field, "Arial", sizeof base->sb_ProgramFontName - 1);
  }
}

// Each call overwrites the buffer, so a caller that needs two names at once must copy the first.
// Only bit 0 of the flags counts: 2 selects the program base's name, just as 0 does.
const char* GetDisplayFontName(DWORD flags) {
  static char buffer[100];
  const char* name = "Arial";
  if (SampleBase) {
    if (!(flags & 1))
      name = SampleBase->sb_ProgramFontName;
    else if (CKFLFont::IsKorvaFontAvailable())
      name = "HELVETICA HEAVY EXTENDED OBLIQUE";
  }
  std::strncpy(buffer, name, sizeof buffer - 1);
  buffer[sizeof buffer - 1] = 0;
  return buffer;
}

BYTE GetFontQuality() { return IsWindows2000UpdatedOrLater() ? CLEARTYPE_QUALITY : ANTIALIASED_QUALITY; }

double GetDefaultSampleRate() { return 48000.0; }

// The handle is tested first, so a null window gives E_INVALIDARG on every system.
HRESULT AllowDwmNcPaint(HWND window) {
  if (!window) return E_INVALIDARG;
  if (!IsWindowsVista(nullptr)) return 0;
  // The compositor's library is not part of this system.
  return E_FAIL;
}

// COM must already be initialised on the calling thread, or the creation fails and its error is
// returned.
HRESULT TaskbarActivateTab(HWND window) {
  ITaskbarList* list = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                                IID_ITaskbarList, reinterpret_cast<void**>(&list));
  if (FAILED(hr) || !list) return hr;
  // HrInit has to succeed before other methods of the task bar list may be used. Release runs on
  // both outcomes.
  hr = list->HrInit();
  if (SUCCEEDED(hr)) hr = list->ActivateTab(window);
  list->Release();
  return hr;
}

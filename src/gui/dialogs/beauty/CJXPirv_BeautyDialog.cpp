/*
 * Gives a skinned dialog its product layer: skin loading from the program folder, caption fonts,
 * colours, and name lookups that back up the base class. The constructors set default colours;
 * FireTemplatesLoaded may replace them from the control template's INI values, and
 * ApplyControlFont uses whatever they hold at that moment. Both LoadDialogSkin and
 * ApplyControlFont send their result through HandleSkinLoadResult and can show the missing-skin
 * message when it returns false. Name lookups that the base class cannot answer go to two
 * process-wide tables, one fixed and one filled by RegisterControlNames.
 */
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "core/files/ProgramFolders.h"
#include "core/text/IniFileReader.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "core/system/Requesters.h"
#include "platform/win/StringTable.h"

namespace pirv_dialog_impl {

constexpr UINT kSkinMissingStringId = 5082;
constexpr const char* kSkinMissingFallback = "Could not load dialog from template %s%s.\n";
constexpr const char* kFontsFolder = "Bitmaps/jxgui.4.0/fonts/";
constexpr const char* kColorSection = "initialization";
constexpr int kPathSize = 260;

// While a missing-skin message is on screen, another one (the skinned box
// failing to skin itself) is shown as a plain platform box instead of going
// back through the skinned requester.
thread_local int g_missingMessageDepth = 0;

// The text with its first two "%s" replaced by a and b; no other
// conversion of a table text is interpreted.
std::string FillTwoTexts(const std::string& format, const std::string& a, const std::string& b) {
  std::string out;
  int filled = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    // Inserted text goes straight to out and is not scanned again, so a "%s" inside a stays as it
    // is. A third "%s" in the format is copied literally too.
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's' && filled < 2) {
      out += filled == 0 ? a : b;
      ++filled;
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

// "r g b" (blanks or commas between) into a COLORREF; false unless three numbers.
bool ParseColour(const char* text, COLORREF* colour) {
  long values[3];
  const char* p = text;
  for (long& v : values) {
    while (*p == ' ' || *p == ',' || *p == '\t') ++p;
    char* end = nullptr;
    v = std::strtol(p, &end, 10);
    // Leaving before the assignment below keeps the caller's old colour when fewer than three
    // numbers are found.
    if (end == p) return false;
    p = end;
  }
  *colour = RGB(values[0], values[1], values[2]);
  return true;
}

std::string ProgramPath(const char* relative) {
  char buffer[kPathSize] = {};
  GetPathInProgramFolder(buffer, relative ? relative : "", kPathSize);
  return buffer;
}

// The symbol table keeps its names with every character's bits inverted.
std::string Encode(const char* name) {
  std::string out(name ? name : "");
  for (char& c : out) c = static_cast<char>(~static_cast<unsigned char>(c));
  return out;
}

struct SymbolEntry {
  std::string encodedName;
  int id;
};

const std::vector<SymbolEntry>& SymbolTable() {
  static const std::vector<SymbolEntry> table = [] {
    static const std::pair<const char*, int> kSymbols[] = {
        {"IDOK", 1},     {"IDCANCEL", 2}, {"IDABORT", 3},   {"IDRETRY", 4}, {"IDIGNORE", 5},
        {"IDYES", 6},    {"IDNO", 7},     {"IDCLOSE", 8},   {"IDHELP", 9},
        // The program's own controls that its skins name.
        {"IDC_SCROLLBAR_VERTICAL", 810}, {"IDC_CHECK_MUTE", 988},
    };
    std::vector<SymbolEntry> t;
    for (const auto& s : kSymbols) t.push_back(SymbolEntry{Encode(s.first), s.second});
    // LookUpResourceSymbol searches by halves, so the order must be that of the encoded names, not
    // of the plain ones.
    std::sort(t.begin(), t.end(),
              [](const SymbolEntry& a, const SymbolEntry& b) { return a.encodedName < b.encodedName; });
    return t;
  }();
  return table;
}

std::map<UINT, std::vector<std::pair<std::string, int>>>& ControlNameTable() {
  static std::map<UINT, std::vector<std::pair<std::string, int>>> table;
  return table;
}

}  // namespace pirv_dialog_impl

int LookUpResourceSymbol(const char* name) {
  if (!name) return -1;
  const auto& table = pirv_dialog_impl::SymbolTable();
  std::string key = pirv_dialog_impl::Encode(name);
  // A match, if there is one, lies in [lo, hi). Each miss shrinks that range, and lo == hi means
  // the name is unknown.
  size_t lo = 0, hi = table.size();
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    int c = table[mid].encodedName.compare(key);
    if (c == 0) return table[mid].id;
    if (c < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return -1;
}

void RegisterControlNames(UINT templateId, const std::vector<std::pair<std::string, int>>& names) {
  pirv_dialog_impl::ControlNameTable()[templateId] = names;
}

bool LookUpControlName(UINT templateId, int id, std::string* name) {
  const auto& table = pirv_dialog_impl::ControlNameTable();
  auto it = table.find(templateId);
  if (it == table.end()) return false;
  for (const auto& entry : it->second) {
    if (entry.second == id) {
      if (name) *name = entry.first;
      return true;
    }
  }
  return false;
}

IMPLEMENT_DYNAMIC(CJXPirv_BeautyDialog, CJX_BeautyDialog)

CJXPirv_BeautyDialog::CJXPirv_BeautyDialog() : CJX_BeautyDialog() { InitProductColors(); }

CJXPirv_BeautyDialog::CJXPirv_BeautyDialog(UINT templateId, CWnd* pParent, DWORD dialogFlags)
    : CJX_BeautyDialog(templateId, pParent, dialogFlags) {
  InitProductColors();
}

CJXPirv_BeautyDialog::~CJXPirv_BeautyDialog() = default;

void CJXPirv_BeautyDialog::InitProductColors() {
  // COLORREF values are laid out as 0x00BBGGRR, so 0x321D15 below means red 0x15, green 0x1D, blue
  // 0x32. These assignments run after the header's member initialisers and win over them, so a new
  // default has to be set here.
  m_crDiagramFont = 0x000000;
  m_crDiagramGridBackground = 0x321D15;
  m_crDiagramGrid = 0x9B6033;
  m_crDiagramWave = 0x0913FA;
  m_crCaptionFont = 0x75685F;
  m_crCaptionFontInactive = 0xBBBBBB;
  m_nCaptionFontHeight = 17;
}

bool CJXPirv_BeautyDialog::LoadDialogSkin(const char* iniFileName, bool endDialogOnFailure, const char* folder,
                                          bool quiet) {
  std::string fullFolder = pirv_dialog_impl::ProgramPath(folder);
  bool loaded = LoadFromIni(fullFolder.c_str(), iniFileName ? iniFileName : "", this);
  // The result passes through HandleSkinLoadResult on success as well as on failure, and its
  // return value, not loaded, decides the outcome. With quiet only the message is left out; the
  // method still returns false.
  if (HandleSkinLoadResult(loaded, endDialogOnFailure ? 2 : 0, "", "")) return true;
  if (!quiet) ShowSkinMissingMessage(fullFolder.c_str(), iniFileName);
  return false;
}

bool CJXPirv_BeautyDialog::ApplyControlFont(const char* controlName, const char* fontFileName,
                                            bool endDialogOnFailure, bool useDialogText) {
  int id = GetControlId(controlName);
  // An unknown name, a missing window or item, or a disabled item counts as success: no font is
  // applied and no message appears.
  if (id == -1 || !m_hWnd) return true;
  CWnd* item = GetDlgItem(id);
  if (!item || !item->IsWindowEnabled()) return true;

  std::string fontsFolder = pirv_dialog_impl::ProgramPath(pirv_dialog_impl::kFontsFolder);
  std::string fontPath = fontsFolder + (fontFileName ? fontFileName : "");
  CJXCaptionFontInfo info;
  // info only points into fontPath, so that string must stay alive and unchanged while
  // ApplyCaptionFont uses it.
  info.pszFontPath = fontPath.c_str();
  info.crActive = m_crCaptionFont;
  info.crInactive = m_crCaptionFontInactive;
  info.crBackground = GetBackgroundColor();
  info.nFontHeight = m_nCaptionFontHeight;
  info.nCaptionCtrlId = id;
  // The erase bit is set in both cases; useDialogText only adds the dialog text bit, giving 0x3
  // instead of 0x2.
  info.dwMode = useDialogText ? (JXBDLG_CFM_USEDIALOGTEXT | JXBDLG_CFM_ERASECTRLBKGND) : JXBDLG_CFM_ERASECTRLBKGND;
  InitSkinBlitParams(&info.blitParams);

  bool applied = ApplyCaptionFont(&info);
  if (HandleSkinLoadResult(applied, endDialogOnFailure ? 2 : 0, "", "")) return true;
  ShowSkinMissingMessage(fontsFolder.c_str(), "");
  return false;
}

void CJXPirv_BeautyDialog::ShowSkinMissingMessage(const char* folder, const char* fileName) {
  std::string format;
  if (!JxLoadString(pirv_dialog_impl::kSkinMissingStringId, format)) format = pirv_dialog_impl::kSkinMissingFallback;
  std::string text = pirv_dialog_impl::FillTwoTexts(format, folder ? folder : "", fileName ? fileName : "");
  if (pirv_dialog_impl::g_missingMessageDepth > 0) {
    ::MessageBox(m_hWnd, text.c_str(), nullptr, MB_OK);
    return;
  }
  // The count must go up before ShowMessage and down after it, so a nested call on this thread
  // sees 1 and a later message sees 0 again.
  ++pirv_dialog_impl::g_missingMessageDepth;
  ShowMessage(text.c_str());
  --pirv_dialog_impl::g_missingMessageDepth;
}

void CJXPirv_BeautyDialog::FireTemplatesLoaded(CJX_Sender* s, CJXIniFileReader* reader,
                                               CJXControlTemplateCacheEntry* controls,
                                               CJXControlTemplateCacheEntry* dialogControls) {
  CJX_BeautyDialog::FireTemplatesLoaded(s, reader, controls, dialogControls);
  CJXIniFileReader* templates = controls ? controls->GetIniReader() : nullptr;
  if (!templates) return;
  struct ColourKey {
    const char* key;
    COLORREF* target;
  };
  const ColourKey keys[] = {
      {"diagramFontColor", &m_crDiagramFont},
      {"diagramGridBackGroundColor", &m_crDiagramGridBackground},
      {"diagramGridColor", &m_crDiagramGrid},
      {"diagramWaveColor", &m_crDiagramWave},
      {"captionFontColor", &m_crCaptionFont},
      {"captionFontInactive", &m_crCaptionFontInactive},
  };
  // A key that is absent or does not parse leaves its member as it was, so a template may override
  // just some of the colours.
  for (const ColourKey& k : keys) {
    char value[256] = {};
    if (templates->GetString(pirv_dialog_impl::kColorSection, k.key, "", value, sizeof(value)) > 0)
      pirv_dialog_impl::ParseColour(value, k.target);
  }
  m_nCaptionFontHeight = templates->GetInt(pirv_dialog_impl::kColorSection, "captionFontHeight", m_nCaptionFontHeight);
}

int CJXPirv_BeautyDialog::GetControlId(const char* name) {
  int id = CJX_BeautyDialog::GetControlId(name);
  if (id != -1) return id;
  id = LookUpResourceSymbol(name);
  // The symbol table is shared by all dialogs, so an id from it counts only if this window has
  // such an item. Before the window exists, a name like IDOK gives -1 unless the base class knows
  // it.
  if (id == -1 || !m_hWnd || !::GetDlgItem(m_hWnd, id)) return -1;
  return id;
}

const char* CJXPirv_BeautyDialog::GetControlNameById(int id) {
  const char* name = CJX_BeautyDialog::GetControlNameById(id);
  if (name) return name;
  // The returned pointer refers to m_strNameFromTable, so a later lookup that reaches the table
  // may overwrite the text; a caller that keeps the name needs its own copy.
  if (!LookUpControlName(m_nTemplateId, id, &m_strNameFromTable)) return nullptr;
  return m_strNameFromTable.c_str();
}

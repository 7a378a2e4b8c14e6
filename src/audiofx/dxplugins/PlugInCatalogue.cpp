/*
 * Keeps one process-wide table of the plug-ins the host offers and answers questions about it by
 * index, position or class identifier. InitDxPlugIns reads the folder table and the switches, then
 * hands the installed plug-ins to ScanDxPlugIns, which filters and sorts them into two parallel
 * vectors. Apart from GetDxPlugInCount, the lookups read those vectors without starting a scan, so
 * initialisation has to come first. BuildPlugInMenu turns the sorted names into items whose ids
 * follow from the catalogue position, for the target stored before by SetPlugInMenuTarget. A
 * rescan rebuilds both vectors, so indices and positions do not outlive it.
 */
#include "audiofx/dxplugins/PlugInCatalogue.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "audio/output/MixerStrips.h"
#include "audiofx/dxplugins/PlugInChain.h"
#include "audiofx/dxplugins/PlugInLog.h"
#include "audiofx/dxplugins/PlugInSnapshot.h"
#include "core/settings/ProgramProfile.h"
#include "core/settings/UsageStatistics.h"
#include "core/system/WaitWindow.h"
#include "core/text/ResString.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Folders.h"
#include "platform/win/Profile.h"
#include "platform/ui/User.h"

namespace dxp {
namespace {

// Takes the parts in the order in which an identifier is printed: the three integer fields, then
// the eight single bytes.
constexpr GUID G(uint32_t a, uint16_t b, uint16_t c, uint8_t d0, uint8_t d1, uint8_t d2, uint8_t d3, uint8_t d4,
                 uint8_t d5, uint8_t d6, uint8_t d7) {
  return GUID{a, b, c, {d0, d1, d2, d3, d4, d5, d6, d7}};
}

// One text replacement; an empty replacement cuts the found text out of the name.
struct ShortName {
  const char* search;
  const char* replacement;
};

// Applied in this order: "Multi-Tap Delay" is met before "Delay".
constexpr ShortName kShortNames[] = {
    {"Equalizer", "EQ"}, {"Compressor", "COMP"}, {"Expander", "EXP"}, {"Limiter", "LIM"}, {"Reverb", "REV"},
    {"Dynamics", "DYN"}, {"Simple Delay", "DLY"}, {"Multi-Tap Delay", "MULT DLY"}, {"Delay", "DLY"},
    {"Acoustics Modeler", "ROOM SIM"}, {"AMSB:Aphro-V1", "REV"}, {"Renaissance", ""}, {"-Ultramaximizer", ""},
    {"-StereoImager", ""}, {"Plugin", ""}, {"Parametric", ""}, {"Paragraphic ", ""}, {"timeworks ", ""},
    {"Antares ", ""}, {"AnalogX ", ""}, {"Hyperprism-DX ", ""}, {"Cakewalk ", ""}, {"Timeworks ", ""},
    {"Sonic Foundry ", ""}, {"fxpansion", ""}, {"fusion:", ""}, {"TC Native ", ""}, {"DSP/FX ", ""},
    {"QTools - ", ""}, {"Waves ", ""}, {"VST ", ""}, {"ME ", ""}, {"BJ ", ""}, {"mda ", ""}, {"JS ", ""},
    {"PSP_", ""}, {"sc ", ""}, {"Sony ", ""}};
static_assert(sizeof kShortNames / sizeof kShortNames[0] == 38);

// Compared with the beginning of a name and with case, which is why one name stands here in two
// spellings. The space that ends the last entry is part of the match.
constexpr const char* kExcludedNames[] = {"InterVideo", "Pinnacle", "Hauppauge", "CyberLink", "Cyberlink", "WMT "};

// Clears all 128 bytes first, so a name cut at 127 bytes still ends in a zero and whole-record
// copies carry no leftover bytes.
void CopyName(char* to, const std::string& from) {
  std::memset(to, 0, 128);
  std::memcpy(to, from.data(), std::min<size_t>(from.size(), 127));
}

// An empty prefix matches nothing; otherwise an unused folder entry would take in every name.
bool StartsWith(const char* text, const std::string& prefix) {
  return !prefix.empty() && std::strncmp(text, prefix.c_str(), prefix.size()) == 0;
}

// Loads the built-in table first, then lets the ini file replace it from entry 1 on. Without a
// Folder01 value the built-in table stays complete.
void ReadFolders(DxPlugInManager& m) {
  const std::vector<PlugInFolder>& builtIn = BuiltInPlugInFolders();
  // Entries past the built-in ones become empty, and an empty prefix is what ends the search in
  // BuildPlugInMenu.
  for (int32_t i = 0; i < kFolderEntries; ++i)
    m.folders[i] = i < static_cast<int32_t>(builtIn.size()) ? builtIn[static_cast<size_t>(i)] : PlugInFolder{};
  const std::string ini = DxPlugInsIniPath();
  char value[100];
  if (GetPrivateProfileString("DirectX_Folders", "Folder01", "", value, sizeof value, ini.c_str()) == 0 || !*value)
    return;
  // Entry 0 is not read from the file and keeps its built-in value. Keys have two digits: entry 7
  // is Folder07.
  for (int32_t i = 1; i < kFolderEntries; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "Folder%02d", i);
    GetPrivateProfileString("DirectX_Folders", key, "", value, sizeof value, ini.c_str());
    // The first missing key ends the list. With Folder01 and Folder02 present and Folder03 absent,
    // entries 3 to 99 are cleared, so no built-in prefix remains behind the user's own; a later
    // Folder04 is not read.
    if (!*value) {
      for (int32_t k = i; k < kFolderEntries; ++k) m.folders[k] = PlugInFolder{};
      return;
    }
    m.folders[i] = PlugInFolder{value, ""};
  }
}

// Either of two places can hide a plug-in: a non-zero value under its name in the program's own
// settings, or one in the [DirectX_Hide] section that HidePlugIn writes.
bool IsHidden(const char* name) {
  if (ReadProgramIniInt("DirectX", name, 0) != 0) return true;
  return GetPrivateProfileInt("DirectX_Hide", name, 0, DxPlugInsIniPath().c_str()) != 0;
}

}  // namespace

DxPlugInManager& PlugInManager() {
  static DxPlugInManager manager;
  return manager;
}

// Order matters: the menu takes the first prefix that fits a name. A trailing space belongs to the
// prefix, so "ME " does not match a name that begins with "MEGA".
const std::vector<PlugInFolder>& BuiltInPlugInFolders() {
  static const std::vector<PlugInFolder> folders = {
      {"VST", "VST DX"}, {"Waves", ""}, {"Sonic Foundry", ""}, {"Sony ", ""}, {"ME ", ""}, {"TC ", ""},
      {"Cakewalk", ""}, {"Timeworks", ""}, {"Antares", ""}, {"AnalogX", ""}, {"AMSB", ""}, {"DSP/FX", ""},
      {"AMSB", ""}, {"fusion", ""}, {"fxpansion", ""}, {"QTools", ""}, {"Hyperprism", ""}, {"BJ", ""},
      {"mda", ""}, {"JS ", ""}, {"UAD ", ""}};
  return folders;
}

// The filter classes that were never effects; kept as the table, though no
// plug-in of this host has one of them (it is searched all the same).
const std::vector<CLSID>& ExcludedPlugInClassIds() {
  static const std::vector<CLSID> ids = {
      G(0x6A08CF80, 0x0E18, 0x11CF, 0xA2, 0x4D, 0x00, 0x20, 0xAF, 0xD7, 0x97, 0x67),
      G(0x022B8142, 0x0946, 0x11CF, 0xBC, 0xB1, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00),
      G(0xF8388A40, 0xD5BB, 0x11D0, 0xBE, 0x5A, 0x00, 0x80, 0xC7, 0x06, 0x56, 0x8E),
      G(0x08AF6540, 0x4F21, 0x11CF, 0xAA, 0xCB, 0x00, 0x20, 0xAF, 0x0B, 0x99, 0xA3),
      G(0x52B63860, 0xDC93, 0x11CE, 0xA0, 0x99, 0x00, 0xAA, 0x00, 0x47, 0x9A, 0x58),
      G(0xDA6B07A0, 0xAB5D, 0x11D0, 0x9D, 0xD3, 0x00, 0xAA, 0x00, 0x6B, 0xA2, 0xBA),
      G(0xF410A20A, 0xDEB8, 0x49B8, 0x9D, 0xB4, 0x41, 0xA6, 0xB9, 0xEF, 0xC3, 0xB4),
      G(0xE769AC40, 0x7735, 0x11D2, 0x8B, 0x7B, 0x9D, 0x59, 0x58, 0xF4, 0x51, 0x20),
      G(0x0B1B6120, 0x8D54, 0x11D4, 0x94, 0xCA, 0xCF, 0x91, 0x2C, 0xDC, 0xB0, 0x3F),
      G(0xD3B06B05, 0x3667, 0x4175, 0xB2, 0xD2, 0xD5, 0x4D, 0xCE, 0xD5, 0xE9, 0xF1),
      G(0x52D897E9, 0x7490, 0x4AD9, 0xAE, 0x64, 0x9B, 0x0F, 0xB8, 0x96, 0xE8, 0x37),
      G(0x0724F708, 0x270F, 0x4E80, 0x85, 0xA6, 0xF4, 0x47, 0x2D, 0x51, 0x26, 0xCC),
      G(0xED200182, 0xD84D, 0x4A82, 0xB3, 0x70, 0x36, 0x2F, 0x1B, 0x30, 0xF8, 0x47),
      G(0xF410A20A, 0xDEB8, 0x49B8, 0x9D, 0xB4, 0x41, 0xA6, 0xB9, 0xEF, 0xC3, 0xB4),
      G(0x0083AA80, 0x357D, 0x11D4, 0x87, 0x6E, 0xCA, 0x5F, 0x65, 0x13, 0x90, 0x36),
      G(0x14AF36A0, 0x23BD, 0x48E4, 0x8B, 0x37, 0x51, 0x7C, 0x24, 0xB0, 0x9F, 0xC9),
      G(0x17CCA71B, 0xECD7, 0x11D0, 0xB9, 0x08, 0x00, 0xA0, 0xC9, 0x22, 0x31, 0x96),
      G(0xC1F400A0, 0x3F08, 0x11D3, 0x9F, 0x0B, 0x00, 0x60, 0x08, 0x03, 0x9E, 0x37),
      G(0xB6E33EB2, 0x8C6D, 0x49E6, 0xB0, 0xED, 0x9C, 0xF3, 0x37, 0x59, 0xD3, 0x5F),
      G(0x7FFF5B4E, 0xC6B8, 0x4EBC, 0xB0, 0xED, 0x95, 0xF9, 0x18, 0xD3, 0x32, 0x08)};
  return ids;
}

bool IsExcludedPlugInName(const char* name) {
  for (const char* prefix : kExcludedNames)
    if (std::strncmp(name, prefix, std::strlen(prefix)) == 0) return true;
  return false;
}

std::string DxPlugInsIniPath() { return JxHomeDir() + "/DxPlugins.ini"; }

// Does its work once per run; later calls return at the first test.
void InitDxPlugIns() {
  DxPlugInManager& m = PlugInManager();
  if (m.initialised) return;
  // With this switch set, the flag stays false and the catalogue empty, so the count plus one
  // keeps its starting value of 1.
  if (ReadProgramIniInt("Setup", "NoDirectXInit", 0) != 0) return;
  // The scan may take a while: the program's wait window shows meanwhile.
  ScopedWaitWindow wait(nullptr);
  ReadFolders(m);
  m.logging = ReadProgramIniInt("DirectX", "Logging", 0) == 1;
  m.immObjectStart = ReadProgramIniInt("DirectX", "ImmObjectStart", 1) == 1;
  // Must come before the first log line below, so that the setting just read already applies to
  // it.
  SetPlugInLogging(m.logging);
  WritePlugInLog("COM initialization");
  WritePlugInLogResultCode(true, 0);
  ScanDxPlugIns(ScanInstalledPlugIns());
  m.initialised = true;
}

// Does nothing unless the initialisation was completed; otherwise the default values would be
// written over the user's settings.
void ExitDxPlugIns() {
  DxPlugInManager& m = PlugInManager();
  if (!m.initialised) return;
  // The value comes from the log module and not from the manager's own field, so a change made
  // there during the run is what gets saved.
  WriteProgramIniInt("DirectX", "Logging", GetPlugInLogging() ? 1 : 0);
  WriteProgramIniInt("DirectX", "ImmObjectStart", m.immObjectStart ? 1 : 0);
  FreeChainSnapshot(&m.copyBuffer2);
  FreeChainSnapshot(&m.copyBuffer1);
  CloseOfflineChain();
  WritePlugInLog("COM uninitialization");
  WritePlugInLogResult(true);
}

// Reads neither the folder table nor the switches again. Pointers from GetPlugInDescription are
// invalid afterwards, because the vector behind them is refilled.
void RescanDxPlugIns() {
  PlugInManager().catalogue.clear();
  PlugInManager().descriptions.clear();
  ScanDxPlugIns(ScanInstalledPlugIns());
}

// Builds the catalogue by insertion, keeping both vectors in step: entry i of one describes entry
// i of the other. Found names "b", "A", "a" end as "A", "a", "b" with discovery numbers 2, 3, 1.
void ScanDxPlugIns(const std::vector<PlugInDescription>& found) {
  DxPlugInManager& m = PlugInManager();
  m.catalogue.clear();
  m.descriptions.clear();
  int32_t accepted = 0;
  const std::vector<CLSID>& excluded = ExcludedPlugInClassIds();
  for (const PlugInDescription& p : found) {
    RegNode node{};
    CopyName(node.name, p.name);
    bool skip = false;
    for (size_t i = excluded.size(); i-- > 0;)
      if (excluded[i] == p.clsid) skip = true;
    // The tests use the name as cut to 127 bytes, the same text the catalogue hands out. Plug-ins
    // dropped here take no discovery number.
    if (skip || IsExcludedPlugInName(node.name) || IsHidden(node.name)) continue;
    node.clsid = p.clsid;
    node.discovery = ++accepted;
    // The search passes entries that compare equal, so names differing only in case stay in the
    // order of the scan.
    size_t at = 0;
    while (at < m.catalogue.size() && strcasecmp(m.catalogue[at].name, node.name) <= 0) ++at;
    m.catalogue.insert(m.catalogue.begin() + static_cast<std::ptrdiff_t>(at), node);
    m.descriptions.insert(m.descriptions.begin() + static_cast<std::ptrdiff_t>(at), p);
  }
  m.countPlusOne = static_cast<int32_t>(m.catalogue.size()) + 1;
}

// The one query that starts the scan by itself; it is therefore a suitable first call.
int32_t GetDxPlugInCount() {
  InitDxPlugIns();
  return static_cast<int32_t>(PlugInManager().catalogue.size());
}

int32_t GetPlugInCountPlusOne() { return PlugInManager().countPlusOne; }

// Position 0 becomes index -1 and fails there like any other bad index.
HRESULT GetPlugInName(int32_t position, char* text) { return GetDxPlugInNameAt(position - 1, text); }

// Always copies the full 128 bytes, however short the name is, so the target must have that much
// room.
HRESULT GetDxPlugInNameAt(int32_t index, char* text) {
  const auto& c = PlugInManager().catalogue;
  if (index < 0 || index >= static_cast<int32_t>(c.size()) || !text) return E_FAIL;
  std::memcpy(text, c[static_cast<size_t>(index)].name, 128);
  return S_OK;
}

HRESULT GetPlugInClsid(int32_t position, CLSID* clsid) {
  const auto& c = PlugInManager().catalogue;
  if (position < 1 || position > static_cast<int32_t>(c.size()) || !clsid) return E_FAIL;
  *clsid = c[static_cast<size_t>(position - 1)].clsid;
  return S_OK;
}

// The pointer leads into the catalogue's own vector: the caller does not own it and must not keep
// it across a scan.
const PlugInDescription* GetPlugInDescription(int32_t index) {
  const auto& d = PlugInManager().descriptions;
  return index >= 0 && index < static_cast<int32_t>(d.size()) ? &d[static_cast<size_t>(index)] : nullptr;
}

// The value is the index plus 2, because 0 means not found and 1 means no plug-in. Index 3 gives
// 5. `value` is written on each path and must not be null.
int32_t FindPlugInByClsid(const CLSID& clsid, int32_t* value) {
  if (clsid == GUID_NULL) {
    *value = 1;
    return 0;
  }
  const auto& c = PlugInManager().catalogue;
  for (size_t i = 0; i < c.size(); ++i) {
    if (c[i].clsid == clsid) {
      *value = static_cast<int32_t>(i) + 2;
      return 0;
    }
  }
  *value = 0;
  return 1;
}

// Works on a copy, so `output` may be the same buffer as `name`.
int32_t ShortenPlugInName(const char* name, char* output) {
  if (!name || !output) return 0;
  std::string text = name;
  // Each pair replaces its first occurrence only, in what the earlier pairs left. "Stereo
  // Multi-Tap Delay" becomes "Stereo MULT DLY"; with the plain "Delay" pair first it would be
  // "Stereo Multi-Tap DLY".
  for (const ShortName& pair : kShortNames) {
    const size_t at = text.find(pair.search);
    if (at != std::string::npos) text.replace(at, std::strlen(pair.search), pair.replacement);
  }
  if (text.size() > 127) text.resize(127);
  std::memcpy(output, text.c_str(), text.size() + 1);
  return 1;
}

// The suffix is added to the name to form the entry; an empty name is ignored, as it would leave
// the bare suffix.
void RegisterUsedPlugIn(const char* name) {
  if (name && *name) AddToProgramFileLists((std::string(name) + ".trackeffectplugins").c_str(), false);
}

// Keeps the address of the slot, not the chain in it, so the menu shows what the slot holds when
// it is built. The slot must stay valid until then. A refused slot id leaves the earlier target in
// place.
HRESULT SetPlugInMenuTarget(FilterGraph** slot, int32_t targetType, int32_t slotId) {
  if (slotId != 0 && slotId != 1) return E_FAIL;
  DxPlugInManager& m = PlugInManager();
  m.menuSlot = slot;
  m.menuTargetType = targetType;
  m.menuSlotId = slotId;
  return S_OK;
}

void GetPlugInMenuTarget(FilterGraph*** slot, int32_t* targetType, int32_t* slotId) {
  const DxPlugInManager& m = PlugInManager();
  if (slot) *slot = m.menuSlot;
  if (targetType) *targetType = m.menuTargetType;
  if (slotId) *slotId = m.menuSlotId;
}

// Walks the sorted catalogue once, with at most one folder submenu open at a time. `submenus` may
// be null; otherwise it needs room for kFolderEntries handles.
void BuildPlugInMenu(ProjektInfo* projekt, HMENU menu, HMENU* submenus, int32_t rowsPerColumn) {
  DxPlugInManager& m = PlugInManager();
  if (rowsPerColumn <= 0) {
    // These bounds serve if the call leaves them untouched: 768 / 17 gives 45 rows.
    RECT work{0, 0, 1024, 768};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    rowsPerColumn = std::max<int32_t>(1, (work.bottom - work.top) / 17);
  }
  const int32_t count = GetPlugInCountPlusOne() - 1;
  AppendMenu(menu, MF_STRING, kMenuNoEffect, GetResStringOrDefault(2757, "no effect"));
  const int32_t type = m.menuTargetType;
  if (type == 3 || type == 6) {
    AppendMenu(menu, MF_STRING, kMenuReverb, GetResStringOrDefault(2693, "Reverb"));
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  }
  UINT current = 0;
  FilterGraph* chain = m.menuSlot ? *m.menuSlot : nullptr;
  if (chain) {
    int32_t position = -1, value = 0;
    // The stored value is the catalogue index plus 2, so the sum is the plug-in's item id. The
    // first plug-in has value 2 and id 50002, the same as kMenuNoEffect + 1 in the loop below.
    if (chain->FindNodeBySlot(m.menuSlotId, &position, &value)) current = kMenuReverb + static_cast<UINT>(value);
  }
  // Starts a new column when the menu already holds a full multiple of the rows: with 45 rows, the
  // 46th and the 91st item carry the flag. An empty menu gets no break.
  auto breakFlag = [rowsPerColumn](HMENU into) {
    const int32_t items = GetMenuItemCount(into);
    return items > 0 && items % rowsPerColumn == 0 ? MF_MENUBARBREAK : 0u;
  };
  int32_t made = 0;
  HMENU open = nullptr;
  int32_t openFolder = -1;
  bool openHoldsCurrent = false;
  // A submenu is attached to the parent only when its folder ends, since only then is it known
  // whether it holds the current plug-in and needs the check mark.
  auto close = [&]() {
    if (!open) return;
    const PlugInFolder& f = m.folders[openFolder];
    const std::string shown = f.displayName.empty() ? f.prefix : f.displayName;
    AppendMenu(menu, MF_POPUP | breakFlag(menu) | (openHoldsCurrent ? MF_CHECKED : 0u),
               reinterpret_cast<UINT_PTR>(open), shown.c_str());
    open = nullptr;
    openFolder = -1;
    openHoldsCurrent = false;
  };
  for (int32_t j = 1; j <= count && j <= static_cast<int32_t>(m.catalogue.size()); ++j) {
    const char* name = m.catalogue[static_cast<size_t>(j - 1)].name;
    const UINT id = kMenuNoEffect + static_cast<UINT>(j);
    // Sorting puts names with the same beginning next to each other, so the first name without the
    // prefix ends the folder.
    if (open && !StartsWith(name, m.folders[openFolder].prefix)) close();
    // The limit counts submenus made, which keeps the writes to `submenus` within its 100 places;
    // later names go straight into the menu.
    if (!open && made < kFolderEntries) {
      for (int32_t f = 0; f < kFolderEntries && !m.folders[f].prefix.empty(); ++f) {
        if (StartsWith(name, m.folders[f].prefix)) {
          open = CreatePopupMenu();
          if (submenus) submenus[made] = open;
          ++made;
          openFolder = f;
          break;
        }
      }
    }
    HMENU into = open ? open : menu;
    AppendMenu(into, MF_STRING | breakFlag(into), id, name);
    if (id == current && open) openHoldsCurrent = true;
  }
  close();
  if (current) {
    CheckMenuItem(menu, current, MF_BYCOMMAND | MF_CHECKED);
  } else {
    // Without a plug-in in the slot, the mixer's flags decide between the reverb item and the
    // no-effect item. Without a project the flags count as 0.
    const ::MixMaster* master = projekt ? GetMixMaster(projekt) : nullptr;
    const uint32_t flags = master ? master->mm_Flags : 0;
    const bool reverb = (type == 3 && (flags & MIX_AUX1_REVERB)) || (type == 6 && (flags & MIX_AUX2_REVERB));
    CheckMenuItem(menu, reverb ? kMenuReverb : kMenuNoEffect, MF_BYCOMMAND | MF_CHECKED);
  }
}

// The list holds plain pointers and owns nothing; a chain has to be taken out before it is
// deleted.
void RegisterLiveChain(FilterGraph* chain) { PlugInManager().liveChains.push_back(chain); }

// Returns 0 when the chain was removed and 1 when it was not in the list.
int32_t UnregisterLiveChain(FilterGraph* chain) {
  auto& chains = PlugInManager().liveChains;
  auto it = std::find(chains.begin(), chains.end(), chain);
  if (it == chains.end()) return 1;
  chains.erase(it);
  return 0;
}

// The file is written before the rescan because the scan reads the hidden names from there. The
// entries after the hidden one move down by one.
void HidePlugIn(const char* name) {
  if (!name || !*name) return;
  WritePrivateProfileString("DirectX_Hide", name, "1", DxPlugInsIniPath().c_str());
  RescanDxPlugIns();
}

}  // namespace dxp

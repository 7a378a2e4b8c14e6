// The catalogue of installed plug-ins: built once per program run on first
// use from the scan of the installed LV2 and LADSPA plug-ins, leaving out
// hidden ones, sorted by name ignoring case. It gives the other parts of the
// host the names and 16-byte class identifiers, and fills the plug-in popup
// menus, where plug-ins are grouped into submenus by the beginning of their
// names (the folder table, which "DxPlugins.ini" in the per-user home folder
// can replace).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audiofx/dxplugins/PlugInBackend.h"
#include "platform/com/Guid.h"
#include "platform/ui/Menus.h"

struct ProjektInfo;

namespace dxp {

class FilterGraph;
struct PersistGraf;

struct RegNode {
  char name[128];
  CLSID clsid;
  int32_t discovery;  // 1 for the first plug-in the scan accepted
};
static_assert(sizeof(RegNode) == 148);

constexpr int32_t kFolderEntries = 100;
struct PlugInFolder {
  std::string prefix;       // empty ends the table
  std::string displayName;  // empty: the prefix
};

// Menu item ids.
constexpr UINT kMenuReverb = 50000;
constexpr UINT kMenuNoEffect = 50001;

struct DxPlugInManager {
  int32_t countPlusOne = 1;
  std::vector<RegNode> catalogue;
  std::vector<PlugInDescription> descriptions;  // beside the catalogue, same order
  std::vector<PersistGraf*> snapshots;
  std::vector<FilterGraph*> liveChains;
  FilterGraph** menuSlot = nullptr;
  int32_t menuSlotId = 0;
  int32_t menuTargetType = 0;
  PersistGraf* copyBuffer1 = nullptr;
  PersistGraf* copyBuffer2 = nullptr;
  bool logging = false;
  bool immObjectStart = true;
  bool initialised = false;
  PlugInFolder folders[kFolderEntries];
};
DxPlugInManager& PlugInManager();

// The built-in folder table and the filters of the scan.
const std::vector<PlugInFolder>& BuiltInPlugInFolders();
const std::vector<CLSID>& ExcludedPlugInClassIds();
bool IsExcludedPlugInName(const char* name);
// "DxPlugins.ini" in the per-user home folder.
std::string DxPlugInsIniPath();

void InitDxPlugIns();
void ExitDxPlugIns();
void RescanDxPlugIns();
// The scan over a given list of found plug-ins (what InitDxPlugIns takes
// from the installed ones).
void ScanDxPlugIns(const std::vector<PlugInDescription>& found);

int32_t GetDxPlugInCount();
int32_t GetPlugInCountPlusOne();
HRESULT GetPlugInName(int32_t position, char* text);  // 1..N; 128 bytes
HRESULT GetDxPlugInNameAt(int32_t index, char* text);  // 0-based
HRESULT GetPlugInClsid(int32_t position, CLSID* clsid);  // 1..N
const PlugInDescription* GetPlugInDescription(int32_t index);  // 0-based
// 0 and position + 1 when found (2 for the first entry); 1 and 0 when not;
// the all-zero identifier gives 0 and 1.
int32_t FindPlugInByClsid(const CLSID& clsid, int32_t* value);
// Writes the short name (at most 127 characters); 1, or 0 without a name.
int32_t ShortenPlugInName(const char* name, char* output);
void RegisterUsedPlugIn(const char* name);
HRESULT SetPlugInMenuTarget(FilterGraph** slot, int32_t targetType, int32_t slotId);
void GetPlugInMenuTarget(FilterGraph*** slot, int32_t* targetType, int32_t* slotId);
// Fills the popup menu; `submenus` receives up to 100 folder submenus. The
// rows per column come from the usable desktop height (17 pixels a row).
void BuildPlugInMenu(ProjektInfo* projekt, HMENU menu, HMENU* submenus, int32_t rowsPerColumn = 0);
void RegisterLiveChain(FilterGraph* chain);
int32_t UnregisterLiveChain(FilterGraph* chain);
// Writes the name into [DirectX_Hide] of "DxPlugins.ini" and scans again.
void HidePlugIn(const char* name);

}  // namespace dxp

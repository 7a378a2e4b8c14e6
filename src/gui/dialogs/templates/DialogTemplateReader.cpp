#include <algorithm>
#include <cstring>

#include "core/text/IniFileReader.h"
#include "gui/dialogs/base/GuiTextParsers.h"
#include "gui/dialogs/templates/CJXDialogSkinInfo.h"
#include "gui/dialogs/templates/TemplateReaders.h"
#include "gui/dialogs/templates/TemplateSectionReader.h"
#include "platform/win/Files.h"

namespace dialog_template_reader_impl {

constexpr int kMaxRegionPointsChars = 10239;
// Reading a region point file stops after this many absent keys.
constexpr int kMaxAbsentRegionKeys = 10;

std::string JoinPath(const std::string& folder, const std::string& name) {
  std::string path = folder;
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  path += name;
  return JxToNativePath(path.c_str());
}

// "regionPoints" names a point file relative to the template folder; when no
// such file opens, the value itself is the point list.
std::string RegionPointText(const std::string& folder, const std::string& value) {
  CJXIniFileReader file;
  if (!file.LoadFile(JoinPath(folder, value).c_str())) return value;
  std::string joined;
  int absent = 0;
  std::vector<char> buffer(kMaxRegionPointsChars + 1, '\0');
  for (int i = 0;; ++i) {
    std::string key = "regionPoint" + std::to_string(i);
    buffer[0] = '\0';
    if (file.GetString("REGION1", key.c_str(), "", buffer.data(), static_cast<int>(buffer.size())) > 0 &&
        buffer[0] != '\0') {
      joined += buffer.data();
    } else if (++absent >= kMaxAbsentRegionKeys) {
      break;
    }
  }
  return joined;
}

void ReadCaptionGroup(const CJXTemplateSectionReader& keys, CJXDialogSkinInfo& record) {
  CJXCaptionFontInfo& caption = record.captionFont;
  caption.pBackgroundDib = record.pBackgroundDib;
  keys.ReadFlags("caption.flags", caption.dwMode);
  std::string path;
  if (keys.GetText("caption.path", path)) {
    std::string full = JoinPath(keys.GetEntry()->GetFolder(), path);
    std::memset(caption.szFontName, 0, sizeof(caption.szFontName));
    std::memcpy(caption.szFontName, full.data(), std::min(full.size(), sizeof(caption.szFontName) - 1));
  }
  keys.ReadColor("caption.fontcolor", caption.crActive);
  keys.ReadColor("caption.inactivecolor", caption.crInactive);
  keys.ReadColor("caption.background", caption.crBackground);
  keys.ReadInt("caption.ID", caption.nCaptionCtrlId);
  keys.ReadInt("caption.height", caption.nFontHeight);
  keys.ReadPair("caption.position", caption.ptText);
  keys.ReadRect("caption.area", caption.rcCaptionArea);
  keys.ReadSkinBlitParams("caption.generic", caption.blitParams);
}

}  // namespace dialog_template_reader_impl

bool ReadDialogTemplate(CJXControlTemplateCacheEntry* entry, const char* name, CJXDialogSkinInfo* record) {
  using namespace dialog_template_reader_impl;
  CJXTemplateSectionReader keys(entry, name);
  if (!record || !keys.IsValid() || !CJXTemplateSectionReader::HasNameTable()) return false;

  record->pBackgroundDib = keys.ReadDib("backgroundDialogDib", "dibStandard");
  record->pRegionDib = keys.ReadDib("regionDialogDib", "dibStandard");
  bool resolved = keys.CopyBase(*record);
  keys.ReadOptions(record->dwOptions);
  const DWORD options = record->dwOptions;

  if (options & JXBDLG_OPT_INIT) {
    keys.ReadFlags("flags", record->dwSkinFlags);
    keys.ReadColor("backgroundColor", record->crBackground);
  }
  if (options & JXBDLG_OPT_PREINITGENERIC) {
    JXSkinBlitParams& generic = record->bpGeneric;
    if (!keys.ReadSkinBlitParams("background", generic)) {
      DWORD flags = 0;
      if (keys.ReadFlags("generic.Type", flags)) generic.wType = static_cast<WORD>(flags);
      keys.ReadRect("generic.Borders", generic.rcBorders);
      if (keys.ReadFlags("generic.Tile", flags)) generic.wCenterMode = static_cast<WORD>(flags);
      keys.ReadFlags("generic.TileLeft", generic.dwModeLeft);
      keys.ReadFlags("generic.TileTop", generic.dwModeTop);
      keys.ReadFlags("generic.TileRight", generic.dwModeRight);
      keys.ReadFlags("generic.TileBottom", generic.dwModeBottom);
      generic.dwQuality = 1;
    }
  }
  if (options & JXBDLG_OPT_BACKGROUNDDIB) keys.ReadRect("backgroundplacement", record->rcBackgroundSource);
  if (options & JXBDLG_OPT_REGIONDIB) keys.ReadSkinBlitParams("regionDIB", record->bpRegion);
  if (options & JXBDLG_OPT_REGIONCORNERS) {
    record->sizeRegionCorners = {0, 0};
    keys.ReadPair("regionCorners", record->sizeRegionCorners);
  }
  if (options & JXBDLG_OPT_REGIONPOINTS) {
    std::string value;
    if (keys.GetText("regionPoints", value, kMaxRegionPointsChars))
      ParseRegionPointList(RegionPointText(entry->GetFolder(), value).c_str(), record->regionPoints);
  }
  if (options & JXBDLG_OPT_CAPTIONFONT) ReadCaptionGroup(keys, *record);
  if (options & JXBDLG_OPT_CAPTIONBARHEIGHT) keys.ReadInt("captionbar", record->nCaptionBarHeight);
  return resolved;
}

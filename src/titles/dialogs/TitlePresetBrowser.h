// The title editor's browser of title templates: one group per template
// folder of the title folder (and its subfolders) and one item per template
// file (".tfx", ".cfx"), named by the file's subject, its folder's
// "translation.ini" or its file name, with the picture of its "Icons"
// folder. It lives in the tree list of the editor's "Presets" area, whose
// rows the editor draws.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gui/controls/dib/CJX_DIB.h"
#include "outside/jxtlc/JXTreeList.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

class CJXIniFileReader;
class CWnd;

struct TitleTemplateItem {
  std::string text;
  std::string path;
  std::string picture;  // the "Icons" picture, empty for none
};
struct TitleTemplateGroup {
  std::string text;
  std::vector<TitleTemplateItem> items;
};

// The groups of the folder tree (the folder with a trailing "/"), each
// group's items and the groups sorted by text; a folder without templates
// gives no group.
std::vector<TitleTemplateGroup> ScanTitleTemplates(const std::string& folder);
// The first file of that name in the folder or below it (depth first), or
// an empty string.
std::string FindFileInFolderTree(const std::string& folder, const std::string& name);

// Row metrics of the browser (the skin's "initialization" keys, the fader
// margins from the section of the control "IDC_TTL_PRESETS").
struct TitlePresetMetrics {
  TitlePresetMetrics();
  int groupHeight = 26;
  int titleHeight = 44;
  int faderWidth = 17;
  COLORREF groupText = 0xF6F6F6;
  COLORREF titleText = 0x81746C;
  COLORREF selectedFill = 0x92D6FF;
  RECT iconMargins{8, 2, 8, 2};
  SIZE iconSize{48, 36};
  int faderTop = 25;
  int faderBottom = 28;
  LOGFONT font{};  // "Arial", 14 high, weight 700
  // The group bars: the skin bitmap ("bitmap") and the parts of it of a
  // closed and of an opened group, with the borders kept unstretched.
  std::string barBitmap;
  RECT preset{0, 0, 179, 26};
  RECT presetBorder{50, 0, 30, 0};
  RECT presetExp{0, 26, 179, 52};
  RECT presetExpBorder{50, 0, 30, 0};
  // The fader's thumb and its ground (arrows and track) from the same bitmap.
  RECT presetVFader{120, 52, 180, 172};
  RECT presetVFaderBorder{10, 31, 20, 32};
  RECT presetBkg{120, 52, 180, 172};
  RECT presetBkgBorder{10, 31, 20, 32};
};
// The metrics a title editor skin gives, each key that is absent keeping its
// default: "jxtlc_preset_heightgroup", "..._heighttitle", "..._vfaderwidth",
// the colours "..._textcolorgroup", "..._textcolortitle",
// "..._textcolortitleselected" ("r, g, b"), the font group
// "jxtlc_preset_font" (".name", ".height", ".weight", ...), the rectangles
// "..._iconmargins" and "..._iconsize" (its width and height), and
// "faderTop", "faderBottom", "bitmap" and the group bars' parts "preset",
// "presetExp" with their "...Border" widths. Sizes that make no sense keep
// the default.
TitlePresetMetrics ReadTitlePresetMetrics(CJXIniFileReader* skin);

// The text colour where it reads on the ground (at least 4.5 : 1); else the
// colour moved towards white on a dark ground, towards black on a light one.
COLORREF ReadableTextColour(COLORREF ink, COLORREF ground);

class TitlePresetBrowser {
 public:
  static constexpr UINT kNotifyMessage = 1798;
  TitlePresetBrowser();
  ~TitlePresetBrowser();
  TitlePresetBrowser(const TitlePresetBrowser&) = delete;
  TitlePresetBrowser& operator=(const TitlePresetBrowser&) = delete;

  // Makes the control in the editor over the area of its hidden static;
  // false when the library or control is missing.
  bool Create(CWnd* editor, int areaId);
  // Fills the tree from the title folder; the item of the path is selected.
  void Rebuild(const std::string& folder, const std::string& selectedPath);
  void Destroy();
  // The skin's metrics, taken before the control is made.
  void SetMetrics(const TitlePresetMetrics& metrics) { m_Metrics = metrics; }

  // What a click on a row means: a group toggled (0), a template chosen (its
  // path), nothing (empty, false).
  bool Click(HJXTLITEM item, std::string* path);
  // The editor's answers to the control's notifications (height, drawing).
  LRESULT Notify(WPARAM code, LPARAM data);

  CJXTreeListBase* Control() const { return m_pControl; }
  const std::vector<TitleTemplateGroup>& Groups() const { return m_Groups; }
  HJXTLITEM ItemOfPath(const std::string& path) const;
  const TitlePresetMetrics& Metrics() const { return m_Metrics; }

 private:
  void DrawRow(const void* record);
  // The pictures of the items (null where a file could not be read), read
  // when the tree is filled and let go with it.
  void FreePictures();
  BITMAPINFOHEADER* PictureOf(const std::string& file);
  std::map<std::string, BITMAPINFOHEADER*> m_Pictures;
  // The group bars of a closed and of an opened group, cut from the skin
  // bitmap (null without one), and the bars' width.
  std::unique_ptr<CJX_DIB> m_Bars[2];
  int m_nBarWidth = 0;
  // The fader's ground at the fader's size and its thumb, given to the
  // control (parts 0 and 1), which draws them while they live.
  HBITMAP m_hFaderBitmaps[2] = {nullptr, nullptr};
  CJXTreeListBase* m_pControl = nullptr;
  void* m_hLibrary = nullptr;
  void* m_pDestroy = nullptr;
  std::vector<TitleTemplateGroup> m_Groups;
  // Item data: the index of group and item (item -1 for a group row).
  std::vector<std::pair<int, int>> m_Rows;
  TitlePresetMetrics m_Metrics;
};

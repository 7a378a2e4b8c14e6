// The object properties dialog: what an object refers to (its file, size,
// date, play times, resolution and rate) on the page "General information",
// where the user renames the object, sets the aspect ratio and the comment of
// its media, the sample rate a sound plays at and the colours of the
// selected objects.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogWnd.h"
#include "platform/mfc/TabCtrl.h"

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

// Page 1.
class CObjectEdPage1 : public CDialog {
 public:
  static constexpr UINT IDD = 2869;
  explicit CObjectEdPage1(PlayListEntry* object) : m_pObject(object) {}
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  // The text of the first alternative of the control's template text whose
  // key matches; else the 'a' one, else the '-' one.
  std::string GetLabelVariant(char key, int controlId) const;
  // The media kind key of the object: 'b' picture, 's' sound, 'v' video, '-'.
  char MediaKindKey() const;

  PlayListEntry* m_pObject = nullptr;
  std::map<int, std::string> m_Templates;
  bool m_bFirstExchange = true;
  // What the comment and sample rate fields showed when they were filled.
  std::string m_sLoadedComment;
  std::string m_sLoadedRate;

 protected:
  void LoadFields();
  bool SaveFields(CDataExchange* pDX);
  // "Background color..." and "Foreground color...": the colour of the
  // selected objects of the object's movie.
  void OnBackgroundColor();
  void OnForegroundColor();
  void ChooseObjectsColor(int32_t operation);
  DECLARE_MESSAGE_MAP()
};

// The comment of a video file in its media's stream settings record (512
// bytes of text at this offset of the 1472-byte record).
constexpr size_t kStreamSettingsCommentOffset = 332;
constexpr size_t kStreamSettingsCommentSize = 512;
// The flags the sample rate field sets the resample factor with.
constexpr uint32_t kObjectRateResampleFlags = 1029;

// Page 3: how the object's video is interlaced and de-interlaced.
class CObjectEdPage3 : public CDialog {
 public:
  static constexpr UINT IDD = 1134;
  explicit CObjectEdPage3(PlayListEntry* object) : m_pObject(object) {}
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  // Whether the media's reader is one whose field order the program sets.
  bool ChoicesEnabled() const;

  PlayListEntry* m_pObject = nullptr;
  int m_nFieldOrder = 0;     // 0 full frames, 1 top field first, 2 bottom field first
  int m_nDeinterlace = 0;    // 0 none, 4 automatic
};

class CObjectEd : public CDialog {
 public:
  static constexpr UINT IDD = 2868;
  static constexpr int kTabId = 2266;
  CObjectEd(PlayListEntry* object, CWnd* parent);
  ~CObjectEd() override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  CTabCtrl m_Tabs;
  CObjectEdPage1 m_Page1;
  CObjectEdPage3 m_Page3;
  PlayListEntry* m_pObject = nullptr;
  int m_nVisibleTab = -1;

 protected:
  void OnTabChanged(NMHDR* header, LRESULT* result);
  void PlacePage(CDialog* page);
  DECLARE_MESSAGE_MAP()
};

// Gives the interlace flags of the object to every other object of the
// project that uses the same media, when the user agrees.
void CheckInterlaceFlagsForAllPLEsSamePI(ProjektInfo* projekt, PlayListEntry* object);
// The interlace bits of an object.
constexpr uint8_t kInterlaceTopFirst = 0x1;
constexpr uint8_t kInterlaceBottomFirst = 0x2;
constexpr uint8_t kInterlaceAutomatic = 0x10;

// The track coupled with a track: the one before it for the right half of a
// pair, the one after it for the left half; null otherwise.
SampleInfo* GetPartnerTrack(SampleInfo* track);

// Command 33072 for the project's current object; nothing without one.
void ShowObjectPropertiesDialog(ProjektInfo* projekt);
// "16:9", "4:3", "2.21" ...: the ratio, 0 when the text is none.
double ParseRatioText(const char* text);

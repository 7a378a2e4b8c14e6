// The programme guide's "More information" dialog (template 5401): title,
// channel with date and times, episode, description, genre, country and
// year, the people, the programme's picture, its attribute icons and its
// rating. It shows a guide entry, where "Record" ends it with IDOK and, on
// an analog tuner, a channel box lets the user choose the channel; or the
// programme information kept with a recording, read-only.
#pragma once

#include <string>

#include "gui/controls/dib/CJX_DIB.h"
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "gui/layout/CRemoteControlDialog.h"

struct EventListEntry;
struct EpgProgrammeInfo;
struct CHANNEL_LIST_ENTRY;
class CChannelMap;

constexpr UINT IDD_EPG_DETAILS = 5401;
constexpr int IDC_EPGINFO_TITLE = 5402;
constexpr int IDC_EPGINFO_DATE = 5408;
constexpr int IDC_EPGINFO_EPISODE = 5403;
constexpr int IDC_EPGINFO_DESCRIPTION = 5404;
constexpr int IDC_EPGINFO_GENRE = 5405;
constexpr int IDC_EPGINFO_COUNTRY = 5407;
constexpr int IDC_EPGINFO_ACTORS = 5406;
constexpr int IDC_EPGINFO_PEOPLE = 5410;
constexpr int IDC_EPGINFO_PICTURE = 5526;
constexpr int IDC_EPGINFO_ICONS = 5412;
constexpr int IDC_EPGINFO_CHANNEL_LABEL = 5866;
constexpr int IDC_EPGINFO_CHANNEL = 5870;
constexpr int IDC_EPGINFO_RECORD = 5428;
constexpr int IDC_EPGINFO_HELP = 57670;
// The attribute icons' cells in "EPGInfoIcons.bmp".
constexpr int kEpgInfoIconWidth = 40;
constexpr int kEpgInfoIconHeight = 28;
constexpr COLORREF kEpgInfoIconMask = 0xFF00FF;

class CEPGExtendedInfoDlg : public CRemoteControlDialog<CJXPirv_BeautyDialog> {
 public:
  // A guide entry (null when recording information is set afterwards).
  explicit CEPGExtendedInfoDlg(EventListEntry* entry, CWnd* parent = nullptr);
  ~CEPGExtendedInfoDlg() override;

  // The programme information kept with a recording: shown read-only.
  void SetRecordingInfo(const EpgProgrammeInfo* info) {
    m_pRecordingInfo = info;
    m_nSource = 1;
  }
  void SetChannelName(const std::string& name) { m_ChannelName = name; }
  // Preselects the channel box's line; after IDOK the channel chosen.
  void SetSelectedChannel(CHANNEL_LIST_ENTRY* channel) { m_pSelectedChannel = channel; }
  CHANNEL_LIST_ENTRY* GetSelectedChannel() const { return m_pSelectedChannel; }
  // The channel map the box lists (the timer dialog's by default).
  void SetChannelMap(CChannelMap* map) { m_pChannelMap = map; }

  BOOL OnInitDialog() override;

  // For tests: the loaded looks.
  int IconCount() const;
  const CJX_DIB& RatingBitmap(int index) const { return m_dibRating[index]; }
  // The rating bitmap a value shows (-1: none).
  static int RatingIndex(uint32_t rating);

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Whether the recorder runs an analog tuner with a channel map: only then
  // the channel box is offered.
  virtual bool HasAnalogTuner() const;

 private:
  void FillTexts();
  void LoadIcons();
  void LoadRatingBitmaps();
  void LoadPicture();
  void FillChannelBox();
  void PaintExtras(HDC dc);
  void SetText(int id, const std::string& text);

  EventListEntry* m_pEntry;
  const EpgProgrammeInfo* m_pRecordingInfo = nullptr;
  int m_nSource = 0;
  // A guide entry's picture is loaded and owned here; a recording's is its
  // block's.
  BITMAPINFOHEADER* m_pPicture = nullptr;
  bool m_bOwnsPicture = false;
  CJX_DIB m_dibIcons;
  CJX_DIB m_dibRating[4];
  CHANNEL_LIST_ENTRY* m_pSelectedChannel = nullptr;
  CChannelMap* m_pChannelMap = nullptr;
  std::string m_ChannelName;
  uint32_t m_nFlags = 0;
  uint32_t m_nRating = 0;
  bool m_bReady = false;
};

// The details of a recorded programme, modal and read-only.
INT_PTR ShowRecordingDetails(CWnd* parent, const EpgProgrammeInfo* info);

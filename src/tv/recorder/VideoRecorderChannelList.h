// The TV & Media Center's channel popup: the channels of the tuner in a list
// that opens just above the bar's channel button; choosing one tunes it (a
// playback gives way to the live picture first) and closes the popup, which
// also closes when it loses the activation. "Channel list..." opens the
// channel list window instead.
#pragma once

#include "gui/controls/listbox/CJX_ListBox.h"
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "gui/layout/CRemoteControlDialog.h"

class CRecorder;
struct CChannelMap;

constexpr UINT IDD_RECORDER_CHANNEL_LIST = 4174;
constexpr int IDC_CHANNEL_POPUP_LIST = 4231;
constexpr int IDC_CHANNEL_POPUP_WINDOW = 7355;
// The popup is never lower than this, and gives each channel a row of 30.
constexpr int kChannelPopupMinHeight = 300;
constexpr int kChannelPopupRowHeight = 30;

class CVideoRecorderChannelList : public CRemoteControlDialog<CJXPirv_BeautyDialog> {
 public:
  explicit CVideoRecorderChannelList(CWnd* parent);

  // Screen coordinates the popup ends at (its bottom) and starts from (its
  // left); an empty rectangle leaves it where the template puts it.
  void SetAnchorRect(const RECT& anchor) { m_rcAnchor = anchor; }
  // The height for `items` channels under a button `buttonHeight` high.
  static int PopupHeight(int items, int buttonHeight, const RECT& anchor);

  BOOL OnInitDialog() override;
  void OnOK() override;
  int OnRemoteCommandOverride(int type, int state) override;
  void FocusDefaultControl() override;
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CRecorder* Recorder() const;
  void FillChannels();
  void PlaceAtAnchor();
  void FillFromMap(CChannelMap* map, bool digital);
  void ChooseSelected();
  void OpenChannelListWindow();
  void Close();

  CJX_ListBox m_List;
  RECT m_rcAnchor{};
  bool m_bClosing = false;
  // The items are the channel map's entries, else the device's channel
  // numbers.
  bool m_bMapEntries = false;
};

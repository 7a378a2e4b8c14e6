// The TV channel list: a skinned, modeless window (template 6781, "Channel
// list") showing the current capture device's channel tree from the channel
// map. Choosing a channel tunes it; the remote control's keys move through
// the list without tuning until OK. A context menu toggles a channel's
// favourite and guide marks or switches to another device; "Advanced" widens
// the window by the device's channel page. Closing is refused while the
// device searches for channels.
#pragma once

#include <memory>
#include <string>

#include "gui/controls/dib/CJX_DIB.h"
#include "gui/controls/treelist/CJX_JXTLCBaseListbox.h"
#include "gui/controls/treelist/CJX_JXTLCBaseListboxListener.h"
#include "gui/controls/treelist/CJX_JXTLCViewItem.h"
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "gui/layout/CRemoteControlDialog.h"
#include "records/ChannelList.h"

struct CChannelMap;
struct IJXTuner;

constexpr UINT IDD_VCR_CHANNELLIST = 6781;
constexpr int IDC_VCR_CHANNELLIST_CLOSE = 4214;
constexpr int IDC_VCR_CHANNELLIST_HELP = 4221;
// "Help" opens the application's help at this topic.
constexpr UINT kChannelListHelpContext = 1;
constexpr int IDC_VCR_CHANNELLIST_PLACE = 6773;
constexpr int IDC_VCR_CHANNELLIST_TUNE = 6774;
constexpr int IDC_VCR_CHANNELLIST_ADVANCED = 6775;
constexpr int IDC_VCR_CHANNELLIST_EXTENSION = 7269;
constexpr int IDC_VCR_CHANNELLIST_CAPTION = 5831;
constexpr UINT IDR_VCR_CHANNEL_MENU = 6909;
constexpr UINT ID_CHANNEL_FAVOURITE = 5394;
constexpr UINT ID_CHANNEL_REQUEST_EPG = 5677;
constexpr UINT ID_CHANNEL_ACTIVATE_DEVICE = 35144;
constexpr UINT ID_CHANNEL_DEVICE_SETTINGS = 35145;
// Posted to the parent: open the device settings.
constexpr UINT WM_VCR_DEVICE_SETTINGS = 2066;
constexpr UINT kChannelListHelpTopic = 137853;
// How much "Advanced" widens the window.
constexpr int kChannelListExtensionWidth = 300;

// A line of the list: the entry it shows (none for "No channels available").
class CChannelListItem : public CJX_JXTLCViewItem {
 public:
  explicit CChannelListItem(CHANNEL_LIST_ENTRY* entry) : m_pEntry(entry) {}
  CHANNEL_LIST_ENTRY* Entry() const { return m_pEntry; }

 private:
  CHANNEL_LIST_ENTRY* m_pEntry;
};

// The list box: inputs and the favourites folder go before all other
// entries, the rest by name without regard to case.
class CChannelListJXTLC : public CJX_JXTLCBaseListbox {
 public:
  int CompareItems(CJX_JXTLCViewItem* a, CJX_JXTLCViewItem* b, int key, int direction) override;
};

class CVCRChannelList : public CRemoteControlDialog<CJXPirv_BeautyDialog>, public CJX_JXTLCBaseListboxListener {
 public:
  CVCRChannelList();
  ~CVCRChannelList() override;

  HRESULT SetChannelMap(CChannelMap* map);
  CChannelMap* ChannelMap() const { return m_pChannelMap; }
  void RebuildList();
  int SelectEntry(CHANNEL_LIST_ENTRY* entry, bool quiet);
  bool GetSelectedEntry(CHANNEL_LIST_ENTRY** out);
  void RemoveSelectedItem();
  HRESULT MoveEntryUp();
  HRESULT MoveEntryDown();
  void ApplySelection();
  void RenameSelectedEntry();
  bool IsChannelSearchRunning();
  void CollapseExtension(bool resize);
  bool IsExtended() const { return m_bExtended; }
  // The extension's page works on the current device's tuner: before the
  // device closes it goes, on the window's thread (true when the window was
  // extended), and it is made again for the device that opened after.
  bool SuspendChannelPage();
  void ResumeChannelPage();
  CChannelListJXTLC* TreeList() const { return m_pTreeList.get(); }
  // The item of an entry; null when it is not listed.
  CChannelListItem* FindItem(const CHANNEL_LIST_ENTRY* entry);

  // The context menu of an item (null: no menu); the caller destroys it.
  HMENU BuildContextMenu(CChannelListItem* item);
  void OpenContextMenu(CChannelListItem* item, POINT screen);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  // The list's events.
  void OnSelectionChanged(CJX_Sender*, int type) override;
  void OnItemSelectionChanged(CJX_Sender*, CJX_JXTLCViewItem* item, bool select, bool additive) override;
  bool OnDrawItem(CJX_Sender*, HDC dc, const RECT& rect, UINT flags, CJX_JXTLCViewItem* item) override;
  void OnKeyNotify(CJX_Sender*, const JXTLKeyRecord* record) override;

  // The remote control inside the list: OK tunes, up and down only move.
  void OnTreeListOk(TreeBox* box) override;
  int TreeListLeft(TreeBox* box) override;
  int TreeListRight(TreeBox* box) override;
  int TreeListDown(TreeBox* box) override;
  int TreeListUp(TreeBox* box) override;
  void MoveToLastItem();

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  bool CreateTreeList();
  void ReadItemTemplate(const std::string& ini);
  static void FitScrollBars(CJX_JXTLCView* view, int width, int height);
  void AddChain(CHANNEL_LIST_ENTRY* first, CJX_JXTLCViewItem* parent, int depth);
  void OnFavourite();
  void OnRequestEpg();
  void OnActivateDevice();
  void OnDeviceSettings();
  void ToggleExtension();
  bool ShowChannelPage(bool destroy);
  void Resize(int deltaWidth);
  void OnDestroyWindow();
  HRESULT MoveEntry(bool up);
  bool GuideIsLoading() const;
  // The controller of the current device's digital tuner, or null.
  class CDVBCaptureController* DvbControllerOf(CHANNEL_LIST_ENTRY* device) const;

  std::unique_ptr<CChannelListJXTLC> m_pTreeList;
  CChannelMap* m_pChannelMap = nullptr;
  bool m_bExtended = false;
  CChannelListItem* m_pMenuEntry = nullptr;
  bool m_bNavigating = false;
  int m_nSelectQuiet = 0;
  // Folder expanded, folder collapsed, channel; normal and selected.
  std::unique_ptr<CJX_DIB> m_pItemPictures[3][2];
  RECT m_rcItemBorders{0, 0, 0, 0};
  RECT m_rcLogoBorders{0, 0, 0, 0};
  COLORREF m_crList = RGB(230, 232, 240), m_crChannel = RGB(255, 255, 255), m_crInfo = RGB(255, 200, 80);
};

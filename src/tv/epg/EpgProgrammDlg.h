// The programme grid page of the guide overview (child template 7134): one
// day of programmes, a column of 210 pixels per channel in the channel
// table's order, time running downwards in six bands (05-08, 08-12, 12-16,
// 16-20, 20-24 and 00-05 of the next date). Each band is a time line row and
// a content row in which every column stacks its programmes, either one
// after the other or placed by their half hours ("Synchronized in time
// presentation"). Above the grid the header names the columns; beside it the
// channel list jumps to a column; the day and time selectors pick the day
// and scroll to a time. The skin places the channel list
// ("IDC_EPG_CHANNELLIST") and the grid ("IDC_EPG_PROGRAMM_PLACEHOLDER"); the
// grid's template gives its frame picture and the places of its header,
// scroll bars and list area. A skin without either makes no list or no grid.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gui/controls/treelist/CJX_JXTLCBaseListbox.h"
#include "gui/controls/treelist/CJX_JXTLCBaseListboxListener.h"
#include "gui/controls/treelist/CJX_JXTLCViewItem.h"
#include "gui/dialogs/base/CJX_BeautyDialogDesignerListener.h"
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "gui/layout/CRemoteControlDialog.h"
#include "outside/jxtlc/JXTreeList.h"
#include "platform/mfc/Time.h"
#include "tv/epg/EpgChannelTable.h"
#include "tv/epg/EpgDrawing.h"

class CJXEPG;
struct CChannelMap;
struct EventListEntry;
class JXTreeListCtrl;

constexpr UINT IDD_EPG_PROGRAMM = 7134;
constexpr int IDC_EPG_DAYS = 7129;
constexpr int IDC_EPG_DAY_TIMES = 7130;
constexpr int IDC_EPG_CHANNELLIST = 7131;
constexpr int IDC_EPG_CHANNELLIST_PLACE = 7138;
constexpr int IDC_EPG_GRID = 5270;
constexpr int IDC_EPG_GRID_PLACE = 5545;
// The grid control's notifications to the page.
constexpr UINT WM_EPG_GRID_NOTIFY = 1794;
constexpr int kEpgColumnWidth = 210;
constexpr int kEpgItemWidth = 3000;
constexpr int kEpgBandCount = 6;
constexpr int kEpgDefaultBandHeight = 600;
constexpr int kEpgUnmeasuredHeight = 70;
constexpr int kEpgStatusRowHeight = 500;
constexpr int kEpgChannelItemHeight = 60;

// One element of the grid.
struct SUB_ELEMENT {
  enum { kCell = 0, kDateRow = 1, kBandHeader = 2, kNoData = 3, kLoading = 4 };
  int Type = kCell;
  int Column = -1;
  int Band = -1;
  RECT CellRect{};
  const TJXEvent* Event = nullptr;
  EventListEntry* Entry = nullptr;  // the guide's entry of Event
  CTime BandStart, BandEnd;
  int GroupFirst = -1, GroupLast = -1;
  int BandHeight = 0;
  int DesiredHeight = 0;
  HJXTLITEM Item = 0;
};

// Commands of the column menu (menu 5840).
constexpr UINT IDR_EPG_CHANNEL_MENU = 5840;
constexpr UINT ID_EPG_VIEW_CHANNEL = 34802;
constexpr UINT ID_EPG_UPDATE_CHANNEL = 34803;
constexpr UINT ID_EPG_MOVE_LEFT = 34804;
constexpr UINT ID_EPG_MOVE_RIGHT = 34805;
constexpr UINT ID_EPG_GRID_MORE_INFO = 34807;
constexpr UINT ID_EPG_RECORD_SHOW = 34808;
// Directions of the highlight's steps.
enum EpgStep { EPG_STEP_LEFT = 0, EPG_STEP_RIGHT, EPG_STEP_UP, EPG_STEP_DOWN };

// What the grid asks of the window that shows it (the guide overview).
class CEPGGridHost {
 public:
  virtual ~CEPGGridHost() = default;
  // "View %s": the recorder is to show that channel.
  virtual void ChooseChannel(DWORD key) = 0;
  // "Update show individually (only DVB)".
  virtual void UpdateSingleChannel(const CHANNEL_ID& channel) = 0;
  // The day chosen in the grid.
  virtual void SetSelectedDay(int /*day*/) {}
  // A drop-down or menu of the page opened.
  virtual void SetPopupOpen() {}
  virtual void ClearPopupOpen() {}
};

// A line of the channel list: a column's channel, its key as data.
class CEPGChannelListItem : public CJX_JXTLCViewItem {
 public:
  CEPGChannelListItem(const std::string& name, DWORD key) : CJX_JXTLCViewItem(name), m_dwKey(key) {}
  DWORD Key() const { return m_dwKey; }

 private:
  DWORD m_dwKey;
};

class CEPGProgrammDlg : public CRemoteControlDialog<CJXPirv_BeautyDialog>,
                        public CJX_BeautyDialogDesignerListener,
                        public CJX_JXTLCBaseListboxListener,
                        public CEPGDrawing {
 public:
  // `channelTableFile` empty: the program folder's table.
  CEPGProgrammDlg(CJXEPG* guide, CWnd* parent, const std::string& channelTableFile = std::string());
  ~CEPGProgrammDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  BOOL PreTranslateMessage(MSG* msg) override;

  // What the overview asks.
  void RebuildSelectedDay();
  void ClearForRequest();
  void ShowFirstDay();
  void EnableDaySelection(bool on);

  // The model.
  void BuildDay(int day);
  void ClearGrid();
  void ClearChannelList();
  void ShowStatusRow(int kind);
  void FillSelectors(int day);
  void UpdateHeader();
  void OnDaySelected();
  void OnDayTimeSelected();
  bool SwapChannelColumns(int a, int b);
  void SetHost(CEPGGridHost* host) { m_pHost = host; }

  // The highlight and the remote control's moves.
  int HotElement() const { return m_nHotElement; }
  int MenuColumn() const { return m_nMenuColumn; }
  int MenuElement() const { return m_nMenuElement; }
  // The element under a screen point (a programme cell of a content row), or -1.
  int ElementAtScreen(POINT screen);
  int FindNeighbourElement(int column, int band, const RECT& rect, int direction) const;
  bool StepHotElement(int direction);
  void SetHotElement(int index);
  bool FocusVisibleProgramme(bool first);
  int FindFirstVisibleProgramme() const;
  int FindLastVisibleProgramme() const;
  // The remote control's OK on the grid: the highlighted programme's
  // details; false on an empty cell.
  bool ActivateHotElement();
  // The channel list's selection one line down (+1) or up (-1), the grid
  // left where it is; false at either end.
  bool MoveChannelListSelection(int step);
  // The grid scrolled to the channel list's chosen column.
  void ScrollToChosenChannel() { ScrollToChannelColumn(); }
  // The column menu at a screen point, as a right click opens it.
  void OnContextMenu(POINT screen);

  // Layouts of one column's programmes in a band of height `height`: the
  // heights the programmes get (stacked) from the heights they want.
  static std::vector<int> StackHeights(int height, const std::vector<int>& wanted);
  // The band of an hour for the time selector.
  static int BandOfHour(int hour);

  // ---- state, for the overview and tests
  const std::vector<SUB_ELEMENT>& Elements() const { return m_Elements; }
  CEPGChannelTable& ChannelTable() { return m_ChannelTable; }
  JXTreeListCtrl* Grid() const;
  HWND HeaderWindow() const { return m_hHeader; }
  CJX_JXTLCBaseListbox* ChannelList() const { return m_pChannelList.get(); }
  int DayCount() const { return m_nDayCount; }
  int ChannelCount() const { return m_nChannelCount; }
  // The grid's list area in the grid control's client coordinates.
  RECT VisibleArea() const;
  // In the page's client coordinates: the grid control, its list area and
  // the column header band.
  RECT GridRect() const { return m_rcGrid; }
  RECT ListAreaRect() const { return m_rcListArea; }
  RECT HeaderRect() const { return m_rcHeaderPart; }
  // An element's rectangle in the grid control's client coordinates (empty
  // when its row is not found).
  RECT ElementRect(int index) const;
  int ScrollX() const;
  int ScrollY() const;
  void ScrollTo(int x, int y);

  // The channel list's events.
  bool OnMeasureItem(CJX_Sender* sender, JXTLMeasureRecord* record) override;
  bool OnDrawItem(CJX_Sender* sender, HDC dc, const RECT& rect, UINT flags, CJX_JXTLCViewItem* item) override;
  void OnSelectionChanged(CJX_Sender* sender, int type) override;
  void OnItemSelectionChanged(CJX_Sender* sender, CJX_JXTLCViewItem* item, bool select, bool additive) override;
  void OnKeyNotify(CJX_Sender* sender, const JXTLKeyRecord* record) override;

  // The skin's custom controls: the channel list is made, then equipped; the
  // grid's placeholder is equipped with the grid.
  void OnCreateUnknownControlObject(CJX_Sender* sender, std::string name, RECT rect, bool create,
                                    CWnd** control) override;
  void OnCreateUnknownControl(CJX_Sender* sender, std::string name, std::string templateName, RECT rect,
                              bool create, CWnd** control, int* id, CJXControlTemplateCacheEntry* owner) override;
  void OnReleaseUnknownControl(CJX_Sender* sender, std::string name, RECT rect, bool create) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // The grid control's notifications; always 0.
  virtual LRESULT OnGridNotify(WPARAM code, LPARAM data);
  void DrawRow(const JXTLDrawRecord* record);
  void DrawElement(HDC dc, const SUB_ELEMENT& element, const RECT& rect, int mode, const RECT* clip);
  void DrawStatusRow(HDC dc, RECT rect, int type);
  // The grid control's ground: its frame picture (the pressed one while
  // `pressed`) and the column header, in the control's client coordinates.
  void DrawGridGround(HDC dc, bool pressed);
  void PaintHeader(HDC dc);
  void InvalidateHeader();
  // The element whose row item is `item`, or -1.
  int ElementOfItem(HJXTLITEM item) const;
  // A row of the grid control in its client coordinates.
  bool GridRowRect(HJXTLITEM item, RECT* out) const;
  // The content row of band `band`.
  HJXTLITEM ContentRow(int band) const;
  void ScrollToChannelColumn();
  void ShowChannelMenu(POINT screen, const std::string& channelName);
  void OnHover(POINT screen);
  void ShowDetailsOf(int element, bool recordAtOnce);
  void RedrawElement(int index);
  // The page's skin file, named from the skin folder (another look's skin).
  void SetSkinFile(const std::string& file) { m_SkinFile = file; }

  CJXEPG* m_pGuide;
  CChannelMap* m_pChannelMap = nullptr;
  std::vector<SUB_ELEMENT> m_Elements;
  CEPGChannelTable m_ChannelTable;
  int m_nDayCount = 1;
  int m_nChannelCount = 0;
  CEPGGridHost* m_pHost = nullptr;
  int m_nHotElement = -1;
  int m_nMenuColumn = -1;
  int m_nMenuElement = -1;
  HJXTLITEM m_hHitItem = 0;
  int m_nPressedElement = -1;
  RECT m_rcHot{};
  bool m_bListSelecting = false;

 private:
  bool LoadSkin();
  bool CreateProgrammeGrid(CJXControlTemplateCacheEntry* owner, const std::string& templateName);
  bool CreateChannelList(CJXControlTemplateCacheEntry* owner, const std::string& templateName);
  void SkinGridScrollBars(CJXTreeListBaseV1_13& grid);
  void LayoutGridParts();
  void FollowPageSize();
  void PlaceChannelList();
  void MeasureEvents(int day, std::map<const TJXEvent*, int>* heights);
  int ComputeBandHeight(int day, const CTime& start, const CTime& end, const std::map<const TJXEvent*, int>& heights);
  void BuildRows(const std::vector<int>& sizes, const CTime& midnight);
  void PlaceEvent(int column, EventListEntry* entry, int height);
  void LayoutEvents(const CTime& anchor);
  void LayoutStacked();
  void LayoutOnHalfHours(const CTime& anchor);
  void RenumberGroups();
  void RefreshItemData();
  void BandTimes(const CTime& midnight, int band, CTime* start, CTime* end) const;

  HJXTLCMODULE m_hLibrary = nullptr;
  CJXTreeListBase* m_pGrid = nullptr;
  HWND m_hHeader = nullptr;
  std::unique_ptr<CJX_JXTLCBaseListbox> m_pChannelList;
  int m_nChannelItemWidth = 0;
  bool m_bFirstPaint = false;
  std::vector<int> m_DayTimes;  // band starts as seconds from midnight
  std::string m_SkinFile = "vcr/CEPGOverViewProgramm.ini";
  RECT m_rcGrid{};
  RECT m_rcListArea{};
  RECT m_rcHeaderPart{};
  RECT m_rcPage{};
  // The grid template's places in its frame picture.
  RECT m_rcPlacement{}, m_rcBorders{}, m_rcTreeList{}, m_rcHeader{}, m_rcVScroll{}, m_rcFaderUp{}, m_rcFaderDown{},
      m_rcHScroll{}, m_rcFaderLeft{}, m_rcFaderRight{};
  // The frame cut from the template's standard and pressed pictures, and
  // both stretched to the grid control's size.
  CJX_DIB m_dibFrame[2];
  CJX_DIB m_dibFrameShown[2];
};

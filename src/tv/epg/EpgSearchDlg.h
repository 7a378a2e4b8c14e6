// The programme guide's search page and tip list (child template 7136): the
// programmes of the store whose texts hold a keyword (mode 0), or the tips
// of the day chosen in the grid, narrowed by a keyword when one is given
// (mode 6). A listed programme's details open from "More info...", a
// double click or Enter in the list; "Back" returns to the programme grid.
#pragma once

#include <ctime>
#include <memory>
#include <string>

#include "gui/controls/treelist/CJX_JXTLCBaseListbox.h"
#include "gui/controls/treelist/CJX_JXTLCViewItem.h"
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "gui/layout/CRemoteControlDialog.h"
#include "platform/mfc/Time.h"

class CJXEPG;
class CChannelMap;
struct EventListEntry;
struct CJXTreeListViewTemplate;
class CEPGSearchDlg;

constexpr UINT IDD_EPG_SEARCH = 7136;
constexpr int IDC_EPG_SEARCH_LABEL = 188;
constexpr int IDC_EPG_SEARCH_NAME = 5766;
constexpr int IDC_EPG_SEARCH_START = 5765;
constexpr int IDC_EPG_SEARCH_MORE_INFO = 5767;
constexpr int IDC_EPG_SEARCH_PLACE = 7137;
constexpr int IDC_EPG_SEARCH_RESULTS = 5769;
constexpr int IDC_EPG_SEARCH_HELP = 57670;
// The search modes of the two pages (the store's search bits).
constexpr int kEpgSearchPage = 0;
constexpr int kEpgTipList = 6;

// Result columns by their identifiers.
enum EpgSearchColumn {
  EPG_SEARCH_COLUMN_NONE = 0,
  EPG_SEARCH_COLUMN_TITLE,
  EPG_SEARCH_COLUMN_CHANNEL,
  EPG_SEARCH_COLUMN_TIME,
  EPG_SEARCH_COLUMN_DATE,
  EPG_SEARCH_COLUMN_DURATION,
};

// What the page asks of the window that shows it.
class CEPGSearchHost {
 public:
  virtual ~CEPGSearchHost() = default;
  // "Back": the programme grid in the page's place.
  virtual void ShowProgrammeGrid() = 0;
  // The page's controls were enabled or disabled.
  virtual void RebuildNavigation() {}
};

// One found programme: the channel name is its own text.
class CEPGSearchDlgJXTLCItem : public CJX_JXTLCViewItem {
 public:
  CEPGSearchDlgJXTLCItem(EventListEntry* entry, DWORD channelKey, const std::string& channelName)
      : CJX_JXTLCViewItem(channelName), m_pEntry(entry), m_dwChannelKey(channelKey), m_ChannelName(channelName) {}
  bool GetColumnText(LPARAM column, char* buffer, int size) override;
  EventListEntry* Entry() const { return m_pEntry; }
  DWORD ChannelKey() const { return m_dwChannelKey; }
  const std::string& ChannelName() const { return m_ChannelName; }

 private:
  EventListEntry* m_pEntry;
  DWORD m_dwChannelKey;
  std::string m_ChannelName;
};

class CEPGSearchDlgJXTLC : public CJX_JXTLCBaseListbox {
 public:
  explicit CEPGSearchDlgJXTLC(CEPGSearchDlg* page) : m_pPage(page) {}
  void OnItemActivated(CJX_JXTLCViewItem* item, const POINT* point) override;
  void OnSelectionChanged(int type) override;
  // Enter in the list asks for the details.
  void OnKeyNotify(const JXTLKeyRecord* record) override;
  int CompareItems(CJX_JXTLCViewItem* a, CJX_JXTLCViewItem* b, int key, int direction) override;
  // Sorts even when the list already holds that order (new items came).
  void SortForPage(int key, int direction);

 private:
  CEPGSearchDlg* m_pPage;
};

class CEPGSearchDlg : public CRemoteControlDialog<CJXPirv_BeautyDialog> {
 public:
  CEPGSearchDlg(CJXEPG* guide, CWnd* parent, int mode, CEPGSearchHost* host = nullptr);
  ~CEPGSearchDlg() override;

  void SetTimeWindow(const CTime& from, const CTime& to) {
    m_From = from;
    m_To = to;
  }
  void SetChannelMap(CChannelMap* map) { m_pChannelMap = map; }
  bool AddResult(EventListEntry* entry, DWORD channelKey);
  void RunSearch(int mode, const std::string& text);
  void ShowDetails(CJX_JXTLCViewItem* item);
  // "More info..." follows the list's selection.
  void UpdateMoreInfo();

  CEPGSearchDlgJXTLC* ResultList() const { return m_pResultList.get(); }
  int SearchMode() const { return m_nSearchMode; }
  // The column layout for a list `width` pixels wide: "0,%d,%d,%d,%d,%d".
  static std::string ColumnWidths(int width);

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnCancel() override {}

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void CreateResultList();
  void TakeLabelFont(CJXTreeListViewTemplate& settings) const;
  void LayoutResultList();
  void OnStartSearch();
  void EnableControls(bool on);
  void ShowPrompt();
  // The keyword in its label's font, its line in the middle of the field.
  void PlaceKeywordText();

  CJXEPG* m_pGuide;
  CChannelMap* m_pChannelMap = nullptr;
  CEPGSearchHost* m_pHost;
  std::unique_ptr<CEPGSearchDlgJXTLC> m_pResultList;
  int m_nSearchMode;
  int m_nHasUserText = 0;
  CTime m_From, m_To;
  CWnd* m_pParent = nullptr;
  RECT m_rcPage{};
};

// The page the search adds its results to: the one made last.
extern CEPGSearchDlg* g_pEPGSearchDlg;

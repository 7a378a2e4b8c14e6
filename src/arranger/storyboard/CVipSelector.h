// The main screen's movie selector: the open movies as a horizontal strip of
// cards (first frame, name, length) on the skinned tree-list box. The active
// movie's card is the current one; choosing a card activates that movie's
// window. The strip follows the program's list of movies. The layout
// manager places it as the layout window "VipSelector" (id 256).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "arranger/view/MainScreenNameTable.h"
#include "gui/controls/dib/CJX_DIB.h"
#include "gui/controls/treelist/CJX_JXTLCBaseListbox.h"
#include "gui/controls/treelist/CJX_JXTLCBaseListboxListener.h"
#include "gui/controls/treelist/CJX_JXTLCViewItem.h"
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "gui/layout/CLayoutWnd.h"
#include "platform/ui/Accelerators.h"

struct ProjektInfo;
class CVipSelector;

constexpr _tLayoutWndID kVipSelectorLayoutId = 256;
constexpr const char* kVipSelectorLayoutName = "VipSelector";
constexpr int IDC_VS_JXTLC_PLACE = 5720;
constexpr int IDC_STC_VIP_NAME = 5734;
constexpr int IDC_VIP_LIST = 6560;
constexpr int ID_TITLE_EDITOR_VIP = 34742;
constexpr int ID_OBJECT_VOLUME = 34743;
constexpr int ID_MASTER_FX_MENU = 34744;
constexpr UINT IDR_POPUPMENU_AVI_IMPORT = 1014;
// The movie effect menu's commands; M and Shift+Z in the selector.
constexpr WORD kCmdMovieEffectSettings = 33591;
constexpr WORD kCmdSceneDetection = 33346;
constexpr UINT IDS_MY_MOVIES = 2737;

// A card: the movie it stands for.
class CVipItem : public CJX_JXTLCViewItem {
 public:
  explicit CVipItem(ProjektInfo* movie) : m_pMovie(movie) {}
  ProjektInfo* GetMovie() const { return m_pMovie; }

 private:
  ProjektInfo* m_pMovie;
};

// A part of a card: its key and its place relative to the card picture.
struct _tItemRectEntry {
  char name[128] = {};
  RECT rect = {0, 0, 0, 0};
};

// A hover button: a control of the skin that shows over the card under the
// mouse while the mouse is inside its place on that card.
class CVirtButton {
 public:
  CVirtButton(CVipSelector* owner, const char* name, const RECT& rect);
  // Shows the control when the point (the list's client coordinates) lies
  // inside its place on a card; hides it otherwise.
  bool ShowAtItem(CJX_JXTLCBaseListbox* list, POINT point);
  int GetControlId();
  // The card the control stands over while it is visible, else null.
  CVipItem* GetShownItem();
  const std::string& GetName() const { return m_name; }

 private:
  CVipSelector* m_pOwner;
  std::string m_name;
  RECT m_rect;
  int m_nId = -1;
  bool m_bResolved = false;
  CVipItem* m_pShown = nullptr;
};

class CVipSelector : public CMainScreenNameTableTmpl<CJXPirv_BeautyDialog> {
  DECLARE_DYNCREATE(CVipSelector)
 public:
  CVipSelector();
  ~CVipSelector() override;

  BOOL OnInitDialog() override;
  bool LoadSelectorSkin();
  void RefreshMovieList(ProjektInfo* movie);
  CVipItem* FindMovieItem(ProjektInfo* movie);
  ProjektInfo* GetItemMovie(CVipItem* item);
  void SelectMovie(CVipItem* item);
  // Reads the card pictures, parts and view settings of the list's section.
  bool ReadListTemplate(const char* iniFile, const char* section);
  void DrawMovieCard(HDC dc, const RECT& cell, CVipItem* item);
  void DrawCardText(HDC dc, const RECT& rect, const char* text, bool current);
  void DrawMoviePreview(HDC dc, const RECT& rect, CVipItem* item);
  CJX_JXTLCBaseListbox* GetListBox() const { return m_pListBox.get(); }
  int GetViewMode() const { return m_nViewMode; }
  void AddVirtualButton(const char* name, const RECT& rect);
  const std::vector<std::unique_ptr<CVirtButton>>& GetVirtualButtons() const { return m_HoverButtons; }
  // The mouse moved over the list (its client coordinates).
  void OnListMouseMove(POINT point);
  // Where a card's picture lies in its cell (the list's client coordinates).
  POINT CardOrigin(const RECT& cell) const;
  // The cards' movies in strip order (for tests and shots).
  std::vector<ProjektInfo*> CardMovies();

  // What the list reports.
  void OnSelectionChanged(CJX_JXTLCViewItem* item);
  void OnCardDoubleClicked(CJX_JXTLCViewItem* item);

  const char* m_pszSkinFile = "CVipSelector.ini";

 protected:
  // The arranger's keys work here too.
  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The movie effect menu at the bottom left of its button.
  void OnMovieEffectsMenu();
  void FitList();
  static LRESULT ListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  std::unique_ptr<CJX_JXTLCBaseListbox> m_pListBox;
  std::unique_ptr<CJX_DIB> m_pCard, m_pCardPressed, m_pCardHighlight;
  std::vector<_tItemRectEntry> m_CardParts;
  std::vector<std::unique_ptr<CVirtButton>> m_HoverButtons;
  WNDPROC m_oldListProc = nullptr;
  LOGFONT m_CardFont{};
  HFONT m_hCardFont = nullptr;
  int m_nViewMode = 6;
  bool m_bHorizontalFader = false, m_bVerticalFader = false;
  COLORREF m_crText = 0, m_crCurrentText = 0;
  bool m_bSelecting = false;
  // The selector's own keys, made at the first key.
  HACCEL m_hKeys = nullptr;

 private:
  // The list's listener, handing its events to the selector.
  struct ListListener : CJX_JXTLCBaseListboxListener {
    CVipSelector* owner = nullptr;
    // The selector draws its cards whole: the list's own tile (its selection
    // fill, frame and the focus frame of a label the cards do not have)
    // stays out of the strip.
    bool OnDrawItem(CJX_Sender*, HDC dc, const RECT& cell, UINT, CJX_JXTLCViewItem* item) override {
      auto* card = dynamic_cast<CVipItem*>(item);
      if (!card) return false;
      owner->DrawMovieCard(dc, cell, card);
      return true;
    }
    void OnSelectItem(CJX_Sender*, CJX_JXTLCViewItem* item, bool select, bool) override {
      owner->OnSelectionChanged(select ? item : nullptr);
    }
    // A double click on a card goes on to the edit screen.
    void OnItemActivated(CJX_Sender*, CJX_JXTLCViewItem* item, const POINT*) override {
      owner->OnCardDoubleClicked(item);
    }
  };
  ListListener m_ListListener;
};

class CVipSelectorLayoutWnd : public CClipHolderLayoutWindowTmpl<CVipSelector> {
  DECLARE_DYNCREATE(CVipSelectorLayoutWnd)
 public:
  CVipSelectorLayoutWnd() = default;
  int CreateLayoutWindow() override;
};

// Every movie selector follows the program's movies, with the movie's card
// chosen (null: none chosen anew).
void RefreshAllMovieSelectors(ProjektInfo* movie);

// The content library dialog: the window around the online catalogue. Other
// parts of the program open it with a request naming the kind of content
// they want; the user browses the category tree, pages through the tiles of
// the result list, previews an item, marks items for the shopping cart and
// downloads into a folder (and, when asked, straight into the movie).
#pragma once

#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "monitor/graphics/CPreviewMonitor.h"
#include "online/album/ZirSyncIcons.h"
#include "online/contentlib/CatalogueSession.h"
#include "online/contentlib/ContentLibrary.h"
#include "online/http/KorvaHttpTransfer.h"
#include "outside/jxtlc/JXTreeList.h"
#include "platform/mfc/StatusBarCtrl.h"
#include "platform/win/WinTypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CGraphicBuffers;
class CJX_DIB;
class CJX_ScrollBar;
struct VideoOutputDeviceData;

// The record a caller hands to ChooseFromMediaPool (little-endian, packed).
struct MediaPoolRequest {
  uint32_t size;         // must be kMediaPoolRequestSize
  int32_t kind;          // 0-18, see MediaPoolKindKey
  char description[40];  // terminated; a suggestion is asked for it
  char path[260];        // out: the download folder, always terminated
};
constexpr uint32_t kMediaPoolRequestSize = 308;
constexpr int32_t kMediaPoolTransitions = 6;  // the request kind of transitions
static_assert(sizeof(MediaPoolRequest) == kMediaPoolRequestSize);

// The catalogue's category key of a request kind ("" for 0 and for kinds
// outside 0-18).
const char* MediaPoolKindKey(int kind);

// Opens the dialog for a request; 1 when a download succeeded. A record of
// the wrong size answers 0 at once.
int ChooseFromMediaPool(CWnd* parent, int browse, MediaPoolRequest* request);
// The menu command: the same dialog without a request.
void OpenContentLibrary(CWnd* parent, int browse);

// Fetches a preview file (http or https only) into the preview folder by its
// plain name; `local` gets its path.
bool DownloadPreviewFile(const std::string& address, char* local, int size);

// The menu commands of the content library.
constexpr UINT kCmdOpenContentLibrary = 34408;
constexpr UINT kCmdImportMediaBackup = 35094;
// "More fades..." of the transition menus: the library at its transitions.
constexpr UINT kCmdMoreTransitions = 34738;
bool CanRunContentLibraryCommand(UINT id);
bool RunContentLibraryCommand(UINT id);
// The preview monitor's output while the dialog is open, else null.
VideoOutputDeviceData* ContentLibraryMonitorRecord();

// A download whose target is never overwritten unasked: an existing file
// brings the question "OK" (overwrite), "Rename file", "Cancel" (skip this
// file) or "Cancel all".
template <class Download>
class CExtendedFileRequester : public Download {
 public:
  BOOL OpenTarget() override;
  // The answer to an existing target: 0 OK, 1 rename, 2 cancel, 3 cancel
  // all (the program's requester unless a test sets another).
  static int (*s_askExisting)(const char* path);
  // A new name for the target; false when the user gave none.
  static bool (*s_askNewName)(std::string* path);
  bool m_bSkip = false;
  bool m_bCancelAll = false;
};

// The known download folders of the optional folder combo.
class CFavourites {
 public:
  struct TFavInfo {
    std::string name, path;
  };
  int Add(const std::string& name, const std::string& path);
  void FillCombo(HWND combo) const;
  int GetPath(int index, std::string* out) const;
  int FindPathByName(const std::string& name, std::string* out) const;
  int FindNameByPath(const std::string& path, std::string* out) const;
  void Clear() { m_entries.clear(); }
  const std::vector<TFavInfo>& Entries() const { return m_entries; }

 private:
  std::vector<TFavInfo> m_entries;
};

// Texts and figures of the dialog's drawing, kept apart from the window.
// Cuts `text` into lines of at most `width` characters at blanks.
std::string WrapAtSpaces(const std::string& text, int width);
// `text` cut to `maximum` characters with `marker` in its middle.
std::string EllipsizeMiddle(const std::string& text, const std::string& marker, int maximum);
// The wait picture's opacity at a tick of the waiting counter.
double WaitPictureOpacity(int counter);
// "Bitmaps/wait_for_server.bmp" of the program folder; null when it does not
// load. The caller deletes it.
CJX_DIB* LoadWaitForServerPicture();
// The wait text's colour over `background` at an opacity.
COLORREF BlendWaitTextColour(COLORREF background, COLORREF text, double opacity);
// The status text of a waiting tick; false on every tenth tick (no change).
bool LoadingStatusText(int counter, std::string* text);
// The preview's rectangle in the monitor's client area: the whole area, or
// an override size centred in it.
RECT PreviewOutputRect(const RECT& client, int width, int height);

// How the result list's tiles fill its item area.
struct ResultGrid {
  int columns = 0, rows = 0, pageSize = 0, horizontalSpacing = 0, verticalSpacing = 0;
};
constexpr int kTileWidth = 161;
constexpr int kTileHeight = 137;
ResultGrid ComputeResultGrid(int width, int height);
// A control's rectangle after the dialog grew by dx, dy.
RECT RelayoutControlRect(int id, RECT rect, int dx, int dy);

// The preview monitor below the category tree.
class CTWDBPreviewMonitor : public CPreviewMonitor {
 public:
  bool PaintBackground(HDC dc);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The result list's window subclass: the pulsing wait picture and the last
// click point.
class CSubclRightControlWnd {
 public:
  ~CSubclRightControlWnd();
  void Attach(HWND window);
  void Detach();
  void SetWaitPicture(const CJX_DIB* picture, COLORREF transparent, COLORREF background, double opacity);
  RECT GetWaitPictureRect() const;
  void DrawWaitPicture(const RECT& rect);
  void RedrawWaitPicture();
  bool HasWaitPicture() const { return m_picture != nullptr; }
  COLORREF BlendedTextColour() const { return m_textColour; }
  void SetFont(HFONT font) { m_font = font; }
  POINT TakeClickPoint();
  POINT PeekClickPoint() const { return m_click; }
  HWND Window() const { return m_window; }

 private:
  static LRESULT Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  HWND m_window = nullptr;
  WNDPROC m_previous = nullptr;
  COLORREF m_textColour = 0;
  COLORREF m_background = 0;
  HFONT m_font = nullptr;
  CJX_DIB* m_picture = nullptr;
  POINT m_click{0, 0};
};

class CTWDBDialog : public CJXPirv_BeautyDialog, public CatalogueDialogSide {
  DECLARE_DYNAMIC(CTWDBDialog)

 public:
  static constexpr UINT IDD = 4821;
  static constexpr UINT kResultListMessage = 1539;
  static constexpr UINT kCategoryTreeMessage = 1540;
  static constexpr UINT kContextMenuMessage = 1542;
  // Posted by the catalogue when a page's answer has arrived.
  static constexpr UINT kOclReadyMessage = 1543;
  static constexpr UINT_PTR kTimerId = 1;
  static constexpr UINT kStatusBarId = 59393;
  static constexpr UINT kResultListMenu = 6185;

  explicit CTWDBDialog(CWnd* parent);
  ~CTWDBDialog() override;

  void SetRequest(const MediaPoolRequest* request);
  const MediaPoolRequest& Request() const { return m_request; }
  int Result() const { return m_result; }
  std::string GetChosenPath() const { return m_chosenPath; }
  // The open dialog, null when none.
  static CTWDBDialog* OpenDialog();

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnCancel() override;
  BOOL ContinueModal() override;

  // Views and refresh.
  bool CreateViews();
  bool SwitchToOnline();
  void RefreshContent(bool flag);
  // The page asked for has arrived: its rows, the buttons and the path.
  void OnOclReadyStateChanged();
  // True from a query's sending until its answer has been taken.
  bool IsWaitingForPage() const { return m_waiting != -1; }
  void OnStartSearch();
  void OnAdvancedSearch();
  void OnContinue();
  void OnBack();
  void OnSortChanged();
  void OnDisplayAll();
  void SetupSortAndViewAll();
  bool StartWithRequest(const MediaPoolRequest* request);
  HJXTLITEM FindCategoryItem(const std::string& key) const;
  bool SelectCategory(const std::string& key);
  void ClearResultList();
  void SetStatusText(const std::string& text);
  int GetStatusTextLength() const;
  std::string ContentPathText(bool fromAnswer) const;

  // Preview.
  VideoOutputDeviceData* CreatePreviewOutput();
  void StartShowPreview();
  // The Info box: the item's file name, value, size, format and
  // description; all empty without an item.
  void ShowCatalogueFileInfo(const COclItem* item);

  // Download folder and downloads.
  void FillDownloadFolders();
  void OnDownloadFolderChosen();
  void OnChooseDownloadFolder();
  int GetMediaKind(const std::string& path) const;
  bool DownloadCatalogueFileTo(const std::string& url, std::string* path, int64_t size, bool protect,
                               int* failureKind) override;
  void TakeDownloadedFiles(const std::string& path, const std::string& folder) override;
  bool RunContentPackageTaskIni(const std::string& path, bool* close) override;
  void ShowMessage(const char* text) override;
  void ShowMessageId(long id) override;
  void SetCartText(const std::string& text) override;
  void EndDialog(int result) override { CJXPirv_BeautyDialog::EndDialog(result); }

  // Result list events, marking and the timer.
  LRESULT OnResultListEvent(WPARAM code, LPARAM data);
  LRESULT OnCategoryTreeEvent(WPARAM code, LPARAM data);
  // A row of the category tree: the category picture of bitmap 5132 before
  // its name.
  void DrawCategoryRow(const JXTLDrawRecord* record);
  void MarkItems(HJXTLITEM item, bool onTheBox, bool shift, bool ctrl);
  void UnmarkItem(HJXTLITEM item);
  bool IsMarked(HJXTLITEM item) const { return m_marked.count(item) != 0; }
  size_t MarkedCount() const { return m_marked.size(); }
  void HighlightCartButton(int which, bool on);
  int Highlight() const { return m_highlight; }
  RECT GetCheckboxRect(const RECT& item) const;
  void OnTimer(UINT_PTR id);
  void DrawTile(const JXTLDrawRecord* record);

  // Layout and skin.
  bool BindSkin();
  void RecordControlRects();
  void Relayout(int width, int height, bool repaint);
  void SkinTree();
  void SkinTreeScrollBar();
  void LayoutResultList();
  void UpdateOverlapVisibility();
  RECT GetTreeAreaRect() const;
  RECT GetListAreaRect() const;
  // A control's window rectangle in the dialog's client area.
  RECT ControlRectInClient(int id) const;
  // A cart button's skinned object, null without one.
  class CJX_UniButton* CartButton(int id) const;

  // What the tests and the shots look at.
  CJXTreeListBaseV1_13* CategoryTree() const { return m_tree; }
  // The views' pictures from their control template, standard and pressed:
  // as the skin draws them, then stretched to the views' sizes.
  struct ViewPictures {
    std::unique_ptr<CJX_DIB> skin[2];
    std::unique_ptr<CJX_DIB> shown[2];
    bool Complete() const { return skin[0] && skin[1]; }
  };
  CJXTreeListBaseV1_13* ResultList() const { return m_list; }
  CJX_ScrollBar* ResultListBar() const { return m_listBar.get(); }
  // A view's picture as drawn now (0 standard, 1 pressed), null without skin pictures.
  const CJX_DIB* ViewPicture(bool tree, int which) const {
    const ViewPictures& p = tree ? m_treePictures : m_listPictures;
    return which >= 0 && which < 2 ? p.shown[which].get() : nullptr;
  }
  CTWDBCatalogue* Catalogue() const { return m_catalogue.get(); }
  COnlineContentLibToJxtlc& Library() { return m_library; }
  const COclItem* ItemOf(HJXTLITEM item) const;
  // The category the query browses, in the tree of categories.
  const OclCategory* FindCategoryNode(const OclQuery& query) const;
  // An item's rectangle in the result list's client area.
  bool ItemRect(HJXTLITEM item, RECT* rect) const;
  const OclQuery& SearchRecord() const { return m_search; }
  int PageStart() const { return m_pageStart; }
  int PageSize() const { return m_pageSize; }
  int WaitingCounter() const { return m_waiting; }
  void SetWaitingCounter(int value) { m_waiting = value; }
  int PreviewRequests() const { return m_previewRequests; }
  // The result item whose tool tip shows, 0 for none; the hover ticks.
  HJXTLITEM ToolTipItem() const { return m_tipItem; }
  int HoverCounter() const { return m_hoverCounter; }
  CSubclRightControlWnd& ListSubclass() { return m_subclass; }
  const CFavourites& Favourites() const { return m_favourites; }
  const std::vector<std::string>& Messages() const { return m_messages; }
  void SetPreviewOverride(int width, int height) { m_previewOverride = {width, height}; }
  // The size a catalogue picture shows at in the monitor.
  static constexpr int kPicturePreviewWidth = 128;
  static constexpr int kPicturePreviewHeight = 80;
  // The icon of the library's window.
  static constexpr UINT kWindowIconId = 101;
  CTWDBPreviewMonitor& Monitor() { return m_monitor; }

  int m_bTakeFiles = 0;
  std::string m_strDownloadFolder;

  // PLAY and Stop as the main frame's transport answers for 33220 and 33221
  // (nobody answering: disabled, unchecked); PLAY is off while the preview
  // state is 1.
  void UpdateTransportButtons();
  // With a layout that embeds them, the video monitor and the explorer, when
  // shown without caption above the dialog, go directly below it.
  void KeepToolWindowsBelow();
 protected:
  BOOL OnEraseBkgnd(CDC* dc);
  void OnSize(UINT type, int cx, int cy);
  void OnGetMinMaxInfo(MINMAXINFO* info);
  void OnDestroy();
  void OnMove(int x, int y);
  LRESULT OnResultListMessage(WPARAM code, LPARAM data);
  LRESULT OnCategoryTreeMessage(WPARAM code, LPARAM data);
  LRESULT OnContextMenuMessage(WPARAM, LPARAM);
  LRESULT OnOclReadyMessage(WPARAM, LPARAM);
  // Sub-categories a page named join the tree below its category.
  void ShowNewSubCategories(size_t known);
  size_t KnownSubCategories() const;
  void OnSearchEditChange();
  void OnSearchEditFocus();
  void OnTakeFilesClicked();
  void OnPlay();
  void OnStop();
  // The play command the PLAY button sends the dialog goes on to the main
  // frame's transport, as a dialog hands on the commands it does not handle.
  void OnTransportPlay();
  void OnAddToCart();
  void OnOpenCart();
  void OnMyAccount();
  void OnTitleClose();
  void OnTitleMinimize();
  void OnTitleMaximize();
  void OnTitleRestore();
  void OnOpenHelpAddress();
  void OnShowWindow(BOOL show, UINT status);
  void OnActivate(UINT state, CWnd* other, BOOL minimized);
  void HideToolTip();
  DECLARE_MESSAGE_MAP()

 private:
  struct TCtrlInfo {
    HWND window;
    int id;
    RECT rect;
  };
  CJXTreeListBaseV1_13* MakeView(UINT message);
  void FillCategoryTree(const std::vector<OclCategory>& categories, HJXTLITEM parent);
  void FillResultList();
  void UpdatePagingButtons(int count);
  void SetContentPath(const std::string& text);
  std::string CategoryPath(const std::string& key) const;
  void ReadViewSkin();
  // Stretches a view's skin pictures to the area, keeping the borders.
  static void StretchViewPictures(ViewPictures& pictures, const RECT& area, const RECT& border);
  // Draws a view's stretched picture (the pressed one when asked); false without one.
  static bool DrawViewPicture(const ViewPictures& pictures, const JXTLDrawRecord* record);
  // Draws the skin's mark box, empty or ticked, into the box; false without the skin's pictures.
  bool DrawMarkBox(HDC dc, const RECT& box, bool marked) const;
  void DestroyViews();

  MediaPoolRequest m_request{};
  int m_result = 0;
  std::string m_chosenPath;
  uint32_t m_mode = 9;
  OclQuery m_search;
  int m_pageStart = 1;
  int m_shownCount = 0;             // items of the page shown
  std::vector<int> m_pageStarts;    // where the pages before it started
  int m_pageSize = 6;
  int m_waiting = -1;
  std::unique_ptr<CTWDBCatalogue> m_catalogue;
  std::unique_ptr<CJxZIRSyncIcons> m_categoryIcons;
  COnlineContentLibToJxtlc m_library;
  std::vector<OclCategory> m_categories;
  std::vector<std::string> m_categoryKeys;  // item data - 1
  std::vector<std::string> m_categoryNames;  // the same rows' names
  std::vector<COclItem> m_items;            // item data - 1
  void* m_libraryModule = nullptr;
  CJXTreeListBaseV1_13* m_tree = nullptr;
  CJXTreeListBaseV1_13* m_list = nullptr;
  // The skin's scroll bar on the result grid's own bar.
  std::unique_ptr<CJX_ScrollBar> m_listBar;
  std::map<HJXTLITEM, bool> m_marked;
  HJXTLITEM m_anchor = 0;
  int m_previewRequests = 0;
  int m_hoverCounter = -1;
  POINT m_hoverPoint{0, 0};
  HJXTLITEM m_tipItem = 0;
  class CJXPirv_ToolTip* m_toolTip = nullptr;
  CStatusBarCtrl m_statusBar;  // hidden; its one pane says "ready"
  std::recursive_mutex m_section;  // the drop of result items, shared with the catalogue's calls
  int m_highlight = 0;
  CSubclRightControlWnd m_subclass;
  CTWDBPreviewMonitor m_monitor;
  CGraphicBuffers* m_buffers = nullptr;
  SIZE m_previewOverride{0, 0};
  POINT m_itemAreaOrigin{0, 0};
  CFavourites m_favourites;
  std::string m_audioFilter, m_videoFilter, m_pictureFilter = "*.jpg,*.bmp";
  bool m_editHint = true;
  bool m_editFocus = false;
  bool m_firstShow = false;
  int m_width0 = 0, m_height0 = 0;
  std::vector<TCtrlInfo> m_controls;
  CJX_DIB* m_waitPicture = nullptr;
  HFONT m_waitFont = nullptr;
  HFONT m_listFont = nullptr;
  HFONT m_treeFont = nullptr;
  int m_savedPreview[3] = {0, 0, 0};
  int m_savedAnimations = -1;
  COLORREF m_listBackground = RGB(233, 234, 236);
  RECT m_treeSkin[9];
  RECT m_contentPlacement{120, 0, 240, 120};
  RECT m_contentBorder{30, 30, 45, 45};
  ViewPictures m_treePictures, m_listPictures;
  // The skin's check box, empty and ticked, that the tiles' mark boxes show.
  std::unique_ptr<CJX_DIB> m_markBoxes[2];
  std::vector<std::string> m_messages;
  std::string m_cartText;
};

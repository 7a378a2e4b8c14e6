// The explorer panel of the TV and video recorder window: the program's
// explorer configuration with the recorder's skin (its own window, an import
// and an effects tool bar of location buttons, one file list), images of
// 152 x 114 and 70 x 70, and the recorder's ways: keys, clicks and the
// remote control's codes reach the recorder or move in the list, a file
// opened plays in the recorder, and the row under the pointer and the shown
// folder appear on the recorder's status bar and path display.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "explorer/easy/ExplorerConfigEasy.h"
#include "tv/recorder/RecorderExplorerServices.h"

inline constexpr int kImportToolBarId = 1391;
inline constexpr int kEffectsToolBarId = 1394;
inline constexpr SIZE kRecorderLargeImageSize = {152, 114};
inline constexpr SIZE kRecorderSmallImageSize = {70, 70};
inline constexpr int kRecorderLargeImagesId = 7102;
inline constexpr int kRecorderSmallImagesId = 7103;

class CExplorerConfigEasyVCR : public CExplorerConfigEasy, public IRecorderExplorerPanel {
 public:
  // The host must outlive the configuration (null: no recorder).
  explicit CExplorerConfigEasyVCR(CRecorderExplorerHost* host);
  ~CExplorerConfigEasyVCR() override;

  // ---- what the recorder calls
  // The panel's window (made once) in the recorder window.
  bool CreatePanel(HWND parent) override;
  HWND GetPanelWindow() override;
  void BrowseBack() override { BrowseHistoryBack(); }
  void BrowseForward() override { BrowseHistoryForward(); }
  // Thumbnails (view mode 3) or the list (2); the arrow codes move by it.
  void SetThumbnailMode(bool thumbnails) override;
  bool IsThumbnailMode() const { return m_thumbnailMode; }
  // A path without a scheme is a folder.
  void BrowseToPath(const std::string& location) override;
  std::string GetCurrentPath() override;
  void SelectItemByPath(const std::string& path) override;
  // The files to play: the selected ones, or those of the current row's
  // kind at its level, and the current row's place among them.
  void SelectFirstItemWhenNone() override;
  bool CollectPlayList(std::vector<std::string>* paths, int32_t* index, int32_t* imageIndex) override;
  void SetDetailsColumns() override;
  // The panel's controls laid out again where the panel now stands; in the
  // list (the songs') the name column takes the width the other columns
  // leave. With reload the list reads its folder again and keeps its
  // focused file.
  void RefreshLayout(bool reload) override;
  bool CanBrowseBack() override;
  bool CanBrowseForward() override;
  void SelectFirstItemOfLevel();
  // At a category of the database's Photos, Videos or Audio (where the
  // recorder's one-level-up stops).
  bool IsAtDatabaseCategoryRoot();
  // The media pages' Up button: one level up, but not above a category.
  bool IsAtTop() override { return IsAtDatabaseCategoryRoot(); }
  void GoToParentFolder() override { BrowseUpOneLevel(); }
  int32_t NavigateNext(bool keys) override;
  int32_t NavigatePrevious(bool keys) override;
  int32_t NavigateUp() override;
  int32_t NavigateDown() override;
  int32_t OpenFocusedItem();
  // A remote control code while the panel is shown: 29 open, 32 up one
  // level, 33 previous, 34 next, 35 up, 36 down; whether it was one.
  bool OnRemoteCode(int code) override;

  // ---- the explorer's operations, the recorder's way
  void PrepareCreate() override;
  void FillButtonTable() override;
  void AddListControl(const std::string& controlName, CJXExplorerJxtlcFileList* list) override;
  bool AttachMainWindow(CWnd* window) override;
  // The image strip of the large (7102) or small (7103) cells: the skin's
  // picture "RecorderImages<id>.png", drawn when it is missing or of another
  // size (the caller deletes it).
  HBITMAP LoadImageStrip(HWND window, bool large);
  bool InitAfterCreate() override;
  // The recorder plays what the import modules read: its lists show those
  // files (every file with "showAllFiles") and no content folder has a filter
  // of its own.
  void InstallFolderFilters() override { InstallDefaultFilter({}); }
  void HandleExplorerKey(UINT key, UINT repeat, UINT flags) override;
  // The remote's codes reach the list: a folder shown gives its view the focus.
  void OnListBrowse(const std::string& location, CJXExplorerJxtlcFileList* list) override;
  bool PreTranslateExplorerMessage(const MSG* message) override;
  int32_t GetViewModeForPath(const std::string& location) override;
  void OnItemDoubleClicked(void* item, POINT point) override;
  void ShowItemStatusText(CJXExplorerJxtlcFileList* list, POINT client) override;
  void SyncBrowseControls(CJXExplorerPathHistory* history, const std::string* location, bool add) override;
  int GetIconStripBitmapId(bool large) override { return large ? kRecorderLargeImagesId : kRecorderSmallImagesId; }
  bool GetImageSize(SIZE* size, bool large) override;
  // The recorder's lists keep the tiles of their image size.
  bool GetThumbnailSize(SIZE* size, bool large) override {
    CExplorerConfigEasy::GetImageSize(size, large);
    return false;
  }
  bool ShowFolderTree(bool) override { return false; }
  // The recorder's panel logs in without the notice of a small database.
  void ShowFewDatabaseEntriesNotice() override {}
  bool InsertLinkButton(const std::string& name, const LinkButtonEntry& entry) override;
  void RemoveLinkButton(const std::string& name) override;
  bool MoveLinkButton(const std::string& name, bool left) override;
  // The last tab and folder, looked for on both tool bars, and the buttons'
  // order of each tool bar as it was left.
  void RestoreLastState() override;
  // The designer's custom controls: the import and effects tool bars.
  void OnCreateUnknownControlObject(CJX_Sender* sender, std::string name, RECT rect, bool create,
                                    CWnd** control) override;
  void OnCreateUnknownControl(CJX_Sender* sender, std::string name, std::string templateName, RECT rect, bool create,
                              CWnd** control, int* id, CJXControlTemplateCacheEntry* owner) override;
  void OnReleaseUnknownControl(CJX_Sender* sender, std::string name, RECT rect, bool create) override;
  void OnExplorerButtonReleased(CJX_Sender* sender, UINT flags, POINT point) override;
  // The import tool bar's database button logs in to the media database as
  // it is pressed, before its location opens.
  void AttachToolBarButtons() override;
  using CExplorerConfigEasy::OnButtonDown;
  void OnButtonDown(CJX_Sender* sender, UINT flags, CPoint point) override;
  // The skin's "initialization" values: the distance of the browse area,
  // the margins of a tool bar's buttons, the icons' expansion.
  void OnTemplatesLoaded(CJX_Sender* sender, CJXIniFileReader* reader, CJXControlTemplateCacheEntry* controls,
                         CJXControlTemplateCacheEntry* dialogControls) override;
  // Each tool bar's buttons inside its margins, beside its scroll bar, which
  // shows while they are taller than the bar and moves them a button at a time.
  bool OnPlaceButtonWindow(CJX_Sender* sender, RECT* rect) override;
  void OnScrollPosChanged(CJX_Sender* sender, SCROLLINFO info) override;
  void jxtbScrollBarButtonPressed(CJX_Sender* sender, bool firstArrow) override;
  bool UpdateToolBarScrollBar(CJX_ToolBar* bar, bool reset);
  // Every tool bar's scroll bar as its buttons stand, and their tips by the program's option.
  void UpdateToolBars();
  RECT GetToolBarMargins() const { return m_toolBarMargins; }
  // "IDC_BTN_EXPDIRECTORIES" switches between the file list and the tool bar.
  bool ToggleFileListView();
  void ShowFileListOrToolBar(int toolBarId);
  // The alignment helper takes the shown control's width and the gap after
  // it (nothing shown: no width); false without the helper's anchor.
  bool AlignBrowseArea(bool shown);
  CJX_ToolBar* GetRecorderToolBar(int id) const;
  // The tool bar of the panel that sent an event; null for any other sender.
  CJX_ToolBar* ToolBarOfSender(CJX_Sender* sender) const;
  // Plays the file of the row in the recorder.
  void ActivateItem(CJX_JXTLCViewItem* item);

 protected:
  CJX_ToolBar* ExplorerToolBar() override;

 private:
  CJX_JXTLCViewItem* FirstOfLevel(CJXExplorerJxtlcFileList* list, CJX_JXTLCViewItem* item);
  int32_t Step(bool forward, UINT key);
  // The row after (before) the focused one becomes the selection; 1 when there is none.
  int32_t SelectNeighbour(bool forward);
  // The buttons of a tool bar hang one below the other in its layout: the
  // first keeps to the top, each other below the one before it.
  static std::vector<CWnd*> ButtonChain(CJX_ToolBar* bar);
  void SaveToolBarLayouts();
  static std::map<std::string, std::string> EntriesOfToolBar(CJX_ToolBar* bar,
                                                             const std::map<std::string, std::string>& entries);

  CRecorderExplorerHost* m_host;  // not owned
  bool m_thumbnailMode = false;
  std::map<int, CJX_ToolBar*> m_toolBars;  // owned
  CJX_ToolBar* m_currentToolBar = nullptr;
  bool m_showFileList = false;
  CJX_UniButton* m_databaseButton = nullptr;  // of the import tool bar, heard once shown
  int32_t m_browseControlsDistance = 5;
  RECT m_toolBarMargins{0, 5, 0, 5};
  POINT m_iconExpansion{0, 0};  // kept for the skin, read by nothing here
  std::pair<int32_t, int32_t> m_lastHover{-1, -1};
};

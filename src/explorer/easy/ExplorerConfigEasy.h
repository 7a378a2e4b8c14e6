// The program's own explorer configuration: the framework's controller with
// the program's standard content folders (their file-type filters and
// remembered views), the details columns, the state kept from one run to the
// next, the tool bar's buttons by control name and the work the entry
// functions ask of it. Abstract: the main screen's explorer
// (CExplorerConfigEasyFotos) fills the button table and places its lists.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "explorer/config/ExplorerConfig.h"
#include "explorer/locations/Scanner.h"
#include "explorer/locations/FolderScanner.h"
#include "explorer/settings/ExplorerSettings.h"
#include "gui/controls/toolbar/CJX_ToolBarListener.h"

class CJX_LabelDlg;
class CJX_Menu;
class CMenu;
class CJX_ToolBar;
class CJX_UniButton;
struct IMouseHandler;
struct ProjektInfo;

// The tab the explorer opens on when the remembered one cannot be used.
inline constexpr const char* kDefaultTabName = "IDC_BUTTON_MYOWN";
inline constexpr const char* kDrivesTabName = "IDC_BUTTON_DRIVES";

// Flags of the configuration.
inline constexpr uint32_t kExplorerUpdatesSuspended = 0x1;
inline constexpr uint32_t kExplorerScaledImages = 0x2;

// A menu item's state word as the explorer's command states fill it: the
// enable state is given (1) and is "enabled" (2), the check state is given
// (4) and is "checked" (8). An item whose word lacks bit 1 keeps its state.
inline constexpr uint32_t kCommandEnableGiven = 1;
inline constexpr uint32_t kCommandEnabled = 2;
inline constexpr uint32_t kCommandCheckGiven = 4;
inline constexpr uint32_t kCommandChecked = 8;

// The explorer's commands (menus, keys, the main frame's list commands).
inline constexpr UINT kCmdRecentFolderFirst = 32790;
inline constexpr UINT kCmdRecentFolderLast = 32805;
inline constexpr UINT kCmdLargeSymbols = 33285;
inline constexpr UINT kCmdDetails = 33286;
inline constexpr UINT kCmdList = 33288;
inline constexpr UINT kCmdBigSymbols = 33290;
inline constexpr UINT kCmdDetailsSmall = 33291;
inline constexpr UINT kCmdListSmall = 33292;
inline constexpr UINT kCmdCopy = 33293;
inline constexpr UINT kCmdBurn = 33391;
inline constexpr UINT kCmdPaste = 33408;
inline constexpr UINT kCmdRenameLink = 33413;
inline constexpr UINT kCmdDeleteLink = 33414;
inline constexpr UINT kCmdFolderAsLink = 33415;
inline constexpr UINT kCmdCreateLink = 33418;
inline constexpr UINT kCmdNewFolder = 33421;
inline constexpr UINT kCmdUseCurrentPathAsStandard = 33587;
inline constexpr UINT kCmdSetStandardPath = 33588;
inline constexpr UINT kCmdDelete = 33621;
inline constexpr UINT kCmdRename = 33622;
inline constexpr UINT kCmdProperties = 33623;
inline constexpr UINT kCmdUploadToAlbum = 34280;
inline constexpr UINT kCmdOrderPrints = 34283;
// The services the selected files go to.
inline constexpr int32_t kAlbumServiceUpload = 0;
inline constexpr int32_t kAlbumServicePrints = 1;
inline constexpr UINT kCmdLinkProperties = 34375;
inline constexpr UINT kCmdMoveLinkLeft = 34232;   // towards the tool bar's start
inline constexpr UINT kCmdMoveLinkRight = 34233;  // towards its end
inline constexpr UINT kCmdExportToolA = 34523;
inline constexpr UINT kCmdExportToolB = 34524;
inline constexpr UINT kCmdHookA = 34974;
inline constexpr UINT kCmdHookB = 34975;
inline constexpr UINT kCmdOpenItemFolder = 34996;
inline constexpr UINT kCmdOnlineAlbumEnabled = 35111;
// The main frame's command that opens the online video service's home page.
inline constexpr UINT kCmdVideoServicePortal = 52003;
inline constexpr UINT kCmdSelectAll = 35192;
inline constexpr UINT kCmdSearchDatabase = 6372;
inline constexpr UINT kCmdStartImageScanner = 6373;
inline constexpr UINT kCmdStartAudioScanner = 6374;
// The drive menu's entries: kCmdDriveFirst + the entry's position.
inline constexpr UINT kCmdDriveFirst = 33674;

// Sent before WM_DROPFILES of explorer files: wParam the kind of the folder
// entry they came from (0 special, 1 drive, 2 folder, 3 file), lParam the drop mode.
inline constexpr UINT kExplorerDropKindMessage = 0x8075;
// The cursor of a file dragged from the explorer.
inline constexpr UINT kExplorerDragCursor = 849;

// A movie made from a template (pi_Flags), whose placeholders dropped files fill.
inline constexpr uint32_t kTemplateMovieFlag = 0x200;
// The add mode command the movie's window gets for a file kept out of a
// placeholder: replace.
inline constexpr UINT kTemplateDropModeCommand = 35198;

// Menu resources of the explorer.
inline constexpr UINT kMenuNormalList = 882;
inline constexpr UINT kMenuSmallList = 883;
inline constexpr UINT kMenuDatabaseList = 6370;
inline constexpr UINT kMenuLinkButton = 949;
inline constexpr UINT kMenuDatabaseButton = 6371;

// The longest text of a remembered tool bar layout entry.
inline constexpr size_t kMaxAlignmentText = 255;

// The longest caption a link button takes; a longer new name keeps the old one.
inline constexpr size_t kMaxLinkButtonText = 64;

// File lists made at run time are named this and a three-digit number; they
// are laid out over the window's placeholder control.
inline constexpr const char* kDynamicListPrefix = "XXX_DYNAMIC_ADDED_JXTLC_";
inline constexpr const char* kListPlaceholderName = "IDC_STC_JXTLC_PLACEHOLDER";

class CExplorerConfigEasy : public CJXExplorerConfig,
                            public CJX_FolderScannerFilterListener,
                            public CJX_ToolBarListener {
 public:
  CExplorerConfigEasy();
  ~CExplorerConfigEasy() override;
  using CJXExplorerConfig::OnButtonDown;
  using CJXExplorerConfig::OnButtonUp;
  using CJX_ToolBarListener::OnButtonDown;
  using CJX_ToolBarListener::OnButtonUp;

  // Base creation, then every list that is no tree becomes current once,
  // the filters, the folder views, the link groups, the link buttons and the
  // last state.
  bool InitAfterCreate() override;

  // ---- standard content folders, filters, views, columns
  // The default filter (the importable extensions and the program's own
  // files, or everything with "showAllFiles") and one filter per standard
  // content folder.
  virtual void InstallFolderFilters();
  // The default filter alone: every file with "showAllFiles", else the
  // importable extensions and `ownExtensions`, each file asked about here too.
  void InstallDefaultFilter(const std::vector<std::string>& ownExtensions);
  // ".LRF" and the extensions of the import modules; empty without the
  // import controller.
  std::vector<std::string> GetImportExtensions();
  bool ApplyFolderViews() override;
  // The remembered mode, else the default view mode.
  int32_t GetViewModeForPath(const std::string& location) override;
  void SetDefaultColumns(CJX_JXTLCBaseListboxBase* list) override;
  int32_t GetDefaultViewMode() const { return m_viewModeWord; }
  void SetDefaultViewMode(int32_t mode) { m_viewModeWord = mode; }
  // Every file the filters let through is asked about here.
  bool AcceptEntry(CJX_Sender* sender, const std::string& folder, const std::string& name) override;

  // ---- remembered state
  // The live state into the settings record (the link buttons too when asked).
  virtual void SaveExplorerState(bool withLinkButtons);
  bool CreateLinkButtonsFromSettings();
  virtual void RestoreLastState();
  virtual std::string GetDefaultTabName() { return kDefaultTabName; }
  // The tool bar's layout as "align000" ... entries; without one nothing.
  void SaveAlignmentEntries(CJX_ToolBar* toolBar, std::map<std::string, std::string>* entries, const char* prefix);
  bool RestoreAlignmentEntries(CJX_ToolBar* toolBar, const std::map<std::string, std::string>& entries,
                               int32_t scrollPosition);

  // ---- tool bar buttons and tabs
  virtual bool ShowFolderTree(bool) { return false; }
  virtual bool InsertLinkButton(const std::string& name, const LinkButtonEntry& entry) {
    (void)name, (void)entry;
    return false;
  }
  virtual void RemoveLinkButton(const std::string& name) { (void)name; }
  virtual void FillButtonTable() = 0;
  // A tab button was pressed: the current list browses to the button's location.
  virtual void OnTabButtonPressed(const std::string& name);
  virtual bool IsSpecialLocation() { return false; }
  virtual bool IsSpecialLocation2() { return false; }
  virtual SIZE GetExtraImageSize() { return SIZE{0, 0}; }

  // ---- what the entry functions ask
  // The current list, becoming current only outside tree mode.
  bool OnListActivatedEasy(CJXExplorerJxtlcFileList* list);
  // The full paths of the current list's selected (or all) items, folders
  // expanded into the files they hold.
  void CollectListFiles(std::vector<std::string>* files, bool selectedOnly);
  // The selected paths, each in double quotes, separated by commas, as far as
  // they fit whole into the buffer; the length the whole text needs, -1
  // without list or buffer.
  int32_t GetSelectedFilesQuoted(char* buffer, int32_t size);
  bool IsCurrentFolderOnNetwork();
  // The video styles in the styles folder show their styles' names.
  bool TranslateLocationName(const std::string& drive, const std::string& folder, const std::string& name,
                             const std::string& path, std::string* displayName) override;
  // The focused row's full path; whether it is a file (false without one).
  bool GetSelectedFilePath(std::string* path);
  // A volume that came or went: the current list is read again and the
  // explorer's layout window hears of it.
  void OnDeviceChange(WPARAM event, LPARAM data) override;
  // Pause the lists while the program itself changes files; the state before.
  bool SetUpdatesSuspended(bool suspend);
  // Every list that shows the folder re-reads it.
  void RefreshListsShowing(const std::string& folder);
  // Count new file lists in the main window, numbered on from the lists
  // there are, each found by its name in the window's designer.
  bool CreateDynamicLists(int32_t count);
  // The window's layout keeps no anchor of a file list; false without a layout.
  bool RemoveListAnchors();
  // The lists, in name order, in a grid of equal cells (row by row) over the
  // placeholder; the lists beyond the grid folded to nothing. False without
  // layout or placeholder, with fewer than one column or row, or fewer lists
  // than cells.
  bool ArrangeDynamicLists(int32_t columns, int32_t rows);
  // The location shown by the current list.
  void OnLocationChanged(CJX_Sender* sender, const std::string& location) override;

  // ---- the link tool bar and its folder buttons
  // A button of the tool bar was pressed: it becomes the active one and the
  // current list browses to its location (the drives button to the last
  // location); pressing the active one again does nothing unless forced.
  void OnButtonDown(CJX_Sender* sender, std::string name, UINT flags, CPoint* point) override;
  void PressLinkButton(const std::string& name, bool force);
  // The per-button menu at the pointer, then its command.
  void OnRButtonDown(CJX_Sender* sender, std::string name, UINT flags, CPoint* point) override;
  // Keys pressed on the tool bar reach the main frame's accelerators.
  bool OnPreTranslateMessage(MSG* message) override;
  // A button's new caption; empty or longer than kMaxLinkButtonText keeps the old one.
  void OnLabelEdited(CJX_Sender* sender, CJX_LabelDlg* label, CJX_UniButton* button) override;
  // The button's menu (the caller destroys it): 6371 for the database
  // button, none for "BUTTON_NO_" names, else 949; rename and delete only
  // for the user's own links.
  HMENU BuildLinkButtonMenu(const std::string& name);
  // The button's menu at the pointer, then the chosen command for the button.
  void ShowLinkButtonMenu(const std::string& name);
  // The menu's command for the button; whether it was one of the menu's.
  bool RunLinkButtonCommand(UINT command, const std::string& name);
  CWnd* FindToolBarControl(const std::string& name, CJX_ToolBar** toolBar);
  int FindToolBarControlId(const std::string& name, CJX_ToolBar** toolBar);
  // The given button checked and every other one not; null unchecks all.
  void CheckToolBarButton(CJX_UniButton* button);
  // A new user link for the path (null: the current list's location) with
  // its last level as caption.
  void AddFolderLink(const char* path, const char* caption);
  // The first button, in name order, whose location is exactly the location.
  std::string FindLinkButtonByPath(const std::string& location);
  // A standard button's location set from outside; the button is pressed.
  void SetStandardButtonPath(const std::string& path, const std::string& name);
  void UseCurrentPathAsStandard(const std::string& name);
  void ChooseStandardPath(const std::string& name);
  void CreateLinkFromDialog();
  void RenameLinkButton(const std::string& name);
  virtual bool MoveLinkButton(const std::string& name, bool left) {
    (void)name, (void)left;
    return false;
  }
  virtual bool IsOnlineAlbumEnabled() { return false; }
  // The main window's four extra buttons.
  void OnInternetButton();
  void OnOnlineButton();
  void OnAddButton();
  void OnOneClickButton() {}

  // ---- the path box, the browse buttons and the recent folders
  // The path box shows the current entry of the shown list's history (and is
  // refilled from the recent folders when a location is given; with add the
  // location joins them); back and forward are enabled as the history allows.
  virtual void SyncBrowseControls(CJXExplorerPathHistory* history, const std::string* location, bool add);
  // "\" and the drive list's display name, either way (toDisplay false: to the name).
  void ConvertRootDisplayName(std::string* text, bool fromDisplay);
  void BrowseToRecentFolder(int32_t number);
  // The path box's text fits the box again when the window changes its size.
  void OnMainWindowSized(HWND window, SIZE size) override;
  // The item's folder joins the recent folders and shows in the path box; 0
  // for an item that is no explorer row of an explorer list.
  int32_t ShowItemLocationInPathBox(CJX_JXTLCViewItem* item);
  void BrowseUpOneLevel();
  void BrowseHistoryBack();
  void BrowseHistoryForward();
  void OnBrowseUp(UINT, POINT) override { BrowseUpOneLevel(); }
  void OnBrowsePrevious(UINT, POINT) override { BrowseHistoryBack(); }
  void OnBrowseNext(UINT, POINT) override { BrowseHistoryForward(); }
  void OnPathSelected() override;
  // The path box about to drop down forgets the folders that are gone.
  void OnComboEvent4(CJX_Sender* sender) override;
  void RefreshPathCombo();
  void OnPathAdded(CJX_Sender* sender, const std::string& location) override;
  void OnCurrentChanged(CJX_Sender* sender, int32_t position) override;
  void OnListBrowse(const std::string& location, CJXExplorerJxtlcFileList* list) override;

  // ---- commands, menus and keys
  // The menu state word of an explorer command for what the current list
  // shows and has selected (0: the item keeps its state).
  uint32_t GetCommandState(UINT command);
  // Runs the command for the list (null: the current one); false for an id
  // that is no explorer command.
  bool ExecuteExplorerCommand(UINT command, CJXExplorerJxtlcFileList* list);
  void UpdateMenuItemState(HMENU menu, UINT position, UINT popupIndex, BOOL systemMenu) override;
  void UpdateExplorerMenuItem(HMENU menu, UINT position);
  void OnOptionsCommand(UINT command) override { ExecuteExplorerCommand(command, nullptr); }
  // The file list's menu (the caller destroys it): by the location's kind
  // and whether an item is selected, then the recent folders that exist.
  HMENU BuildContextMenu(bool noItem);
  void PruneUnavailableMenuItems(HMENU menu);
  // The menu at the point; the chosen command or 0.
  UINT TrackContextMenu(POINT screen);
  void OnItemClicked(CJXExplorerJxtlcFileList* list, POINT point) override;
  // Backspace, Delete, Ctrl+A and the pad's plus and minus are the explorer's;
  // the arrows stay with a focused file list; the rest is the main frame's.
  bool PreTranslateExplorerMessage(const MSG* message) override;
  // The keys the options menu names beside its items (L, D, S, Ctrl+Shift+C,
  // Ctrl+Shift+V, Alt+R, Alt+Shift+E, Ctrl+P, Ctrl+Q) run their commands
  // while a file list or the window has the focus, unless the command is
  // disabled now; whether the key was one of them.
  bool RunMenuKey(const MSG* message);
  void HandleExplorerKeyCommand(UINT key, UINT repeat, UINT flags) override { HandleExplorerKey(key, repeat, flags); }
  // Space stops a file preview or toggles the movie's playback; then the list's keys.
  virtual void HandleExplorerKey(UINT key, UINT repeat, UINT flags);
  // Enter adds the selected file to the movie; an arrow previews the newly selected file.
  void HandleListKey(UINT key, UINT repeat, UINT flags);
  // The list's view mode, remembered for its location (or as the default).
  void SetListViewMode(CJXExplorerJxtlcFileList* list, int32_t mode);
  void SelectAllListItems();
  // The selected files handed to the disc burner as a data disc, in their
  // order; nothing without a selection.
  void BurnSelectedFiles();
  // The selected files go to the online album or its print service.
  void UploadSelectionToAlbum();
  void OrderPrintsOfSelection();
  std::vector<std::string> SelectedFilesForAlbumService();
  // A file list command without a menu (the main frame's list commands).
  void RunListCommand(UINT command);
  // ---- file operations on the current list
  // The selected files onto the desktop clipboard as copied.
  void CopySelectionToClipboard();
  // The clipboard's files copied (or, when they were cut, moved) into the
  // shown folder; a name the folder holds already is replaced only when the
  // user says so.
  void PasteFromClipboard();
  // The selected files, without those an open movie uses (each named in a
  // message) and with their side files when the user wants them too, into
  // the trash (for good with Shift held).
  void DeleteSelection();
  void RenameSelection();
  // A file list row's new name: the file or folder is renamed on disk in its
  // folder (an illegal name or one the list holds already, in any letter
  // case, is refused with a message), its side files with it when the user
  // wants, and the media database follows. A row shown without its
  // extension keeps it.
  void OnItemRenamed(void* item, const std::string& text) override;
  // The side files a media file has: a video's description file and the
  // project found for it (or the project and index names its sound would
  // have), a ".wav" file's ".HDP" and ".H0" names (whether they exist or not).
  static void CollectCompanionFiles(const std::string& path, std::vector<std::string>* companions);
  // After the question, each side file that exists follows the file's new name.
  void RenameCompanionFiles(const std::string& oldPath, const std::string& newPath);
  // Lists showing a folder inside one of the paths let go of it.
  void RefreshListsForPaths(const std::vector<std::string>& paths);
  // The extension a row's new name keeps: the file's, when the row shows its
  // name without it.
  std::string GetKeptExtension(CJX_JXTLCViewItem* item);
  // Whether a row of the list shows the text, in any letter case.
  bool ListContainsName(CJXExplorerJxtlcFileList* list, const std::string& text);
  // The full path of the file at the list's index, empty without one.
  std::string GetItemText(CJXExplorerJxtlcFileList* list, int32_t index);
  void CreateNewFolder();
  void ShowSelectionProperties(CJXExplorerJxtlcFileList* list);
  void BrowseToParentOfSelection(CJXExplorerJxtlcFileList* list);
  // The entry of the list's first selected row, or null.
  CJXExplorerFileEntry* GetSelectedEntry(CJXExplorerJxtlcFileList* list);

  // ---- dragging files out of the lists
  // Only rows of files (and folders) found by a file scanner are dragged; a
  // drag over the main window lets the arranger show where the file would go.
  bool OnBeginDrag(void* item) override;
  bool jxtlcflDoDragNDrop(void* dragRecord, UINT* cursorId) override;
  // Released over a movie's window: the dragged files (folders for what
  // they hold) become objects at the pointer, by the insert mode when it is
  // not the plain one; over another of the program's windows: they are
  // dropped on it (DropFilesOnWindow); over none of them, on the desktop.
  bool OnDropOnList(void* dropData) override;
  // The selected files posted to the window that takes dropped files there
  // (its client point): first the message kExplorerDropKindMessage with the
  // kind of the shown folder entry and the drop mode, then WM_DROPFILES.
  // On the desktop window: a desktop shortcut to the current item instead.
  void DropFilesOnWindow(HWND window, POINT point, HWND pointWindow);
  // Files let go over a template movie fill the placeholder at the position
  // and track (the held keys Shift 1, Ctrl 2, Alt 4): the template adder's
  // answer, kNoPlaceholderRecord where it finds none.
  HRESULT FillTemplatePlaceholder(ProjektInfo* projekt, const std::vector<std::string>& files, int32_t position,
                                  int32_t track, uint32_t modifiers);
  // A file the user kept out of a placeholder it is too long for: the place
  // is kept, the movie's window gets the replace mode's command and the
  // file's preview starts when the preview is free; S_OK when it started.
  HRESULT DropSingleFileForPreview(ProjektInfo* projekt, int32_t position, int32_t track, const std::string& path);
  struct TemplateDrop {
    ProjektInfo* projekt = nullptr;
    int32_t position = 0;
    int32_t track = 0;
  };
  const TemplateDrop& GetTemplateDrop() const { return m_templateDrop; }
  // The explorer's own insertion of dropped files (folders expanded, type
  // codes given) at the track and position (a storyboard index on the
  // storyboard): content packages are installed instead; pictures of a
  // slideshow go in as one group on whole frames; style and user effect
  // files as effects; one undo step. The number of objects added.
  int32_t InsertDroppedFiles(ProjektInfo* projekt, const std::vector<std::string>& files,
                             const std::vector<int32_t>& types, int32_t track, int32_t position, bool slideshow);
  // A link to the current list's current file or folder in the desktop
  // folder; a message box when there is no desktop folder. Drives and the
  // root get none.
  void CreateDesktopShortcut(bool keepName);
  int32_t GetDragState() const { return m_dragValue; }
  void ReleaseDragHandler();
  // The arranger's feedback of the drag ends (when the drop did not end it) and is let go.
  void EndDragFeedback();

  // ---- clicks, double clicks and the status text
  void OnItemReleased(void* sender, POINT point, void* itemUnderPointer, void* pressedItem) override;
  void OnItemDoubleClicked(void* item, POINT point) override;
  void OnPointerMoved(CJXExplorerJxtlcFileList* list, POINT point, bool dragging) override;
  // The text of the row under the point (client coordinates) on the status
  // line, once per row; moving off the rows clears it once.
  virtual void ShowItemStatusText(CJXExplorerJxtlcFileList* list, POINT client);
  // (-1, the index of the row under the point), -1 without list or row.
  void HitTestListItem(std::pair<int32_t, int32_t>* pair, CJXExplorerJxtlcFileList* list, int x, int y);
  // A double click opens this location instead of the file (none here).
  virtual std::string GetStartLocation(CJX_JXTLCViewItem* item) {
    (void)item;
    return std::string();
  }
  // The preview of a file: an effect file of the effects folder shows its picture.
  std::string MakePreviewPath(const std::string& path);

  // ---- the images and marks of the lists' rows
  // The row's image index in the large (list 0) or small (list 1) image
  // list: a picture the row's result makes, its file's thumbnail (large
  // images only), else the icon of its kind or entry; -1 without an entry.
  int32_t GetItemImageIndex(CJX_JXTLCViewItem* item, bool large);
  // Every row of the list gets the images it lacks of the sizes asked for.
  void LoadItemImages(CJXExplorerJxtlcFileList* list, bool large, bool small);
  // A shown location: its rows' images (large ones in the thumbnail view)
  // and their marks.
  void OnLocationShown(CJXExplorerJxtlcFileList* list, const std::string& path, int32_t viewMode) override;
  // The thumbnail view takes the large images.
  void OnViewModeChanging(CJXExplorerJxtlcFileList* list, int32_t mode) override;
  void ForgetItemImages(void* item) override;
  // The row's image: large and centred in the thumbnail view, small at the
  // rectangle's top left otherwise (the rectangle becomes the image's).
  bool DrawItemImage(void* item, HDC dc, RECT* rect, uint32_t word) override;
  // A red square at the point of a row whose file the active movie uses:
  // 4 x 4 in the list and details views, 8 x 8 in the thumbnail view.
  bool DrawItemMark(void* item, HDC dc, POINT position, uint32_t word) override;
  // Every list's rows are marked when the active movie uses their file, and
  // unmarked otherwise.
  void MarkFilesUsedInProject();

  // ---- the window's image lists and the help texts of its controls
  // The icon strips of the window's two image lists (large then small);
  // they are drawn at the lists' image sizes (explorer/thumbs/IconStrip.h).
  virtual int GetIconStripBitmapId(bool large) { return large ? 5960 : 5949; }
  virtual bool GetImageSize(SIZE* size, bool large);
  // The size a list's thumbnail view lays its tiles out for, as the image
  // size; false (the base sizes filled) where the lists keep their tiles.
  virtual bool GetThumbnailSize(SIZE* size, bool large) { return CExplorerConfigEasy::GetImageSize(size, large); }
  bool AttachMainWindow(CWnd* window) override;
  void InitToolTipIds();
  // The drive box gets the drive menu, the options box the explorer's
  // options menu (resource 882).
  void InitDriveAndOptionsMenus();
  // The drive menu: the user's documents folder as "My files" first, then
  // each drive as "[-name-]  text " (the name its label, or the folder it is
  // mounted on when it has none; the text the kind of a removable or CD-ROM
  // drive, a fixed drive's folder after its label), with the ids from
  // kCmdDriveFirst.
  void BuildDriveMenu();
  CMenu* GetDriveMenu() const { return m_driveMenu.get(); }
  const std::vector<std::string>& GetDriveRoots() const { return m_driveRoots; }
  // The drive menu's entry: the current list browses to its folder.
  void OnDriveMenuCommand(UINT command) override;
  // The window's tip request (an NMTTDISPINFOA naming the control by its
  // window): a control with a help text gets its short help, the part after
  // the newline, in the tip, and its prompt, the part before, on the status
  // line while the explorer's layout window is there; 1 then, else 0.
  uint32_t ShowControlToolTip(UINT message, void* control, void* request) override;
  void HideControlToolTip(UINT keyFlags, int x, int y) override;
  void OnExplorerButtonReleased(CJX_Sender* sender, UINT flags, POINT point) override;
  // A control of the window or the tool bar being read from its skin: the
  // location buttons take their captions from the button table, the
  // internet and online buttons theirs from the string table.
  void OnControlSectionAdded(CJX_Sender* sender, DesignerControlInfo* info, CJXIniFileReader* reader) override;
  // The help text of a control: its string's text, the prompt before the
  // first newline; empty for a control without one.
  std::string GetControlHelpText(const std::string& controlName);
  const std::map<int, int>& GetToolTipIds() const { return m_toolTipIds; }

  // ---- the database and online album locations
  // "My Computer", "Database" or "Online Album" by the location kind; false for another kind.
  bool GetRootLocationName(std::string* text) override;
  std::string GetFolderTreeCaption() override;
  // Database and album views are not read again on drive changes.
  bool OnFolderChanged(CJXExplorerJxtlcFileList* list, const std::string& changedPath) override;
  // Logs in to the media database (the trace, when its level is not 0, in
  // the home folder's "jxDataBase.log") and makes the tree; false when the
  // tree exists already or the database failed once in this run (the
  // failure is shown once: no configuration tries again).
  bool LoginDatabase();
  // The notice for a database of fewer than 100 files (with its
  // don't-show-again box).
  virtual void ShowFewDatabaseEntriesNotice();
  int32_t CountDatabaseFiles();
  // The database tree's root level, logging in first when there is no tree.
  IScanner* GetDatabaseRootScanner() override;
  // The search becomes the last search (owned) and its files are shown in
  // the current list as a location described in the path box; false, with
  // the message, when it finds nothing (the list keeps what it showed).
  bool ShowDatabaseSearch(IScanner* search);
  // The search dialog, showing the last search; its search is shown as
  // ShowDatabaseSearch does. False when cancelled, empty or nothing found.
  bool SearchDatabase();
  IScanner* GetLastSearch() const { return m_lastSearch.get(); }
  bool HasDatabaseTree() const { return m_hasDatabaseTree; }
  // Another location than the album: the album's session ends (its user
  // name is forgotten; the password was never kept).
  void LeaveOnlineAlbum() override;
  // The current list shows a level of the album while its session is open.
  bool IsOnlineAlbumLocation();
  // The album result of the item (null: the list's selected one), while an album location is shown.
  IScannerResult* GetSelectedAlbumElement(CJX_JXTLCViewItem* item);
  // In the album: a new folder (nothing selected) or a new album (in the
  // selected folder) made by the service and named "new folder"; empty when
  // nothing was made and always outside the album.
  std::string GetNewFolderName();
  // In the album: after the question, each selected file deleted; the outcome of the last.
  bool DeleteSelectedAlbumFiles();
  // In the album with nothing selected: the files go into the album shown
  // (found by its name among the results of the level above). Whether they
  // were uploaded.
  bool PasteFilesIntoAlbum(const std::vector<std::string>& files);
  // In the album, for a file of the item that can be had (it is fetched
  // when there is no local copy yet): the local file's path goes to the
  // text. Left unchanged outside the album and for anything else.
  void ResolveItemPath(CJX_JXTLCViewItem* item, std::string* path);
  int32_t ReleaseDatabaseConnection();
  // Whether the media database may still be tried in this run; the tests set it again.
  static bool IsDatabaseUsable();
  static void SetDatabaseUsable(bool usable);

  ExplorerSettings* GetSettings() const { return m_settings; }
  void SetSettings(ExplorerSettings* settings) { m_settings = settings; }
  void SetSaveSettingsOnClose(bool on) { m_saveSettingsOnClose = on; }
  const std::map<std::string, LinkButtonEntry>& GetLinkButtons() const { return m_linkButtons; }
  const std::string& GetActiveButton() const { return m_activeButton; }
  const std::string& GetCurrentPath() const { return m_currentPath; }
  uint32_t GetFlags() const { return m_flags; }

 protected:
  // The tool bar of the main window, null while there is none.
  virtual CJX_ToolBar* ExplorerToolBar() { return GetToolBar(); }
  // A standard button of the table: its caption's string, its folder as a
  // location with its separator ("fs::" in front of a plain path).
  void PutLinkButton(const char* name, int textId, const std::string& folder);
  // The user's links of the remembered state join the table (their paths with their scheme).
  void AddStoredLinkButtons();
  // The configuration's button listener on the window's extra buttons.
  void EnrolExtraButtons(const std::vector<const char*>& names);

  ExplorerSettings* m_settings = nullptr;  // not owned; the concrete configuration sets it
  bool m_saveSettingsOnClose = true;
  std::map<std::string, LinkButtonEntry> m_linkButtons;
  int32_t m_linkButtonCount = 0;
  std::string m_activeButton;
  std::string m_currentPath;
  bool m_showFolderTree = false;
  int32_t m_folderChooserOption = 5;
  int32_t m_clickState = 0;
  int32_t m_clickIndex1 = -1;
  int32_t m_clickIndex2 = -1;
  uint32_t m_flags = 0;
  int32_t m_dropMode = 2;
  void* m_pressedItem = nullptr;      // the row of the last click preview (not owned)
  void* m_pendingItem = nullptr;      // the entry selected at the last arrow key (not owned)
  std::map<int, int> m_toolTipIds;    // control id -> string id
  std::unique_ptr<CMenu> m_optionsMenuTemplate;
  std::unique_ptr<CMenu> m_driveMenu;
  std::vector<std::string> m_driveRoots;  // the folder of each drive menu entry
  IMouseHandler* m_dragData = nullptr;  // the arranger's feedback of a running drag (one reference)
  int32_t m_dragValue = 0;  // 0 over the main window, 1 the arranger took the pointer, 2 left the main window
  // The desktop's drag of the dragged file ran: the release that ends the
  // list's drag was the desktop's drop.
  bool m_desktopDragRan = false;
  TemplateDrop m_templateDrop;
  bool m_hasDatabaseTree = false;
  std::unique_ptr<IScanner> m_lastSearch;
};

// A location's text with the scheme's separator at its end (a backslash or
// "/" counts for a plain or "fs::" path, a newline for "db::" and "oa::").
std::string EnsureLocationSeparator(const std::string& path);
// "fs::" in front of a text that begins with none of the three schemes.
std::string AddDefaultLocationPrefix(const std::string& path);

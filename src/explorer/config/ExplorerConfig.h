// The controller of an explorer window. The window, its lists and its tool
// bar decide nothing: they pass every event to their configuration's
// operation of that name. The answers given here are the framework's own,
// neutral ones (nothing done, a constant); the program's configurations
// derive from `CJXExplorerConfig` and give the events their meaning.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "explorer/history/PathHistory.h"
#include "explorer/locations/FolderScanner.h"
#include "core/log/JXTimerObject.h"
#include "gui/controls/button/CJX_UniButtonListener.h"
#include "gui/controls/combo/CJX_ComboBoxListener.h"
#include "gui/controls/toolbar/CJX_ToolBarListener.h"
#include "gui/dialogs/base/CJX_BeautyDialogDesignerListener.h"
#include "gui/dialogs/base/CJX_ListenerAccu.h"
#include "gui/dialogs/base/CJX_Sender.h"
#include "platform/ui/User.h"

class IScanner;
class CJXExplorerAbstractTranslationHandler;
class CJXExplorerFileEntry;
class CJXExplorerScannerFactory;
class CJXExplorerViewHandler;
class CJXExplorerJxtlcFileList;
class CJXExplorerImageListManager;
class CJX_JXTLCBaseListboxBase;
class CJX_JXTLCViewItem;
class CJXExplorerJxtlcFileEntry;
class CJXExplorerMainWindow;
class CJX_ToolBar;
class CWnd;

// How an explorer file list sorts its folders and files by name: by the
// file names (0) or by the texts the rows show, translated names among them
// (1, the default). The translation files set it; the file list sorts by it.
inline constexpr int32_t kSortByFileName = 0;
inline constexpr int32_t kSortByShownText = 1;

class CJXExplorerSortedList {
 public:
  virtual ~CJXExplorerSortedList() = default;
  bool IsSortByTranslatedName() const { return m_sortMode == kSortByShownText; }
  void SetSortByTranslatedName(bool on) { m_sortMode = on ? kSortByShownText : kSortByFileName; }
  int32_t GetSortMode() const { return m_sortMode; }
  // The mode before.
  int32_t SetSortMode(int32_t mode) {
    const int32_t before = m_sortMode;
    m_sortMode = mode;
    return before;
  }

 private:
  int32_t m_sortMode = kSortByShownText;
};

// What the current list shows.
enum ExplorerLocationKind : int32_t {
  kLocationKindNone = 0,
  kLocationKindFileSystem = 1,
  kLocationKindDatabase = 2,
  kLocationKindAlbum = 3,
};

// A device change's codes as the explorer heeds them: a completed removal,
// and a volume's record.
inline constexpr WPARAM kDeviceArrival = 0x8000;
inline constexpr WPARAM kDeviceRemoveComplete = 0x8004;
// The volume record of a device change (its unit mask names the drives).
struct DeviceVolumeRecord {
  DWORD size;
  DWORD deviceType;
  DWORD reserved;
  DWORD unitMask;
};
inline constexpr DWORD kDeviceTypeVolume = 2;

// The control id of the explorer's tool bar.
inline constexpr int kExplorerToolBarId = -666;

// The kinds of translation handlers a configuration can make.
inline constexpr int32_t kTranslationSubPath = 1;

// The lists of one window that show one location, and that location. Which
// lists form a group the derived configuration decides.
struct CJXExplorerLinkGroup {
  std::vector<CJXExplorerJxtlcFileList*> lists;  // not owned
  std::string location;
};

// Hears a configuration's events. Flags bit 1: location changes.
class CJX_ExplorerConfigListener : public CJX_Listener {
 public:
  // A list (the sender's source) or the configuration itself moved to a location.
  virtual void OnExplorerLocationChanged(CJX_Sender* sender, const std::string& location) {
    (void)sender, (void)location;
  }
};

class CJX_ExplorerConfigListenerAccu : public CJX_ListenerAccu {
 protected:
  void TellLocationChanged(CJX_Sender* sender, const std::string& location) {
    BroadcastToAll<CJX_ExplorerConfigListener>(m_firing, kGuardAll, 1, [&](CJX_ExplorerConfigListener* l) {
      l->OnExplorerLocationChanged(sender, location);
    });
  }
  uint32_t m_firing = 0;
};

// What every configuration has: filters per location, a default filter, the
// remembered view modes and the name translation.
class CJXExplorerConfigBase {
 public:
  CJXExplorerConfigBase();
  virtual ~CJXExplorerConfigBase();
  CJXExplorerConfigBase(const CJXExplorerConfigBase&) = delete;
  CJXExplorerConfigBase& operator=(const CJXExplorerConfigBase&) = delete;

  virtual std::string GetSkinFolder() = 0;
  virtual std::string GetSkinIniName() = 0;
  virtual void OnMainWindowSized(HWND window, SIZE size) = 0;
  // A new row for the entry in the list (the row owns the entry); a folder's
  // row in a list's tree mode is marked as having children.
  virtual CJXExplorerJxtlcFileEntry* CreateTreeItem(const std::string& text, CJXExplorerFileEntry* entry,
                                                    CJX_JXTLCBaseListboxBase* list) = 0;
  // Gives the list's view the explorer's default columns; nothing for a list
  // without a view.
  virtual void SetDefaultColumns(CJX_JXTLCBaseListboxBase* list);
  virtual bool PreTranslateExplorerMessage(const MSG* message) = 0;
  virtual void UpdateMenuItemState(HMENU menu, UINT position, UINT popupIndex, BOOL systemMenu) = 0;
  virtual uint32_t ShowControlToolTip(UINT message, void* control, void* request) = 0;
  virtual void HideControlToolTip(UINT keyFlags, int x, int y) = 0;
  virtual void HandleExplorerKeyCommand(UINT key, UINT repeat, UINT flags) = 0;
  // The file list being shown, or null.
  virtual CJXExplorerSortedList* GetCurrentListControl() = 0;
  virtual void ForgetItemImages(void* item) = 0;
  // The picture and the mark of a row; false leaves the drawing to the list.
  virtual bool DrawItemImage(void* item, HDC dc, RECT* rect, uint32_t word);
  virtual bool DrawItemMark(void* item, HDC dc, POINT position, uint32_t word);
  // A text of the configuration's own for a row; false keeps the row's.
  virtual bool GetItemTextOverride(void* item, std::string* text);
  // A display name for a thing in a folder without a translation file.
  virtual bool TranslateLocationName(const std::string& drive, const std::string& folder, const std::string& name,
                                     const std::string& path, std::string* displayName) = 0;
  virtual CJXWin32FolderScanner* GetFolderScanner() = 0;
  // Makes the filter under the path a copy of the given one; true.
  virtual bool SetFilterForPath(const std::string& path, const CJXFolderScannerFilter& filter) = 0;
  // The filter of exactly the path, else of the first key in byte order the
  // path begins with (the shorter of two nested keys), else null.
  virtual CJXFolderScannerFilter* GetFilterForPath(const std::string& path) = 0;
  virtual CJXFolderScannerFilter* GetDefaultFilter();
  virtual CJXExplorerViewHandler* GetViewHandler() = 0;
  virtual int32_t GetViewModeForPath(const std::string& location) = 0;
  virtual CJXExplorerAbstractTranslationHandler* GetTranslationHandler();
  virtual bool GetRootLocationName(std::string* text) = 0;
  virtual CJXExplorerScannerFactory* GetScannerFactory() = 0;
  // The type text of folders in the lists.
  virtual std::string GetFolderTreeCaption() = 0;
  virtual int32_t GetLocationKind() = 0;
  virtual bool IsChangeHandlingPaused() = 0;
  virtual void SetLocationKind(int32_t kind) = 0;
  // Called before the window is made, and when the tool bar's buttons are there.
  virtual void PrepareCreate() = 0;
  virtual void AttachToolBarButtons() = 0;
  virtual CJXExplorerAbstractTranslationHandler* CreateTranslationHandler(int32_t kind) = 0;
  virtual void OnLocationShown(CJXExplorerJxtlcFileList* list, const std::string& path, int32_t viewMode) = 0;
  virtual void OnViewModeChanging(CJXExplorerJxtlcFileList* list, int32_t mode) = 0;
  virtual void OnItemPressed(void* sender, POINT point, void* item) = 0;
  virtual void OnItemReleased(void* sender, POINT point, void* itemUnderPointer, void* pressedItem) = 0;
  virtual void OnItemClicked(CJXExplorerJxtlcFileList* list, POINT point) = 0;
  virtual void OnItemRenamed(void* item, const std::string& text) = 0;
  virtual void OnPointerMoved(CJXExplorerJxtlcFileList* list, POINT point, bool dragging) = 0;
  virtual void OnListItemNotification(void* item) = 0;
  virtual bool OnDropOnList(void* dropData) = 0;
  // The cursor resource id is left as the list set it (0: no change).
  virtual bool jxtlcflDoDragNDrop(void* dragRecord, UINT* cursorId) = 0;
  virtual bool OnBeginDrag(void* item) = 0;
  virtual void OnItemDoubleClicked(void* item, POINT point) = 0;
  virtual bool ApplyFolderViews() = 0;

 protected:
  std::map<std::string, CJXFolderScannerFilter> m_filtersByPath;
  CJXFolderScannerFilter m_defaultFilter;
  std::unique_ptr<CJXExplorerViewHandler> m_viewHandler;
  std::unique_ptr<CJXExplorerAbstractTranslationHandler> m_translationHandler;
};

// The framework's configuration: it owns the scanner factory, the folder
// scanner, the view handler and the translation handler, keeps the link
// groups and the location kind, and answers every event neutrally.
class CJXExplorerConfig : public CJXExplorerConfigBase,
                          public CJX_BeautyDialogDesignerListener,
                          public CJX_UniButtonListener,
                          public CJX_ComboBoxListener,
                          public CJX_ExplorerConfigListenerAccu,
                          public CJXExplorerPathHistoryListener,
                          public CIJXTimerObjectInterface {
 public:
  CJXExplorerConfig();
  ~CJXExplorerConfig() override;

  std::string GetSkinFolder() override { return m_skinFolder; }
  std::string GetSkinIniName() override { return m_skinIniName; }
  void OnMainWindowSized(HWND, SIZE) override {}
  CJXExplorerJxtlcFileEntry* CreateTreeItem(const std::string& text, CJXExplorerFileEntry* entry,
                                            CJX_JXTLCBaseListboxBase* list) override;
  bool PreTranslateExplorerMessage(const MSG*) override { return false; }
  void UpdateMenuItemState(HMENU, UINT, UINT, BOOL) override {}
  uint32_t ShowControlToolTip(UINT, void*, void*) override { return 0; }
  void HideControlToolTip(UINT, int, int) override {}
  void HandleExplorerKeyCommand(UINT, UINT, UINT) override {}
  // The current list.
  CJXExplorerSortedList* GetCurrentListControl() override;
  void ForgetItemImages(void*) override {}
  bool TranslateLocationName(const std::string& drive, const std::string& folder, const std::string& name,
                             const std::string& path, std::string* displayName) override {
    (void)drive, (void)folder, (void)name, (void)path, (void)displayName;
    return false;
  }
  CJXWin32FolderScanner* GetFolderScanner() override { return m_folderScanner.get(); }
  bool SetFilterForPath(const std::string& path, const CJXFolderScannerFilter& filter) override;
  CJXFolderScannerFilter* GetFilterForPath(const std::string& path) override;
  CJXExplorerViewHandler* GetViewHandler() override { return m_viewHandler.get(); }
  int32_t GetViewModeForPath(const std::string& location) override;
  // "Root".
  bool GetRootLocationName(std::string* text) override;
  CJXExplorerScannerFactory* GetScannerFactory() override { return m_scannerFactory.get(); }
  std::string GetFolderTreeCaption() override { return std::string(); }
  int32_t GetLocationKind() override { return m_locationKind; }
  bool IsChangeHandlingPaused() override { return (m_changeFlags & 1) != 0; }
  // Holds the lists' refreshes after changes on disk back (or lets them go
  // on); the state before.
  virtual bool PauseChangeHandling(bool pause) {
    const bool before = IsChangeHandlingPaused();
    m_changeFlags = pause ? (m_changeFlags | 1u) : (m_changeFlags & ~1u);
    return before;
  }
  void SetLocationKind(int32_t kind) override { m_locationKind = kind; }
  void PrepareCreate() override {}
  void AttachToolBarButtons() override {}
  // kTranslationSubPath gives a sub-path handler bound to this
  // configuration (the caller owns it); every other kind null.
  CJXExplorerAbstractTranslationHandler* CreateTranslationHandler(int32_t kind) override;
  void OnLocationShown(CJXExplorerJxtlcFileList*, const std::string&, int32_t) override {}
  void OnViewModeChanging(CJXExplorerJxtlcFileList*, int32_t) override {}
  void OnItemPressed(void*, POINT, void*) override {}
  void OnItemReleased(void*, POINT, void*, void*) override {}
  void OnItemClicked(CJXExplorerJxtlcFileList*, POINT) override {}
  void OnItemRenamed(void*, const std::string&) override {}
  void OnPointerMoved(CJXExplorerJxtlcFileList*, POINT, bool) override {}
  void OnListItemNotification(void*) override {}
  bool OnDropOnList(void*) override { return true; }
  bool jxtlcflDoDragNDrop(void*, UINT*) override { return true; }
  bool OnBeginDrag(void*) override { return true; }
  void OnItemDoubleClicked(void*, POINT) override {}
  bool ApplyFolderViews() override { return true; }

  // Stores the folder of the window's skin files and its INI file's name.
  virtual void SetSkin(const std::string& folder, const std::string& iniName);
  // Puts a new list into a link group; the derived configuration decides.
  virtual void AddListControl(const std::string& controlName, CJXExplorerJxtlcFileList* list) {
    (void)controlName, (void)list;
  }
  // New scanners of the database tree's and the online album's root level
  // (the caller owns them), or null: those the libraries above install
  // (ExplorerLocationServices).
  virtual IScanner* GetDatabaseRootScanner();
  virtual IScanner* GetAlbumRootScanner();
  virtual void LeaveOnlineAlbum() {}
  virtual void OnBrowseUp(UINT, POINT) {}
  virtual void OnBrowsePrevious(UINT, POINT) {}
  virtual void OnBrowseNext(UINT, POINT) {}
  virtual void OnDriveMenuCommand(UINT) {}
  virtual void OnDriveSelected() {}
  virtual void OnPathMenuCommand(UINT) {}
  virtual void OnPathSelected() {}
  virtual void OnOptionsCommand(UINT) {}
  virtual void OnOptionsSelected() {}
  // Questions about a list's rows: null / -1 for a null list (and -1 for no
  // view or no focused row).
  virtual CJXExplorerFileEntry* GetItemEntry(CJXExplorerJxtlcFileList* list, CJX_JXTLCViewItem* item);
  virtual CJXExplorerFileEntry* GetCurrentEntry(CJXExplorerJxtlcFileList* list);
  virtual CJXExplorerJxtlcFileEntry* GetCurrentTreeItem(CJXExplorerJxtlcFileList* list);
  virtual int32_t GetFocusedIndex(CJXExplorerJxtlcFileList* list);
  virtual CJXExplorerJxtlcFileEntry* GetTreeItem(CJXExplorerJxtlcFileList* list, int32_t index);
  virtual int32_t GetItemCount(CJXExplorerJxtlcFileList* list);
  // A new folder scanner, null when none can be made.
  virtual CJXWin32FolderScanner* CreateFolderScanner();

  // The image lists of the window's rows (the derived configuration adds them).
  CJXExplorerImageListManager* GetImageListManager() { return m_imageLists.get(); }
  // ---- the main window
  // Makes the explorer's main window as a child of the parent with the id
  // (shown when visible is set); it is built from the skin (SetSkin) as it
  // is made, then the lists start following changes on disk. False when the
  // window cannot be made or built.
  virtual bool CreateMainWindow(CWnd* parent, int id, bool visible);
  CJXExplorerMainWindow* GetMainWindow() const { return m_mainWindow.get(); }
  // The main window being made builds itself from the skin: the designer
  // asks this configuration for the skin's custom controls (file lists and
  // the tool bar), and the browse buttons and combo boxes the skin has are
  // heard. False for another window or a skin that cannot be loaded.
  virtual bool AttachMainWindow(CWnd* window);
  // The designer's custom controls: a name holding "IDC_JXTLC" is a file
  // list, "IDC_TOOLBAR_RIDER" the tool bar; others are left to the designer.
  void OnCreateUnknownControlObject(CJX_Sender* sender, std::string name, RECT rect, bool create,
                                    CWnd** control) override;
  void OnCreateUnknownControl(CJX_Sender* sender, std::string name, std::string templateName, RECT rect,
                              bool create, CWnd** control, int* id, CJXControlTemplateCacheEntry* owner) override;
  void OnReleaseUnknownControl(CJX_Sender* sender, std::string name, RECT rect, bool create) override;
  // A new tool bar into the field, given back as the control; the listener
  // hears the tool bar's own designer. False when an out pointer is missing.
  virtual bool CreateToolBar(CJX_ToolBar** toolBar, CWnd** control, CJX_BeautyDialogDesignerListener* listener);
  // The tool bar's window in the parent from its skin, with the control id
  // kExplorerToolBarId; nothing without a tool bar or when it cannot be made.
  // The skin's tool bar is heard by this configuration when it is a tool bar
  // listener.
  virtual void CreateToolBarWindow(CJX_ToolBar* toolBar, HWND* window, int* controlId, const std::string& skinFolder,
                                   const std::string& iniName, CWnd* parent, CJX_ToolBarListener* listener);
  CJX_ToolBar* GetToolBar() const { return m_toolBar; }
  void SetToolBarIniName(const std::string& name) { m_toolBarIniName = name; }
  // The name the main window's skin gives a button or combo box that
  // broadcast; empty for any other sender.
  std::string GetSenderControlName(CJX_Sender* sender);
  // The browse buttons: up, back and forward.
  void OnButtonUp(CJX_Sender* sender, UINT flags, CPoint point) override;
  virtual void OnExplorerButtonReleased(CJX_Sender* sender, UINT flags, POINT point);
  // The drive, path and options combo boxes.
  void OnSelChange(CJX_Sender* sender) override { OnExplorerComboSelected(sender); }
  void OnComboEvent2(CJX_Sender* sender, UINT command) override { OnExplorerComboCommand(sender, command); }
  bool OnButtonText(CJX_Sender* sender, int index, std::string& text) override {
    return OnExplorerComboItemText(sender, index, &text);
  }
  virtual void OnExplorerComboSelected(CJX_Sender* sender);
  virtual void OnExplorerComboCommand(CJX_Sender* sender, UINT command);
  // The path combo box shows locations without their scheme.
  virtual bool OnExplorerComboItemText(CJX_Sender* sender, int index, std::string* text);
  // A location as the path box shows it: "fs::" goes, the levels of a
  // database or album location are joined by " >> "; whether the text changed.
  virtual bool MakePathDisplayText(std::string* text);

  // ---- the window's file lists, by their skin control names
  // Makes the list of a new name (the configuration owns it); false for a
  // name it has already.
  virtual bool CreateFileList(const std::string& controlName);
  // Makes the list's window in the parent with the first free id from 101,
  // enrols on its path history and lets the derived configuration place it
  // in a link group (two empty groups exist from the first list on).
  virtual bool CreateFileListWindow(const std::string& controlName, HWND parent, HWND* window, int* controlId);
  // Takes the list out of every link group and deletes it; false for an unknown name.
  virtual bool DestroyFileList(const std::string& controlName);
  // The index-th list in name order, null past the end.
  virtual CJXExplorerJxtlcFileList* GetFileList(int32_t index);
  // Whether one of the lists' controls is the window (null matches a list without one).
  virtual bool OwnsListWindow(HWND window);
  // The list that last got the focus becomes the current one, and the
  // listeners hear its location; false when it was current already.
  virtual bool SetCurrentList(CJXExplorerJxtlcFileList* list);
  bool OnListActivated(CJXExplorerJxtlcFileList* list) { return SetCurrentList(list); }
  CJXExplorerJxtlcFileList* GetCurrentFileList() { return m_currentList; }
  CJXExplorerPathHistory* GetPathHistory(CJXExplorerJxtlcFileList* list);
  CJXExplorerFileEntry* GetCurrentLocation(CJXExplorerJxtlcFileList* list);
  std::string GetCurrentLocationText(CJXExplorerJxtlcFileList* list);

  // ---- browsing and the link groups
  // A list is to show a location: one of this configuration's lists shows
  // it, then everyone hears of it.
  virtual void OnListBrowse(const std::string& location, CJXExplorerJxtlcFileList* list);
  // Tells the listeners; when a list moved, the other lists of its link
  // groups show the location too, and the groups keep it.
  virtual void OnLocationChanged(CJX_Sender* sender, const std::string& location);
  // Every list of a group browses to the group's location.
  virtual void ResyncLinkedLists();
  virtual bool ShowLocationInList(CJXExplorerJxtlcFileList* list, const std::string& location);
  // In tree mode, the lists of the list's first group expand as they walk (or not).
  virtual bool SetGroupAutoExpand(CJXExplorerJxtlcFileList* list, bool on);
  // The other lists of a group repeat a step of one list's history.
  void OnPathAdded(CJX_Sender* sender, const std::string& location) override;
  void OnCurrentChanged(CJX_Sender* sender, int32_t position) override;

  // ---- changes on disk
  // The lists follow what changes in the folders they show (and the folders
  // above them) and in the set of drives, as the 500 ms poll finds it; a
  // burst of changes re-reads each list once per poll. This platform cannot
  // watch whole drives: a change elsewhere shows when its folder is shown
  // again. Starts the poll on the program's timer object when there is one.
  virtual bool StartWatchingDrives();
  virtual bool StopWatchingDrives();
  virtual bool InitAfterCreate() {
    StartWatchingDrives();
    return true;
  }
  // The poll: while paused nothing is read, and the first poll after the
  // pause applies what changed meanwhile, once.
  virtual void OnPollTimer();
  void OnTimer(UINT_PTR, double) override { OnPollTimer(); }
  // A device change as the main frame heard it (the event code and the
  // volume record, whose unit mask names the drives by the program's drive
  // indices): a completed removal takes the rows of the volumes that went
  // out of the folder tree (the last tree-mode list by name) at once. The
  // poll then brings every list in line with the drives there are.
  virtual void OnDeviceChange(WPARAM event, LPARAM data);
  // The roots ("/media/stick/") of the volumes a device notice's unit bits
  // name, counted from A with the root folder as C: for a removal in the
  // drive list of the last poll, for an arrival in the drive list now.
  std::vector<std::string> GetDeviceChangeRoots(WPARAM event, LPARAM data) const;
  // A change was seen: the list re-reads what it shows; false for a null list.
  virtual bool OnFolderChanged(CJXExplorerJxtlcFileList* list, const std::string& changedPath);

  // Read by the derived configuration when it places a new list.
  std::vector<CJXExplorerLinkGroup>& GetLinkGroups() { return m_linkGroups; }
  // The translation handler the derived configuration chose (owned).
  void SetTranslationHandler(CJXExplorerAbstractTranslationHandler* handler);

 protected:
  int32_t m_viewModeWord = 0;
  std::unique_ptr<CJXWin32FolderScanner> m_folderScanner;
  uint32_t m_changeFlags = 0;  // bit 0: folder-change handling paused
  std::vector<CJXExplorerLinkGroup> m_linkGroups;
  int32_t m_locationKind = kLocationKindNone;
  std::string m_skinFolder;
  std::string m_skinIniName;
  std::string m_toolBarIniName;
  std::unique_ptr<CJXExplorerScannerFactory> m_scannerFactory;
  std::unique_ptr<CJXExplorerImageListManager> m_imageLists;
  std::map<std::string, CJXExplorerJxtlcFileList*> m_lists;  // owned
  std::unique_ptr<CJXExplorerMainWindow> m_mainWindow;
  CJX_ToolBar* m_toolBar = nullptr;  // owned while m_toolBarMade
  bool m_toolBarMade = false;
  std::string m_lastListText;
  CJXControlTemplateCacheEntry* m_lastListParameter = nullptr;
  CJXExplorerJxtlcFileList* m_currentList = nullptr;
  bool m_historySync = false;
  UINT_PTR m_timerId = 0;
  int m_changeWatch = -1;                  // the change queue, -1 when not watching
  std::map<std::string, int> m_watched;    // folder -> watch
  std::string m_drives;                    // the drive list at the last poll

 private:
  // Watches the folders the lists show now; whether one was not watched before.
  bool WatchShownFolders();
  bool ReadChanges();
};

// The explorer's file list: a tree-list list box of the GUI library whose
// rows are explorer items (CJXExplorerJxtlcFileEntry). It decides nothing
// itself; what its events mean its configuration decides.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "explorer/config/ExplorerConfig.h"
#include "explorer/entries/ExplorerFileEntry.h"
#include "gui/controls/treelist/CJX_JXTLCBaseListbox.h"

class CJXExplorerJxtlcFileEntry;
class CJXControlTemplateCacheEntry;

// The list's modes: three list modes, then the tree mode, which is final.
enum ExplorerFileListMode : int32_t {
  kFileListUnset = -1,
  kFileListIcons = 1,
  kFileListDetails = 2,
  kFileListThumbnails = 3,
  kFileListTree = 4,
};

class CJXExplorerJxtlcFileList : public CJXExplorerHelpers<CJX_JXTLCBaseListbox>,
                                 public CJXExplorerSortedList,
                                 public CJXExplorerPathHistoryListener,
                                 public CJX_ExplorerConfigListener {
 public:
  explicit CJXExplorerJxtlcFileList(CJXExplorerConfig* configuration = nullptr);
  ~CJXExplorerJxtlcFileList() override;

  // Makes the list's window, view and control in the parent and asks the
  // configuration for its columns; false when they cannot be made.
  virtual bool CreateList(const RECT& rect, HWND parent, int id);

  // Fills the list with the location's level, or with the given scanner's
  // results (which then need no location), and tells the configuration the
  // location is shown. A folder level shows what its filter accepts; drives
  // are never filtered. In tree mode the tree (a root, the drives below it)
  // is walked down to the location, each level read when first reached,
  // and the location's row is selected. True.
  bool ShowLocation(const std::string& location, IScanner* scanner);
  // Goes to a location: a link to a folder is followed to its target; the
  // configuration shows it (in this list and its linked ones) and the
  // history records it.
  void BrowseTo(const std::string& location);
  CJXExplorerPathHistory* GetPathHistory() const { return m_history.get(); }
  // Another list of the link group moved: this one shows the location.
  void OnExplorerLocationChanged(CJX_Sender* sender, const std::string& location) override;
  // This list's history moved: the list shows the entry's location.
  void OnCurrentChanged(CJX_Sender* sender, int32_t position) override;

  // ShowLocation of the scanner's results; false without a scanner.
  bool ShowScannerResults(IScanner* scanner);
  // Shows the current location afresh.
  void Refresh();

  // Switches the list's look; false when nothing changed, when the list is
  // in tree mode already (it stays there) and for the icon mode.
  bool SetViewMode(int32_t mode);
  int32_t GetExplorerViewMode() const { return m_viewMode; }

  // By name (columns 0 and 4): drives, then folders, then files, each in the
  // sort mode's order; by type (2), size (5) or date (6) folders first.
  // Rows it cannot order (other columns and modes) compare equal.
  int CompareItems(CJX_JXTLCViewItem* a, CJX_JXTLCViewItem* b, int column, int direction) override;

  // The entry an item shows, null for anything else.
  CJXExplorerFileEntry* GetItemEntry(CJX_JXTLCViewItem* item) const;
  static std::string GetEntryPath(const CJXExplorerFileEntry* entry);
  // The first item in list order whose entry's full path is the path, byte for byte.
  CJX_JXTLCViewItem* FindItemByPath(const std::string& path);
  // The full paths of the selected items (of folders only); the count.
  int GetSelectedPaths(std::vector<std::string>* paths);
  int GetSelectedFolderPaths(std::vector<std::string>* paths);
  // Every path followed by one zero character.
  static std::string JoinPathList(const std::vector<std::string>& paths);

  // Presses, moves and releases: the configuration hears each; a move of
  // more than 5 pixels from a press on a row asks it once to begin a drag.
  void OnItemButtonDown(POINT client, CJX_JXTLCViewItem* item) override;
  void OnMouseMove(POINT screen) override;
  // The control reports moves with the button down as drag moves.
  LRESULT OnDragMoveNotify(const JXTLDragRecord* record) override;
  void OnItemButtonUp(POINT client, CJX_JXTLCViewItem* item) override;
  // The drag's record goes to the configuration, whose answer is the cursor.
  UINT OnDragging(CDropContainer* container) override;
  int OnDrop(CDropContainer* container) override;
  // A double click: the configuration hears it, then a folder or drive is
  // browsed to outside tree mode.
  void OnItemActivated(CJX_JXTLCViewItem* item, const POINT* point) override;
  void OnItemLabelChanged(CJX_JXTLCViewItem* item, const char* value) override;
  // Walks from the item along the location's levels from the position,
  // reading each level's folders when the item has none yet.
  void ExpandToPath(CJX_JXTLCViewItem* item, const std::string& location, size_t position);
  // Brings the rows below the item (the top level for null) in line with the
  // folder of the location, and so the rows below them that were read;
  // whether anything changed. A bare scheme or the drive list is left alone.
  bool SyncChildren(CJX_JXTLCViewItem* item, const std::string& location);
  // In tree mode: the drives afresh when they changed, else every read level
  // in line with the disk; whether anything changed.
  bool SyncTree();
  // A tree row opening for the first time reads its folders.
  void OnItemExpanding(CJX_JXTLCViewItem* item) override;
  // A folder or drive the user opened in the tree is browsed to, without
  // opening the rows on the way in the lists linked to this one.
  void OnItemExpanded(CJX_JXTLCViewItem* item) override;
  // The view takes the look of the named tree-list template of the source
  // (nothing without either or without a view); true.
  virtual bool ApplyViewTemplate(CJXControlTemplateCacheEntry* source, const std::string& templateName);
  // The list got (or lost) the keyboard focus (its window got it, or its
  // rows with a press): when it got it, the configuration makes it the
  // current list.
  virtual void OnFocusChange(bool gained);
  // A right press on the rows asks for the list's context menu, which the
  // configuration shows (OnItemClicked).
  virtual void OnContextMenu(POINT screen);

  // Return opens the first selected folder or drive outside tree mode; in
  // tree mode Up and Down browse to the folder the caret reached.
  void OnKeyNotify(const JXTLKeyRecord* record) override;
  bool IsDragging() const { return m_dragging; }

 protected:
  void OnButtonDownNotify(const JXTLMouseRecord* record) override;
  void OnControlNotify39(LPARAM record) override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 public:

  // The flag before.
  bool SetAutoExpand(bool on);
  bool GetAutoExpand() const { return m_autoExpand; }
  void SetCurrentLocation(const char* location) {
    if (location) m_currentLocation = location;
  }
  const std::string& GetCurrentLocation() const { return m_currentLocation; }

 private:
  int CompareByName(CJXExplorerJxtlcFileEntry* a, CJXExplorerJxtlcFileEntry* b);
  void PointerMoved(POINT screen);
  // A press on a file row that moved more than five pixels begins its drag.
  void BeginDragIfMoved(POINT screen);
  void RebuildTree();
  // Reads the folders of the item's location (the text) under it; the child
  // named as the level (null when none or no level).
  CJX_JXTLCViewItem* FillFolders(CJX_JXTLCViewItem* item, const std::string& itemLocation, const std::string& level);
  void EndWalk(CJX_JXTLCViewItem* item, const std::string& location, size_t position, bool whole);
  // The levels above the item a walk ends at open on its way back, so the
  // item is scrolled into view once the outermost step of the walk is done.
  void ShowWalkEnd();

  std::unique_ptr<CJXExplorerPathHistory> m_history;
  std::string m_currentLocation;
  int32_t m_locationKind = kLocationKindNone;
  bool m_kindChanged = false;
  int32_t m_viewMode = kFileListUnset;
  bool m_autoExpand = true;
  CJX_JXTLCViewItem* m_pressedItem = nullptr;
  bool m_dragging = false;
  bool m_buttonDown = false;
  POINT m_pressPoint = {0, 0};  // on the screen
  int m_showing = 0;  // while the list shows a location or reads a level itself
  int m_walkDepth = 0;
  CJX_JXTLCViewItem* m_walkEnd = nullptr;  // the item the walk selected, to be shown
};

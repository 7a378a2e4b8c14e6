// The window of the debug list of the model objects: the objects of one movie
// in a list view and every loaded project in a tree view. At most one is
// open; it deletes itself when its window is gone.
#pragma once

#include "model/services/ModelDebugListTree.h"
#include "platform/mfc/Controls.h"
#include "core/log/DebugDialog.h"

struct PlayListEntry;
struct MarkerListEntry;

constexpr UINT kVIPObjectsListTemplate = 1018;
constexpr int kVIPObjectsListViewId = 188;
constexpr int kVIPObjectsTreeViewId = 385;
constexpr UINT kVIPObjectsRefreshCommand = 197;

class CVIPObjectsListDialog : public CJX_DebugDialog {
  DECLARE_DYNAMIC(CVIPObjectsListDialog)
 public:
  CVIPObjectsListDialog(ProjektInfo* projekt, CWnd* pParentWnd);

  // Sets the closed mark, forgets the project and the program-wide pointer,
  // and destroys the window.
  void Close() override;
  // Command 197: takes the active project again and rebuilds list and tree.
  void Refresh();
  // Find the node of the object (or marker) in the tree view, make it
  // visible, expand and select it; FALSE when it is not there.
  BOOL SelectObject(const PlayListEntry* object);
  BOOL SelectCursor(const MarkerListEntry* marker);

  ProjektInfo* GetProjekt() const { return m_pProjekt; }
  CListCtrl& GetObjectList() { return m_List; }
  CTreeCtrl& GetObjectTree() { return m_Tree; }
  // The line behind the tree view's selected item; null without a selection.
  const DebugTreeItem* Selected() const;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  // Enter and Escape close the window as its close box does.
  void OnOK() override;
  void OnCancel() override;
  void PostNcDestroy() override;
  void OnClose();
  void OnDestroy();

  DECLARE_MESSAGE_MAP()

 private:
  void FillList();
  void FillTree();
  // The child of `parent` whose text begins with `prefix` (with `word`, whose
  // text is `prefix` alone or followed by a blank); null when there is none.
  HTREEITEM FindTreeChild(HTREEITEM parent, const std::string& prefix, bool word) const;
  BOOL SelectTreeItem(HTREEITEM item);

  ProjektInfo* m_pProjekt;
  CListCtrl m_List;
  CTreeCtrl m_Tree;
  DebugTreeItem m_Contents;  // what the tree view shows; its items point into it
};

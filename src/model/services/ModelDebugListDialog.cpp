/*
 * Shows the debug rows and node texts in a modeless window and finds nodes again by their text. At
 * most one window exists, held in g_openList; the select and close functions at the end work
 * through that pointer and do nothing when it is null. Opening and Refresh fill the list, then the
 * tree, whose items carry raw pointers into m_Contents. Selecting walks down the tree level by
 * level, comparing how the node texts begin. Destroying the window ends in PostNcDestroy, which
 * deletes the object.
 */
#include "model/services/ModelDebugListDialog.h"

#include <cstdio>
#include <new>

#include "model/records/Lookups.h"
#include "model/services/ModelDebugList.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/WinApp.h"
#include "model/records/ShellServices.h"

namespace vip_objects_list_detail {

CVIPObjectsListDialog* g_openList = nullptr;

// Clears the pointer only while it still names this dialog, so Close, OnDestroy and PostNcDestroy
// can call it in turn and a late call cannot drop a newer window.
void Forget(CVIPObjectsListDialog* dialog) {
  if (g_openList == dialog) g_openList = nullptr;
}

ProjektInfo* ActiveProjekt(ProjektInfo* fallback) {
  return shell::GetActiveProjektOr(fallback);
}

// "<prefix> 0x%08lx" with the address, as the tree's node texts begin.
std::string AddressText(const char* prefix, const void* p) {
  char text[64];
  // Format and cast must match the node texts of the tree builder, as nodes are found by comparing
  // text: prefix PI with address 0x12ab40 gives "PI 0x0012ab40".
  std::snprintf(text, sizeof text, "%s 0x%08lx", prefix,
                static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)));
  return text;
}

void InsertBranch(CTreeCtrl& tree, HTREEITEM parent, const DebugTreeItem& item) {
  HTREEITEM node = tree.InsertItem(item.text.c_str(), parent, TVI_LAST);
  if (!node) return;
  // The view keeps the address of the item, not a copy, so the item must outlive its node.
  tree.SetItemData(node, reinterpret_cast<DWORD_PTR>(&item));
  for (const auto& child : item.children) InsertBranch(tree, node, *child);
}

}  // namespace vip_objects_list_detail

IMPLEMENT_DYNAMIC(CVIPObjectsListDialog, CJX_DebugDialog)

BEGIN_MESSAGE_MAP(CVIPObjectsListDialog, CJX_DebugDialog)
  ON_COMMAND(kVIPObjectsRefreshCommand, Refresh)
  ON_WM_CLOSE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CVIPObjectsListDialog::CVIPObjectsListDialog(ProjektInfo* projekt, CWnd* pParentWnd)
    : CJX_DebugDialog(kVIPObjectsListTemplate, pParentWnd, JX_DEBUGDIALOG_PERSIST), m_pProjekt(projekt) {}

void CVIPObjectsListDialog::DoDataExchange(CDataExchange* pDX) {
  CJX_DebugDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kVIPObjectsListViewId, m_List);
  DDX_Control(pDX, kVIPObjectsTreeViewId, m_Tree);
}

BOOL CVIPObjectsListDialog::OnInitDialog() {
  // The base call comes first: the stock MFC OnInitDialog runs DoDataExchange, which attaches
  // m_List and m_Tree to the windows used below.
  CJX_DebugDialog::OnInitDialog();
  m_List.InsertColumn(0, "Name", LVCFMT_LEFT, 200);
  m_List.InsertColumn(1, "StartZeit", LVCFMT_LEFT, 100);
  m_List.InsertColumn(2, "EndZeit", LVCFMT_LEFT, 100);
  m_List.InsertColumn(3, "Track", LVCFMT_LEFT, 100);
  FillList();
  FillTree();
  return TRUE;
}

void CVIPObjectsListDialog::FillList() {
  // A null project yields no rows and leaves the list empty.
  m_List.DeleteAllItems();
  int row = 0;
  for (const DebugListRow& r : BuildVIPObjectsListRows(m_pProjekt)) {
    int item = m_List.InsertItem(row++, r.name.c_str());
    if (item < 0) break;
    m_List.SetItemText(item, 1, r.start.c_str());
    m_List.SetItemText(item, 2, r.end.c_str());
    m_List.SetItemText(item, 3, r.track.c_str());
  }
}

void CVIPObjectsListDialog::FillTree() {
  // Without a project the tree keeps what it shows.
  if (!m_pProjekt) return;
  // The nodes go first, because rebuilding m_Contents frees the items their data points to.
  m_Tree.DeleteAllItems();
  BuildVIPObjectsListTree(&m_Contents);
  for (const auto& top : m_Contents.children)
    vip_objects_list_detail::InsertBranch(m_Tree, TVI_ROOT, *top);
}

void CVIPObjectsListDialog::Refresh() {
  m_pProjekt = vip_objects_list_detail::ActiveProjekt(m_pProjekt);
  // A project unloaded since the window took it is not read.
  if (!IsProjektLoadedForDebugList(m_pProjekt)) m_pProjekt = nullptr;
  FillList();
  FillTree();
}

const DebugTreeItem* CVIPObjectsListDialog::Selected() const {
  if (!m_Tree.m_hWnd) return nullptr;
  HTREEITEM item = m_Tree.GetSelectedItem();
  return item ? reinterpret_cast<const DebugTreeItem*>(m_Tree.GetItemData(item)) : nullptr;
}

HTREEITEM CVIPObjectsListDialog::FindTreeChild(HTREEITEM parent, const std::string& prefix, bool word) const {
  // Null in gives null out, so a chain of searches that misses one level needs no checks in
  // between.
  if (!parent) return nullptr;
  for (HTREEITEM child = m_Tree.GetChildItem(parent); child; child = m_Tree.GetNextSiblingItem(child)) {
    std::string text(static_cast<const char*>(m_Tree.GetItemText(child)));
    if (text.compare(0, prefix.size(), prefix) != 0) continue;
    // With word set, a longer address that begins alike is passed over: prefix "PI 0x12345678"
    // does not match "PI 0x123456789 a".
    if (!word || text.size() == prefix.size() || text[prefix.size()] == ' ') return child;
  }
  return nullptr;
}

BOOL CVIPObjectsListDialog::SelectTreeItem(HTREEITEM item) {
  if (!item) return FALSE;
  m_Tree.EnsureVisible(item);
  m_Tree.Expand(item, TVE_EXPAND);
  return m_Tree.SelectItem(item);
}

// Follows the path sb_PLProjektList, PI, pi_SampleInfoList, SI, si_PlayListEntryList, PLE. List
// headings are matched by their beginning, as a count follows the name. An object added since the
// last fill has no node and gives FALSE.
BOOL CVIPObjectsListDialog::SelectObject(const PlayListEntry* object) {
  using vip_objects_list_detail::AddressText;
  HTREEITEM root = m_Tree.m_hWnd ? m_Tree.GetRootItem() : nullptr;
  if (!object || !root) return FALSE;
  // The list of movies is one of the siblings of the root's first child.
  HTREEITEM movies = nullptr;
  for (HTREEITEM h = m_Tree.GetChildItem(root); h && !movies; h = m_Tree.GetNextSiblingItem(h))
    if (std::string(static_cast<const char*>(m_Tree.GetItemText(h))).rfind("sb_PLProjektList", 0) == 0) movies = h;
  HTREEITEM movie = FindTreeChild(movies, AddressText("PI", GetProjektOfObject(object)), true);
  HTREEITEM tracks = FindTreeChild(movie, "pi_SampleInfoList", false);
  HTREEITEM track = FindTreeChild(tracks, AddressText("SI", GetTrackOfObjectAnyProjekt(object)), true);
  HTREEITEM objects = FindTreeChild(track, "si_PlayListEntryList", false);
  return SelectTreeItem(FindTreeChild(objects, AddressText("PLE", object), true));
}

// Searches the active project, or m_pProjekt when none is active; a marker that belongs to another
// project gives FALSE.
BOOL CVIPObjectsListDialog::SelectCursor(const MarkerListEntry* marker) {
  using vip_objects_list_detail::AddressText;
  HTREEITEM root = m_Tree.m_hWnd ? m_Tree.GetRootItem() : nullptr;
  if (!marker || !root) return FALSE;
  std::string node = AddressText("PI", vip_objects_list_detail::ActiveProjekt(m_pProjekt));
  // Movies first; a media project has markers too.
  HTREEITEM projekt = FindTreeChild(FindTreeChild(root, "sb_PLProjektList", false), node, true);
  if (!projekt) projekt = FindTreeChild(FindTreeChild(root, "sb_ProjektList", false), node, true);
  HTREEITEM cursors = FindTreeChild(projekt, "pi_CursorList", false);
  return SelectTreeItem(FindTreeChild(cursors, AddressText("Cursor", marker), true));
}

void CVIPObjectsListDialog::Close() {
  // Members are cleared before the base call, since destroying the window leads to PostNcDestroy,
  // which deletes this object.
  m_pProjekt = nullptr;
  vip_objects_list_detail::Forget(this);
  CJX_DebugDialog::Close();
}

// The stock CDialog handlers call EndDialog, which only hides a modeless window; Close destroys
// it.
void CVIPObjectsListDialog::OnOK() { Close(); }
void CVIPObjectsListDialog::OnCancel() { Close(); }
void CVIPObjectsListDialog::OnClose() { Close(); }

void CVIPObjectsListDialog::OnDestroy() {
  vip_objects_list_detail::Forget(this);
  CJX_DebugDialog::OnDestroy();
}

void CVIPObjectsListDialog::PostNcDestroy() {
  vip_objects_list_detail::Forget(this);
  delete this;
}

void ShowVIPObjectsListDialog(ProjektInfo* projekt) {
  using vip_objects_list_detail::g_openList;
  if (g_openList) return;
  if (!projekt) projekt = vip_objects_list_detail::ActiveProjekt(nullptr);
  CWnd* main = AfxGetMainWnd();
  CVIPObjectsListDialog* dialog = new (std::nothrow) CVIPObjectsListDialog(projekt, main);
  if (!dialog) return;
  // Set before Create, because OnInitDialog already runs inside it and the failure branch reads
  // the pointer to learn whether the object still exists.
  g_openList = dialog;
  if (!dialog->Create(kVIPObjectsListTemplate, main)) {
    // A failed Create has already run PostNcDestroy when the window existed.
    if (g_openList == dialog) {
      g_openList = nullptr;
      delete dialog;
    }
    return;
  }
  dialog->ShowWindow(SW_SHOW);
}

int32_t IsVIPObjectsListDialogOpen() { return vip_objects_list_detail::g_openList ? 1 : 0; }

CVIPObjectsListDialog* GetVIPObjectsListDialog() { return vip_objects_list_detail::g_openList; }

void CloseVIPObjectsListDialog() {
  if (CVIPObjectsListDialog* dialog = vip_objects_list_detail::g_openList) dialog->Close();
}

void SelectObjectInVIPObjectsList(PlayListEntry* object) {
  if (CVIPObjectsListDialog* dialog = vip_objects_list_detail::g_openList) dialog->SelectObject(object);
}

void SelectCursorInVIPObjectsList(MarkerListEntry* marker) {
  if (CVIPObjectsListDialog* dialog = vip_objects_list_detail::g_openList) dialog->SelectCursor(marker);
}

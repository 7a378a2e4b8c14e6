// The debug list of the model objects: a list of the objects of one movie
// and a tree of every loaded project with its properties, tracks, objects,
// markers, undo steps, MIDI projects and DSP markers, each line naming the
// record member and its value. The window that shows it registers a
// presenter; the content and the selection are built here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct ProjektInfo;
struct PlayListEntry;
struct MarkerListEntry;

struct DebugTreeItem {
  std::string text;
  std::vector<std::unique_ptr<DebugTreeItem>> children;
  bool expanded = false;
  bool selected = false;

  DebugTreeItem* Add(const std::string& line);
};

struct DebugListRow {
  std::string name, start, end, track;
};

class CVIPObjectsListDialog {
 public:
  explicit CVIPObjectsListDialog(ProjektInfo* projekt);
  // Command 197: rebuilds list and tree from the active project.
  void Refresh();
  void Close();
  bool SelectObject(const PlayListEntry* object);
  bool SelectCursor(const MarkerListEntry* marker);

  ProjektInfo* Projekt() const { return projekt_; }
  const std::vector<DebugListRow>& Rows() const { return rows_; }
  const DebugTreeItem& Tree() const { return root_; }
  const DebugTreeItem* Selected() const { return selected_; }

 private:
  void BuildRows();
  void BuildTree();
  ProjektInfo* projekt_;
  std::vector<DebugListRow> rows_;
  DebugTreeItem root_;  // holds the single root "SB"
  const DebugTreeItem* selected_ = nullptr;
};

// The window of the dialog: shown, refreshed and closed with the dialog.
struct DebugListPresenter {
  void (*show)(CVIPObjectsListDialog* dialog) = nullptr;
  void (*update)(CVIPObjectsListDialog* dialog) = nullptr;
  void (*destroy)(CVIPObjectsListDialog* dialog) = nullptr;
};
void SetDebugListPresenter(const DebugListPresenter& presenter);

void ShowVIPObjectsListDialog(ProjektInfo* projekt);
int32_t IsVIPObjectsListDialogOpen();
CVIPObjectsListDialog* GetVIPObjectsListDialog();
void CloseVIPObjectsListDialog();
void SelectObjectInVIPObjectsList(PlayListEntry* object);
void SelectCursorInVIPObjectsList(MarkerListEntry* marker);

// The project node of a project, as the tree shows it.
void AppendProjektDebugNode(DebugTreeItem* parent, ProjektInfo* projekt);

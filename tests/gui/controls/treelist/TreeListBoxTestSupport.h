// A tree-list list box of the base class with the hooks a derived box has:
// it takes drops into its own folders, records its slow clicks and check
// changes; its parent records what the box reports (WM_COMMAND).
#pragma once

#include "gui/controls/treelist/TreeListTestSupport.h"

#include <utility>

namespace treelist_test {

class FolderBox : public CJX_JXTLCBaseListboxBase {
 public:
  UINT cursorId = 0;
  int draggingCalls = 0;
  std::vector<std::string> dropped;
  POINT dropPoint{0, 0};
  std::vector<std::pair<std::string, POINT>> slowClicks;
  std::vector<std::string> checkChanges;
  CJX_JXTLCViewItem* droppedInto = nullptr;

  UINT OnDragging(CDropContainer* c) override {
    ++draggingCalls;
    OnDragOver(c);  // the box is its own drop target
    return cursorId;
  }
  int OnDrop(CDropContainer* c) override {
    dropPoint = c->GetDropPoint();
    for (CJX_JXTLCViewItem* i = c->GetFirstItem(); i; i = c->GetNextItem(i)) dropped.push_back(i->GetText());
    POINT p = dropPoint;
    ::ScreenToClient(GetView()->GetControlWindow(), &p);
    droppedInto = GetView()->HitTestItem(p);
    if (droppedInto && droppedInto->CanHaveChildren())
      for (CJX_JXTLCViewItem* i = c->GetFirstItem(); i; i = c->GetNextItem(i))
        if (i != droppedInto) InsertItemAfter(i, droppedInto, nullptr);
    OnDragLeave(c);
    return 0;
  }
  void OnSlowClick(CJX_JXTLCViewItem* item, POINT p) override { slowClicks.push_back({item->GetText(), p}); }
  void OnItemCheckChanged(CJX_JXTLCViewItem* item) override { checkChanges.push_back(item->GetText()); }
};

// What the parent heard: (control id, notification code, posted).
struct ParentCommand {
  int id;
  int code;
  LPARAM from;
};
inline std::vector<ParentCommand>& ParentCommands() {
  static std::vector<ParentCommand> commands;
  return commands;
}
inline LRESULT RecordingParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND) ParentCommands().push_back({LOWORD(wParam), HIWORD(wParam), lParam});
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

class TreeListBoxTest : public TreeListTest {
 protected:
  void SetUp() override {
    TreeListTest::SetUp();
    SetWindowLongPtr(parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingParentProc));
    ParentCommands().clear();
  }
  void TearDown() override {
    folderBox.reset();
    for (int vk : {VK_SHIFT, VK_CONTROL})
      if (GetKeyState(vk) < 0) JxInputKey(vk, false);
    TreeListTest::TearDown();
  }
  CJX_JXTLCView& MakeFolderBox() {
    folderBox = std::make_unique<FolderBox>();
    EXPECT_TRUE(folderBox->Create(parent, RECT{10, 10, 310, 260}, 901));
    CJX_JXTLCView& v = *folderBox->GetView();
    v.SetColor(JXTLCV_COL_TEXT, RGB(255, 255, 255));
    v.SetColor(JXTLCV_COL_BKG, RGB(0, 0, 128));
    v.SetColor(JXTLCV_COL_SELBKG, RGB(255, 128, 0) | 0xFF000000u);
    v.SetColor(JXTLCV_COL_SELTEXT, RGB(0, 0, 0));
    v.SetActive(1);
    return v;
  }
  CJX_JXTLCViewItem* AddTo(const std::string& text, CJX_JXTLCViewItem* parentItem = nullptr, bool folder = false) {
    auto* item = new CJX_JXTLCViewItem(text);
    item->m_bCanHaveChildren = folder;
    folderBox->GetView()->InsertItem(item, parentItem, nullptr);
    return item;
  }
  HWND BoxControl() { return folderBox->GetView()->GetControlWindow(); }
  POINT BoxScreen(int x, int y) {
    POINT p{x, y};
    ClientToScreen(BoxControl(), &p);
    return p;
  }
  void Press(int x, int y) {
    JxInputMouseMove(BoxScreen(x, y));
    JxInputMouseButton(BoxScreen(x, y), VK_LBUTTON, true);
    JxPumpMessages();
  }
  void MoveTo(int x, int y) {
    JxInputMouseMove(BoxScreen(x, y));
    JxPumpMessages();
  }
  void Release(int x, int y) {
    JxInputMouseButton(BoxScreen(x, y), VK_LBUTTON, false);
    JxPumpMessages();
  }
  void ClickBox(int x, int y) {
    Press(x, y);
    Release(x, y);
  }
  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) {
      JxAdvanceClock(JXTLC_AUTOSCROLL_MS);
      JxPumpMessages();
    }
  }
  std::vector<std::string> BoxSelected() {
    std::vector<std::string> out;
    for (CJX_JXTLCViewItem* i = folderBox->GetFirstSelectedItem(); i; i = folderBox->GetNextSelectedItem(i))
      out.push_back(i->GetText());
    return out;
  }
  std::vector<std::string> Children(CJX_JXTLCViewItem* item) {
    std::vector<std::string> out;
    CJX_JXTLCView* v = folderBox->GetView();
    for (CJX_JXTLCViewItem* c = v->GetFirstItem(item); c; c = v->GetNextSiblingItem(c)) out.push_back(c->GetText());
    return out;
  }
  int SelChanges() {
    int n = 0;
    for (const ParentCommand& c : ParentCommands()) n += c.id == 901 && c.code == LBN_SELCHANGE;
    return n;
  }

  std::unique_ptr<FolderBox> folderBox;
};

}  // namespace treelist_test

// Shots of the skinned list with its header and bars, and of the skinned
// combo boxes: the display button faces, the open popup menu of the items,
// and the owner-drawn text list with a disabled item, all skinned from the
// shipped pictures and templates.
#include "Shots.h"

#include "core/files/ProgramFolders.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/combo/CJX_ComboBox.h"
#include "gui/controls/list/CJX_ListCtrl.h"
#include "gui/controls/scrollbar/CJX_ScrollBar.h"
#include "gui/dialogs/templates/CJXComboBoxTemplate.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/CJXScrollBarTemplate.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UiTest.h"

#include <memory>
#include <string>
#include <vector>

namespace shots {
namespace {

constexpr COLORREF kDialogBack = RGB(40, 44, 54);
constexpr COLORREF kText = RGB(224, 228, 236);
constexpr COLORREF kAccent = RGB(232, 150, 40);

// The path ends in a slash, so callers append a file name directly. The buffer starts zeroed, so
// it reads as an empty string if nothing is written to it.
std::string SkinFolder() {
  char folder[1024] = {};
  GetPathInProgramFolder(folder, "Bitmaps/jxgui.4.0/", sizeof folder);
  return folder;
}

CJXControlTemplateCacheEntry* Templates() {
  return GetControlTemplateCacheEntry(SkinFolder().c_str(), "jxgui4_0_controls.ini");
}

// A borderless window in the dialog colour; it shows a list's layer on the
// list window as a skinned dialog does.
class Stage : public CWnd, public CJX_ListCtrlListener {
 public:
  // The brush is made first because the window class takes it as its background. WS_CLIPCHILDREN
  // keeps that background from being painted over the list and combo boxes on the stage.
  Stage(CWnd* owner, int w, int h) {
    m_brush = CreateSolidBrush(kDialogBack);
    CreateEx(0, AfxRegisterWndClass(0, nullptr, m_brush), "stage", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 40, 40,
             w, h, owner->GetSafeHwnd(), nullptr);
  }
  // The window goes before the brush, since its class still paints with the brush while the window
  // exists.
  ~Stage() override {
    if (m_hWnd) DestroyWindow();
    DeleteObject(m_brush);
  }
  // Copies the finished layer straight onto the list's client area. An event without a list window
  // or a layer DC is ignored. The cast is unchecked, so a Stage may only be registered with a
  // CJX_ListCtrl.
  void OnListEvent(CJX_Sender* sender, CJXDCLayer* layer) override {
    auto* list = static_cast<CJX_ListCtrl*>(sender->GetSource());
    if (!list || !list->m_hWnd || !layer || !layer->GetDC()) return;
    HDC dc = ::GetDC(list->m_hWnd);
    RECT client;
    ::GetClientRect(list->m_hWnd, &client);
    ::BitBlt(dc, 0, 0, client.right, client.bottom, layer->GetDC(), 0, 0, SRCCOPY);
    ::ReleaseDC(list->m_hWnd, dc);
  }

 private:
  HBRUSH m_brush;
};

// Applies the named record under the bar's own control id. A missing record leaves the function
// before it is used.
void SkinBar(CJX_ScrollBar* bar, CWnd* stage, const char* name) {
  auto* record = Templates()->FindTemplateRecord<CJXScrollBarTemplate>(name);
  ASSERT_NE(record, nullptr) << name;
  ASSERT_TRUE(bar->ApplyTemplate(stage, static_cast<UINT>(bar->GetDlgCtrlID()), record));
}

// Locals are destroyed in reverse order, so the list goes before the pictures and the stage it has
// been given.
void ListShot(ShotFixture& f, ShotRun& run) {
  Stage stage(&f.owner, 420, 250);
  CJX_DIB back, header;
  ASSERT_TRUE(back.LoadFile((SkinFolder() + "jxgui4_0_list_background.bmp").c_str()));
  ASSERT_TRUE(header.LoadFile((SkinFolder() + "jxgui4_0_list_header.bmp").c_str()));
  CJX_ListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                          RECT{16, 16, 386, 226}, &stage, 700));
  list.InitSkin(1, nullptr, nullptr);
  RECT all{0, 0, 32, 32}, borders{2, 2, 2, 2}, head{0, 0, 32, 20};
  // The first argument picks the part: 1 takes the header picture with its 20-pixel-high source
  // area, 0 the list background with the full 32 by 32.
  list.SetSkinBackground(1, &header, &head, &borders);
  list.SetSkinBackground(0, &back, &all, &borders);
  POINT headerOffset{8, 0}, textOffset{6, 3};
  list.SetHeaderTextOffset(&headerOffset);
  list.SetListTextOffset(&textOffset);
  list.SetForegroundColor(kAccent);
  list.SetBackgroundColor(RGB(24, 28, 36));
  list.SetHeaderTextColor(kText);
  // Registered before the rows go in and the redraw is forced, so Stage::OnListEvent is in place
  // to put the list's layer on screen.
  list.AddListener(static_cast<CJX_ListCtrlListener*>(&stage));
  SkinBar(list.GetScrollBar(false), &stage, "JXGUIScrollBarVertical");
  SkinBar(list.GetScrollBar(true), &stage, "JXGUIScrollBarHorizontal");
  // The three widths add up to 370, the full width of the list's rectangle (386 - 16).
  list.InsertColumn(0, "Name", LVCFMT_LEFT, 170);
  list.InsertColumn(1, "Length", LVCFMT_LEFT, 80);
  list.InsertColumn(2, "Kind", LVCFMT_LEFT, 120);
  const char* names[] = {"Holiday 2026", "Birthday party", "Garden", "Harbour at dusk", "School play",
                         "First steps",  "Snow day",       "Lake",   "Market",          "Grandparents",
                         "Concert",      "Beach"};
  const char* kinds[] = {"Video", "Video", "Photo series", "Video", "Video", "Video"};
  // The bound must match the number of names. The six kinds repeat, so row 8 gets kinds[2], "Photo
  // series".
  for (int i = 0; i < 12; ++i) {
    list.InsertItem(i, names[i]);
    // Row 0 reads "0:10:00" and row 11 "0:43:01"; the remainder by 10 keeps the last part at two
    // digits.
    list.SetItemText(i, 1, ("0:" + std::to_string(10 + i * 3) + ":0" + std::to_string(i % 10)).c_str());
    list.SetItemText(i, 2, kinds[i % 6]);
  }
  // Comes after the rows and columns, so the bars are set from the full content.
  list.UpdateScrollBars();
  list.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  // RDW_UPDATENOW paints before the call returns, so the selection is in the picture grabbed next.
  list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  run.Grab(stage.m_hWnd);
  // Another row chosen by a click: the highlight moves.
  RECT row{};
  list.GetItemRect(5, &row, LVIR_BOUNDS);
  // The row's own rectangle gives the height to click at, halfway down row 5, so the click doesn't
  // depend on a fixed row height. x = 40 lies in the first column.
  JxClickClient(list.m_hWnd, POINT{40, (row.top + row.bottom) / 2});
  run.Grab(stage.m_hWnd, "-clicked");
}

// Returns null if the skin has no such record; ComboShot checks all three results before using
// them.
std::unique_ptr<CJX_ComboBox> MakeCombo(CWnd* stage, UINT id, RECT r, const std::vector<const char*>& items,
                                        int current) {
  auto* record = Templates()->FindTemplateRecord<CJXComboBoxTemplate>("JXGUIComboBox");
  EXPECT_NE(record, nullptr);
  if (!record) return nullptr;
  // Works on a copy, so the style, rectangle and options set here don't reach the shared record
  // that the next combo reads.
  CJXComboBoxTemplate t = *record;
  t.dwOptions |= JXCB_OPT_CREATE;
  t.dwStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST;
  t.rcWindow = r;
  auto combo = std::make_unique<CJX_ComboBox>();
  // The items come first: the button shows the current one when it is made.
  EXPECT_TRUE(combo->Create(t.dwStyle, r, stage, id));
  for (const char* s : items) {
    // The flag is stored under the index AddString returns, so it lands on the item just added.
    int i = combo->AddString(s);
    combo->SetItemData(i, JXCB_DATA_ENABLE);
  }
  combo->SetCurSel(current);
  // The window already exists from Create above, so the template is applied without the create
  // option.
  t.dwOptions &= ~JXCB_OPT_CREATE;
  EXPECT_TRUE(combo->ApplyControlTemplate(stage, id, &t));
  return combo;
}

void ComboShot(ShotFixture& f, ShotRun& run) {
  Stage stage(&f.owner, 300, 150);
  auto format = MakeCombo(&stage, 710, RECT{20, 20, 200, 42},
                          {"DVD (PAL)", "DVD (NTSC)", "Video CD", "$----------$", "MPEG-4", "Windows Media"}, 0);
  auto quality = MakeCombo(&stage, 711, RECT{20, 56, 200, 78}, {"Draft", "Standard", "Best"}, 1);
  auto off = MakeCombo(&stage, 712, RECT{20, 92, 200, 114}, {"Stereo", "Mono"}, 0);
  ASSERT_TRUE(format && quality && off);
  off->EnableWindow(FALSE);
  run.Grab(stage.m_hWnd);
  // The first one opened: its items as the skin's menu, the current one marked.
  JxOnMenuIdle([&](HWND shown) {
    run.Grab(shown, "-menu");
    JxInputKey(VK_ESCAPE, true, 0);
    JxInputKey(VK_ESCAPE, false, 0);
  });
  format->ShowDropDownMenu();
  // The callback refers to this function's run parameter, so it is removed before the function
  // ends.
  JxOnMenuIdle(nullptr);
}

void OwnerDrawnComboShot(ShotFixture& f, ShotRun& run) {
  Stage stage(&f.owner, 240, 60);
  CJX_ComboBox combo;
  // The rectangle reaches down to 150 on a stage only 60 high: a combo box's height includes the
  // list that drops down.
  ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, RECT{20, 16, 220, 150}, &stage, 720));
  const char* items[] = {"Left channel", "Right channel (busy)", "Both channels"};
  for (int i = 0; i < 3; ++i) {
    combo.AddString(items[i]);
    // Without JXCB_DATA_ENABLE an item counts as disabled, here the middle one, "Right channel
    // (busy)".
    combo.SetItemData(i, i == 1 ? 0 : JXCB_DATA_ENABLE);
  }
  const auto* list = Templates()->FindTemplateRecord<CJXComboBoxTemplate>("JXGUIComboBoxList");
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(combo.ApplyControlTemplate(&stage, 720, list));
  combo.SetCurSel(2);
  run.Grab(stage.m_hWnd);
  combo.ShowDropDown(TRUE);
  JxPumpMessages();
  HWND dropped = nullptr;
  // The dropped list is a top-level window, not a child of the combo, so the search goes through
  // the desktop's children. Hidden lists are passed over, and if several are visible the last one
  // found is used.
  for (HWND w = ::GetWindow(::GetDesktopWindow(), GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
    char cls[32] = {};
    ::GetClassName(w, cls, sizeof cls);
    if (std::string(cls) == "ComboLBox" && ::IsWindowVisible(w)) dropped = w;
  }
  if (dropped) run.Grab(dropped, "-dropped");
  combo.ShowDropDown(FALSE);
}

std::vector<Shot> ListComboShotTable() {
  return {
      {"list-skinned", "Skinned list: header, rows, selection and its vertical bar", ListShot},
      {"combo-buttons", "Combo boxes as skinned buttons (with a separator item; the last one disabled)", ComboShot},
      {"combo-ownerdrawn", "Owner-drawn combo box list with a disabled item", OwnerDrawnComboShot},
  };
}

// Receives the table function itself, so a new shot only needs a row in that table.
const ShotGroup kListComboShots("21-list-combo", ListComboShotTable);

}  // namespace

}  // namespace shots

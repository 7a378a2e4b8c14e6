// Shots of the tree-list list boxes at work and of the skinned menu: a report
// sorted by a column with a folder taking a drop, hierarchical check marks
// with partly checked folders, and a menu with a title, a check mark, a
// shortcut, a separator and a disabled entry; two lists beside each other,
// one whose rows all show with part of a row left over at its foot, one
// stepped down by its bar's arrow to its last row.
#include "ColumnRows.h"
#include "Shots.h"

#include "gui/controls/base/CBaseCtrl.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/menu/CJX_Menu.h"
#include "gui/controls/scrollbar/CJX_ScrollBar.h"
#include "gui/controls/treelist/CJX_JXTLCBaseListboxBase.h"
#include "platform/ui/UiTest.h"

#include <cstdlib>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace shots {
namespace {

constexpr COLORREF kBack = RGB(40, 44, 54);
constexpr COLORREF kListBack = RGB(30, 33, 41);
constexpr COLORREF kText = RGB(224, 228, 236);
constexpr COLORREF kDim = RGB(128, 130, 136);
constexpr COLORREF kAccent = RGB(232, 150, 40);
constexpr COLORREF kLine = RGB(104, 112, 128);

class Backdrop : public CWnd {
 public:
  Backdrop(CWnd* owner, int w, int h) {
    m_brush = CreateSolidBrush(kBack);
    CreateEx(0, AfxRegisterWndClass(0, nullptr, m_brush), "backdrop", WS_POPUP | WS_VISIBLE, 40, 40, w, h,
             owner->GetSafeHwnd(), nullptr);
  }
  ~Backdrop() override {
    if (m_hWnd) DestroyWindow();
    DeleteObject(m_brush);
  }

 private:
  HBRUSH m_brush;
};

// Recordings sorted by their size column (key 2, the number of megabytes).
class RecordingBox : public CJX_JXTLCBaseListboxBase {
 public:
  int CompareItems(CJX_JXTLCViewItem* a, CJX_JXTLCViewItem* b, int key, int direction) override {
    if (key != 2) return CJX_JXTLCBaseListboxBase::CompareItems(a, b, key, direction);
    const long x = std::atol(a->GetDataText().c_str()), y = std::atol(b->GetDataText().c_str());
    return x < y ? -1 : x > y ? 1 : 0;
  }
};

void Colour(CJX_JXTLCView& v) {
  v.SetColor(JXTLCV_COL_TEXT, kText);
  v.SetColor(JXTLCV_COL_BKG, kListBack);
  v.SetColor(JXTLCV_COL_COMMENT, kDim);
  v.SetColor(JXTLCV_COL_SELBKG, kAccent | 0xFF000000u);
  v.SetColor(JXTLCV_COL_SELTEXT, RGB(24, 28, 36));
  v.SetColor(JXTLCV_COL_LINE, kLine);
  v.SetActive(1);
}

// Checks (ticked, empty, partly) as an image list in the skin's colours.
struct CheckPictures {
  HBITMAP bitmap = nullptr;
  JXTLCImageList list;
  CheckPictures() {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    bitmap = CreateCompatibleBitmap(screen, 36, 12);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    HBRUSH back = CreateSolidBrush(kListBack), frame = CreateSolidBrush(kLine), mark = CreateSolidBrush(kAccent);
    for (int i = 0; i < 3; ++i) {
      RECT box{i * 12, 0, i * 12 + 12, 12}, inner{i * 12 + 1, 1, i * 12 + 11, 11};
      FillRect(dc, &box, frame);
      FillRect(dc, &inner, back);
      RECT full{i * 12 + 3, 3, i * 12 + 9, 9}, half{i * 12 + 3, 5, i * 12 + 9, 7};
      if (i == 0) FillRect(dc, &full, mark);
      if (i == 2) FillRect(dc, &half, mark);
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    for (HBRUSH b : {back, frame, mark}) DeleteObject(b);
    list = JXTLCImageList{bitmap, 3, SIZE{12, 12}, CLR_INVALID};
  }
  ~CheckPictures() { DeleteObject(bitmap); }
};

void SortedDropShot(ShotFixture& f, ShotRun& run) {
  Backdrop back(&f.owner, 380, 260);
  RecordingBox box;
  ASSERT_TRUE(box.Create(back.GetSafeHwnd(), RECT{10, 10, 370, 250}, 930));
  CJX_JXTLCView& v = *box.GetView();
  Colour(v);
  v.SetColumns("0,1,2", "1,250,90", "\"\",\"Recording\",\"Size\"");
  auto* archive = new ColumnItem("Archive", "3 folders");
  archive->m_bCanHaveChildren = true;
  v.AddItem(archive);
  const char* names[] = {"Evening news", "Nature film", "Concert", "Cup final", "Weather", "Late movie"};
  const char* sizes[] = {"412 MB", "2350 MB", "1630 MB", "3120 MB", "38 MB", "2890 MB"};
  std::vector<CJX_JXTLCViewItem*> rows;
  for (int i = 0; i < 6; ++i) {
    rows.push_back(new ColumnItem(names[i], sizes[i]));
    rows.back()->m_bCanHaveChildren = false;
    v.AddItem(rows.back());
  }
  box.SortBy(2, 0);  // the largest first, the archive folder (no size) last
  box.SelectItem(rows[2], true, false);
  v.SetDropHighlight(archive);
  run.Grab(back.m_hWnd);
}

void HierarchicalChecksShot(ShotFixture& f, ShotRun& run) {
  Backdrop back(&f.owner, 300, 250);
  CJX_JXTLCBaseListboxBase box;
  ASSERT_TRUE(box.Create(back.GetSafeHwnd(), RECT{10, 10, 290, 240}, 931));
  CJX_JXTLCView& v = *box.GetView();
  Colour(v);
  CheckPictures pictures;
  v.SetItemCheckImages(1, &pictures.list, 0, 0, 0, 1);
  v.SetViewMode(0);
  box.m_bHierarchicalChecks = true;
  box.m_bNoSortOnExpand = true;
  const char* folders[] = {"Holiday 2026", "Birthday party", "Garden"};
  std::vector<std::vector<CJX_JXTLCViewItem*>> clips(3);
  std::vector<CJX_JXTLCViewItem*> tops;
  int n = 1;
  for (int f2 = 0; f2 < 3; ++f2) {
    auto* folder = new CJX_JXTLCViewItem(folders[f2]);
    folder->m_bCanHaveChildren = true;
    folder->m_bWantsCheckImage = true;
    v.AddItem(folder);
    tops.push_back(folder);
    for (int i = 0; i < 3; ++i) {
      auto* clip = new CJX_JXTLCViewItem("Clip " + std::to_string(n++) + ".avi");
      clip->m_bWantsCheckImage = true;
      clip->m_bCanHaveChildren = false;
      v.InsertItem(clip, folder, nullptr);
      clips[static_cast<size_t>(f2)].push_back(clip);
      box.SetItemCheck(clip, false, false);
    }
    box.SetItemCheck(folder, false, false);
    v.ExpandItem(folder, true, false);
  }
  box.SetItemCheckTree(clips[0][1], true, true);  // one of three: partly
  box.SetItemCheckTree(tops[1], true, true);      // the whole folder
  run.Grab(back.m_hWnd);
}

void ScrolledToTheEndShot(ShotFixture& f, ShotRun& run) {
  Backdrop back(&f.owner, 430, 270);
  // Rows of 17 pixels on 228: thirteen show whole, seven pixels are left over.
  CJX_JXTLCBaseListboxBase boxes[2];
  const int rows[2] = {13, 20};
  for (int b = 0; b < 2; ++b) {
    ASSERT_TRUE(boxes[b].Create(back.GetSafeHwnd(), RECT{10 + b * 210, 10, 210 + b * 210, 260}, 932 + b));
    CJX_JXTLCView& v = *boxes[b].GetView();
    Colour(v);
    v.SetViewMode(0);
    for (int i = 1; i <= rows[b]; ++i) v.AddItem(new CJX_JXTLCViewItem("Clip " + std::to_string(i) + ".avi"));
  }
  // The second list's down arrow, pressed until its last row shows.
  if (CJX_ScrollBar* bar = boxes[1].GetView()->GetSkinnedScrollBar(1))
    if (CJX_UniButton* down = bar->GetSecondButton())
      for (int i = 0; i < rows[1]; ++i) JxClickClient(down->GetSafeHwnd(), POINT{5, 5});
  JxPumpMessages();
  run.Grab(back.m_hWnd);
}

void MenuShot(ShotFixture& f, ShotRun& run) {
  Backdrop back(&f.owner, 240, 200);
  CJX_Menu menu(nullptr, JXMS_OWNERDRAW | JXMS_3DSEPARATOR);
  menu.SetTextColors(kText, RGB(24, 28, 36));
  menu.SetBackgroundColors(kBack, kAccent);
  menu.SetDisabledColor(kDim);
  menu.SetTitleColors(RGB(30, 33, 41), kAccent, kAccent);
  LOGFONT lf;
  GetDefaultControlFont(&lf);
  lf.lfHeight = -13;
  menu.SetFontHeights(13, 13);
  menu.SetFont(&lf);
  menu.AppendMenu(0, 100, "Recording", JXMI_TYPE_TITLE_UNDERLINED);
  menu.AppendMenu(0, 101, "Play\tSpace", 0);
  menu.AppendMenu(MF_CHECKED, 102, "Repeat", 0);
  menu.AppendText(0, "", 0);
  menu.AppendMenu(0, 103, "Rename...\tF2", 0);
  menu.AppendMenu(MF_GRAYED, 104, "Burn to disc", 0);
  // First the highlight goes to "Play", then the picture is taken.
  int step = 0;
  JxOnMenuIdle([&](HWND shown) {
    if (step++ == 0) {
      for (int i = 0; i < 2; ++i) {
        JxInputKey(VK_DOWN, true, 0);
        JxInputKey(VK_DOWN, false, 0);
      }
      return;
    }
    run.Grab(shown);
    JxInputKey(VK_ESCAPE, true, 0);
    JxInputKey(VK_ESCAPE, false, 0);
  });
  menu.TrackPopup(TPM_RETURNCMD, 80, 80, &back);
  JxOnMenuIdle(nullptr);
}

std::vector<Shot> TreeListShotTable() {
  return {
      {"treelist-sorted-drop", "Tree-list box sorted by size, largest first; a folder highlighted as a drop target",
       SortedDropShot},
      {"treelist-hierarchical-checks", "Tree-list box with hierarchical check marks: a partly checked folder, a whole one",
       HierarchicalChecksShot},
      {"treelist-scrolled-to-the-end",
       "Two tree lists: every row in sight with part of a row left over, its bars at rest with their thumbs filling "
       "the tracks; one stepped by its down arrow to its last row, the thumb at the track's foot",
       ScrolledToTheEndShot},
      {"skinned-menu", "Skinned menu: title, highlighted entry with shortcut, check mark, separator, disabled entry", MenuShot},
  };
}

const ShotGroup kTreeListShots("22-treelist", TreeListShotTable);

}  // namespace
}  // namespace shots

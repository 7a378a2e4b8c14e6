// Shots of the list and edit controls: tree lists in their report, list and
// tile modes and skinned edit fields, each on a stage in the dialog colour,
// skinned from the shipped templates.
#include "ColumnRows.h"
#include "Shots.h"

#include "core/files/ProgramFolders.h"
#include "gui/controls/edit/CJX_Edit.h"
#include "gui/controls/treelist/CJX_JXTLCBaseListbox.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/CJXEditTemplate.h"
#include "gui/dialogs/templates/CJXTreeListViewTemplate.h"
#include "gui/dialogs/templates/TemplateReaders.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace shots {
namespace {

// Each shot builds its own stage and controls on the stack, puts them into a fixed state and has
// the ShotRun grab the stage's window. The tree shots share ClipTree for their rows, and the check
// box shot adds Pictures for its images. Both trees and edit fields take their look from the
// template entry that Templates() returns. The table at the end ties the shot functions to their
// names.
constexpr COLORREF kDialogBack = RGB(40, 44, 54);
constexpr COLORREF kText = RGB(224, 228, 236);
constexpr COLORREF kFrameLight = RGB(104, 112, 128);
constexpr COLORREF kAccent = RGB(232, 150, 40);

CJXControlTemplateCacheEntry* Templates() {
  char folder[1024] = {};
  GetPathInProgramFolder(folder, "Bitmaps/jxgui.4.0/", sizeof folder);
  return GetControlTemplateCacheEntry(folder, "jxgui4_0_controls.ini");
}

// Check boxes (ticked, empty, partly) and expand buttons (closed, open) drawn
// in the skin's colours, as image lists.
struct Pictures {
  // Pictures owns both bitmaps. The image lists only carry the handles, so a Pictures object must
  // stay alive for as long as a view paints with them.
  HBITMAP checks = nullptr, buttons = nullptr;
  JXTLCImageList checkList, buttonList;
  Pictures() {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen DC because a new memory DC holds a monochrome bitmap, and a bitmap
    // compatible with that would lose the colours. The sizes are whole cells: 3 x 12 = 36 wide
    // here, 2 x 9 = 18 for the buttons.
    checks = CreateCompatibleBitmap(screen, 36, 12);
    buttons = CreateCompatibleBitmap(screen, 18, 9);
    ReleaseDC(nullptr, screen);
    HBRUSH back = CreateSolidBrush(kDialogBack), light = CreateSolidBrush(kFrameLight),
           accent = CreateSolidBrush(kAccent), text = CreateSolidBrush(kText);
    HGDIOBJ old = SelectObject(dc, checks);
    for (int i = 0; i < 3; ++i) {
      // FillRect leaves out the right and bottom edges, so filling 1 to 11 inside 0 to 12 leaves a
      // frame one pixel wide. Cell 1 gets no mark and stays the empty box.
      RECT box{i * 12, 0, i * 12 + 12, 12}, inner{i * 12 + 1, 1, i * 12 + 11, 11}, mark{i * 12 + 3, 3, i * 12 + 9, 9};
      FillRect(dc, &box, light);
      FillRect(dc, &inner, back);
      if (i == 0) FillRect(dc, &mark, accent);
      if (i == 2) {
        RECT half{i * 12 + 3, 5, i * 12 + 9, 7};
        FillRect(dc, &half, accent);
      }
    }
    SelectObject(dc, buttons);
    for (int i = 0; i < 2; ++i) {
      RECT box{i * 9, 0, i * 9 + 9, 9}, inner{i * 9 + 1, 1, i * 9 + 8, 8}, bar{i * 9 + 2, 4, i * 9 + 7, 5};
      FillRect(dc, &box, light);
      FillRect(dc, &inner, back);
      FillRect(dc, &bar, text);
      if (i == 0) {
        // Only cell 0 has the stem, so its x needs no cell offset. It crosses the bar at pixel (4,
        // 4) to form a plus, and cell 1 keeps the bar alone as a minus.
        RECT stem{4, 2, 5, 7};
        FillRect(dc, &stem, text);
      }
    }
    // Takes the button bitmap out of the DC before the DC goes, since the bitmap lives on in the
    // image list.
    SelectObject(dc, old);
    DeleteDC(dc);
    for (HBRUSH b : {back, light, accent, text}) DeleteObject(b);
    checkList = JXTLCImageList{checks, 3, SIZE{12, 12}, CLR_INVALID};
    buttonList = JXTLCImageList{buttons, 2, SIZE{9, 9}, CLR_INVALID};
  }
  ~Pictures() {
    DeleteObject(checks);
    DeleteObject(buttons);
  }
};

// A tree list of clips in folders, skinned from the shipped template.
struct ClipTree {
  CJX_JXTLCBaseListbox box;
  // Clips in the order added, across folders: indexes 0 to 3 are in the first folder, 4 to 8 in
  // the second, 9 to 14 in the third. The shots pick rows by these indexes.
  std::vector<CJX_JXTLCViewItem*> clips;
  std::vector<CJX_JXTLCViewItem*> folders;
  ClipTree(CWnd* stage, RECT rect, bool checkBoxes) {
    // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros return from the function and
    // cannot be used in a constructor.
    EXPECT_TRUE(box.Create(stage->GetSafeHwnd(), rect, 900));
    CJX_JXTLCView& v = *box.GetView();
    CJXTreeListViewTemplate t;
    EXPECT_TRUE(ReadTreeListViewTemplate(Templates(), "JXGUITreeList", &t));
    v.ApplySettings(&t);
    v.SetActive(1);
    const char* names[] = {"Holiday 2026", "Birthday party", "Garden"};
    for (int f = 0; f < 3; ++f) {
      auto* folder = new ColumnItem(names[f], std::to_string(4 + f) + " clips");
      folder->m_bCanHaveChildren = true;
      folder->m_bWantsCheckImage = checkBoxes;
      v.AddItem(folder);
      folders.push_back(folder);
      for (int i = 0; i < 4 + f; ++i) {
        int n = static_cast<int>(clips.size()) + 1;
        // The length is made up from n and keeps its shape for all 15 clips: clip 9 gives 1 + 0
        // minutes and 10 + 27 seconds, "0:01:37", and clip 15 gives "0:07:55".
        auto* clip = new ColumnItem("Clip " + std::to_string(n) + ".avi",
                                    "0:0" + std::to_string(1 + n % 9) + ":" + std::to_string(10 + n * 3 % 50));
        clip->m_bWantsCheckImage = checkBoxes;
        clip->m_bCanHaveChildren = false;
        v.InsertItem(clip, folder, nullptr);
        clips.push_back(clip);
      }
    }
    // The plain box sorts a folder's rows as it opens, the greater name first;
    // the clips keep the order they were added in, as a person numbered them.
    box.m_bNoSortOnExpand = true;
    v.ExpandItem(folders[0], true, false);
    // The third folder is left closed, so the tree has both open and closed folders.
    v.ExpandItem(folders[1], true, false);
  }
};

void TreeListReportShot(ShotFixture& f, ShotRun& run) {
  Stage stage(&f.owner, 420, 300);
  ClipTree tree(&stage, RECT{10, 10, 410, 290}, false);
  CJX_JXTLCView& v = *tree.box.GetView();
  v.SetColumns("0,1,2", "1,240,120", "\"\",\"Name\",\"Length\"");
  v.SetItemSelection(tree.clips[1]->m_hItem, true, false);
  run.Grab(stage.m_hWnd);
  // The same tree and selection are grabbed again, with only the active state changed from the 1
  // that ClipTree set.
  v.SetActive(0);
  run.Grab(stage.m_hWnd, "-inactive");
}

void TreeListChecksShot(ShotFixture& f, ShotRun& run) {
  Stage stage(&f.owner, 300, 300);
  ClipTree tree(&stage, RECT{10, 10, 290, 290}, true);
  CJX_JXTLCView& v = *tree.box.GetView();
  Pictures pictures;
  v.SetItemCheckImages(1, &pictures.checkList, 0, 0, 0, 1);
  v.SetExpandButtonImages(true, &pictures.buttonList);
  v.SetViewMode(0);
  // Leaves every third clip unticked, starting with index 1: 1, 4, 7, 10 and 13.
  for (size_t i = 0; i < tree.clips.size(); ++i) v.SetItemChecked(tree.clips[i], i % 3 != 1);
  v.SetItemThirdState(tree.folders[0], true);
  v.SetItemChecked(tree.folders[1], true);
  // Index 6 is "Clip 7.avi" in the open second folder. It was ticked above, as 6 % 3 is 0, so the
  // row is both ticked and inactive.
  v.SetItemInactive(tree.clips[6], true);
  v.SetItemSelection(tree.clips[2]->m_hItem, true, false);
  run.Grab(stage.m_hWnd);
}

void TreeListTilesShot(ShotFixture& f, ShotRun& run) {
  Stage stage(&f.owner, 420, 300);
  ClipTree tree(&stage, RECT{10, 10, 410, 290}, false);
  CJX_JXTLCView& v = *tree.box.GetView();
  // Two lines of a smaller face fit under each picture.
  LOGFONT lf{};
  // Starts from the view's own font so that only the height changes. A negative height asks for
  // the character height, without the internal leading.
  v.GetFont(&lf);
  lf.lfHeight = -13;
  v.SetFont(&lf);
  v.SetTileSize(88, 40);
  v.SetViewMode(4);
  v.SetItemSelection(tree.clips[0]->m_hItem, true, false);
  run.Grab(stage.m_hWnd);
}

void EditShot(ShotFixture& f, ShotRun& run) {
  Stage stage(&f.owner, 260, 110);
  CJXEditTemplate t;
  ASSERT_NE(Templates()->FindTemplateRecord<CJXEditTemplate>("JXGUIEdit"), nullptr);
  // The assert above leaves the function when the record is absent, so the dereference is reached
  // only with a record. The copy is declared before the edits and therefore outlives them.
  t = *Templates()->FindTemplateRecord<CJXEditTemplate>("JXGUIEdit");
  CJX_Edit volume(nullptr, JXE_FLOAT_EDIT), name(nullptr, 0), gain(nullptr, JXE_FLOAT_EDIT);
  struct Field {
    CJX_Edit* edit;
    RECT rect;
    int id;
  } fields[] = {{&volume, {20, 16, 120, 38}, 801}, {&name, {20, 46, 240, 68}, 802}, {&gain, {20, 76, 120, 98}, 803}};
  for (const Field& field : fields) {
    ASSERT_TRUE(field.edit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, field.rect, &stage,
                                   static_cast<UINT>(field.id)));
    ASSERT_TRUE(field.edit->ApplyControlTemplate(&stage, field.id, &t));
  }
  volume.Init(0.5f, 100.0f, 0.0f, JXE_FLOAT_EDIT, nullptr, 0);
  // The doubled percent sign prints one, so 75 reads "75.0 %". The plus flag in the gain's format
  // forces a sign: -3 reads "-3 dB", and 3 would read "+3 dB".
  volume.SetNumberFormat("%.1f %%");
  volume.SetValueEx(75.0, nullptr, false);
  name.SetText("Summer holiday, part one");
  gain.Init(1.0f, 12.0f, -12.0f, JXE_FLOAT_EDIT, nullptr, 0);
  gain.SetNumberFormat("%+.0f dB");
  gain.SetValueEx(-3.0, nullptr, false);
  ::SetFocus(gain.GetSafeHwnd());
  run.Grab(stage.m_hWnd);
}

std::vector<Shot> ListShotTable() {
  return {
      {"treelist-report", "Tree list, report with columns: a clip selected (active, and inactive)",
       TreeListReportShot},
      {"treelist-checks", "Tree list, plain list: check boxes (ticked, empty, partly), expand buttons, an inactive clip",
       TreeListChecksShot},
      {"treelist-tiles", "Tree list, tiles: a clip selected", TreeListTilesShot},
      {"edit", "Edit fields: a numeric value, a text, a focused numeric value with its selection", EditShot},
  };
}

// The shot functions are local to this file, so this object's constructor, run during static
// initialisation, is what hands them out. It gets the table as a function, not as a finished list.
const ShotGroup kListShots("20-lists", ListShotTable);

}  // namespace

}  // namespace shots

// Shots of the scroll bars: the skinned bars from the shipped templates,
// vertical and horizontal, with the thumb at different places and sizes and
// an arrow button held down; edit fields with the skin's frame, a level bar
// and their own skinned scroll bar.
#include "Shots.h"

#include "core/files/ProgramFolders.h"
#include "gui/controls/base/CBaseCtrl.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/edit/CJX_Edit.h"
#include "gui/controls/scrollbar/CJX_ScrollBar.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/CJXEditTemplate.h"
#include "gui/dialogs/templates/CJXScrollBarTemplate.h"
#include "platform/ui/UiTest.h"

#include <memory>
#include <string>
#include <vector>

namespace shots {
namespace {

constexpr COLORREF kDialogBack = RGB(40, 44, 54);

CJXControlTemplateCacheEntry* Templates() {
  char folder[1024] = {};
  GetPathInProgramFolder(folder, "Bitmaps/jxgui.4.0/", sizeof folder);
  return GetControlTemplateCacheEntry(folder, "jxgui4_0_controls.ini");
}

struct Bar {
  const char* templateName;
  RECT rect;
  int maximum, page, position;
};

void ScrollBarsShot(ShotFixture& f, ShotRun& run) {
  Stage stage(&f.owner, 300, 220);
  const Bar bars[] = {
      {"JXGUIScrollBarVertical", {20, 14, 34, 206}, 100, 10, 0},
      {"JXGUIScrollBarVertical", {50, 14, 64, 206}, 100, 40, 35},
      {"JXGUIScrollBarVertical", {80, 14, 94, 206}, 1000, 20, 1000},
      {"JXGUIScrollBarHorizontal", {120, 20, 280, 34}, 100, 25, 0},
      {"JXGUIScrollBarHorizontal", {120, 56, 280, 70}, 100, 60, 20},
      {"JXGUIScrollBarHorizontal", {120, 92, 280, 106}, 100, 10, 91},
  };
  std::vector<std::unique_ptr<CJX_ScrollBar>> made;
  int id = 900;
  for (const Bar& b : bars) {
    auto* record = Templates()->FindTemplateRecord<CJXScrollBarTemplate>(b.templateName);
    ASSERT_NE(record, nullptr) << b.templateName;
    CJXScrollBarTemplate t = *record;
    t.dwOptions |= JXSB_OPT_CREATE;
    t.dwStyle = WS_CHILD;
    t.rcWindow = b.rect;
    auto bar = std::make_unique<CJX_ScrollBar>();
    ASSERT_TRUE(bar->ApplyTemplate(&stage, static_cast<UINT>(id++), &t));
    SCROLLINFO si{sizeof si, SIF_ALL, 0, b.maximum, static_cast<UINT>(b.page), b.position, 0};
    bar->SetScrollInfo(&si, TRUE);
    made.push_back(std::move(bar));
  }
  run.Grab(stage.m_hWnd);
  // The second arrow of the second vertical bar held down.
  CJX_UniButton* more = made[1]->GetSecondButton();
  ASSERT_NE(more, nullptr);
  POINT at{7, 7};
  ::ClientToScreen(more->GetSafeHwnd(), &at);
  JxInputMouseButton(at, VK_LBUTTON, true);
  JxPumpMessages();
  run.Grab(stage.m_hWnd, "-pressed");
  JxInputMouseButton(at, VK_LBUTTON, false);
  JxPumpMessages();
}

void SkinnedEditsShot(ShotFixture& f, ShotRun& run) {
  Stage stage(&f.owner, 300, 190);
  const CJXEditTemplate* framedRecord = Templates()->FindTemplateRecord<CJXEditTemplate>("JXGUIEditFramed");
  const CJXEditTemplate* multiRecord = Templates()->FindTemplateRecord<CJXEditTemplate>("JXGUIEditMultiline");
  ASSERT_NE(framedRecord, nullptr);
  ASSERT_NE(multiRecord, nullptr);
  // A framed numeric field with a level bar under its text.
  CJX_Edit level(nullptr, JXE_FLOAT_EDIT | JXE_BORDER_OWNERDRAWN | JXE_LEVELDISPLAY);
  ASSERT_TRUE(level.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, RECT{20, 16, 130, 42}, &stage, 801));
  // New flags make a plain frame: they come before the skin's.
  level.Init(0.5f, 10.0f, 0.0f, JXE_FLOAT_EDIT | JXE_BORDER_OWNERDRAWN | JXE_LEVELDISPLAY, nullptr, 0);
  CJXEditTemplate framed = *framedRecord;
  // The skin's flags replace the field's: a skin with a level display names its flag too.
  framed.dwOptions |= JXE_OPT_LEVELDISPLAY;
  framed.dwFlags |= JXE_FLOAT_EDIT | JXE_LEVELDISPLAY;
  framed.setup.crLevelBar = RGB(232, 150, 40);
  framed.setup.crLevelBackground = RGB(28, 32, 42);
  framed.setup.wLevelAreaHeight = 5;
  framed.setup.wLevelBarHeight = 3;
  ASSERT_TRUE(level.ApplyControlTemplate(&stage, 801, &framed));
  level.SetNumberFormat("%.1f");
  level.SetValueEx(6.5, nullptr, false);
  // A framed text field.
  CJX_Edit name(nullptr, JXE_BORDER_OWNERDRAWN);
  ASSERT_TRUE(name.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, RECT{150, 16, 280, 42}, &stage, 802));
  ASSERT_TRUE(name.ApplyControlTemplate(&stage, 802, framedRecord));
  name.SetText("Summer holiday");
  // A multi-line field with the skinned scroll bar.
  CJX_Edit notes(nullptr, 0, JXE_XFLG_USEJXSCROLLBARV);
  ASSERT_TRUE(notes.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL, RECT{20, 56, 280, 174},
                           &stage, 803));
  ASSERT_TRUE(notes.ApplyControlTemplate(&stage, 803, multiRecord));
  std::string text;
  for (int i = 1; i <= 14; ++i) text += "Scene " + std::to_string(i) + ": beach, sunset, the long walk home\r\n";
  LOGFONT font{};
  GetDefaultControlFont(&font);
  font.lfHeight = -13;
  for (CJX_Edit* e : {&level, &name, &notes}) e->SetFontIndirect(&font);
  notes.SetWindowText(text.c_str());
  notes.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  notes.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  run.Grab(stage.m_hWnd);
}

std::vector<Shot> ScrollShotTable() {
  return {
      {"scrollbars", "Scroll bars: skinned vertical and horizontal bars (thumbs at the start, middle and end, "
                     "small and large pages)",
       ScrollBarsShot},
      {"edit-skinned", "Edit fields: a framed numeric value with its level bar, a framed text, a multi-line text "
                       "with its skinned scroll bar",
       SkinnedEditsShot},
  };
}

const ShotGroup kScrollShots("15-scrollbars", ScrollShotTable);

}  // namespace

}  // namespace shots

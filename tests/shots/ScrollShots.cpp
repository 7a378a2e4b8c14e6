// Shots of the scroll bars: the skinned bars from the shipped templates,
// vertical and horizontal, with the thumb at different places and sizes and
// an arrow button held down.
#include "Shots.h"

#include "core/files/ProgramFolders.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/scrollbar/CJX_ScrollBar.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/CJXScrollBarTemplate.h"
#include "platform/ui/UiTest.h"

#include <memory>
#include <vector>

namespace shots {
namespace {

constexpr COLORREF kDialogBack = RGB(40, 44, 54);

CJXControlTemplateCacheEntry* Templates() {
  char folder[1024] = {};
  GetPathInProgramFolder(folder, "Bitmaps/jxgui.4.0/", sizeof folder);
  return GetControlTemplateCacheEntry(folder, "jxgui4_0_controls.ini");
}

class Stage : public CWnd {
 public:
  Stage(CWnd* owner, int w, int h) {
    m_brush = CreateSolidBrush(kDialogBack);
    CreateEx(0, AfxRegisterWndClass(0, nullptr, m_brush), "stage", WS_POPUP | WS_VISIBLE, 40, 40, w, h,
             owner->GetSafeHwnd(), nullptr);
  }
  ~Stage() override {
    if (m_hWnd) DestroyWindow();
    DeleteObject(m_brush);
  }

 private:
  HBRUSH m_brush;
};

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

std::vector<Shot> ScrollShotTable() {
  return {
      {"scrollbars", "Scroll bars: skinned vertical and horizontal bars (thumbs at the start, middle and end, "
                     "small and large pages)",
       ScrollBarsShot},
  };
}

const ShotGroup kScrollShots("15-scrollbars", ScrollShotTable);

}  // namespace

}  // namespace shots

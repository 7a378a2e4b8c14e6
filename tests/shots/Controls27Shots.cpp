// Shots of the further skinned controls: progress bars at several stages,
// knobs (at the default value, turned, disabled), a list box with its
// skinned scroll bar and a selected row, all made from the shipped skin's
// templates.
#include "Shots.h"

#include "core/files/ProgramFolders.h"
#include "gui/controls/knob/CJX_Knob.h"
#include "gui/controls/listbox/CJX_ListBox.h"
#include "gui/controls/progress/CJX_ProgressCtrl.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/CJXKnobTemplate.h"
#include "gui/dialogs/templates/CJXListBoxTemplate.h"
#include "gui/dialogs/templates/CJXPeakMeterTemplate.h"
#include "platform/ui/UiTest.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace shots {
namespace {

constexpr COLORREF kDialogBack = RGB(40, 44, 54);
constexpr COLORREF kText = RGB(224, 228, 236);

CJXControlTemplateCacheEntry* Templates() {
  char folder[1024] = {};
  GetPathInProgramFolder(folder, "Bitmaps/jxgui.4.0/", sizeof folder);
  return GetControlTemplateCacheEntry(folder, "jxgui4_0_controls.ini");
}

// A borderless window in the dialog colour that writes captions in the skin's
// text colour.
class Stage : public CWnd {
 public:
  Stage(CWnd* owner, int w, int h) {
    m_brush = CreateSolidBrush(kDialogBack);
    CreateEx(0, AfxRegisterWndClass(0, nullptr, m_brush), "stage", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 40, 40,
             w, h, owner->GetSafeHwnd(), nullptr);
  }
  ~Stage() override {
    if (m_hWnd) DestroyWindow();
    DeleteObject(m_brush);
    if (m_font) DeleteObject(m_font);
  }
  void Caption(int x, int y, const char* text) {
    m_captions.push_back({x, y, text});
    Invalidate(TRUE);
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != WM_PAINT) return CWnd::WindowProc(message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    if (!m_font) {
      LOGFONT lf{};
      lf.lfHeight = -12;
      lf.lfWeight = 400;
      std::strcpy(lf.lfFaceName, "Arial");
      m_font = ::CreateFontIndirect(&lf);
    }
    HGDIOBJ old = ::SelectObject(dc, m_font);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, kText);
    for (const auto& c : m_captions) ::TextOut(dc, c.x, c.y, c.text.c_str(), static_cast<int>(c.text.size()));
    ::SelectObject(dc, old);
    ::EndPaint(m_hWnd, &ps);
    return 0;
  }

 private:
  struct Text {
    int x, y;
    std::string text;
  };
  HBRUSH m_brush;
  HFONT m_font = nullptr;
  std::vector<Text> m_captions;
};

void ProgressAndKnobsShot(ShotFixture& f, ShotRun& run) {
  Stage stage(&f.owner, 360, 200);
  const auto* bar = Templates()->FindTemplateRecord<CJXPeakMeterTemplate>("JXGUIProgressBar");
  const auto* knobRecord = Templates()->FindTemplateRecord<CJXKnobTemplate>("JXGUIKnob");
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(knobRecord, nullptr);
  std::vector<std::unique_ptr<CJX_ProgressCtrl>> bars;
  const int stages[] = {0, 35, 100};
  for (int i = 0; i < 3; ++i) {
    CJXPeakMeterTemplate t = *bar;
    t.dwOptions |= JXPM_OPT_CREATE;
    t.dwStyle = WS_CHILD | WS_VISIBLE;
    t.rcWindow = RECT{20, 28 + 26 * i, 180, 38 + 26 * i};
    auto p = std::make_unique<CJX_ProgressCtrl>();
    ASSERT_TRUE(p->ApplyControlTemplate(&stage, static_cast<UINT>(900 + i), &t));
    p->SetRange32(0, 100);
    p->SetPos(stages[i]);
    bars.push_back(std::move(p));
    stage.Caption(192, 24 + 26 * i, (std::to_string(stages[i]) + " %").c_str());
  }
  stage.Caption(20, 6, "Progress");
  stage.Caption(20, 110, "Knobs: default, turned, endless, disabled");
  std::vector<std::unique_ptr<CJX_Knob>> knobs;
  struct KnobCase {
    int value;
    DWORD extra;
    bool enabled;
  };
  const KnobCase cases[] = {{50, 0, true}, {85, 0, true}, {30, JXK_360DEGREES, true}, {20, 0, false}};
  for (int i = 0; i < 4; ++i) {
    CJXKnobTemplate t = *knobRecord;
    t.dwOptions |= JXK_OPT_CREATE;
    t.dwStyle = WS_CHILD | WS_VISIBLE | SS_NOTIFY;
    t.rcWindow = RECT{20 + 60 * i, 140, 56 + 60 * i, 176};
    t.nValue = cases[i].value;
    t.dwFlags |= cases[i].extra;
    auto k = std::make_unique<CJX_Knob>();
    ASSERT_TRUE(k->ApplyTemplate(&stage, static_cast<UINT>(910 + i), &t));
    if (!cases[i].enabled) k->EnableWindow(FALSE);
    knobs.push_back(std::move(k));
  }
  JxPumpMessages();
  run.Grab(stage.m_hWnd);
}

void ListBoxShot(ShotFixture& f, ShotRun& run) {
  Stage stage(&f.owner, 300, 200);
  const auto* record = Templates()->FindTemplateRecord<CJXListBoxTemplate>("JXGUIListBox");
  ASSERT_NE(record, nullptr);
  CJXListBoxTemplate t = *record;
  t.dwOptions |= JXL_OPT_CREATE;
  t.dwStyle = WS_CHILD | WS_VISIBLE | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL;
  t.rcWindow = RECT{20, 30, 250, 174};
  CJX_ListBox list;
  ASSERT_TRUE(list.ApplyTemplate(&stage, 920, &t));
  const char* items[] = {"Beach, morning",   "Harbour walk",    "Lighthouse",       "Sunset over the bay",
                         "Fish market",      "Old town square", "Boat trip",        "Cliff path",
                         "Evening concert",  "Fireworks",       "Night drive home", "Credits"};
  for (const char* item : items) list.AddString(item);
  list.SetCurSel(3);
  list.SetTopIndex(1);
  stage.Caption(20, 8, "Clips");
  list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  JxPumpMessages();
  run.Grab(stage.m_hWnd);
}

std::vector<Shot> Controls27ShotTable() {
  return {
      {"progress-knobs", "Progress bars (empty, a third, full) and knobs (at the default value, turned, endless, "
                         "disabled)",
       ProgressAndKnobsShot},
      {"listbox", "List box: skinned rows with a selection and the skinned scroll bar beside it", ListBoxShot},
  };
}

const ShotGroup kControls27Shots("25-controls", Controls27ShotTable);

}  // namespace
}  // namespace shots

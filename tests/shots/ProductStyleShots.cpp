// Shots of the product-style controls cut from the shipped sheets through
// the product-style factory: transport and small buttons, text buttons, a
// check box and a radio button, faders, a level meter and a knob, in their
// normal look and with one of each pressed or checked.
#include "Shots.h"

#include "core/files/ProgramFolders.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/factory/CJXPirv_CreateCtrl.h"
#include "gui/controls/fader/CJX_Fader.h"
#include "gui/controls/knob/CJX_Knob.h"
#include "gui/controls/meter/CJX_PeakMeterCtrl.h"
#include "gui/dialogs/templates/CJXFaderTemplate.h"
#include "gui/dialogs/templates/CJXKnobTemplate.h"
#include "gui/dialogs/templates/CJXPeakMeterTemplate.h"
#include "gui/dialogs/templates/CJXUniButtonTemplate.h"
#include "platform/ui/Input.h"

#include <cstring>
#include <memory>
#include <vector>

namespace shots {
namespace {

// One stage window receives every control. For each, the style factory fills a template record by
// type number, the shot adds its own rectangle and creation flags, and the control creates itself
// from that record. The style must be loaded before any record is filled. The stage is grabbed
// twice, first at rest and then with two boxes clicked and a transport button held down. The
// second half finds its buttons by their position in the creation order, so adding or reordering
// buttons means updating those indexes.
constexpr COLORREF kDialogBack = RGB(40, 44, 54);

// One button to make: the factory's type number, its rectangle in the stage's client area, and a
// caption, where null keeps whatever text the record holds.
struct Placed {
  int type;
  RECT rect;
  const char* text;
};

void ProductStyleShot(ShotFixture& f, ShotRun& run) {
  char folder[1024] = {};
  GetPathInProgramFolder(folder, "Bitmaps/", sizeof folder);
  Stage stage(&f.owner, 440, 230);
  CJXPirv_CreateCtrl factory;
  ASSERT_EQ(factory.LoadStyle("Pirv-StyleDefault", &stage, 0x18, "jxgui.4.0/vcr/jxgui4_0_style.ini", folder,
                              "jxgui.4.0/jxgui4_0_dialog.bmp", nullptr, nullptr, nullptr),
            1);

  // Holding pointers keeps each control at a fixed address while the vector grows.
  std::vector<std::unique_ptr<CJX_UniButton>> buttons;
  auto button = [&](const Placed& p) {
    CJXUniButtonTemplate t;
    ASSERT_EQ(factory.FillButtonRecord(p.type, &t), 1) << p.type;
    // Added with OR so that the options the style put in the record stay.
    t.dwOptions |= JXB_OPT_CREATE | JXB_OPT_MOVEWINDOW;
    t.dwStyle = WS_CHILD | WS_VISIBLE;
    t.rcWindow = p.rect;
    if (p.text) std::strncpy(t.szText, p.text, sizeof t.szText - 1);
    auto made = std::make_unique<CJX_UniButton>();
    // Ids follow the creation order: 700, 701 and so on. The faders count from 800 in the same
    // way.
    ASSERT_TRUE(made->ApplyControlTemplate(&stage, static_cast<UINT>(700 + buttons.size()), &t)) << p.type;
    buttons.push_back(std::move(made));
  };
  // The transport row: each button as large as its piece of the sheet.
  const int transport[] = {1008, 1009, 1010, 1011, 1012, 1014, 1015, 1013, 1016, 1017};
  int x = 12;
  for (int type : transport) {
    CJXUniButtonTemplate probe;
    factory.FillButtonRecord(type, &probe);
    const int w = probe.rcPlacement.right - probe.rcPlacement.left;
    const int h = probe.rcPlacement.bottom - probe.rcPlacement.top;
    // Centres the piece in a band 46 pixels high starting at 12: a piece 30 high would run from 20
    // to 50.
    button({type, RECT{x, 12 + (46 - h) / 2, x + w, 12 + (46 - h) / 2 + h}, nullptr});
    x += w + 2;
  }
  // The text buttons as high as their pieces, centred on one line.
  const Placed texts[] = {
      {1002, {12, 0, 92, 0}, "OK"},
      {1002, {98, 0, 178, 0}, "Cancel"},
      {1003, {184, 0, 250, 0}, "Apply"},
      {1004, {256, 0, 330, 0}, "Options"},
  };
  // Taken by value because top and bottom, zero in the table, are filled in here. A piece 21 high
  // would get 72 + 2 = 74 to 95.
  for (Placed p : texts) {
    CJXUniButtonTemplate probe;
    factory.FillButtonRecord(p.type, &probe);
    const int h = probe.rcPlacement.bottom - probe.rcPlacement.top;
    p.rect.top = 72 + (25 - h) / 2;
    p.rect.bottom = p.rect.top + h;
    button(p);
  }
  // These follow ten transport and four text buttons, so the first entry here is buttons[14].
  const Placed others[] = {
      // Check and radio boxes keep the size of their pieces.
      {6, {12, 108, 54, 128}, nullptr},       {6, {60, 108, 102, 128}, nullptr},
      {10, {150, 108, 193, 128}, nullptr},    {10, {199, 108, 242, 128}, nullptr},
      {1018, {340, 108, 364, 127}, nullptr},  {1019, {368, 108, 392, 127}, nullptr},
      {1020, {396, 108, 420, 127}, nullptr},  {1023, {340, 72, 362, 92}, nullptr},
      {1024, {366, 72, 388, 92}, nullptr},    {1022, {392, 72, 428, 97}, nullptr},
  };
  for (const Placed& p : others) button(p);

  // Faders, a level meter and a knob.
  std::vector<std::unique_ptr<CJX_Fader>> faders;
  // Makes a fader with an upper limit of 100. The value goes into the record and is set again once
  // the control exists.
  auto fader = [&](int type, RECT rect, int value) {
    CJXFaderTemplate t;
    ASSERT_EQ(factory.FillFaderRecord(type, &t), 1) << type;
    t.dwOptions |= JXF_OPT_CREATE | JXF_OPT_MOVEWINDOW;
    t.dwStyle = WS_CHILD | WS_VISIBLE;
    t.rcWindow = rect;
    t.nMax = 100;
    t.nValue = value;
    auto made = std::make_unique<CJX_Fader>();
    ASSERT_TRUE(made->ApplyControlTemplate(&stage, static_cast<int>(800 + faders.size()), &t)) << type;
    made->SetValueEx(value, false, true);
    faders.push_back(std::move(made));
  };
  fader(1001, RECT{12, 144, 200, 164}, 30);
  fader(1007, RECT{12, 176, 200, 197}, 65);
  fader(1002, RECT{214, 140, 234, 220}, 70);

  CJXPeakMeterTemplate meterRecord;
  ASSERT_EQ(factory.FillPeakMeterRecord(1001, &meterRecord), 1);
  meterRecord.dwOptions |= JXPM_OPT_CREATE | JXPM_OPT_MOVEWINDOW;
  meterRecord.dwStyle = WS_CHILD | WS_VISIBLE;
  meterRecord.rcWindow = RECT{250, 150, 346, 165};
  // The meter and the knob are locals declared after the stage, so they are destroyed before their
  // parent.
  CJX_PeakMeterCtrl meter;
  ASSERT_TRUE(meter.ApplyControlTemplate(&stage, 850, &meterRecord));
  meter.SetChannelLevel(0.7f, TRUE, 0, TRUE);

  CJXKnobTemplate knobRecord;
  ASSERT_EQ(factory.FillKnobRecord(1, &knobRecord), 1);
  knobRecord.dwOptions |= JXK_OPT_CREATE | JXK_OPT_MOVEWINDOW;
  knobRecord.dwStyle = WS_CHILD | WS_VISIBLE;
  knobRecord.rcWindow = RECT{370, 150, 407, 187};
  CJX_Knob knob;
  ASSERT_TRUE(knob.ApplyTemplate(&stage, 860, &knobRecord));

  JxPumpMessages();
  run.Grab(stage.m_hWnd);

  // The play button held down and the check box ticked by clicks.
  POINT play{0, 0};
  // Index 3 is the fourth transport button, type 1011. GetWindowRect answers in screen
  // coordinates, which the mouse input below uses, while JxClickClient takes client coordinates.
  RECT playRect{};
  ::GetWindowRect(buttons[3]->GetSafeHwnd(), &playRect);
  play = POINT{(playRect.left + playRect.right) / 2, (playRect.top + playRect.bottom) / 2};
  // Indexes 15 and 17 are the second button of the type 6 pair and of the type 10 pair, so the
  // first of each stays as it was for comparison. The point (6, 10) lies near the left edge,
  // halfway down a box 20 pixels high.
  JxClickClient(buttons[15]->GetSafeHwnd(), POINT{6, 10});
  JxClickClient(buttons[17]->GetSafeHwnd(), POINT{6, 10});
  JxPumpMessages();
  // The press comes after both clicks and is not released until the picture is taken, since a
  // click in between would end the held look.
  JxInputMouseMove(play);
  JxInputMouseButton(play, VK_LBUTTON, true);
  JxPumpMessages();
  run.Grab(stage.m_hWnd, "-pressed");
  // Lets the button go at the same point, so no held mouse button carries over into the next shot.
  JxInputMouseButton(play, VK_LBUTTON, false);
  JxPumpMessages();
  for (auto& b : buttons) b->DestroyWindow();
}

std::vector<Shot> ProductStyleShotTable() {
  return {{"product-style", "Product-style controls cut from the shipped sheets by the product-style factory",
           ProductStyleShot}};
}

const ShotGroup kProductStyleShots("26-product-style", ProductStyleShotTable);

}  // namespace
}  // namespace shots

// The page of a capture device's own controls, driven with keys and clicks
// inside its modal loop: a row for each control with what the device holds
// now, changes set on the device at once, Cancel setting back what was
// changed and OK keeping it, disabled rows for controls that cannot be set.
#include "platform/media/dshow/DeviceControlsPage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/TrackBarControl.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/UiTestWindows.h"
#include "support/ModalSteps.h"

namespace {

// A device held in memory stands in for the real one, and the tests check the page from both
// sides: what its dialog items show and which calls reach the device. FakeControls answers the
// page from a list of descriptions and a map of values, and logs the attempts to set a value. A
// test that opens the page arms its steps first, because the call that shows it does not return
// until the page closes. The steps read the dialog or send input, and the last one closes it. The
// expectations then run on what the steps copied out.
class FakeControls : public IJxDeviceControls {
 public:
  FakeControls() {
    Add(1, JxDeviceControl_Integer, "Brightness", 0, 255, 1, 128, 0, 100);
    Add(2, JxDeviceControl_Boolean, "White Balance, Automatic", 0, 1, 1, 1, 0, 1);
    Add(3, JxDeviceControl_Menu, "Power Line Frequency", 0, 2, 1, 1, 0, 1);
    Add(4, JxDeviceControl_Integer, "Exposure", 1, 5000, 1, 100, JxDeviceControl_ReadOnly, 250);
    Add(5, JxDeviceControl_Button, "Reset Pan", 0, 0, 0, 0, 0, 0);
  }
  // Controls are listed by index but addressed by id, and with the constructor's rows the id is
  // the index plus one: Exposure is id 4 at index 3. A name too long for the record is cut short.
  void Add(LONG id, LONG kind, const char* name, LONG minimum, LONG maximum, LONG step, LONG def, DWORD flags,
           LONG value) {
    JxDeviceControlInfo info;
    info.id = id;
    info.kind = kind;
    std::snprintf(info.name, sizeof info.name, "%s", name);
    info.minimum = minimum;
    info.maximum = maximum;
    info.step = step;
    info.defaultValue = def;
    info.flags = flags;
    infos.push_back(info);
    values[id] = value;
  }
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    // The out pointer is cleared before refusing, as COM asks, so a caller is not left with a
    // stale pointer.
    return E_NOINTERFACE;
  }
  // The counts are constants because each test owns its fake as a local. Releasing never deletes
  // it, and the test can still read values and sets after the page has closed.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT GetControlCount(LONG* count) override {
    *count = static_cast<LONG>(infos.size());
    return S_OK;
  }
  HRESULT GetControlInfo(LONG index, JxDeviceControlInfo* info) override {
    // An index past the end gives S_FALSE, which passes a SUCCEEDED check, so a caller has to
    // compare with S_OK before using the record.
    if (index < 0 || index >= static_cast<LONG>(infos.size())) return S_FALSE;
    *info = infos[static_cast<size_t>(index)];
    return S_OK;
  }
  HRESULT GetMenuEntry(LONG id, LONG value, char* name, LONG size) override {
    static const char* const kNames[] = {"Disabled", "50 Hz", "60 Hz"};
    // Only the menu control, id 3, has entries, and its values 0 to 2 index the name table
    // directly.
    if (id != 3 || value < 0 || value > 2) return E_INVALIDARG;
    std::snprintf(name, static_cast<size_t>(size), "%s", kNames[value]);
    return S_OK;
  }
  HRESULT GetValue(LONG id, LONG* value) override {
    // The lookup comes first because operator[] on the map would add an unknown id with value 0.
    if (!values.count(id)) return E_INVALIDARG;
    *value = values[id];
    return S_OK;
  }
  HRESULT SetValue(LONG id, LONG value) override {
    // The attempt is logged before the read-only check, so refused ones show up in sets too. An
    // empty log therefore means that the page did not even try.
    sets.emplace_back(id, value);
    for (const JxDeviceControlInfo& info : infos)
      if (info.id == id && (info.flags & JxDeviceControl_ReadOnly)) return E_ACCESSDENIED;
    // The value is stored as it came, not clamped to the control's range, so a test sees exactly
    // what the page sent.
    values[id] = value;
    return S_OK;
  }
  std::vector<JxDeviceControlInfo> infos;
  // Keyed by control id, not by row index.
  std::map<LONG, LONG> values;
  std::vector<std::pair<LONG, LONG>> sets;
};

std::string Text(HWND dialog, int id) {
  char text[64] = {};
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

void Key(int vk) {
  JxInputKey(vk, true);
  JxInputKey(vk, false);
}

void ClickItem(HWND dialog, int id) {
  RECT r;
  GetWindowRect(GetDlgItem(dialog, id), &r);
  // The middle of the item in screen coordinates, taken at the time of the click, so the tests do
  // not depend on the page's layout.
  const POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  // The tests run on a manual clock, so time is moved on here to keep successive clicks apart.
  JxAdvanceClock(1000);
  JxInputMouseMove(p);
  JxInputMouseButton(p, VK_LBUTTON, true);
  JxInputMouseButton(p, VK_LBUTTON, false);
}

class DeviceControlsPage : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    JxUseManualClock(true);
    owner_ = MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  }
  void TearDown() override {
    // A test that ends early may leave steps armed, and these can hold references to locals that
    // no longer exist. They are dropped before the base class tears down the windows.
    jxtest::ModalSteps::Disarm();
    UiTest::TearDown();
  }
  HWND owner_ = nullptr;
};

TEST_F(DeviceControlsPage, EachControlHasARowWithWhatTheDeviceHoldsNow) {
  FakeControls controls;
  std::vector<std::string> names;
  std::string value, caption, entry;
  // The starting values here and for the two flags below are the opposite of what is expected or
  // impossible, so the test fails if the reading step never runs.
  LRESULT position = -1, checked = -1, entries = -1;
  BOOL exposureEnabled = TRUE, brightnessEnabled = FALSE;
  RECT placed{};
  jxtest::ModalSteps::Arm({[&](HWND d) {
                             char text[64] = {};
                             GetWindowText(d, text, sizeof text);
                             caption = text;
                             // The item ids of a row are a base plus the row's index, so base + 3
                             // is the Exposure row throughout these tests.
                             for (int i = 0; i < 5; ++i) names.push_back(Text(d, kDeviceControlsName + i));
                             position = SendDlgItemMessage(d, kDeviceControlsField, TBM_GETPOS, 0, 0);
                             value = Text(d, kDeviceControlsValue);
                             checked = SendDlgItemMessage(d, kDeviceControlsField + 1, BM_GETCHECK, 0, 0);
                             entries = SendDlgItemMessage(d, kDeviceControlsField + 2, CB_GETCOUNT, 0, 0);
                             entry = Text(d, kDeviceControlsField + 2);
                             exposureEnabled = IsWindowEnabled(GetDlgItem(d, kDeviceControlsField + 3));
                             brightnessEnabled = IsWindowEnabled(GetDlgItem(d, kDeviceControlsField));
                             GetClientRect(d, &placed);
                             POINT corner{0, 0};
                             ClientToScreen(d, &corner);
                             POINT ownerCorner{0, 0};
                             ClientToScreen(owner_, &ownerCorner);
                             // Replaces the client rectangle's left edge with the distance between
                             // the two client corners on screen, which is the x position asked for
                             // when the page was opened.
                             placed.left = corner.x - ownerCorner.x;
                           },
                           [](HWND) { Key(VK_ESCAPE); }});
  EXPECT_EQ(JxShowDeviceControlsPage(owner_, 10, 10, "Simulated Web Camera", &controls), S_FALSE);
  EXPECT_EQ(caption, "Simulated Web Camera");
  // The boolean and button rows, 1 and 4, have empty name items.
  EXPECT_EQ(names, (std::vector<std::string>{"Brightness", "", "Power Line Frequency", "Exposure", ""}));
  EXPECT_EQ(position, 100);
  EXPECT_EQ(value, "100");
  EXPECT_EQ(checked, BST_CHECKED);
  EXPECT_EQ(entries, 3);
  EXPECT_EQ(entry, "50 Hz");
  EXPECT_FALSE(exposureEnabled);
  EXPECT_TRUE(brightnessEnabled);
  EXPECT_GE(placed.left, 9);  // at (10, 10) in the owner, to the dialog unit
  EXPECT_LE(placed.left, 10);
  // Nothing was changed: nothing is set back.
  EXPECT_TRUE(controls.sets.empty());
}

// A control that cannot be set now greys its whole row: the name, the
// slider and the number beside it; a settable one keeps all three enabled.
TEST_F(DeviceControlsPage, AControlThatCannotBeSetGreysItsNameSliderAndValue) {
  struct Case {
    const char* name;
    DWORD flags;
    BOOL enabled;
  };
  const Case cases[] = {{"read-only", JxDeviceControl_ReadOnly, FALSE},
                        {"busy", JxDeviceControl_Busy, FALSE},
                        {"settable", 0, TRUE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeControls controls;
    // The flags are replaced, not added to. The fake makes this row read-only by default, so the
    // settable case needs the 0 to clear that.
    controls.infos[3].flags = c.flags;  // the exposure slider's row
    // -1 equals neither TRUE nor FALSE, so name, field and value cannot match the case by accident
    // if the step is skipped.
    BOOL name = -1, field = -1, value = -1, otherValue = -1;
    std::string number;
    jxtest::ModalSteps::Arm({[&](HWND d) {
                               name = IsWindowEnabled(GetDlgItem(d, kDeviceControlsName + 3));
                               field = IsWindowEnabled(GetDlgItem(d, kDeviceControlsField + 3));
                               value = IsWindowEnabled(GetDlgItem(d, kDeviceControlsValue + 3));
                               number = Text(d, kDeviceControlsValue + 3);
                               otherValue = IsWindowEnabled(GetDlgItem(d, kDeviceControlsValue));
                             },
                             [](HWND) { Key(VK_ESCAPE); }});
    EXPECT_EQ(JxShowDeviceControlsPage(owner_, 10, 10, "Camera", &controls), S_FALSE);
    EXPECT_EQ(name, c.enabled);
    EXPECT_EQ(field, c.enabled);
    EXPECT_EQ(value, c.enabled);
    EXPECT_EQ(number, "250") << "still shows what the device holds";
    EXPECT_TRUE(otherValue) << "the brightness row stays as it is";
  }
}

TEST_F(DeviceControlsPage, ChangesReachTheDeviceAtOnceAndCancelSetsThemBack) {
  FakeControls controls;
  std::vector<std::pair<LONG, LONG>> whileOpen;
  std::string shown;
  // Focus is set in one step and the key sent in the next, since keys go to whichever control has
  // the focus.
  jxtest::ModalSteps::Arm({[](HWND d) { SetFocus(GetDlgItem(d, kDeviceControlsField)); },
                           [](HWND) { Key(VK_RIGHT); },
                           [](HWND d) { ClickItem(d, kDeviceControlsField + 1); },
                           [](HWND d) { SetFocus(GetDlgItem(d, kDeviceControlsField + 2)); },
                           [](HWND) { Key(VK_DOWN); },
                           [](HWND d) { ClickItem(d, kDeviceControlsField + 4); },
                           [&](HWND d) {
                             // Copied while the page is still open, because Cancel sets values on
                             // the device as well and these would join the same log.
                             whileOpen = controls.sets;
                             shown = Text(d, kDeviceControlsValue);
                           },
                           [](HWND d) { ClickItem(d, IDCANCEL); }});
  EXPECT_EQ(JxShowDeviceControlsPage(owner_, 10, 10, "Camera", &controls), S_FALSE);
  // In step order: Right moves brightness from 100 to 101, the click turns the checked box from 1
  // to 0, Down moves the menu from entry 1 to 2, and the button sends 1.
  EXPECT_EQ(whileOpen, (std::vector<std::pair<LONG, LONG>>{{1, 101}, {2, 0}, {3, 2}, {5, 1}}));
  EXPECT_EQ(shown, "101");
  // Cancel: what was changed goes back to what it was when the page opened.
  EXPECT_EQ(controls.values[1], 100);
  EXPECT_EQ(controls.values[2], 1);
  EXPECT_EQ(controls.values[3], 1);
  EXPECT_EQ(controls.values[4], 250);

  // The second run starts from the restored 100, so Left gives 99. With the log emptied, the
  // single entry expected below also shows that OK sets nothing further.
  controls.sets.clear();
  jxtest::ModalSteps::Arm({[](HWND d) { SetFocus(GetDlgItem(d, kDeviceControlsField)); },
                           [](HWND) { Key(VK_LEFT); },
                           [](HWND d) { ClickItem(d, IDOK); }});
  EXPECT_EQ(JxShowDeviceControlsPage(owner_, 10, 10, "Camera", &controls), S_OK);
  EXPECT_EQ(controls.values[1], 99);
  EXPECT_EQ(controls.sets, (std::vector<std::pair<LONG, LONG>>{{1, 99}}));
}

// No steps are armed here: each call has to return its error without entering the modal loop, as
// nothing would close the page.
TEST_F(DeviceControlsPage, WithoutControlsOrOwnerThereIsNoPage) {
  FakeControls none;
  none.infos.clear();
  EXPECT_EQ(JxShowDeviceControlsPage(owner_, 10, 10, "Camera", &none), E_NOINTERFACE);
  FakeControls controls;
  EXPECT_EQ(JxShowDeviceControlsPage(nullptr, 10, 10, "Camera", &controls), E_FAIL);
  EXPECT_EQ(JxShowDeviceControlsPage(owner_, 10, 10, "Camera", nullptr), E_POINTER);
}

}  // namespace

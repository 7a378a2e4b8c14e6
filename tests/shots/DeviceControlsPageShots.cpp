// A shot of the page of a web camera's own controls: sliders for numbers
// with their values, a check box, a drop-down list, a disabled read-only
// slider and an action button.
#include "Shots.h"

#include "platform/media/dshow/DeviceControlsPage.h"
#include "platform/ui/Dialog.h"

#include <cstdio>
#include <map>
#include <vector>

namespace shots {
namespace {

// Shows the device controls page on a camera that exists only in memory and grabs it. The fake
// keeps the descriptions in a vector, read by index, and the current values in a map, read and
// written by control id. The page holds the caller until it is closed, so a timer set beforehand
// takes the picture from within and then cancels the page.
class ShotControls : public IJxDeviceControls {
 public:
  ShotControls() {
    // The numbers are minimum, maximum, default, flags and current value: brightness runs from 0
    // to 255, defaults to 128 and now stands at 140.
    Add(1, JxDeviceControl_Integer, "Brightness", 0, 255, 128, 0, 140);
    Add(2, JxDeviceControl_Integer, "Contrast", 0, 95, 32, 0, 40);
    Add(3, JxDeviceControl_Integer, "Saturation", 0, 100, 64, 0, 64);
    Add(4, JxDeviceControl_Boolean, "White Balance, Automatic", 0, 1, 1, 0, 1);
    Add(5, JxDeviceControl_Menu, "Power Line Frequency", 0, 2, 1, 0, 1);
    Add(6, JxDeviceControl_Integer, "Exposure (Absolute)", 3, 2047, 250, JxDeviceControl_ReadOnly, 312);
    Add(7, JxDeviceControl_Button, "Pan, Reset", 0, 0, 0, 0, 0);
  }
  void Add(LONG id, LONG kind, const char* name, LONG minimum, LONG maximum, LONG def, DWORD flags, LONG value) {
    JxDeviceControlInfo info;
    info.id = id;
    info.kind = kind;
    std::snprintf(info.name, sizeof info.name, "%s", name);
    info.minimum = minimum;
    info.maximum = maximum;
    info.defaultValue = def;
    info.flags = flags;
    infos_.push_back(info);
    values_[id] = value;
  }
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The object lives on the stack of GrabControlsPage, so references are not counted and Release
  // never deletes it.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT GetControlCount(LONG* count) override {
    *count = static_cast<LONG>(infos_.size());
    return S_OK;
  }
  HRESULT GetControlInfo(LONG index, JxDeviceControlInfo* info) override {
    // S_FALSE still passes SUCCEEDED, so a caller has to compare with S_OK to notice the end of
    // the list; info is left untouched.
    if (index < 0 || index >= static_cast<LONG>(infos_.size())) return S_FALSE;
    *info = infos_[static_cast<size_t>(index)];
    return S_OK;
  }
  HRESULT GetMenuEntry(LONG id, LONG value, char* name, LONG size) override {
    static const char* const kNames[] = {"Disabled", "50 Hz", "60 Hz"};
    // Only control 5 is a menu, and 0 to 2 is the range it was added with; its current value 1
    // reads "50 Hz".
    if (id != 5 || value < 0 || value > 2) return E_INVALIDARG;
    std::snprintf(name, static_cast<size_t>(size), "%s", kNames[value]);
    return S_OK;
  }
  HRESULT GetValue(LONG id, LONG* value) override {
    *value = values_[id];
    return S_OK;
  }
  HRESULT SetValue(LONG id, LONG value) override {
    values_[id] = value;
    return S_OK;
  }

 private:
  std::vector<JxDeviceControlInfo> infos_;
  std::map<LONG, LONG> values_;
};

void GrabControlsPage(ShotFixture& fixture, ShotRun& run) {
  // A timer procedure is a plain function pointer, so the lambda cannot capture; the run reaches
  // it through this static, which is set anew on each call.
  static ShotRun* s_run;
  s_run = &run;
  JxUseManualClock(true);
  SetTimer(nullptr, 94, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
    // A timer without a window gets its id from the system, not the 94 asked for, so the id passed
    // in is the one to kill. Killing it first keeps it from firing again during the grab.
    KillTimer(nullptr, id);
    HWND shown = GetActiveWindow();
    s_run->Grab(shown);
    PostMessage(shown, WM_COMMAND, IDCANCEL, 0);
  });
  // Makes the 10 ms timer due before the page opens, so it fires as soon as the page handles
  // messages.
  JxAdvanceClock(10);
  ShotControls controls;
  JxShowDeviceControlsPage(fixture.owner.GetSafeHwnd(), 10, 10, "Simulated Web Camera", &controls);
  JxUseManualClock(false);
}

std::vector<Shot> DeviceControlsShotTable() {
  return {
      {"capture-device-controls", "A web camera's own controls: sliders, a switch, a choice, a read-only value, an action",
       [](ShotFixture& fixture, ShotRun& run) { GrabControlsPage(fixture, run); }},
  };
}

const ShotGroup kDeviceControlsShots("74-capture-device-controls", DeviceControlsShotTable);

}  // namespace
}  // namespace shots

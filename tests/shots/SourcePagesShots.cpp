// Shots of a TV card's input page (its crossbar: the video decoder fed by
// the S-Video input, the audio decoder by the line input) and of its tuner
// page (a channel with a station received).
#include "Shots.h"

#include "capture/dscapturectrl/SourcePages.h"
#include "platform/ui/Dialog.h"

#include <functional>
#include <vector>

namespace shots {
namespace {

// Plays a TV card with two COM-style objects, a crossbar and a tuner, that answer from constants
// and a little state, and grabs the settings page that each one feeds. Each table entry makes its
// object on the stack and hands GrabPage a call that opens the page on it. GrabPage sets a timer
// before that call, as the call returns only when the page closes; the timer takes the picture and
// cancels the page. The objects must therefore outlive the page, which they do because GrabPage
// returns after it has closed.
class ShotCrossbar : public IAMCrossbar {
 public:
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The counts are constants: the object's life is that of its C++ scope, and Release never
  // deletes it.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT get_PinCounts(LONG* outputs, LONG* inputs) override {
    *outputs = 2;
    *inputs = static_cast<LONG>(kInputs.size());
    return S_OK;
  }
  // Video inputs go to output 0 and audio inputs, whose types start at 0x1000, to output 1. Input
  // 2 (S-Video) on output 0 compares false with false and gives S_OK; input 4 (audio line) on
  // output 0 gives S_FALSE. S_FALSE counts as success for SUCCEEDED, so compare with S_OK.
  HRESULT CanRoute(LONG output, LONG input) override {
    if (output < 0 || output > 1 || input < 0 || input >= static_cast<LONG>(kInputs.size())) return E_INVALIDARG;
    return (kInputs[static_cast<size_t>(input)] >= 0x1000) == (output == 1) ? S_OK : S_FALSE;
  }
  // CanRoute also checks both ranges, so routes_ is written only with valid indexes, and a
  // mismatched pair is turned into an error here.
  HRESULT Route(LONG output, LONG input) override {
    if (CanRoute(output, input) != S_OK) return E_INVALIDARG;
    routes_[output] = input;
    return S_OK;
  }
  HRESULT get_IsRoutedTo(LONG output, LONG* input) override {
    *input = routes_[output];
    return S_OK;
  }
  // A related pin of -1 means none, so no video input is paired with an audio input.
  HRESULT get_CrossbarPinInfo(BOOL isInput, LONG index, LONG* related, LONG* type) override {
    *related = -1;
    *type = isInput ? kInputs[static_cast<size_t>(index)] : (index == 0 ? PhysConn_Video_VideoDecoder
                                                                       : PhysConn_Audio_AudioDecoder);
    return S_OK;
  }

 private:
  // The position is the pin's index: 0 to 2 are video, 3 and 4 audio. Reordering them changes what
  // routes_ means.
  const std::vector<LONG> kInputs{PhysConn_Video_Tuner, PhysConn_Video_Composite, PhysConn_Video_SVideo,
                                  PhysConn_Audio_Tuner, PhysConn_Audio_Line};
  // Video decoder from input 2 (S-Video), audio decoder from input 4 (line), as the shot's
  // description says.
  LONG routes_[2] = {2, 4};
};

// Only the channel is remembered; the other setters accept their value and drop it, and the
// getters give fixed answers or ones worked out from the channel.
class ShotTuner : public IAMTVTuner {
 public:
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT put_Channel(LONG channel, LONG, LONG) override {
    channel_ = channel;
    return S_OK;
  }
  HRESULT get_Channel(LONG* channel, LONG* video, LONG* audio) override {
    *channel = channel_;
    *video = *audio = AMTUNER_SUBCHAN_DEFAULT;
    return S_OK;
  }
  HRESULT ChannelMinMax(LONG* minimum, LONG* maximum) override {
    *minimum = 2;
    *maximum = 69;
    return S_OK;
  }
  HRESULT put_CountryCode(LONG) override { return S_OK; }
  HRESULT get_CountryCode(LONG* code) override {
    *code = 49;
    return S_OK;
  }
  HRESULT put_TuningSpace(LONG) override { return S_OK; }
  HRESULT get_TuningSpace(LONG* space) override {
    *space = 0;
    return S_OK;
  }
  HRESULT SignalPresent(LONG* strength) override {
    *strength = AMTUNER_SIGNALPRESENT;
    return S_OK;
  }
  HRESULT put_Mode(LONG) override { return S_OK; }
  HRESULT get_Mode(LONG* mode) override {
    *mode = AMTUNER_MODE_TV;
    return S_OK;
  }
  HRESULT GetAvailableModes(LONG* modes) override {
    *modes = AMTUNER_MODE_TV;
    return S_OK;
  }
  HRESULT get_AvailableTVFormats(LONG* standards) override {
    *standards = AnalogVideo_PAL_B;
    return S_OK;
  }
  HRESULT get_TVFormat(LONG* standard) override { return get_AvailableTVFormats(standard); }
  HRESULT AutoTune(LONG, LONG* found) override {
    *found = 0;
    return S_OK;
  }
  HRESULT StoreAutoTune() override { return S_OK; }
  HRESULT get_NumInputConnections(LONG* count) override {
    *count = 1;
    return S_OK;
  }
  HRESULT put_InputType(LONG, LONG) override { return S_OK; }
  HRESULT get_InputType(LONG, LONG* type) override {
    *type = TunerInputCable;
    return S_OK;
  }
  HRESULT put_ConnectInput(LONG) override { return S_OK; }
  HRESULT get_ConnectInput(LONG* index) override {
    *index = 0;
    return S_OK;
  }
  // Channel 5 gives 48,250,000 + 3 * 7,000,000 = 69,250,000 Hz.
  HRESULT get_VideoFrequency(LONG* frequency) override {
    // The simulated TV card's plan: channel 2 at 48.25 MHz, 7 MHz apart.
    *frequency = 48250000 + (channel_ - 2) * 7000000;
    return S_OK;
  }
  // The sound carrier lies 5.5 MHz above the picture: 74,750,000 Hz on channel 5.
  HRESULT get_AudioFrequency(LONG* frequency) override {
    get_VideoFrequency(frequency);
    *frequency += 5500000;
    return S_OK;
  }

 private:
  LONG channel_ = 5;
};

// Grabs the page the call opens, then cancels it.
void GrabPage(ShotRun& run, const std::function<void()>& open) {
  // The timer callback is a plain function pointer and cannot capture, so the run reaches it
  // through a static, assigned anew on each call.
  static ShotRun* s_run;
  s_run = &run;
  JxUseManualClock(true);
  // Without a window SetTimer ignores the 95 and makes up its own id, so the callback kills the
  // timer by the id it receives. Killing it first keeps it from firing again during the grab.
  SetTimer(nullptr, 95, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    HWND shown = GetActiveWindow();
    s_run->Grab(shown);
    // Posted, so that the callback returns before the page's own message loop handles the cancel.
    PostMessage(shown, WM_COMMAND, IDCANCEL, 0);
  });
  // Moves the clock by the timer's full interval, so the timer is due once the page pumps
  // messages.
  JxAdvanceClock(10);
  open();
  JxUseManualClock(false);
}

std::vector<Shot> SourcePagesShotTable() {
  return {
      {"capture-crossbar-page", "A TV card's inputs: S-Video to the video decoder, the line input to the sound",
       [](ShotFixture& fixture, ShotRun& run) {
         ShotCrossbar crossbar;
         GrabPage(run, [&] { ShowCrossbarPage(fixture.owner.GetSafeHwnd(), 10, 10, "Simulated TV Card", &crossbar); });
       }},
      {"capture-tuner-page", "A TV card's tuner on channel 5, a station received",
       [](ShotFixture& fixture, ShotRun& run) {
         ShotTuner tuner;
         GrabPage(run, [&] { ShowTunerSettingsPage(fixture.owner.GetSafeHwnd(), 10, 10, "Simulated TV Card", &tuner); });
       }},
  };
}

const ShotGroup kSourcePagesShots("74-capture-source-pages", SourcePagesShotTable);

}  // namespace
}  // namespace shots

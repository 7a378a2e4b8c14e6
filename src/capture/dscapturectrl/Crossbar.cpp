// The capture controller's crossbars: the inputs of a TV card or grabber
// (tuner, composite, S-Video, tuner and line sound), which one reaches the
// video and the audio decoder, stepping through the inputs together with
// the tuner's channels, and the composite and S-Video inputs published as
// channels of the TV channel map.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "capture/common/CaptureTvServices.h"
#include "capture/dscapturectrl/ControllerFactory.h"
#include "capture/dscapturectrl/DirectShowController.h"
#include "core/memory/DiagnosticOutput.h"
#include "platform/com/ComPtr.h"

namespace {

// The crossbar found from a filter with the capture pin category, then the
// video category, then none.
IAMCrossbar* FindCrossbar(ICaptureGraphBuilder* builder, IBaseFilter* filter, IBaseFilter** owner) {
  if (!builder || !filter) return nullptr;
  // Goes from the narrowest search to the widest; the null category at the end puts no restriction
  // on the pin.
  for (const GUID* category : {&PIN_CATEGORY_CAPTURE, &KSCATEGORY_VIDEO, static_cast<const GUID*>(nullptr)}) {
    IAMCrossbar* crossbar = nullptr;
    if (SUCCEEDED(builder->FindInterface(category, filter, IID_IAMCrossbar, reinterpret_cast<void**>(&crossbar))) &&
        crossbar) {
      // The owner is a second reference for the caller to release. A failed query is not reported
      // here, so a caller that needs the filter must check it.
      if (owner) crossbar->QueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(owner));
      return crossbar;
    }
  }
  return nullptr;
}

// A failed query gives -1, which equals none of the PhysConn types, so such a pin is passed over
// by the searches below.
LONG PinType(IAMCrossbar* crossbar, BOOL input, LONG index) {
  LONG related = 0, type = -1;
  if (FAILED(crossbar->get_CrossbarPinInfo(input, index, &related, &type))) return -1;
  return type;
}

// The last input of the type; -1 without one.
LONG LastInputOfType(IAMCrossbar* crossbar, LONG type) {
  LONG outputs = 0, inputs = 0;
  // A null crossbar is accepted and answers -1, which lets callers hand over the result of
  // GetVideoCrossbar unchecked.
  if (!crossbar || FAILED(crossbar->get_PinCounts(&outputs, &inputs))) return -1;
  // Overwritten on each match with no early exit: inputs of the types tuner, composite, composite
  // give index 2 for composite.
  LONG found = -1;
  for (LONG i = 0; i < inputs; ++i)
    if (PinType(crossbar, TRUE, i) == type) found = i;
  return found;
}

// Unlike the input search this stops at the first match; it too takes a null crossbar and answers
// -1.
LONG FirstOutputOfType(IAMCrossbar* crossbar, LONG type) {
  LONG outputs = 0, inputs = 0;
  if (!crossbar || FAILED(crossbar->get_PinCounts(&outputs, &inputs))) return -1;
  for (LONG o = 0; o < outputs; ++o)
    if (PinType(crossbar, FALSE, o) == type) return o;
  return -1;
}

// Routes every audio decoder output of the crossbar to the input; true when
// at least one was routed and the last route held.
bool RouteAudioOutputs(IAMCrossbar* crossbar, LONG input) {
  LONG outputs = 0, inputs = 0;
  // The -1 of LastInputOfType is turned away here, so a missing input never reaches Route.
  if (!crossbar || input < 0 || FAILED(crossbar->get_PinCounts(&outputs, &inputs))) return false;
  bool routed = false;
  HRESULT last = E_FAIL;
  for (LONG o = 0; o < outputs; ++o)
    if (PinType(crossbar, FALSE, o) == PhysConn_Audio_AudioDecoder) {
      last = crossbar->Route(o, input);
      routed = true;
    }
  return routed && SUCCEEDED(last);
}

// The type of the input routed to the crossbar's first output of the type.
bool RoutedInputType(IAMCrossbar* crossbar, LONG outputType, LONG* type) {
  const LONG output = FirstOutputOfType(crossbar, outputType);
  if (output < 0) return false;
  LONG input = -1;
  // An output with nothing routed to it reports input -1. In the false cases *type is left as the
  // caller set it.
  if (crossbar->get_IsRoutedTo(output, &input) != S_OK || input < 0) return false;
  *type = PinType(crossbar, TRUE, input);
  return true;
}

// The next type in the cycle tuner, composite, S-Video (or back), without
// the tuner on a card that has none.
LONG StepType(LONG type, int direction, bool hasTuner) {
  // From an input outside the cycle the first step lands on its first type.
  if (type < PhysConn_Video_Tuner || type > PhysConn_Video_SVideo)
    type = direction > 0 ? PhysConn_Video_Tuner - 1 : PhysConn_Video_SVideo + 1;
  // The direction must be 1 or -1. With tuner 1, composite 2 and S-Video 3, a step forward from 3
  // makes 4 and wraps to 1; without a tuner a second round goes on to 2. Just one type can be
  // skipped, so three rounds are enough.
  for (int tries = 0; tries < 3; ++tries) {
    type += direction;
    if (type > PhysConn_Video_SVideo) type = PhysConn_Video_Tuner;
    if (type < PhysConn_Video_Tuner) type = PhysConn_Video_SVideo;
    if (type != PhysConn_Video_Tuner || hasTuner) return type;
  }
  return type;
}

}  // namespace

// Searches anew on each call and returns a reference that the caller must release. For a USB sound
// device the call can also change the graph by adding the crossbar's filter.
IAMCrossbar* CDirectShowController::GetVideoCrossbar() {
  IAMCrossbar* crossbar = FindCrossbar(m_pCaptureGraphBuilder, m_pCaptureFilter, nullptr);
  // A USB sound grabber of the OEM's has its crossbar added by hand (the
  // factory's quirk); without it there is none.
  if (!crossbar && m_pDeviceMoniker && IsUsbAudioCaptureDevice(m_pDeviceMoniker) &&
      FAILED(AddVemmlastCrossbar(this, &crossbar)))
    crossbar = nullptr;
  return crossbar;
}

// Looks for a second crossbar upstream of the one that feeds the capture filter, for cards that
// switch their sound separately. It starts from the owner filter, which FindCrossbar supplies and
// GetVideoCrossbar does not, so a crossbar added by hand leads to null here. The caller releases
// the result.
IAMCrossbar* CDirectShowController::GetAudioCrossbar() {
  JxComPtr<IBaseFilter> owner;
  JxComPtr<IAMCrossbar> video;
  video.Attach(FindCrossbar(m_pCaptureGraphBuilder, m_pCaptureFilter, owner.Receive()));
  if (!video || !owner) return nullptr;
  IAMCrossbar* audio = nullptr;
  if (FAILED(m_pCaptureGraphBuilder->FindInterface(&LOOK_UPSTREAM_ONLY, owner.Get(), IID_IAMCrossbar,
                                                   reinterpret_cast<void**>(&audio))))
    return nullptr;
  return audio;
}

BYTE CDirectShowController::CountCrossbarInputs(LONG type) {
  JxComPtr<IAMCrossbar> crossbar;
  crossbar.Attach(GetVideoCrossbar());
  LONG outputs = 0, inputs = 0;
  if (!crossbar || FAILED(crossbar->get_PinCounts(&outputs, &inputs))) return 0;
  BYTE count = 0;
  for (LONG i = 0; i < inputs; ++i) {
    LONG related = 0, pinType = 0;
    // One unreadable pin voids the whole count: the answer is 0, not the number found so far.
    if (FAILED(crossbar->get_CrossbarPinInfo(TRUE, i, &related, &pinType))) return 0;
    if (pinType == type) ++count;
  }
  return count;
}

// Routes the last input of the type to the first video decoder output. Without a crossbar both
// searches give -1, so the range check also guards the Route call against a null pointer. The
// answer is 1 or 0, not an HRESULT.
int32_t CDirectShowController::SelectVideoInput(LONG type, LONG) {
  JxComPtr<IAMCrossbar> crossbar;
  crossbar.Attach(GetVideoCrossbar());
  const LONG input = LastInputOfType(crossbar.Get(), type);
  const LONG output = FirstOutputOfType(crossbar.Get(), PhysConn_Video_VideoDecoder);
  if (input < 0 || output < 0) return 0;
  return SUCCEEDED(crossbar->Route(output, input)) ? 1 : 0;
}

// Tries the video crossbar first and then the sound crossbar, and one success is enough for 1.
// Without a video crossbar it gives up before looking for the other.
int32_t CDirectShowController::SelectAudioInput(LONG type) {
  JxComPtr<IAMCrossbar> video;
  video.Attach(GetVideoCrossbar());
  if (!video) return 0;
  const LONG input = LastInputOfType(video.Get(), type);
  bool routed = RouteAudioOutputs(video.Get(), input);
  JxComPtr<IAMCrossbar> audio;
  audio.Attach(GetAudioCrossbar());
  if (audio) {
    // The sound crossbar's own input of the type when it has one.
    const LONG own = LastInputOfType(audio.Get(), type);
    // The routing stands left of the || on purpose: the other way round, a success on the video
    // crossbar would skip the sound crossbar.
    routed = RouteAudioOutputs(audio.Get(), own >= 0 ? own : input) || routed;
  }
  if (type == PhysConn_Audio_Tuner) {
    JxComPtr<IAMTVAudio> tvAudio;
    for (const GUID* category : {&PIN_CATEGORY_CAPTURE, &KSCATEGORY_VIDEO, static_cast<const GUID*>(nullptr)}) {
      // Leaves the loop once an interface is held, so the first category that answers wins and its
      // pointer is not overwritten.
      if (tvAudio || !m_pCaptureGraphBuilder || !m_pCaptureFilter) break;
      m_pCaptureGraphBuilder->FindInterface(category, m_pCaptureFilter, IID_IAMTVAudio, tvAudio.ReceiveVoid());
    }
    if (tvAudio) {
      LONG current = 0, available = 0;
      tvAudio->get_TVAudioMode(&current);
      // Stereo when the tuner offers it, else mono. If the available modes can't be read the mode
      // stays as it is, and the method's answer does not depend on this step.
      if (SUCCEEDED(tvAudio->GetAvailableTVAudioModes(&available)))
        tvAudio->put_TVAudioMode((available & AMTVAUDIO_MODE_STEREO) ? AMTVAUDIO_MODE_STEREO : AMTVAUDIO_MODE_MONO);
    }
  }
  return routed ? 1 : 0;
}

// Answers 0 without a crossbar and -1 when no input is routed to the video decoder. Both lie
// outside the input cycle, so StepType starts afresh from either.
LONG CDirectShowController::GetCurrentVideoInputType() {
  JxComPtr<IAMCrossbar> crossbar;
  crossbar.Attach(GetVideoCrossbar());
  if (!crossbar) return 0;
  LONG type = -1;
  return RoutedInputType(crossbar.Get(), PhysConn_Video_VideoDecoder, &type) ? type : -1;
}

// Asks the video crossbar, then the sound crossbar, then gives the fallback. Each crossbar that
// has an audio decoder output gets a second query after 100 ms, so a call can block for about 200
// ms; testing for the output first spares the others the wait.
LONG CDirectShowController::GetCurrentAudioInputType(LONG fallback) {
  JxComPtr<IAMCrossbar> video;
  video.Attach(GetVideoCrossbar());
  LONG type = -1;
  if (video && FirstOutputOfType(video.Get(), PhysConn_Audio_AudioDecoder) >= 0) {
    if (RoutedInputType(video.Get(), PhysConn_Audio_AudioDecoder, &type)) return type;
    // A card may take a moment to report a route it just made.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (RoutedInputType(video.Get(), PhysConn_Audio_AudioDecoder, &type)) return type;
  }
  JxComPtr<IAMCrossbar> audio;
  audio.Attach(GetAudioCrossbar());
  if (audio && FirstOutputOfType(audio.Get(), PhysConn_Audio_AudioDecoder) >= 0) {
    if (RoutedInputType(audio.Get(), PhysConn_Audio_AudioDecoder, &type)) return type;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (RoutedInputType(audio.Get(), PhysConn_Audio_AudioDecoder, &type)) return type;
  }
  return fallback;
}

namespace {

// Joins the tuner's channels and the inputs into one ring. With channels 2 to 69, a step forward
// from 68 tunes 69, the next finds the maximum and moves to composite; a step back from composite
// enters the tuner at 69. If the range or the channel can't be read, the step goes to the next
// input instead.
int32_t StepInputOrChannel(CDirectShowController* c, int direction) {
  const LONG current = c->GetCurrentVideoInputType();
  JxComPtr<IAMTVTuner> tuner;
  tuner.Attach(c->GetTVTuner());
  const bool hasTuner = static_cast<bool>(tuner);
  if (current == PhysConn_Video_Tuner && hasTuner) {
    LONG minimum = 0, maximum = 0, channel = 0;
    if (SUCCEEDED(c->GetChannelRange(&minimum, &maximum)) && SUCCEEDED(c->GetChannel(&channel)) &&
        channel != (direction > 0 ? maximum : minimum)) {
      tuner->put_Mode(AMTUNER_MODE_TV);
      return SUCCEEDED(c->SetChannel(channel + direction)) ? 1 : 0;
    }
  }
  LONG type = StepType(current, direction, hasTuner);
  int32_t selected = c->SelectVideoInput(type, 0);
  // One retry passes over an input the card lacks: from the tuner forward, a missing composite
  // leads to S-Video. If that fails too, the answer is 0.
  if (!selected) {
    type = StepType(type, direction, hasTuner);
    selected = c->SelectVideoInput(type, 0);
  }
  bool tuned = true;
  if (type == PhysConn_Video_Tuner && hasTuner) {
    LONG minimum = 0, maximum = 0;
    tuner->put_Mode(AMTUNER_MODE_TV);
    // The tuner is entered at the end that the direction comes from, the minimum going forward and
    // the maximum going back, so that further steps run through the whole range.
    tuned = SUCCEEDED(c->GetChannelRange(&minimum, &maximum)) &&
            SUCCEEDED(c->SetChannel(direction > 0 ? minimum : maximum));
  }
  // The sound follows the picture, with line sound for both composite and S-Video. Its result is
  // left out of the answer, so a card without sound routing can still step.
  c->SelectAudioInput(type == PhysConn_Video_Tuner ? PhysConn_Audio_Tuner : PhysConn_Audio_Line);
  return tuned && selected ? 1 : 0;
}

// The caller owns the new entry until the channel map takes it. The last input of a kind bears the
// bare name, the ones before it a number; snprintf cuts a name too long for the field.
CHANNEL_LIST_ENTRY* MakeInputEntry(uint32_t input, int32_t channel, const char* name, int32_t ordinal, bool last) {
  auto* entry = new CHANNEL_LIST_ENTRY{};
  entry->nType = ENTRY_KIND_CHANNEL;
  entry->dwFlags = input | ENTRY_ACTIVE;
  entry->nChannel = channel;
  if (last) std::snprintf(entry->szName, sizeof entry->szName, "%s", name);
  else std::snprintf(entry->szName, sizeof entry->szName, "%s (%d)", name, ordinal);
  return entry;
}

}  // namespace

int32_t CDirectShowController::NextInputOrChannel() { return StepInputOrChannel(this, 1); }

int32_t CDirectShowController::PreviousInputOrChannel() { return StepInputOrChannel(this, -1); }

HRESULT CDirectShowController::SetChannelMap(CChannelMap* map) {
  if (!map) return E_FAIL;
  // The map is kept as a pointer, so it must outlive its use by the tuner. This and the input
  // count below are set before the device entry is looked up, and stay set when E_FAIL is returned
  // for a missing entry.
  m_Tuner.m_pChannelMap = map;
  const int32_t sVideo = CountCrossbarInputs(PhysConn_Video_SVideo);
  const int32_t composite = CountCrossbarInputs(PhysConn_Video_Composite);
  m_Tuner.m_nInputChannelCount = sVideo + composite;
  const CaptureTvServices tv = CaptureTvServiceSlot().Get();
  CHANNEL_LIST_ENTRY* device = tv.findDeviceEntry ? tv.findDeviceEntry(map, Tuner()) : nullptr;
  if (!device || !tv.addChannelEntry) return E_FAIL;
  CHANNEL_LIST_ENTRY* previous = nullptr;
  const struct {
    uint32_t input;
    int32_t first;
    const char* name;
    int32_t count;
  } kinds[] = {{ENTRY_INPUT_SVHS, kSVideoInputChannel, "S-VHS", sVideo},
               {ENTRY_INPUT_COMPOSITE, kCompositeInputChannel, "Composite", composite}};
  for (const auto& kind : kinds) {
    for (int32_t i = 0; i < kind.count; ++i) {
      const int32_t channel = kind.first + i;
      // The channel base cancels out and the ordinal is i + 2: three composite inputs become
      // "Composite (2)", "Composite (3)" and "Composite", on consecutive channels from kind.first.
      CHANNEL_LIST_ENTRY* entry =
          MakeInputEntry(kind.input, channel, kind.name, channel - (kind.first - 2), i == kind.count - 1);
      CHANNEL_LIST_ENTRY* taken = tv.addChannelEntry(map, entry, device, 0);
      // Getting the same pointer back means the map took the entry and it must not be deleted
      // here. With another entry or null the new one was not taken and is freed below.
      if (taken == entry) {
        DiagnosticTrace("Add Channel: %s\n", entry->szName);
        entry->pParent = device;
        // Links just the entries taken in this call, across both kinds, so the first composite
        // entry follows the last S-VHS one.
        entry->pPrev = previous;
        if (previous) previous->pNext = entry;
        previous = entry;
      } else {
        delete entry;
      }
      // Set once, when the device has no child yet. After the delete above, taken is a different
      // entry or null, so the freed one is never stored.
      if (!device->pFirstChild && taken) device->pFirstChild = taken;
    }
  }
  return S_OK;
}

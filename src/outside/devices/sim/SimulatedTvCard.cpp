/*
 * Simulates the hardware in front of a TV capture filter as COM filters that share one card state.
 * A description is parsed into a card and cached by path and text; the upstream object then hands
 * out the video crossbar, which in turn hands out the tuner and, if the card has one, a second
 * crossbar for sound. The route set on a crossbar and the frequency set on the tuner meet in the
 * shared card, from which the feed function at the end picks the picture source. State that
 * changes after parsing is guarded by the card's lock.
 */
#include "outside/devices/sim/SimulatedTvCard.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/com/ComPtr.h"
#include "platform/media/dshow/FilterBase.h"
#include "platform/win/Profile.h"

JX_DEFINE_GUID(CLSID_JxSimulatedCrossbar, 0x1E5B7A40, 0x6C2D, 0x4B8E, 0x9F, 0x13, 0x52, 0xC8, 0x0A, 0x7D, 0x36, 0xE1);
JX_DEFINE_GUID(CLSID_JxSimulatedTuner, 0x1E5B7A41, 0x6C2D, 0x4B8E, 0x9F, 0x13, 0x52, 0xC8, 0x0A, 0x7D, 0x36, 0xE1);

// The state behind all filters of one card. The members above the lock are set while the
// description is read and stay fixed, so the filters read them without locking; those below it
// change at run time and need the lock.
class SimulatedTvCard {
 public:
  std::vector<LONG> videoInputs;
  std::vector<LONG> audioInputs;
  bool audioCrossbar = false;
  // A maximum below the minimum means no channels: no station is read, and put_Channel and
  // AutoTune refuse any number.
  LONG channelMin = 0, channelMax = -1;
  LONG planStart = 48250000, planStep = 7000000;
  LONG tunerMin = 44000000, tunerMax = 860000000;
  LONG granularity = 62500;
  LONG strategy = 2;
  bool autoTune = false;
  LONG tvAudioModes = AMTVAUDIO_MODE_MONO;
  // Per channel from channelMin: the station's offset from the channel's
  // frequency, or no station.
  std::vector<bool> hasStation;
  std::vector<LONG> stationOffset;
  std::vector<std::string> stationFeed;  // the file its pictures come from, empty: the device's own

  std::mutex lock;
  LONG videoRoute = 0;  // the input routed to the video decoder, -1 none
  // No sound input is routed at first, so get_IsRoutedTo answers S_FALSE with -1 until a Route
  // call.
  LONG audioRoute = -1;
  LONG secondAudioRoute = -1;
  LONG channel = 0;
  LONG frequency = 0;
  LONG country = 49;
  LONG space = 0;
  LONG mode = AMTUNER_MODE_TV;
  LONG inputType = TunerInputCable;
  LONG tvAudioMode = AMTVAUDIO_MODE_MONO;
  // The frequencies tuned to, in order, whether by channel, automatic tuning or the property set.
  std::vector<LONG> tuned;

  // With the default plan and channelMin 2, channel 4 lies at 48250000 + 2 * 7000000 = 62250000.
  LONG NominalFrequency(LONG ch) const { return planStart + (ch - channelMin) * planStep; }
  // The station received at the frequency (-1: none), in the callers' lock.
  int StationAt(LONG f) const {
    for (size_t i = 0; i < hasStation.size(); ++i) {
      if (!hasStation[i]) continue;
      const LONG station = NominalFrequency(channelMin + static_cast<LONG>(i)) + stationOffset[i];
      // A station is heard up to half a tuning step away, so a scan in whole steps can't slip past
      // it. With a granularity of 62500 and a station at 48250000, 48281250 still receives it and
      // 48281251 doesn't. If two stations match, the lower channel wins.
      if (std::labs(station - f) <= granularity / 2) return static_cast<int>(i);
    }
    return -1;
  }
  bool Receives(LONG f) const { return StationAt(f) >= 0; }
  // Sets the frequency and records it together; the caller holds the lock.
  void Tune(LONG f) {
    frequency = f;
    tuned.push_back(f);
  }
};

namespace {

// Guards both g_last and g_cards, but not the state inside a card.
std::mutex g_lastLock;
std::shared_ptr<SimulatedTvCard> g_last;
// The cards read, by description (file and text): a card keeps its state
// between enumerations, as hardware does.
std::map<std::string, std::shared_ptr<SimulatedTvCard>> g_cards;

std::string ReadText(const std::string& file, const char* key, const char* fallback = "") {
  char buffer[1024] = {};
  GetPrivateProfileString("Device", key, fallback, buffer, sizeof buffer, file.c_str());
  return buffer;
}

// Words are compared as they stand, without trimming, and unknown ones are dropped: "tuner,
// svideo" yields the tuner alone, because the second word begins with a blank. A dropped word
// moves the later inputs down by one index.
std::vector<LONG> ReadConnectors(const std::string& text, bool audio) {
  std::vector<LONG> types;
  std::stringstream list(text);
  for (std::string word; std::getline(list, word, ',');) {
    if (word == "tuner") types.push_back(audio ? PhysConn_Audio_Tuner : PhysConn_Video_Tuner);
    else if (word == "composite") types.push_back(PhysConn_Video_Composite);
    else if (word == "svideo") types.push_back(PhysConn_Video_SVideo);
    else if (word == "line") types.push_back(PhysConn_Audio_Line);
  }
  return types;
}

// The search starts at the second character, so a leading minus is a sign and not the separator:
// "-5-10" gives -5 and 10. On failure both targets keep their values, which is how the card's
// defaults survive a missing key.
bool ReadPair(const std::string& text, char separator, LONG* a, LONG* b) {
  const size_t at = text.find(separator, 1);
  if (text.empty() || at == std::string::npos) return false;
  *a = std::strtol(text.c_str(), nullptr, 0);
  *b = std::strtol(text.c_str() + at + 1, nullptr, 0);
  return true;
}

// A crossbar of the card: the first (video) one has the video inputs, and
// the sound inputs unless the card has a second crossbar for them.
class CSimulatedCrossbar : public CJxBaseFilter {
 public:
  // Video inputs come first, so an input's index here is also its index in the card's videoInputs,
  // which SimulatedTvCardFeed relies on. Take the video inputs tuner and svideo and the sound
  // inputs tuner and line: a single crossbar has inputs 0 to 3 and two outputs. With a sound
  // crossbar, the first has inputs 0 and 1 and the video output, and the second has the sound
  // inputs, counted from 0 again, and the audio output.
  CSimulatedCrossbar(std::shared_ptr<SimulatedTvCard> card, bool second)
      : CJxBaseFilter(CLSID_JxSimulatedCrossbar), card_(std::move(card)), second_(second), crossbar_(this),
        upstream_(this) {
    if (!second_) inputs_ = card_->videoInputs;
    if (second_ || !card_->audioCrossbar) inputs_.insert(inputs_.end(), card_->audioInputs.begin(), card_->audioInputs.end());
    if (!second_) outputs_.push_back(PhysConn_Video_VideoDecoder);
    if (!card_->audioInputs.empty() && (second_ || !card_->audioCrossbar)) outputs_.push_back(PhysConn_Audio_AudioDecoder);
  }

 protected:
  // The second crossbar offers no upstream interface, so a walk up the filters ends there. The
  // reference is added to the filter itself, since its inner objects have no count of their own.
  HRESULT QueryOther(REFIID riid, void** object) override {
    if (riid == IID_IAMCrossbar) *object = static_cast<IAMCrossbar*>(&crossbar_);
    else if (riid == IID_IJxUpstreamFilters && !second_) *object = static_cast<IJxUpstreamFilters*>(&upstream_);
    else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }

 private:
  // Connector types are numbered with video below PhysConn_Audio_Tuner and sound from it upwards.
  static bool IsAudio(LONG type) { return type >= PhysConn_Audio_Tuner; }
  // Points into the shared card, so the caller holds its lock and has checked the output index.
  // The sound output of the second crossbar has a route apart from the first one's.
  LONG* RouteOf(LONG output) {
    if (outputs_[static_cast<size_t>(output)] == PhysConn_Video_VideoDecoder) return &card_->videoRoute;
    return second_ ? &card_->secondAudioRoute : &card_->audioRoute;
  }

  // Identity and lifetime are the filter's: whoever holds this interface keeps the whole filter
  // alive. The plain back pointer is enough because this object is a member of that filter.
  class Crossbar : public IAMCrossbar {
   public:
    explicit Crossbar(CSimulatedCrossbar* f) : f_(f) {}
    HRESULT QueryInterface(REFIID riid, void** object) override { return f_->QueryInterface(riid, object); }
    ULONG AddRef() override { return f_->AddRef(); }
    ULONG Release() override { return f_->Release(); }
    HRESULT get_PinCounts(LONG* outputs, LONG* inputs) override {
      if (!outputs || !inputs) return E_POINTER;
      *outputs = static_cast<LONG>(f_->outputs_.size());
      *inputs = static_cast<LONG>(f_->inputs_.size());
      return S_OK;
    }
    HRESULT CanRoute(LONG output, LONG input) override {
      if (output < 0 || output >= static_cast<LONG>(f_->outputs_.size()) || input < -1 ||
          input >= static_cast<LONG>(f_->inputs_.size()))
        return E_INVALIDARG;
      // Input -1 disconnects an output and fits either kind; it has to leave here, before it is
      // used as an index.
      if (input == -1) return S_OK;
      return IsAudio(f_->outputs_[output]) == IsAudio(f_->inputs_[input]) ? S_OK : S_FALSE;
    }
    HRESULT Route(LONG output, LONG input) override {
      // S_FALSE is a success code, so the test is against S_OK. A sound input on the video output
      // gives S_FALSE in CanRoute and an error here.
      if (CanRoute(output, input) != S_OK) return E_INVALIDARG;
      std::lock_guard<std::mutex> guard(f_->card_->lock);
      *f_->RouteOf(output) = input;
      return S_OK;
    }
    HRESULT get_IsRoutedTo(LONG output, LONG* input) override {
      if (!input) return E_POINTER;
      if (output < 0 || output >= static_cast<LONG>(f_->outputs_.size())) return E_INVALIDARG;
      std::lock_guard<std::mutex> guard(f_->card_->lock);
      *input = *f_->RouteOf(output);
      return *input < 0 ? S_FALSE : S_OK;
    }
    HRESULT get_CrossbarPinInfo(BOOL isInput, LONG index, LONG* related, LONG* type) override {
      if (!related || !type) return E_POINTER;
      const auto& pins = isInput ? f_->inputs_ : f_->outputs_;
      if (index < 0 || index >= static_cast<LONG>(pins.size())) return E_INVALIDARG;
      *related = -1;
      *type = pins[static_cast<size_t>(index)];
      return S_OK;
    }

   private:
    CSimulatedCrossbar* f_;
  };

  class Upstream : public IJxUpstreamFilters {
   public:
    explicit Upstream(CSimulatedCrossbar* f) : f_(f) {}
    HRESULT QueryInterface(REFIID riid, void** object) override { return f_->QueryInterface(riid, object); }
    ULONG AddRef() override { return f_->AddRef(); }
    ULONG Release() override { return f_->Release(); }
    // Defined further down, because it creates a CSimulatedTuner, which is declared after this
    // class.
    HRESULT GetUpstreamFilter(LONG index, IBaseFilter** filter) override;

   private:
    CSimulatedCrossbar* f_;
  };

  std::shared_ptr<SimulatedTvCard> card_;
  bool second_;
  std::vector<LONG> inputs_;
  std::vector<LONG> outputs_;
  Crossbar crossbar_;
  Upstream upstream_;
  // The filters ahead of this one, made at the first request and then kept, so that later requests
  // get the same objects.
  std::vector<JxComPtr<IBaseFilter>> before_;
};

// The tuner filter, with three interfaces over the same card: a frequency set through the property
// set shows in SignalPresent and get_VideoFrequency too.
class CSimulatedTuner : public CJxBaseFilter {
 public:
  explicit CSimulatedTuner(std::shared_ptr<SimulatedTvCard> card)
      : CJxBaseFilter(CLSID_JxSimulatedTuner), card_(std::move(card)), tuner_(this), properties_(this), audio_(this) {}

 protected:
  HRESULT QueryOther(REFIID riid, void** object) override {
    // IAMTVTuner derives from IAMTuner, so one pointer serves both requests.
    if (riid == IID_IAMTVTuner || riid == IID_IAMTuner) *object = static_cast<IAMTVTuner*>(&tuner_);
    else if (riid == IID_IKsPropertySet) *object = static_cast<IKsPropertySet*>(&properties_);
    else if (riid == IID_IAMTVAudio) *object = static_cast<IAMTVAudio*>(&audio_);
    else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }

 private:
  class Tuner : public IAMTVTuner {
   public:
    explicit Tuner(CSimulatedTuner* f) : f_(f) {}
    HRESULT QueryInterface(REFIID riid, void** object) override { return f_->QueryInterface(riid, object); }
    ULONG AddRef() override { return f_->AddRef(); }
    ULONG Release() override { return f_->Release(); }
    // Tunes to the channel's nominal frequency, not to the station. With an offset of 125000 and a
    // granularity of 62500 the channel's station isn't received until AutoTune or a direct
    // frequency reaches it. A channel out of range changes nothing and isn't recorded.
    HRESULT put_Channel(LONG channel, LONG, LONG) override {
      SimulatedTvCard& c = *f_->card_;
      std::lock_guard<std::mutex> guard(c.lock);
      if (channel < c.channelMin || channel > c.channelMax) return E_INVALIDARG;
      c.channel = channel;
      c.Tune(c.NominalFrequency(channel));
      return S_OK;
    }
    HRESULT get_Channel(LONG* channel, LONG* video, LONG* audio) override {
      if (!channel) return E_POINTER;
      std::lock_guard<std::mutex> guard(f_->card_->lock);
      *channel = f_->card_->channel;
      if (video) *video = AMTUNER_SUBCHAN_DEFAULT;
      if (audio) *audio = AMTUNER_SUBCHAN_DEFAULT;
      return S_OK;
    }
    HRESULT ChannelMinMax(LONG* minimum, LONG* maximum) override {
      if (!minimum || !maximum) return E_POINTER;
      *minimum = f_->card_->channelMin;
      *maximum = f_->card_->channelMax;
      return S_OK;
    }
    // The country, like the tuning space and the mode, is kept and returned but has no part in the
    // frequency, which comes from the channel plan alone.
    HRESULT put_CountryCode(LONG code) override { return Put(&f_->card_->country, code); }
    HRESULT get_CountryCode(LONG* code) override { return Get(&f_->card_->country, code); }
    HRESULT put_TuningSpace(LONG space) override { return Put(&f_->card_->space, space); }
    HRESULT get_TuningSpace(LONG* space) override { return Get(&f_->card_->space, space); }
    // Worked out afresh from the current frequency, so it follows whichever interface tuned last.
    HRESULT SignalPresent(LONG* strength) override {
      if (!strength) return E_POINTER;
      std::lock_guard<std::mutex> guard(f_->card_->lock);
      *strength = f_->card_->Receives(f_->card_->frequency) ? AMTUNER_SIGNALPRESENT : AMTUNER_NOSIGNAL;
      return S_OK;
    }
    HRESULT put_Mode(LONG mode) override { return Put(&f_->card_->mode, mode); }
    HRESULT get_Mode(LONG* mode) override { return Get(&f_->card_->mode, mode); }
    HRESULT GetAvailableModes(LONG* modes) override {
      if (!modes) return E_POINTER;
      *modes = AMTUNER_MODE_TV;
      return S_OK;
    }
    HRESULT get_AvailableTVFormats(LONG* standards) override {
      if (!standards) return E_POINTER;
      *standards = AnalogVideo_PAL_B;
      return S_OK;
    }
    HRESULT get_TVFormat(LONG* standard) override { return get_AvailableTVFormats(standard); }
    // Success means that the channel was valid; whether a station turned up is told by found
    // alone. At a nominal 48250000 with the default plan the scan runs from 44750000 to 51750000.
    // A station with an offset of 125000 is met at 48375000, and the record gains 48250000 and
    // then 48375000.
    HRESULT AutoTune(LONG channel, LONG* found) override {
      if (!found) return E_POINTER;
      SimulatedTvCard& c = *f_->card_;
      std::lock_guard<std::mutex> guard(c.lock);
      *found = 0;
      if (channel < c.channelMin || channel > c.channelMax) return E_INVALIDARG;
      c.channel = channel;
      const LONG nominal = c.NominalFrequency(channel);
      c.Tune(nominal);
      // A card without automatic tuning stays at the nominal frequency and leaves found at 0, even
      // if a station is received there; SignalPresent still reports it.
      if (!c.autoTune) return S_OK;
      // Half a channel either side, in tuning steps.
      for (LONG f = nominal - c.planStep / 2; f <= nominal + c.planStep / 2; f += c.granularity)
        if (c.Receives(f)) {
          // Frequencies tried on the way aren't recorded, just the one that receives. The scan
          // goes upwards and stops at the first hit, which may belong to a neighbouring channel
          // whose offset brings it into the range.
          c.Tune(f);
          *found = 1;
          break;
        }
      return S_OK;
    }
    HRESULT StoreAutoTune() override { return S_OK; }
    HRESULT get_NumInputConnections(LONG* count) override {
      if (!count) return E_POINTER;
      *count = 1;
      return S_OK;
    }
    // There is one input, so 0 is the sole valid index here and in the other input methods.
    HRESULT put_InputType(LONG index, LONG type) override {
      if (index != 0) return E_INVALIDARG;
      return Put(&f_->card_->inputType, type);
    }
    HRESULT get_InputType(LONG index, LONG* type) override {
      if (index != 0) return E_INVALIDARG;
      return Get(&f_->card_->inputType, type);
    }
    HRESULT put_ConnectInput(LONG index) override { return index == 0 ? S_OK : E_INVALIDARG; }
    HRESULT get_ConnectInput(LONG* index) override {
      if (!index) return E_POINTER;
      *index = 0;
      return S_OK;
    }
    HRESULT get_VideoFrequency(LONG* frequency) override { return Get(&f_->card_->frequency, frequency); }
    // Sound lies a fixed 5500000 above the picture: 48250000 gives 53750000.
    HRESULT get_AudioFrequency(LONG* frequency) override {
      if (!frequency) return E_POINTER;
      std::lock_guard<std::mutex> guard(f_->card_->lock);
      *frequency = f_->card_->frequency + 5500000;
      return S_OK;
    }

   private:
    // Callers pass the address of a card field without the lock; the field itself is touched here,
    // once the lock is held. The value is stored as given.
    HRESULT Put(LONG* field, LONG value) {
      std::lock_guard<std::mutex> guard(f_->card_->lock);
      *field = value;
      return S_OK;
    }
    HRESULT Get(LONG* field, LONG* value) {
      if (!value) return E_POINTER;
      std::lock_guard<std::mutex> guard(f_->card_->lock);
      *value = *field;
      return S_OK;
    }
    CSimulatedTuner* f_;
  };

  // The kernel tuner property set: the whole record is the data, its first
  // 24 bytes the property's identification.
  class Properties : public IKsPropertySet {
   public:
    explicit Properties(CSimulatedTuner* f) : f_(f) {}
    HRESULT QueryInterface(REFIID riid, void** object) override { return f_->QueryInterface(riid, object); }
    ULONG AddRef() override { return f_->AddRef(); }
    ULONG Release() override { return f_->Release(); }
    // Takes a record of at least 56 bytes and reads the frequency just behind the 24 bytes of
    // identification. The separate instance data is ignored.
    HRESULT Set(REFGUID set, DWORD id, void*, DWORD, void* data, DWORD size) override {
      if (set != PROPSETID_TUNER || id != KSPROPERTY_TUNER_FREQUENCY) return E_PROP_ID_UNSUPPORTED;
      if (!data || size < 56) return E_INVALIDARG;
      SimulatedTvCard& c = *f_->card_;
      ULONG frequency = 0;
      std::memcpy(&frequency, static_cast<BYTE*>(data) + 24, 4);
      std::lock_guard<std::mutex> guard(c.lock);
      // A frequency above 2147483647 turns negative in the cast, and so falls below the default
      // minimum of 44000000.
      if (static_cast<LONG>(frequency) < c.tunerMin || static_cast<LONG>(frequency) > c.tunerMax) return E_INVALIDARG;
      // The channel stays as it was, so get_Channel may name one that no longer matches the
      // frequency.
      c.Tune(static_cast<LONG>(frequency));
      return S_OK;
    }
    // Fills the fields from offset 24 on and leaves the identification before them untouched. Each
    // property checks the size it needs before the first write, so a short buffer is refused
    // unchanged.
    HRESULT Get(REFGUID set, DWORD id, void*, DWORD, void* data, DWORD size, DWORD* returned) override {
      if (set != PROPSETID_TUNER || !data) return E_PROP_ID_UNSUPPORTED;
      SimulatedTvCard& c = *f_->card_;
      std::lock_guard<std::mutex> guard(c.lock);
      auto* out = static_cast<BYTE*>(data);
      // Copying bytes puts no alignment demand on the caller's buffer.
      auto put = [&](size_t at, LONG value) { std::memcpy(out + at, &value, 4); };
      if (id == KSPROPERTY_TUNER_MODE_CAPS) {
        if (size < 56) return E_INVALIDARG;
        put(24, AMTUNER_MODE_TV);
        put(28, AnalogVideo_PAL_B);
        put(32, c.tunerMin);
        put(36, c.tunerMax);
        put(40, c.granularity);
        put(44, 1);
        put(48, 0);
        put(52, c.strategy);
        if (returned) *returned = 56;
        return S_OK;
      }
      if (id == KSPROPERTY_TUNER_STATUS) {
        if (size < 40) return E_INVALIDARG;
        // The field at 32 tells reception for any strategy, while the one at 28 is set just for a
        // card of strategy 1 that receives a station.
        const bool receives = c.Receives(c.frequency);
        put(24, c.frequency);
        put(28, receives && c.strategy == 1 ? 1 : 0);
        put(32, receives ? 1 : 0);
        put(36, 0);
        if (returned) *returned = 40;
        return S_OK;
      }
      return E_PROP_ID_UNSUPPORTED;
    }
    HRESULT QuerySupported(REFGUID set, DWORD id, DWORD* support) override {
      if (!support) return E_POINTER;
      if (set != PROPSETID_TUNER) return E_PROP_SET_UNSUPPORTED;
      *support = id == KSPROPERTY_TUNER_FREQUENCY ? KSPROPERTY_SUPPORT_SET | KSPROPERTY_SUPPORT_GET
                                                  : KSPROPERTY_SUPPORT_GET;
      return S_OK;
    }

   private:
    CSimulatedTuner* f_;
  };

  class TvAudio : public IAMTVAudio {
   public:
    explicit TvAudio(CSimulatedTuner* f) : f_(f) {}
    HRESULT QueryInterface(REFIID riid, void** object) override { return f_->QueryInterface(riid, object); }
    ULONG AddRef() override { return f_->AddRef(); }
    ULONG Release() override { return f_->Release(); }
    HRESULT GetHardwareSupportedTVAudioModes(LONG* modes) override { return GetAvailableTVAudioModes(modes); }
    HRESULT GetAvailableTVAudioModes(LONG* modes) override {
      if (!modes) return E_POINTER;
      *modes = f_->card_->tvAudioModes;
      return S_OK;
    }
    HRESULT get_TVAudioMode(LONG* mode) override {
      if (!mode) return E_POINTER;
      std::lock_guard<std::mutex> guard(f_->card_->lock);
      *mode = f_->card_->tvAudioMode;
      return S_OK;
    }
    HRESULT put_TVAudioMode(LONG mode) override {
      // Modes are bit flags, and a mode passes if it shares a bit with the card's. A card with
      // mono alone refuses stereo, and 0 is refused by any card.
      if (!(mode & f_->card_->tvAudioModes)) return E_INVALIDARG;
      std::lock_guard<std::mutex> guard(f_->card_->lock);
      f_->card_->tvAudioMode = mode;
      return S_OK;
    }

   private:
    CSimulatedTuner* f_;
  };

  std::shared_ptr<SimulatedTvCard> card_;
  Tuner tuner_;
  Properties properties_;
  TvAudio audio_;
};

// Index 0 is the tuner and index 1 the second crossbar, if there is one. Past the end the filter
// is null and the result S_FALSE, which counts as success, so a caller who lists the filters must
// test for that and not for failure. A filter returned carries a reference that the caller
// releases.
HRESULT CSimulatedCrossbar::Upstream::GetUpstreamFilter(LONG index, IBaseFilter** filter) {
  if (!filter) return E_POINTER;
  *filter = nullptr;
  if (f_->before_.empty()) {
    JxComPtr<IBaseFilter> tuner;
    tuner.Attach(new CSimulatedTuner(f_->card_));
    f_->before_.push_back(tuner);
    // A second crossbar without sound inputs would have neither inputs nor outputs, so none is
    // made.
    if (f_->card_->audioCrossbar && !f_->card_->audioInputs.empty()) {
      JxComPtr<IBaseFilter> second;
      second.Attach(new CSimulatedCrossbar(f_->card_, true));
      f_->before_.push_back(second);
    }
  }
  if (index < 0 || index >= static_cast<LONG>(f_->before_.size())) return S_FALSE;
  *filter = f_->before_[static_cast<size_t>(index)].Get();
  (*filter)->AddRef();
  return S_OK;
}

// What stands before the capture filter: the video crossbar.
class CCardUpstream : public IJxUpstreamFilters {
 public:
  // Each object builds a crossbar of its own, but over the shared card, so routes and tuning made
  // through an earlier one still hold.
  explicit CCardUpstream(std::shared_ptr<SimulatedTvCard> card) {
    crossbar_.Attach(new CSimulatedCrossbar(std::move(card), false));
  }
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IJxUpstreamFilters) {
      *object = static_cast<IJxUpstreamFilters*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The count starts at 1 for the creator, so a new object is handed over without another AddRef.
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    // The count is kept in a local because the member is gone after the delete.
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT GetUpstreamFilter(LONG index, IBaseFilter** filter) override {
    if (!filter) return E_POINTER;
    *filter = nullptr;
    if (index != 0) return S_FALSE;
    *filter = crossbar_.Get();
    (*filter)->AddRef();
    return S_OK;
  }

 private:
  std::atomic<ULONG> references_{1};
  JxComPtr<IBaseFilter> crossbar_;
};

}  // namespace

// Gives null for a description without Inputs, which marks it as no TV card. Otherwise the card
// becomes the last one read, which the query functions below report on, whether it is new or
// known.
std::shared_ptr<SimulatedTvCard> ReadSimulatedTvCard(const std::string& file) {
  const std::string inputs = ReadText(file, "Inputs");
  if (inputs.empty()) return nullptr;
  std::ifstream in(file, std::ios::binary);
  // The whole text is part of the key: an unchanged file finds its card with routes and tuning
  // intact, while an edited one gets a fresh card.
  const std::string key = file + '\n' + std::string(std::istreambuf_iterator<char>(in), {});
  {
    std::lock_guard<std::mutex> guard(g_lastLock);
    auto known = g_cards.find(key);
    if (known != g_cards.end()) return g_last = known->second;
  }
  auto card = std::make_shared<SimulatedTvCard>();
  card->videoInputs = ReadConnectors(inputs, false);
  card->audioInputs = ReadConnectors(ReadText(file, "AudioInputs"), true);
  card->audioCrossbar = GetPrivateProfileInt("Device", "AudioCrossbar", 0, file.c_str()) != 0;
  ReadPair(ReadText(file, "Channels"), '-', &card->channelMin, &card->channelMax);
  ReadPair(ReadText(file, "ChannelPlan"), '+', &card->planStart, &card->planStep);
  ReadPair(ReadText(file, "TunerRange"), '-', &card->tunerMin, &card->tunerMax);
  // At least 1, since AutoTune advances by this amount and would not end with 0.
  card->granularity = std::max<LONG>(1, GetPrivateProfileInt("Device", "Granularity", 62500, file.c_str()));
  card->strategy = static_cast<LONG>(GetPrivateProfileInt("Device", "Strategy", 2, file.c_str()));
  card->autoTune = GetPrivateProfileInt("Device", "AutoTune", 0, file.c_str()) != 0;
  card->tvAudioModes = static_cast<LONG>(GetPrivateProfileInt("Device", "TvAudio", 1, file.c_str()));
  // The three lists gain one entry per channel, station or not, so that index i stands for
  // channelMin + i in all of them; StationAt depends on that. "offset 125000 news.ts" gives a
  // station 125000 above the nominal frequency, with its pictures from news.ts in the
  // description's folder. A bare "signal" gives offset 0 and no file.
  for (LONG ch = card->channelMin; ch <= card->channelMax; ++ch) {
    std::stringstream what(ReadText(file, ("Channel" + std::to_string(ch)).c_str()));
    std::string word, feed;
    LONG offset = 0;
    what >> word;
    if (word == "offset") what >> offset;
    what >> feed;
    card->hasStation.push_back(word == "signal" || word == "offset");
    card->stationOffset.push_back(offset);
    card->stationFeed.push_back(feed.empty() ? feed : (std::filesystem::path(file).parent_path() / feed).string());
  }
  card->channel = card->channelMin;
  // Set directly and not through Tune, so the record of tuned frequencies starts empty.
  card->frequency = card->NominalFrequency(card->channelMin);
  std::lock_guard<std::mutex> guard(g_lastLock);
  g_cards[key] = card;
  g_last = card;
  return card;
}

// The new object's first reference goes to the caller. A null card is answered with E_NOINTERFACE
// and a null object.
HRESULT GetSimulatedTvCardUpstream(const std::shared_ptr<SimulatedTvCard>& card, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!card) return E_NOINTERFACE;
  *object = static_cast<IJxUpstreamFilters*>(new CCardUpstream(card));
  return S_OK;
}

// The card is copied under g_lastLock, and that lock is let go before the card's own is taken, so
// the two are not held together. The copy keeps the card alive meanwhile.
std::vector<LONG> SimulatedTunerFrequencies() {
  std::shared_ptr<SimulatedTvCard> card;
  {
    std::lock_guard<std::mutex> guard(g_lastLock);
    card = g_last;
  }
  if (!card) return {};
  std::lock_guard<std::mutex> guard(card->lock);
  return card->tuned;
}

// 0 means that no card has been read: a card starts in mono, and put_TVAudioMode refuses 0.
LONG SimulatedTvAudioMode() {
  std::shared_ptr<SimulatedTvCard> card;
  {
    std::lock_guard<std::mutex> guard(g_lastLock);
    card = g_last;
  }
  if (!card) return 0;
  std::lock_guard<std::mutex> guard(card->lock);
  return card->tvAudioMode;
}

// An empty result means no picture. For the inputs tuner and svideo, route 1 gives ownSource
// whatever the frequency; route 0 gives the received station's file, or nothing between stations.
// Without a card the device's own source is used.
std::string SimulatedTvCardFeed(const std::shared_ptr<SimulatedTvCard>& card, const std::string& ownSource) {
  if (!card) return ownSource;
  std::lock_guard<std::mutex> guard(card->lock);
  // The route starts at 0 even if Inputs named no known connector, so the upper bound matters as
  // much as the -1 of a disconnected output.
  if (card->videoRoute < 0 || card->videoRoute >= static_cast<LONG>(card->videoInputs.size())) return {};
  if (card->videoInputs[static_cast<size_t>(card->videoRoute)] != PhysConn_Video_Tuner) return ownSource;
  const int station = card->StationAt(card->frequency);
  if (station < 0) return {};
  const std::string& feed = card->stationFeed[static_cast<size_t>(station)];
  // A station without a file of its own shows the device's source.
  return feed.empty() ? ownSource : feed;
}

/*
 * Presents a V4L2 analog TV tuner as a filter with a tuner interface and a tuner property set. A
 * channel number is turned into a frequency by a table chosen from the country, the input type
 * and, when no country is set, the node's video standard; any stored fine tuning is added, and the
 * sum is converted to the driver's units and sent to the node. Both interfaces work on the same
 * settings under one lock, so a frequency set through one is seen through the other. The channel
 * functions at the end use the tables without a node.
 */
#include "outside/devices/v4l2/V4l2Tuner.h"

#include <linux/videodev2.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <new>

#include "outside/devices/v4l2/V4l2Devices.h"
#include "platform/media/dshow/FilterBase.h"

JX_DEFINE_GUID(CLSID_JxV4l2Tuner, 0x7E31B0C2, 0x59A4, 0x4D8E, 0x91, 0x6F, 0x2C, 0x0B, 0xD4, 0x73, 0xA5, 0x18);

namespace {

// A run of channels at even spacing.
struct ChannelBand {
  // A channel's frequency is frequency + (channel - first) * step, with both ends of the run
  // included. A run of one channel may have step 0, since nothing is ever multiplied by it.
  LONG first, last;
  LONG frequency;  // of the first, in Hz
  LONG step;
};

constexpr ChannelBand kAmericaBroadcast[] = {
    {2, 4, 55250000, 6000000},   {5, 6, 77250000, 6000000}, {7, 13, 175250000, 6000000},
    {14, 69, 471250000, 6000000}};
// Runs are ordered by channel number, not by frequency: channels 95 to 99 lie below channel 23.
// V4l2ChannelRange takes the minimum from the first run, so the lowest number must stay in front.
constexpr ChannelBand kAmericaCable[] = {
    {1, 1, 73250000, 0},          {2, 4, 55250000, 6000000},   {5, 6, 77250000, 6000000},
    {7, 13, 175250000, 6000000},  {14, 22, 121250000, 6000000}, {23, 94, 217250000, 6000000},
    {95, 99, 91250000, 6000000},  {100, 125, 649250000, 6000000}};
constexpr ChannelBand kJapan[] = {
    {1, 3, 91250000, 6000000}, {4, 7, 171250000, 6000000}, {8, 12, 193250000, 6000000}, {13, 62, 471250000, 6000000}};
// Numbers 13 to 20 belong to no run. They lie within the range reported to callers but have no
// frequency, and PutChannel treats them as gaps.
constexpr ChannelBand kWesternEurope[] = {
    {2, 4, 48250000, 7000000}, {5, 12, 175250000, 7000000}, {21, 69, 471250000, 8000000}};
// Eastern Europe's plan (R1 to R12 on VHF at 8 MHz, UHF as in the west).
constexpr ChannelBand kEasternEurope[] = {{1, 1, 49750000, 0},         {2, 2, 59250000, 0},
                                          {3, 5, 77250000, 8000000},   {6, 12, 175250000, 8000000},
                                          {21, 69, 471250000, 8000000}};
// China's: VHF 1 to 12, UHF 13 to 24 and, above the gap, 25 to 57.
constexpr ChannelBand kChina[] = {{1, 3, 49750000, 8000000},    {4, 5, 77250000, 8000000},
                                  {6, 12, 168250000, 8000000},  {13, 24, 471250000, 8000000},
                                  {25, 57, 607250000, 8000000}};

// The countries (by their telephone code) that use America's plan.
constexpr LONG kAmericanPlanCountries[] = {1,   51,  52,  54,  55,  56,  57,  58,  63,  82,  502,
                                           503, 504, 505, 506, 507, 591, 593, 595, 598, 886};
constexpr LONG kJapanCountry = 81;
constexpr LONG kChinaCountry = 86;
// And those that use eastern Europe's.
constexpr LONG kEasternPlanCountries[] = {7,   36,  40,  48,  359, 370, 371, 372, 373, 374, 375,
                                          380, 420, 421, 976, 992, 993, 994, 995, 996, 998};

// Points into one of the constant tables, so it can be copied freely and owns nothing.
struct Plan {
  const ChannelBand* bands;
  size_t count;
};

// Takes the length from the array's type, so adding a run to a table needs no change elsewhere.
template <size_t N>
constexpr Plan PlanOf(const ChannelBand (&bands)[N]) {
  return {bands, N};
}

// Picks the table for a country, or for the node's standard when the country is 0. A country that
// is set outweighs the standard: with 81 the result is Japan's plan even on a PAL node. The input
// type matters to the American plan alone, which has separate antenna and cable tables. Any
// country in no list gets western Europe's plan.
Plan ChoosePlan(LONG country, LONG inputType, bool ntsc, bool japan) {
  bool american = false, japanese = false;
  if (country == 0) {
    japanese = japan;
    // The Japanese standard is itself a 525-line one, so ntsc is normally true along with japan;
    // the exclusion keeps the two choices apart.
    american = ntsc && !japan;
  } else {
    japanese = country == kJapanCountry;
    american = std::find(std::begin(kAmericanPlanCountries), std::end(kAmericanPlanCountries), country) !=
               std::end(kAmericanPlanCountries);
  }
  if (japanese) return PlanOf(kJapan);
  if (american) return inputType == TunerInputAntenna ? PlanOf(kAmericaBroadcast) : PlanOf(kAmericaCable);
  if (country == kChinaCountry) return PlanOf(kChina);
  if (std::find(std::begin(kEasternPlanCountries), std::end(kEasternPlanCountries), country) !=
      std::end(kEasternPlanCountries))
    return PlanOf(kEasternEurope);
  return PlanOf(kWesternEurope);
}

// The sound carrier above the picture carrier of the standard.
LONG SoundCarrierOffset(v4l2_std_id standard) {
  if (standard & (V4L2_STD_NTSC | V4L2_STD_PAL_M | V4L2_STD_PAL_N | V4L2_STD_PAL_Nc)) return 4500000;
  if (standard & V4L2_STD_PAL_I) return 6000000;
  if (standard & (V4L2_STD_PAL_DK | V4L2_STD_SECAM_DK | V4L2_STD_SECAM_L | V4L2_STD_SECAM_LC)) return 6500000;
  return 5500000;
}

// Record sizes in bytes, each counting the 24 bytes of identification at the front: the status
// record is 24 plus four 4-byte fields, 40 in all.
constexpr LONG kRecordModeCaps = 56;
constexpr LONG kRecordFrequency = 56;
constexpr LONG kRecordStatus = 40;
constexpr LONG kStrategySignalStrength = 2;

// The node is shared and the settings are kept here. Helpers such as Range, Nominal, Tune,
// Frequency and Receives expect lock_ to be held by their caller, while PutChannel takes it
// itself; the mutex is not recursive, so calling PutChannel with the lock held would hang.
class CV4l2Tuner : public CJxBaseFilter {
 public:
  // Keeps the tuner's index, unit and range from the query already made, so these are not asked
  // for again. No lock is needed, as no other thread can have the object yet.
  CV4l2Tuner(std::shared_ptr<V4l2Node> node, const v4l2_tuner& tuner)
      : CJxBaseFilter(CLSID_JxV4l2Tuner), node_(std::move(node)), index_(tuner.index),
        low_((tuner.capability & V4L2_TUNER_CAP_LOW) != 0), rangeLow_(tuner.rangelow), rangeHigh_(tuner.rangehigh),
        tuner_(this), properties_(this) {
    v4l2_std_id standards = 0;
    for (uint32_t i = 0;; ++i) {
      v4l2_standard entry{};
      entry.index = i;
      // The first index the driver refuses marks the end of its list; a node that lists nothing
      // leaves the mask at 0.
      if (node_->Ioctl(VIDIOC_ENUMSTD, &entry) != 0) break;
      standards |= entry.id;
    }
    standards_ = AnalogStandardsOfV4l2(standards);
    LONG minimum = 0, maximum = 0;
    Range(&minimum, &maximum);
    // The starting channel is only noted, and the node is left on whatever frequency it had.
    channel_ = minimum;
  }

 protected:
  HRESULT QueryOther(REFIID riid, void** object) override {
    if (riid == IID_IAMTVTuner || riid == IID_IAMTuner) *object = static_cast<IAMTVTuner*>(&tuner_);
    else if (riid == IID_IKsPropertySet) *object = static_cast<IKsPropertySet*>(&properties_);
    else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    // The inner objects forward their counting to the filter, so the reference for the new pointer
    // is taken on the filter itself.
    AddRef();
    return S_OK;
  }

 private:
  // Hz and the tuner's units: 62.5 kHz, or 62.5 Hz for a tuner that tunes
  // finely (radio tuners and some TV tuners).
  LONG HzOf(uint32_t units) const {
    // The product is formed in 64 bits, since units times 125 could pass 32 bits before the
    // division brings it back down. 884 coarse units are 55,250,000 Hz.
    return low_ ? static_cast<LONG>(static_cast<int64_t>(units) * 125 / 2)
                : static_cast<LONG>(static_cast<int64_t>(units) * 62500);
  }
  // Rounds to the nearest unit by adding half the divisor. 55,250,000 Hz gives 884 coarse units or
  // 884,000 fine ones; 55,270,000 Hz is 884.32 coarse units and also becomes 884.
  uint32_t UnitsOf(LONG hz) const {
    return low_ ? static_cast<uint32_t>((static_cast<int64_t>(hz) * 2 + 62) / 125)
                : static_cast<uint32_t>((static_cast<int64_t>(hz) + 31250) / 62500);
  }
  // The fine step of 62.5 Hz is rounded up to a whole number.
  LONG Granularity() const { return low_ ? 63 : 62500; }
  v4l2_std_id Standard() {
    // Stays 0 if the node cannot tell, which reads as neither 525 lines nor Japanese; with country
    // 0 that leads to western Europe's plan.
    v4l2_std_id standard = 0;
    node_->Ioctl(VIDIOC_G_STD, &standard);
    return standard;
  }
  // Under lock_.
  void Range(LONG* minimum, LONG* maximum) {
    // Asked of the node each time, so a change of standard made elsewhere changes the plan at once
    // when no country is set.
    const v4l2_std_id standard = Standard();
    V4l2ChannelRange(country_, inputType_, (standard & V4L2_STD_525_60) != 0, (standard & V4L2_STD_NTSC_M_JP) != 0,
                     minimum, maximum);
  }
  LONG Nominal(LONG channel) {
    const v4l2_std_id standard = Standard();
    return V4l2ChannelFrequency(country_, inputType_, (standard & V4L2_STD_525_60) != 0,
                                (standard & V4L2_STD_NTSC_M_JP) != 0, channel);
  }
  // Sets the frequency on the node; false outside the tuner's range or when
  // the node refuses it.
  bool Tune(LONG hz) {
    const uint32_t units = UnitsOf(hz);
    // The limits are the driver's own numbers, in the same units as the converted frequency, so
    // they are compared without going through Hz.
    if (units < rangeLow_ || units > rangeHigh_) return false;
    v4l2_frequency f{};
    f.tuner = index_;
    f.type = V4L2_TUNER_ANALOG_TV;
    f.frequency = units;
    if (node_->Ioctl(VIDIOC_S_FREQUENCY, &f) != 0) return false;
    // Cleared only once the node has accepted a frequency; a refused one leaves the gap state as
    // it was.
    onGap_ = false;
    return true;
  }
  LONG Frequency() {
    v4l2_frequency f{};
    f.tuner = index_;
    // 0 stands for "unknown" here, and the frequency getters turn it into a failure.
    if (node_->Ioctl(VIDIOC_G_FREQUENCY, &f) != 0) return 0;
    return HzOf(f.frequency);
  }
  // Whether the node reports a signal on the frequency it stands at.
  bool Receives() {
    // On a gap the node still stands at the last channel's frequency, and its signal would be
    // taken for this channel's.
    if (onGap_) return false;
    v4l2_tuner t{};
    t.index = index_;
    return node_->Ioctl(VIDIOC_G_TUNER, &t) == 0 && t.signal > 0;
  }
  // Checks the number against the current plan, notes it and tunes. In western Europe's plan
  // channel 1 is refused, channel 15 is a gap and returns S_FALSE, and channel 21 tunes to
  // 471,250,000 Hz plus any stored offset.
  HRESULT PutChannel(LONG channel) {
    std::lock_guard<std::mutex> guard(lock_);
    LONG minimum = 0, maximum = 0;
    Range(&minimum, &maximum);
    if (channel < minimum || channel > maximum) return E_INVALIDARG;
    // Noted before tuning, so a gap or a refusal by the node still leaves this as the channel that
    // get_Channel reports.
    channel_ = channel;
    const LONG nominal = Nominal(channel);
    // A number the plan leaves out receives nothing.
    if (nominal == 0) {
      onGap_ = true;
      return S_FALSE;
    }
    const auto fine = fineTuned_.find(channel);
    return Tune(nominal + (fine == fineTuned_.end() ? 0 : fine->second)) ? S_OK : E_FAIL;
  }

  // A face of the filter with no count or state of its own: it works on the outer object's fields
  // through a plain pointer.
  class Tuner : public IAMTVTuner {
   public:
    explicit Tuner(CV4l2Tuner* f) : f_(f) {}
    HRESULT QueryInterface(REFIID riid, void** object) override { return f_->QueryInterface(riid, object); }
    ULONG AddRef() override { return f_->AddRef(); }
    ULONG Release() override { return f_->Release(); }
    // The two sub-channel arguments are ignored, and get_Channel answers with the default for
    // both.
    HRESULT put_Channel(LONG channel, LONG, LONG) override { return f_->PutChannel(channel); }
    HRESULT get_Channel(LONG* channel, LONG* video, LONG* audio) override {
      if (!channel) return E_POINTER;
      std::lock_guard<std::mutex> guard(f_->lock_);
      *channel = f_->channel_;
      if (video) *video = AMTUNER_SUBCHAN_DEFAULT;
      if (audio) *audio = AMTUNER_SUBCHAN_DEFAULT;
      return S_OK;
    }
    HRESULT ChannelMinMax(LONG* minimum, LONG* maximum) override {
      if (!minimum || !maximum) return E_POINTER;
      std::lock_guard<std::mutex> guard(f_->lock_);
      f_->Range(minimum, maximum);
      return S_OK;
    }
    // Another plan keeps no fine tuning of the one before.
    HRESULT put_CountryCode(LONG code) override {
      std::lock_guard<std::mutex> guard(f_->lock_);
      // Offsets are stored by channel number, and the same number means another frequency in
      // another plan. The node is not retuned here; the new code takes effect with the next
      // channel.
      if (code != f_->country_) f_->fineTuned_.clear();
      f_->country_ = code;
      return S_OK;
    }
    HRESULT get_CountryCode(LONG* code) override { return Get(f_->country_, code); }
    HRESULT put_TuningSpace(LONG space) override {
      std::lock_guard<std::mutex> guard(f_->lock_);
      f_->space_ = space;
      return S_OK;
    }
    HRESULT get_TuningSpace(LONG* space) override { return Get(f_->space_, space); }
    HRESULT SignalPresent(LONG* strength) override {
      if (!strength) return E_POINTER;
      std::lock_guard<std::mutex> guard(f_->lock_);
      *strength = f_->Receives() ? AMTUNER_SIGNALPRESENT : AMTUNER_NOSIGNAL;
      return S_OK;
    }
    HRESULT put_Mode(LONG mode) override { return mode == AMTUNER_MODE_TV ? S_OK : E_INVALIDARG; }
    HRESULT get_Mode(LONG* mode) override {
      if (!mode) return E_POINTER;
      *mode = AMTUNER_MODE_TV;
      return S_OK;
    }
    HRESULT GetAvailableModes(LONG* modes) override { return get_Mode(modes); }
    HRESULT get_AvailableTVFormats(LONG* standards) override {
      // No lock is taken because the mask is set in the constructor and never changed after it.
      if (!standards) return E_POINTER;
      *standards = f_->standards_;
      return S_OK;
    }
    HRESULT get_TVFormat(LONG* standard) override {
      if (!standard) return E_POINTER;
      std::lock_guard<std::mutex> guard(f_->lock_);
      *standard = FirstAnalogStandardOfV4l2(f_->Standard());
      return S_OK;
    }
    // The driver's own frequency control holds a station that stands a
    // little off its channel; found is whether the channel receives one.
    HRESULT AutoTune(LONG channel, LONG* found) override {
      if (!found) return E_POINTER;
      *found = 0;
      // Called before the lock is taken, as PutChannel locks for itself. A gap returns S_FALSE,
      // which is no failure, so the call goes on and Receives() reports nothing found.
      const HRESULT hr = f_->PutChannel(channel);
      if (FAILED(hr)) return hr;
      std::lock_guard<std::mutex> guard(f_->lock_);
      *found = f_->Receives() ? 1 : 0;
      return S_OK;
    }
    // The channel keeps the frequency it stands at now, against its plan's.
    HRESULT StoreAutoTune() override {
      std::lock_guard<std::mutex> guard(f_->lock_);
      // On a gap the node's frequency belongs to an earlier channel and must not be stored for
      // this one.
      if (f_->onGap_) return S_FALSE;
      const LONG nominal = f_->Nominal(f_->channel_);
      if (nominal == 0) return S_FALSE;
      // With channel 2 at 55,250,000 Hz and the node moved to 55,375,000 Hz through the property
      // set, 125,000 is stored, and the next put_Channel(2) tunes to 55,375,000 Hz.
      f_->fineTuned_[f_->channel_] = f_->Frequency() - nominal;
      return S_OK;
    }
    HRESULT get_NumInputConnections(LONG* count) override {
      if (!count) return E_POINTER;
      *count = 1;
      return S_OK;
    }
    HRESULT put_InputType(LONG index, LONG type) override {
      if (index != 0) return E_INVALIDARG;
      if (type != TunerInputCable && type != TunerInputAntenna) return E_INVALIDARG;
      std::lock_guard<std::mutex> guard(f_->lock_);
      // Antenna and cable can give one number different frequencies, so the offsets go as they do
      // with a new country. Setting the same type again keeps them.
      if (type != f_->inputType_) f_->fineTuned_.clear();
      f_->inputType_ = type;
      return S_OK;
    }
    HRESULT get_InputType(LONG index, LONG* type) override {
      if (index != 0) return E_INVALIDARG;
      return Get(f_->inputType_, type);
    }
    // There is one input, number 0, so connecting it changes nothing.
    HRESULT put_ConnectInput(LONG index) override { return index == 0 ? S_OK : E_INVALIDARG; }
    HRESULT get_ConnectInput(LONG* index) override {
      if (!index) return E_POINTER;
      *index = 0;
      return S_OK;
    }
    HRESULT get_VideoFrequency(LONG* frequency) override {
      if (!frequency) return E_POINTER;
      std::lock_guard<std::mutex> guard(f_->lock_);
      // A number the plan leaves out stands at no frequency.
      *frequency = f_->onGap_ ? 0 : f_->Frequency();
      return *frequency ? S_OK : E_FAIL;
    }
    HRESULT get_AudioFrequency(LONG* frequency) override {
      if (!frequency) return E_POINTER;
      std::lock_guard<std::mutex> guard(f_->lock_);
      const LONG video = f_->Frequency();
      *frequency = video ? video + SoundCarrierOffset(f_->Standard()) : 0;
      return video ? S_OK : E_FAIL;
    }

   private:
    // The field comes by reference so that it is read under the lock; by value it would be copied
    // before the lock was taken.
    HRESULT Get(const LONG& field, LONG* value) {
      if (!value) return E_POINTER;
      std::lock_guard<std::mutex> guard(f_->lock_);
      *value = field;
      return S_OK;
    }
    CV4l2Tuner* f_;
  };

  // The kernel tuner property set: the whole record is the data, its first
  // 24 bytes the property's identification.
  class Properties : public IKsPropertySet {
   public:
    explicit Properties(CV4l2Tuner* f) : f_(f) {}
    HRESULT QueryInterface(REFIID riid, void** object) override { return f_->QueryInterface(riid, object); }
    ULONG AddRef() override { return f_->AddRef(); }
    ULONG Release() override { return f_->Release(); }
    HRESULT Set(REFGUID set, DWORD id, void*, DWORD, void* data, DWORD size) override {
      if (set != PROPSETID_TUNER) return E_PROP_SET_UNSUPPORTED;
      if (id != KSPROPERTY_TUNER_FREQUENCY) return E_PROP_ID_UNSUPPORTED;
      // The whole record must be there, though only the frequency at byte 24 is used.
      if (!data || size < kRecordFrequency) return E_INVALIDARG;
      LONG frequency = 0;
      // Copied bytewise, since the caller's buffer need not be aligned for a LONG.
      std::memcpy(&frequency, static_cast<const BYTE*>(data) + 24, 4);
      std::lock_guard<std::mutex> guard(f_->lock_);
      // Goes straight to the node: channel_ keeps its number, which lets StoreAutoTune() measure
      // the new frequency against that channel's plan.
      return f_->Tune(frequency) ? S_OK : E_INVALIDARG;
    }
    // Fills the caller's record in place, by byte offset. The first 24 bytes stay as the caller
    // sent them, and each case checks its size before writing anything.
    HRESULT Get(REFGUID set, DWORD id, void*, DWORD, void* data, DWORD size, DWORD* returned) override {
      if (set != PROPSETID_TUNER) return E_PROP_SET_UNSUPPORTED;
      if (!data) return E_POINTER;
      auto* out = static_cast<BYTE*>(data);
      auto put = [out](size_t at, LONG value) { std::memcpy(out + at, &value, 4); };
      std::lock_guard<std::mutex> guard(f_->lock_);
      switch (id) {
        case KSPROPERTY_TUNER_MODE_CAPS:
          if (size < kRecordModeCaps) return E_INVALIDARG;
          put(24, AMTUNER_MODE_TV);
          put(28, f_->standards_);
          // The driver's limits are in tuner units, and the record wants Hz: a coarse tuner's 884
          // is written as 55,250,000.
          put(32, f_->HzOf(f_->rangeLow_));
          put(36, f_->HzOf(f_->rangeHigh_));
          put(40, f_->Granularity());
          put(44, 1);
          put(48, 0);
          put(52, kStrategySignalStrength);
          if (returned) *returned = kRecordModeCaps;
          return S_OK;
        case KSPROPERTY_TUNER_FREQUENCY:
          if (size < kRecordFrequency) return E_INVALIDARG;
          // Clears everything behind the identification first, so the fields not set below read as
          // 0 instead of the caller's old bytes.
          std::memset(out + 24, 0, kRecordFrequency - 24);
          put(24, f_->Frequency());
          put(36, AMTUNER_SUBCHAN_DEFAULT);
          put(40, AMTUNER_SUBCHAN_DEFAULT);
          put(44, f_->channel_);
          put(48, f_->country_);
          if (returned) *returned = kRecordFrequency;
          return S_OK;
        case KSPROPERTY_TUNER_STATUS: {
          if (size < kRecordStatus) return E_INVALIDARG;
          put(24, f_->Frequency());
          put(28, 0);
          // Asks the node for its signal at the time of the call, through the same test as
          // SignalPresent(), so a gap reports 0.
          put(32, f_->Receives() ? 1 : 0);
          put(36, 0);
          if (returned) *returned = kRecordStatus;
          return S_OK;
        }
        default:
          return E_PROP_ID_UNSUPPORTED;
      }
    }
    HRESULT QuerySupported(REFGUID set, DWORD id, DWORD* support) override {
      if (!support) return E_POINTER;
      if (set != PROPSETID_TUNER) return E_PROP_SET_UNSUPPORTED;
      // Only the frequency can be written, matching Set(), which refuses every other id.
      if (id == KSPROPERTY_TUNER_FREQUENCY) *support = KSPROPERTY_SUPPORT_SET | KSPROPERTY_SUPPORT_GET;
      else if (id == KSPROPERTY_TUNER_MODE_CAPS || id == KSPROPERTY_TUNER_STATUS) *support = KSPROPERTY_SUPPORT_GET;
      else return E_PROP_ID_UNSUPPORTED;
      return S_OK;
    }

   private:
    CV4l2Tuner* f_;
  };

  const std::shared_ptr<V4l2Node> node_;
  // These come from the tuner query made before construction and never change, so they can be read
  // without the lock.
  const uint32_t index_;
  const bool low_;
  const uint32_t rangeLow_, rangeHigh_;
  // The tuner's settings and the node's calls for them.
  std::mutex lock_;
  LONG standards_ = 0;
  LONG country_ = 0;
  LONG space_ = 0;
  LONG inputType_ = TunerInputCable;
  LONG channel_ = 0;
  // True while the chosen channel has no frequency in its plan; set by PutChannel and cleared by
  // the next successful Tune.
  bool onGap_ = false;
  std::map<LONG, LONG> fineTuned_;  // channel: offset from its plan's frequency
  Tuner tuner_;
  Properties properties_;
};

}  // namespace

// Returns 0 for a number in no run, which callers take as a gap. On American cable, channel 30
// falls in the run from 23 at 217,250,000 Hz and gives that plus 7 times 6,000,000, or 259,250,000
// Hz.
LONG V4l2ChannelFrequency(LONG country, LONG inputType, bool ntsc, bool japan, LONG channel) {
  const Plan plan = ChoosePlan(country, inputType, ntsc, japan);
  for (size_t i = 0; i < plan.count; ++i) {
    const ChannelBand& band = plan.bands[i];
    if (channel >= band.first && channel <= band.last) return band.frequency + (channel - band.first) * band.step;
  }
  return 0;
}

// Gives the outer limits only, and numbers between them may still be gaps. Both pointers must be
// valid, as they are written unchecked.
void V4l2ChannelRange(LONG country, LONG inputType, bool ntsc, bool japan, LONG* minimum, LONG* maximum) {
  const Plan plan = ChoosePlan(country, inputType, ntsc, japan);
  *minimum = plan.bands[0].first;
  *maximum = plan.bands[plan.count - 1].last;
  // Takes the highest end of all runs, so the maximum does not depend on which run comes last.
  for (size_t i = 0; i < plan.count; ++i) *maximum = std::max(*maximum, plan.bands[i].last);
}

HRESULT CreateV4l2TunerOnNode(const std::shared_ptr<V4l2Node>& node, IBaseFilter** filter) {
  if (!filter) return E_POINTER;
  *filter = nullptr;
  if (!node) return E_FAIL;
  v4l2_tuner tuner{};
  tuner.index = 0;
  // Only the node's first tuner is considered. A radio tuner is turned down, and so is one with an
  // upper limit of 0, for which Tune() would refuse every real frequency.
  if (node->Ioctl(VIDIOC_G_TUNER, &tuner) != 0 || tuner.type != V4L2_TUNER_ANALOG_TV || tuner.rangehigh == 0)
    return E_FAIL;
  *filter = new (std::nothrow) CV4l2Tuner(node, tuner);
  return *filter ? S_OK : E_OUTOFMEMORY;
}

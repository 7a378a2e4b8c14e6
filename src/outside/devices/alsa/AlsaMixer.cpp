/*
 * Lays out the simple mixer elements of each sound card as the platform's mixer lines and carries
 * control reads and writes back to them. ListAlsaMixers walks the cards and opens one
 * AlsaMixerDevice per listed name; the constructor gathers the active elements and passes them to
 * MapAlsaMixerElements, which works on plain data without calling ALSA. The layout ties each
 * control, by destination, source and control index, to an element index. ReadControl and
 * WriteControl look that key up, so the layout's numbering must match the order of the lines,
 * their controls and the device's element list.
 */
#include "outside/devices/alsa/AlsaMixer.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace {

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The first word found anywhere in the name wins, in this order and whatever the case: "Front Mic"
// is a microphone, "Line CD" a line because LINE is tried before CD. A name with none of the
// words, such as "Headphone", is an analog line.
DWORD ComponentTypeOf(const std::string& name) {
  const std::string upper = Upper(name);
  auto has = [&](const char* word) { return upper.find(word) != std::string::npos; };
  if (has("LINE")) return MIXERLINE_COMPONENTTYPE_SRC_LINE;
  if (has("PCM") || has("WAVE")) return MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT;
  if (has("MIC")) return MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE;
  if (has("CD")) return MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC;
  if (has("SYNTH") || has("MIDI")) return MIXERLINE_COMPONENTTYPE_SRC_SYNTHESIZER;
  if (has("AUX") || has("TV") || has("TUNER") || has("VIDEO")) return MIXERLINE_COMPONENTTYPE_SRC_AUXILIARY;
  return MIXERLINE_COMPONENTTYPE_SRC_ANALOG;
}

// ALSA tells elements of one name apart by their index, so "Mic" with index 0 stays "Mic" and with
// index 1 becomes "Mic 1".
std::string LineName(const AlsaMixerElement& e) {
  return e.index ? e.name + " " + std::to_string(e.index) : e.name;
}

JxMixerLineInfo LineOf(const std::string& name, DWORD type, unsigned channels) {
  JxMixerLineInfo line;
  line.componentType = type;
  line.name = name;
  // One character is left for the terminating null of a fixed-size name field.
  line.shortName = name.substr(0, MIXER_SHORT_NAME_CHARS - 1);
  line.channels = std::max(1u, channels);
  return line;
}

// The caller passes as source the index the line is going to have among the destination's sources,
// or -1 for the destination's own line. The line must then be pushed at that index, or its
// bindings are not found.
void AddControl(AlsaMixerLayout* layout, DWORD destination, int source, JxMixerLineInfo* line, DWORD type,
                const char* shortName, long minimum, long maximum, AlsaControlBinding binding) {
  JxMixerControlInfo control;
  control.type = type;
  control.shortName = shortName;
  control.name = line->shortName + " " + shortName;
  control.minimum = static_cast<LONG>(minimum);
  control.maximum = static_cast<LONG>(maximum);
  // The control's index is the size of the list before the push, so the binding is stored first. A
  // master with volume and switch gets {0, -1, 0} for the volume and {0, -1, 1} for the mute.
  layout->bindings[{destination, source, static_cast<DWORD>(line->controls.size())}] = std::move(binding);
  line->controls.push_back(std::move(control));
}

// Only index 0 matches: a second "Master" with index 1 is not the card's master and can become the
// source "Master 1".
bool IsNamed(const AlsaMixerElement& e, const char* name) { return e.index == 0 && Upper(e.name) == Upper(name); }

}  // namespace

// A destination's number is also its position in layout.lines, which AlsaMixerDevice::Channels
// relies on. The speakers are therefore pushed first and in every case, even for an empty element
// list.
AlsaMixerLayout MapAlsaMixerElements(const std::vector<AlsaMixerElement>& elements) {
  AlsaMixerLayout layout;
  using B = AlsaControlBinding;
  // What the card plays.
  {
    JxMixerDestinationInfo speakers;
    speakers.line = LineOf("Master", MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, 2);
    const DWORD d = 0;
    auto master = std::find_if(elements.begin(), elements.end(), [](const auto& e) { return IsNamed(e, "Master"); });
    auto addPlayback = [&](JxMixerLineInfo* line, int source, size_t element) {
      const AlsaMixerElement& e = elements[element];
      if (e.playbackVolume)
        AddControl(&layout, d, source, line, MIXERCONTROL_CONTROLTYPE_VOLUME, "Volume", e.playbackMinimum,
                   e.playbackMaximum, B{B::kPlaybackVolume, element, {}});
      if (e.playbackSwitch)
        AddControl(&layout, d, source, line, MIXERCONTROL_CONTROLTYPE_MUTE, "Mute", 0, 1,
                   B{B::kPlaybackMute, element, {}});
    };
    if (master != elements.end()) {
      speakers.line.channels = std::max(1u, master->playbackChannels);
      addPlayback(&speakers.line, -1, static_cast<size_t>(master - elements.begin()));
    }
    for (size_t i = 0; i < elements.size(); ++i) {
      const AlsaMixerElement& e = elements[i];
      if (master != elements.end() && &e == &*master) continue;
      // Passed over before a number is taken, so source numbers have no gaps although element
      // indexes may.
      if (!e.playbackVolume && !e.playbackSwitch) continue;
      JxMixerLineInfo line = LineOf(LineName(e), ComponentTypeOf(e.name), e.playbackChannels);
      addPlayback(&line, static_cast<int>(speakers.sources.size()), i);
      speakers.sources.push_back(std::move(line));
    }
    layout.lines.push_back(std::move(speakers));
  }
  // What it records.
  const bool records = std::any_of(elements.begin(), elements.end(), [](const auto& e) {
    return e.captureVolume || e.captureSwitch || e.captureEnumeration;
  });
  if (!records) return layout;
  const DWORD d = 1;
  JxMixerDestinationInfo wave;
  wave.line = LineOf("Capture", MIXERLINE_COMPONENTTYPE_DST_WAVEIN, 2);
  auto capture = std::find_if(elements.begin(), elements.end(), [](const auto& e) {
    return IsNamed(e, "Capture") && (e.captureVolume || e.captureSwitch);
  });
  if (capture != elements.end()) {
    const size_t c = static_cast<size_t>(capture - elements.begin());
    wave.line.channels = std::max(1u, capture->captureChannels);
    if (capture->captureVolume)
      AddControl(&layout, d, -1, &wave.line, MIXERCONTROL_CONTROLTYPE_VOLUME, "Volume", capture->captureMinimum,
                 capture->captureMaximum, B{B::kCaptureVolume, c, {}});
    if (capture->captureSwitch)
      AddControl(&layout, d, -1, &wave.line, MIXERCONTROL_CONTROLTYPE_MUTE, "Mute", 0, 1, B{B::kCaptureMute, c, {}});
  }
  // Only the first capture enumeration is used, and it alone decides the sources: apart from
  // "Capture", an element whose name matches no item gets no line here, even if it has a capture
  // volume.
  auto enumeration = std::find_if(elements.begin(), elements.end(), [](const auto& e) { return e.captureEnumeration; });
  JxMixerControlInfo mux;
  mux.type = MIXERCONTROL_CONTROLTYPE_MUX;
  mux.shortName = "Mux";
  mux.name = "Capture Source";
  B muxBinding{B::kCaptureEnumeration, 0, {}};
  if (enumeration != elements.end()) {
    muxBinding.element = static_cast<size_t>(enumeration - elements.begin());
    for (size_t item = 0; item < enumeration->items.size(); ++item) {
      const std::string& itemName = enumeration->items[item];
      JxMixerLineInfo line = LineOf(itemName, ComponentTypeOf(itemName), 2);
      const int s = static_cast<int>(wave.sources.size());
      // An item is only a name, so its volume is looked for in an element of that name. "Capture"
      // is excluded because its volume is already on the destination's line. An item without a
      // match is still a source, but has no volume.
      auto same = std::find_if(elements.begin(), elements.end(), [&](const auto& e) {
        return IsNamed(e, itemName.c_str()) && e.captureVolume && (capture == elements.end() || &e != &*capture);
      });
      if (same != elements.end()) {
        line.channels = std::max(1u, same->captureChannels);
        AddControl(&layout, d, s, &line, MIXERCONTROL_CONTROLTYPE_VOLUME, "Volume", same->captureMinimum,
                   same->captureMaximum, B{B::kCaptureVolume, static_cast<size_t>(same - elements.begin()), {}});
      }
      mux.itemSources.push_back(static_cast<DWORD>(s));
      muxBinding.items.push_back(item);
      wave.sources.push_back(std::move(line));
    }
  } else {
    // The elements are in items here, and the binding's own element stays 0. It still has to pass
    // the range check in Binding, which 0 does on a card with at least one element.
    muxBinding.kind = B::kCaptureExclusive;
    for (size_t i = 0; i < elements.size(); ++i) {
      const AlsaMixerElement& e = elements[i];
      if ((capture != elements.end() && &e == &*capture) || (!e.captureVolume && !e.captureSwitch)) continue;
      const int s = static_cast<int>(wave.sources.size());
      JxMixerLineInfo line = LineOf(LineName(e), ComponentTypeOf(e.name), e.captureChannels);
      if (e.captureVolume)
        AddControl(&layout, d, s, &line, MIXERCONTROL_CONTROLTYPE_VOLUME, "Volume", e.captureMinimum,
                   e.captureMaximum, B{B::kCaptureVolume, i, {}});
      if (e.captureSwitch && !e.captureSwitchExclusive)
        AddControl(&layout, d, s, &line, MIXERCONTROL_CONTROLTYPE_MUTE, "Mute", 0, 1, B{B::kCaptureMute, i, {}});
      if (e.captureSwitch && e.captureSwitchExclusive) {
        mux.itemSources.push_back(static_cast<DWORD>(s));
        muxBinding.items.push_back(i);
      }
      wave.sources.push_back(std::move(line));
    }
  }
  // A multiplexer without entries is left out. Otherwise it comes last on the line, at index 2
  // when "Capture" has both volume and mute.
  if (!mux.itemSources.empty()) {
    layout.bindings[{d, -1, static_cast<DWORD>(wave.line.controls.size())}] = muxBinding;
    wave.line.controls.push_back(std::move(mux));
  }
  layout.lines.push_back(std::move(wave));
  return layout;
}

namespace {

// One card's mixer, open while the device object lives.
class AlsaMixerDevice : public JxMixerDevice {
 public:
  // A failure to open leaves mixer_ null and the layout empty without an exception, so the creator
  // has to ask IsOpen.
  AlsaMixerDevice(const std::string& card, const std::string& name) : name_(name) {
    if (snd_mixer_open(&mixer_, 0) < 0) {
      mixer_ = nullptr;
      return;
    }
    if (snd_mixer_attach(mixer_, card.c_str()) < 0 || snd_mixer_selem_register(mixer_, nullptr, nullptr) < 0 ||
        snd_mixer_load(mixer_) < 0) {
      snd_mixer_close(mixer_);
      mixer_ = nullptr;
      return;
    }
    std::vector<AlsaMixerElement> elements;
    for (snd_mixer_elem_t* elem = snd_mixer_first_elem(mixer_); elem; elem = snd_mixer_elem_next(elem)) {
      // Inactive elements are left out of both lists. elements and elems_ must keep the same
      // length and order, since the layout's indexes are made from the first and used on the
      // second.
      if (!snd_mixer_selem_is_active(elem)) continue;
      AlsaMixerElement e;
      e.name = snd_mixer_selem_get_name(elem);
      e.index = snd_mixer_selem_get_index(elem);
      e.playbackVolume = snd_mixer_selem_has_playback_volume(elem);
      e.playbackSwitch = snd_mixer_selem_has_playback_switch(elem);
      e.captureVolume = snd_mixer_selem_has_capture_volume(elem);
      e.captureSwitch = snd_mixer_selem_has_capture_switch(elem);
      e.captureSwitchExclusive = e.captureSwitch && snd_mixer_selem_has_capture_switch_exclusive(elem);
      if (e.playbackVolume) snd_mixer_selem_get_playback_volume_range(elem, &e.playbackMinimum, &e.playbackMaximum);
      if (e.captureVolume) snd_mixer_selem_get_capture_volume_range(elem, &e.captureMinimum, &e.captureMaximum);
      // An element that is not mono counts as stereo, so at most the two front channels are read
      // and written.
      e.playbackChannels = snd_mixer_selem_is_playback_mono(elem) ? 1 : 2;
      e.captureChannels = snd_mixer_selem_is_capture_mono(elem) ? 1 : 2;
      if (snd_mixer_selem_is_enumerated(elem) && snd_mixer_selem_is_enum_capture(elem)) {
        e.captureEnumeration = true;
        const int count = snd_mixer_selem_get_enum_items(elem);
        for (int i = 0; i < count; ++i) {
          char text[64] = {};
          snd_mixer_selem_get_enum_item_name(elem, static_cast<unsigned>(i), sizeof text, text);
          e.items.emplace_back(text);
        }
      }
      elements.push_back(std::move(e));
      elems_.push_back(elem);
    }
    layout_ = MapAlsaMixerElements(elements);
  }
  ~AlsaMixerDevice() override {
    if (mixer_) snd_mixer_close(mixer_);
  }

  std::string Name() const override { return name_; }
  std::vector<JxMixerDestinationInfo> Lines() override { return layout_.lines; }

  // Gives one value per channel for a volume or mute, and one per list entry for a multiplexer. An
  // unknown control returns false before values is cleared, so the caller's list stays as it was.
  bool ReadControl(DWORD destination, int source, DWORD control, std::vector<LONG>* values) override {
    std::lock_guard<std::mutex> guard(lock_);
    const AlsaControlBinding* b = Binding(destination, source, control);
    if (!b) return false;
    snd_mixer_elem_t* elem = elems_[b->element];
    values->clear();
    using B = AlsaControlBinding;
    switch (b->kind) {
      case B::kPlaybackVolume:
      case B::kCaptureVolume:
      case B::kPlaybackMute:
      case B::kCaptureMute:
        for (int ch = 0; ch < Channels(destination, source); ++ch) {
          const auto channel = static_cast<snd_mixer_selem_channel_id_t>(ch);
          long volume = 0;
          int on = 0;
          if (b->kind == B::kPlaybackVolume) snd_mixer_selem_get_playback_volume(elem, channel, &volume);
          if (b->kind == B::kCaptureVolume) snd_mixer_selem_get_capture_volume(elem, channel, &volume);
          // An ALSA switch is 1 while sound passes and a mute is 1 while it does not, hence the
          // inversion. The comma keeps the assignment under the if; as a statement of its own it
          // would overwrite a volume just read.
          if (b->kind == B::kPlaybackMute) snd_mixer_selem_get_playback_switch(elem, channel, &on), volume = !on;
          if (b->kind == B::kCaptureMute) snd_mixer_selem_get_capture_switch(elem, channel, &on), volume = !on;
          values->push_back(static_cast<LONG>(volume));
        }
        return true;
      case B::kCaptureEnumeration: {
        unsigned item = 0;
        snd_mixer_selem_get_enum_item(elem, SND_MIXER_SCHN_FRONT_LEFT, &item);
        // With item 2 of three selected, the values are {0, 0, 1}.
        for (size_t i : b->items) values->push_back(i == item);
        return true;
      }
      case B::kCaptureExclusive:
        for (size_t i : b->items) {
          int on = 0;
          snd_mixer_selem_get_capture_switch(elems_[i], SND_MIXER_SCHN_FRONT_LEFT, &on);
          values->push_back(on != 0);
        }
        return true;
    }
    return false;
  }

  bool WriteControl(DWORD destination, int source, DWORD control, const std::vector<LONG>& values) override {
    std::lock_guard<std::mutex> guard(lock_);
    const AlsaControlBinding* b = Binding(destination, source, control);
    if (!b || values.empty()) return false;
    snd_mixer_elem_t* elem = elems_[b->element];
    using B = AlsaControlBinding;
    int error = 0;
    switch (b->kind) {
      case B::kPlaybackVolume:
      case B::kCaptureVolume:
      case B::kPlaybackMute:
      case B::kCaptureMute:
        // Stops at the first channel that ALSA refuses; the channels written before it keep their
        // new value although the result is false.
        for (int ch = 0; ch < Channels(destination, source) && error == 0; ++ch) {
          const auto channel = static_cast<snd_mixer_selem_channel_id_t>(ch);
          // When there are fewer values than channels the last one is repeated, so a single 20
          // sets both sides of a stereo volume. The subtraction relies on the empty list having
          // been refused above.
          const LONG v = values[std::min(static_cast<size_t>(ch), values.size() - 1)];
          if (b->kind == B::kPlaybackVolume) error = snd_mixer_selem_set_playback_volume(elem, channel, v);
          if (b->kind == B::kCaptureVolume) error = snd_mixer_selem_set_capture_volume(elem, channel, v);
          if (b->kind == B::kPlaybackMute) error = snd_mixer_selem_set_playback_switch(elem, channel, !v);
          if (b->kind == B::kCaptureMute) error = snd_mixer_selem_set_capture_switch(elem, channel, !v);
        }
        return error == 0;
      case B::kCaptureEnumeration:
        // The first nonzero value picks the entry: {0, 1, 1} selects the second. A list of zeros
        // changes nothing and returns false.
        for (size_t i = 0; i < b->items.size() && i < values.size(); ++i)
          if (values[i]) return snd_mixer_selem_set_enum_item(elem, SND_MIXER_SCHN_FRONT_LEFT,
                                                              static_cast<unsigned>(b->items[i])) == 0;
        return false;
      case B::kCaptureExclusive:
        // Only the chosen switch is turned on; releasing the others is left to ALSA's exclusive
        // group.
        for (size_t i = 0; i < b->items.size() && i < values.size(); ++i)
          if (values[i]) return snd_mixer_selem_set_capture_switch_all(elems_[b->items[i]], 1) == 0;
        return false;
    }
    return false;
  }

  bool IsOpen() const { return mixer_ != nullptr; }

 private:
  // Both callers hold lock_. The result points into layout_, which does not change after the
  // constructor, and the check against elems_ keeps their elems_[b->element] in range.
  const AlsaControlBinding* Binding(DWORD destination, int source, DWORD control) const {
    auto it = layout_.bindings.find({destination, source, control});
    return it == layout_.bindings.end() || it->second.element >= elems_.size() ? nullptr : &it->second;
  }
  int Channels(DWORD destination, int source) const {
    if (destination >= layout_.lines.size()) return 1;
    const JxMixerDestinationInfo& d = layout_.lines[destination];
    if (source < 0) return static_cast<int>(d.line.channels);
    return static_cast<size_t>(source) < d.sources.size() ? static_cast<int>(d.sources[source].channels) : 1;
  }

  std::string name_;
  snd_mixer_t* mixer_ = nullptr;
  // The elements belong to mixer_ and are gone once it is closed.
  std::vector<snd_mixer_elem_t*> elems_;
  AlsaMixerLayout layout_;
  // Serialises reads and writes on the mixer handle. Name and Lines go without it, as what they
  // copy is fixed after construction.
  std::mutex lock_;
};

void AddAlsaMixers(std::vector<std::shared_ptr<JxMixerDevice>>* devices) {
  for (auto& device : ListAlsaMixers()) devices->push_back(std::move(device));
}

}  // namespace

namespace {

// The names the sound devices of a card's recording PCMs show ("card, PCM"
// as the first line of each hardware PCM's description), in device order.
std::vector<std::string> RecordingDeviceNames(const std::string& cardId) {
  std::vector<std::string> names;
  void** hints = nullptr;
  // The id is empty when the card's info could not be read; the empty result makes ListAlsaMixers
  // fall back to a single mixer.
  if (cardId.empty() || snd_device_name_hint(-1, "pcm", &hints) < 0 || !hints) return names;
  const std::string prefix = "hw:CARD=" + cardId + ",DEV=";
  for (void** hint = hints; *hint; ++hint) {
    char* name = snd_device_name_get_hint(*hint, "NAME");
    char* description = snd_device_name_get_hint(*hint, "DESC");
    char* direction = snd_device_name_get_hint(*hint, "IOID");
    // ALSA gives no IOID for a PCM that works in both directions, so a missing one counts as
    // input.
    const bool input = !direction || std::string(direction) == "Input";
    // With position 0, rfind tests only the start of the name: for the id PCH, "hw:CARD=PCH,DEV=0"
    // passes and "plughw:CARD=PCH,DEV=0" does not.
    if (name && description && input && std::string(name).rfind(prefix, 0) == 0) {
      std::string shown = description;
      names.push_back(shown.substr(0, shown.find('\n')));
    }
    // The hint strings are the caller's to free; a missing one is null, which free accepts.
    std::free(name);
    std::free(description);
    std::free(direction);
  }
  snd_device_name_free_hint(hints);
  return names;
}

}  // namespace

std::vector<std::shared_ptr<JxMixerDevice>> ListAlsaMixers() {
  std::vector<std::shared_ptr<JxMixerDevice>> devices;
  // To snd_card_next, -1 means before the first card, and it sets -1 again after the last.
  for (int card = -1; snd_card_next(&card) == 0 && card >= 0;) {
    const std::string cardName = "hw:" + std::to_string(card);
    std::string shown = cardName;
    std::string id;
    snd_ctl_t* ctl = nullptr;
    if (snd_ctl_open(&ctl, cardName.c_str(), 0) == 0) {
      snd_ctl_card_info_t* info = nullptr;
      if (snd_ctl_card_info_malloc(&info) == 0) {
        if (snd_ctl_card_info(ctl, info) == 0) {
          id = snd_ctl_card_info_get_id(info);
          shown = snd_ctl_card_info_get_name(info);
        }
        snd_ctl_card_info_free(info);
      }
      snd_ctl_close(ctl);
    }
    // As each of the card's recording devices has a mixer under its own
    // name (so that a sound device's mixer is found by the device's name),
    // the card's mixer is listed once per recording device.
    std::vector<std::string> names = RecordingDeviceNames(id);
    if (names.empty()) names.push_back(shown);
    for (const std::string& name : names) {
      // Each name gets a mixer handle of its own, so a card with two recording devices is opened
      // twice. A mixer that does not open is dropped.
      auto device = std::make_shared<AlsaMixerDevice>(cardName, name);
      if (device->IsOpen()) devices.push_back(std::move(device));
    }
  }
  return devices;
}

void InstallAlsaMixers() { JxAddMixerDeviceSource(AddAlsaMixers); }

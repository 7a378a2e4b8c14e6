// The sound cards' mixers: ALSA's simple mixer elements of each card, laid
// out as the platform's mixer lines. Destination 0 is what the card plays
// (speakers): the "Master" element is its line and every other playback
// element a source. Destination 1, when the card records, is the wave input:
// the "Capture" element is its line; its sources are the items of the
// card's capture source enumeration (with the capture volume of the element
// of the same name), else the elements with capture volumes or switches.
// An enumeration or exclusive capture switches become the destination's
// multiplexer; free capture switches become the sources' mutes.
#pragma once

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/media/Mixer.h"

// What one simple element offers.
struct AlsaMixerElement {
  std::string name;
  unsigned index = 0;
  bool playbackVolume = false, playbackSwitch = false;
  bool captureVolume = false, captureSwitch = false, captureSwitchExclusive = false;
  long playbackMinimum = 0, playbackMaximum = 0, captureMinimum = 0, captureMaximum = 0;
  unsigned playbackChannels = 2, captureChannels = 2;
  // An enumerated element that selects what the card records, and its items.
  bool captureEnumeration = false;
  std::vector<std::string> items;
};

// Where the value of one mixer control lives.
struct AlsaControlBinding {
  enum Kind { kPlaybackVolume, kPlaybackMute, kCaptureVolume, kCaptureMute, kCaptureEnumeration, kCaptureExclusive };
  Kind kind = kPlaybackVolume;
  size_t element = 0;
  // kCaptureExclusive: the element of each list item; kCaptureEnumeration:
  // the enumeration item of each list item.
  std::vector<size_t> items;
};

struct AlsaMixerLayout {
  std::vector<JxMixerDestinationInfo> lines;
  // By (destination, source or -1, control index).
  std::map<std::tuple<DWORD, int, DWORD>, AlsaControlBinding> bindings;
};

// The mixer lines of a card's elements.
AlsaMixerLayout MapAlsaMixerElements(const std::vector<AlsaMixerElement>& elements);

// The mixer devices of the sound cards present ("hw:0" …): one for each
// of a card's recording devices, named as that sound device is named (the
// first line of its description), else one named by the card; none on a
// machine without a card.
std::vector<std::shared_ptr<JxMixerDevice>> ListAlsaMixers();
// Lists them in the platform's mixer devices.
void InstallAlsaMixers();

/*
 * Presents mixer devices as numbered lines and controls and moves control values between callers
 * and devices. A call first resolves its mixer argument to a MixerHandle, either an open one or
 * one built for that call from a device number, then finds the line or control in the lists that
 * handle took when it was made, and finally fills the caller's record. Only control values go to
 * the device at the time of the call. One lock guards the source list and the set of open handles,
 * and it is not held while sources or devices are called.
 */
#include "platform/media/Mixer.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>

namespace {

std::mutex g_lock;
std::vector<JxMixerDeviceSource> g_sources;

struct ControlPlace {
  DWORD destination;
  int source;  // -1: the destination line
  DWORD index;
};

// An open mixer: the device, its lines as read at the open, and the control
// identifiers numbered across the device.
struct MixerHandle {
  // Shared ownership keeps the device alive while the handle exists, even after its source is
  // removed.
  std::shared_ptr<JxMixerDevice> device;
  std::string name;
  std::vector<JxMixerDestinationInfo> lines;
  // A control's identifier is its index here, so the order must not change during the handle's
  // life.
  std::vector<ControlPlace> controls;
};

std::set<MixerHandle*> g_handles;

// Asks every source anew on each call; a device number is just an index into this result. The
// source list is copied first because the mutex is not recursive: a source that added or removed a
// source while it was held would deadlock. Null entries are dropped so that the numbers have no
// gaps.
std::vector<std::shared_ptr<JxMixerDevice>> Devices() {
  std::vector<JxMixerDeviceSource> sources;
  {
    std::lock_guard<std::mutex> guard(g_lock);
    sources = g_sources;
  }
  std::vector<std::shared_ptr<JxMixerDevice>> devices;
  for (JxMixerDeviceSource source : sources) source(&devices);
  devices.erase(std::remove(devices.begin(), devices.end(), nullptr), devices.end());
  return devices;
}

// Cuts the text to size - 1 bytes and zeroes the rest, so the result is terminated: a 16-byte
// field holds at most 15 bytes of text. The size must be at least 1.
void CopyName(CHAR* target, size_t size, const std::string& text) {
  std::memset(target, 0, size);
  std::memcpy(target, text.data(), std::min(text.size(), size - 1));
}

// Destination d is line d; source s of destination d is line (s + 1) << 16 | d.
DWORD LineIdOf(DWORD destination, int source) {
  // Adding 1 keeps source 0 apart from the destination line: destination 1 itself is 0x00000001,
  // its source 0 is 0x00010001 and its source 2 is 0x00030001.
  return source < 0 ? destination : ((static_cast<DWORD>(source) + 1) << 16) | destination;
}

// Numbers the controls destination by destination, the destination line's own first and then those
// of each source. If destination 0 has two controls and its two sources have one and two, they get
// 0-1, 2 and 3-4, and destination 1 starts at 5.
std::unique_ptr<MixerHandle> MakeHandle(std::shared_ptr<JxMixerDevice> device) {
  auto handle = std::make_unique<MixerHandle>();
  handle->name = device->Name();
  handle->lines = device->Lines();
  // Moved only after the name and the lines are read, since the parameter is empty afterwards.
  handle->device = std::move(device);
  for (DWORD d = 0; d < handle->lines.size(); ++d) {
    const JxMixerDestinationInfo& destination = handle->lines[d];
    for (DWORD c = 0; c < destination.line.controls.size(); ++c) handle->controls.push_back({d, -1, c});
    for (size_t s = 0; s < destination.sources.size(); ++s)
      for (DWORD c = 0; c < destination.sources[s].controls.size(); ++c)
        handle->controls.push_back({d, static_cast<int>(s), c});
  }
  return handle;
}

// The handle an argument names: an open handle, or a device number for the
// length of one call (kept in `temporary`).
MixerHandle* Resolve(HMIXEROBJ mixer, DWORD flags, std::unique_ptr<MixerHandle>* temporary, MMRESULT* result) {
  // A handle result belongs to the open set, a number result to the caller's `temporary`, which
  // must outlive every use of the returned pointer. On failure the answer is null and `result`
  // holds the code.
  if ((flags & MIXER_OBJECTF_HANDLE) != 0) {
    std::lock_guard<std::mutex> guard(g_lock);
    auto* handle = reinterpret_cast<MixerHandle*>(mixer);
    // The pointer is only compared with the open handles until it is found, so a closed or made-up
    // value is refused without being dereferenced.
    if (!g_handles.count(handle)) {
      *result = MMSYSERR_INVALHANDLE;
      return nullptr;
    }
    return handle;
  }
  const auto devices = Devices();
  // The argument is not a pointer here; its numeric value is the device number.
  const auto number = reinterpret_cast<uintptr_t>(mixer);
  if (number >= devices.size()) {
    *result = MMSYSERR_BADDEVICEID;
    return nullptr;
  }
  *temporary = MakeHandle(devices[number]);
  return temporary->get();
}

// Source -1 selects the destination line itself. An index out of range gives null, which callers
// use as their validity test.
const JxMixerLineInfo* LineOf(const MixerHandle& handle, DWORD destination, int source) {
  if (destination >= handle.lines.size()) return nullptr;
  const JxMixerDestinationInfo& d = handle.lines[destination];
  if (source < 0) return &d.line;
  if (static_cast<size_t>(source) >= d.sources.size()) return nullptr;
  return &d.sources[static_cast<size_t>(source)];
}

// The reverse of LineIdOf: 0x00030001 gives destination 1 and source 2, while a zero high half
// gives source -1, the destination line. The outputs are written even when no such line exists.
bool PlaceOfLineId(const MixerHandle& handle, DWORD lineId, DWORD* destination, int* source) {
  *destination = lineId & 0xFFFF;
  *source = static_cast<int>(lineId >> 16) - 1;
  return LineOf(handle, *destination, *source) != nullptr;
}

// The top four bits are the class of a control type, so MUX (0x70010001) and MIXER (0x71010000)
// both count as lists, and VOLUME (0x50030001) is neither list nor switch.
bool IsList(DWORD type) { return (type & 0xF0000000) == 0x70000000; }
bool IsSwitch(DWORD type) { return (type & 0xF0000000) == 0x20000000; }

// The place must already be checked, because the result of LineOf is dereferenced untested. The
// caller must also have read its query fields out of `line`, as the record is cleared here.
void FillLine(const MixerHandle& handle, DWORD destination, int source, MIXERLINE* line) {
  const JxMixerLineInfo& info = *LineOf(handle, destination, source);
  // Kept across the memset so that the caller's own record size is handed back.
  const DWORD size = line->cbStruct;
  std::memset(line, 0, sizeof *line);
  line->cbStruct = size;
  line->dwDestination = destination;
  // The destination line and source 0 both report 0 here; MIXERLINE_LINEF_SOURCE and the line
  // identifier tell them apart.
  line->dwSource = source < 0 ? 0 : static_cast<DWORD>(source);
  line->dwLineID = LineIdOf(destination, source);
  line->fdwLine = MIXERLINE_LINEF_ACTIVE | (source < 0 ? 0 : MIXERLINE_LINEF_SOURCE);
  line->dwComponentType = info.componentType;
  line->cChannels = info.channels;
  line->cConnections = source < 0 ? static_cast<DWORD>(handle.lines[destination].sources.size()) : 0;
  line->cControls = static_cast<DWORD>(info.controls.size());
  CopyName(line->szShortName, sizeof line->szShortName, info.shortName);
  CopyName(line->szName, sizeof line->szName, info.name);
  CopyName(line->Target.szPname, sizeof line->Target.szPname, handle.name);
}

// Finds the identifier by a linear search of the numbering made in MakeHandle. Callers pass places
// taken from the same handle's lines, so the search finds them.
DWORD ControlIdOf(const MixerHandle& handle, DWORD destination, int source, DWORD index) {
  for (size_t i = 0; i < handle.controls.size(); ++i) {
    const ControlPlace& p = handle.controls[i];
    if (p.destination == destination && p.source == source && p.index == index) return static_cast<DWORD>(i);
  }
  return 0;
}

// The line and the index must be valid. The whole record is overwritten, so fields that a control
// class does not set, such as the step count of a switch, read as zero.
void FillControl(const MixerHandle& handle, DWORD destination, int source, DWORD index, MIXERCONTROL* control) {
  const JxMixerControlInfo& info = LineOf(handle, destination, source)->controls[index];
  std::memset(control, 0, sizeof *control);
  control->cbStruct = sizeof *control;
  control->dwControlID = ControlIdOf(handle, destination, source, index);
  control->dwControlType = info.type;
  CopyName(control->szShortName, sizeof control->szShortName, info.shortName);
  CopyName(control->szName, sizeof control->szName, info.name);
  if (IsList(info.type)) {
    control->fdwControl = MIXERCONTROL_CONTROLF_UNIFORM | MIXERCONTROL_CONTROLF_MULTIPLE;
    control->cMultipleItems = static_cast<DWORD>(info.itemSources.size());
    control->Bounds.dwMinimum = 0;
    // An empty list keeps a maximum of 0; subtracting 1 from the unsigned count would wrap.
    control->Bounds.dwMaximum = control->cMultipleItems ? control->cMultipleItems - 1 : 0;
    control->Metrics.cSteps = control->cMultipleItems;
  } else if (IsSwitch(info.type)) {
    control->Bounds.lMinimum = 0;
    control->Bounds.lMaximum = 1;
  } else {
    control->Bounds.lMinimum = info.minimum;
    control->Bounds.lMaximum = info.maximum;
    // With no step count given, the range stands in for it: 0 to 65535 gives 65535 steps.
    control->Metrics.cSteps = info.steps ? info.steps : static_cast<DWORD>(info.maximum - info.minimum);
  }
}

// The control a details record names, with its checks.
MMRESULT ControlOfDetails(const MixerHandle& handle, const MIXERCONTROLDETAILS* details, ControlPlace* place,
                          const JxMixerLineInfo** line, const JxMixerControlInfo** control) {
  // These checks come first because the fields read below exist only if the record is large
  // enough. The pointers handed out lead into the handle's own lists and are valid only as long as
  // the handle. They may be set even when a later check fails, so callers use them only on
  // MMSYSERR_NOERROR.
  if (!details || details->cbStruct < sizeof(MIXERCONTROLDETAILS) || !details->paDetails)
    return MMSYSERR_INVALPARAM;
  if (details->dwControlID >= handle.controls.size()) return MIXERR_INVALCONTROL;
  *place = handle.controls[details->dwControlID];
  *line = LineOf(handle, place->destination, place->source);
  *control = &(*line)->controls[place->index];
  // A caller passes either one value for the whole line or one for each channel; a line of 6
  // channels accepts 1 or 6, not 2.
  if (details->cChannels != 1 && details->cChannels != (*line)->channels) return MMSYSERR_INVALPARAM;
  const DWORD items = IsList((*control)->type) ? static_cast<DWORD>((*control)->itemSources.size()) : 0;
  // The item count must match exactly, and must be 0 for a control that is not a list.
  if (details->cMultipleItems != items) return MMSYSERR_INVALPARAM;
  return MMSYSERR_NOERROR;
}

}  // namespace

// The sources are asked each time, so the count can change between calls.
UINT mixerGetNumDevs() { return static_cast<UINT>(Devices().size()); }

MMRESULT mixerGetDevCaps(UINT_PTR device, LPMIXERCAPS caps, UINT size) {
  if (!caps || size < sizeof(MIXERCAPS)) return MMSYSERR_INVALPARAM;
  std::unique_ptr<MixerHandle> temporary;
  MixerHandle* handle = nullptr;
  {
    // `device` may be a number or an open handle, with no flag to say which. It is looked up among
    // the open handles first and treated as a number only if that fails.
    std::lock_guard<std::mutex> guard(g_lock);
    auto* open = reinterpret_cast<MixerHandle*>(device);
    if (g_handles.count(open)) handle = open;
  }
  MMRESULT result = MMSYSERR_NOERROR;
  if (!handle) handle = Resolve(reinterpret_cast<HMIXEROBJ>(device), MIXER_OBJECTF_MIXER, &temporary, &result);
  if (!handle) return result;
  std::memset(caps, 0, sizeof *caps);
  caps->vDriverVersion = 0x0100;
  CopyName(caps->szPname, sizeof caps->szPname, handle->name);
  caps->cDestinations = static_cast<DWORD>(handle->lines.size());
  return MMSYSERR_NOERROR;
}

// A failed open leaves a null handle behind, unless the handle pointer itself is null.
MMRESULT mixerOpen(LPHMIXER handle, UINT device, DWORD_PTR callback, DWORD_PTR, DWORD flags) {
  if (!handle) return MMSYSERR_INVALPARAM;
  *handle = nullptr;
  if (callback != 0 || (flags & 0x00070000) != 0) return MMSYSERR_NOTSUPPORTED;
  const auto devices = Devices();
  if (device >= devices.size()) return MMSYSERR_BADDEVICEID;
  std::unique_ptr<MixerHandle> made = MakeHandle(devices[device]);
  std::lock_guard<std::mutex> guard(g_lock);
  // Inserted before release(), so that the unique_ptr still frees the handle if the insertion
  // throws.
  g_handles.insert(made.get());
  *handle = reinterpret_cast<HMIXER>(made.release());
  return MMSYSERR_NOERROR;
}

MMRESULT mixerClose(HMIXER handle) {
  auto* open = reinterpret_cast<MixerHandle*>(handle);
  {
    std::lock_guard<std::mutex> guard(g_lock);
    // Erasing decides who deletes: a second close of the same handle finds nothing and gets
    // MMSYSERR_INVALHANDLE. The deletion follows outside the lock, since it may run the device's
    // destructor.
    if (!g_handles.erase(open)) return MMSYSERR_INVALHANDLE;
  }
  delete open;
  return MMSYSERR_NOERROR;
}

MMRESULT mixerGetLineInfo(HMIXEROBJ mixer, LPMIXERLINE line, DWORD flags) {
  if (!line || line->cbStruct < sizeof(MIXERLINE)) return MMSYSERR_INVALPARAM;
  std::unique_ptr<MixerHandle> temporary;
  MMRESULT result = MMSYSERR_NOERROR;
  MixerHandle* handle = Resolve(mixer, flags, &temporary, &result);
  if (!handle) return result;
  DWORD destination = 0;
  int source = -1;
  // Each case only turns the query fields into a destination and source that exist; FillLine then
  // writes the answer over the same record.
  switch (flags & MIXER_GETLINEINFOF_QUERYMASK) {
    case MIXER_GETLINEINFOF_DESTINATION:
      destination = line->dwDestination;
      if (destination >= handle->lines.size()) return MIXERR_INVALLINE;
      break;
    case MIXER_GETLINEINFOF_SOURCE:
      destination = line->dwDestination;
      source = static_cast<int>(line->dwSource);
      // The upper limit matters because 0xFFFFFFFF would turn into -1 and pass as the destination
      // line. It also keeps source + 1 within the 16 bits it has in a line identifier.
      if (line->dwSource > 0xFFFE || !LineOf(*handle, destination, source)) return MIXERR_INVALLINE;
      break;
    case MIXER_GETLINEINFOF_LINEID:
      if (!PlaceOfLineId(*handle, line->dwLineID, &destination, &source)) return MIXERR_INVALLINE;
      break;
    // The first match wins, with each destination line tried before its own sources and before the
    // next destination.
    case MIXER_GETLINEINFOF_COMPONENTTYPE: {
      bool found = false;
      for (DWORD d = 0; d < handle->lines.size() && !found; ++d) {
        if (handle->lines[d].line.componentType == line->dwComponentType) {
          destination = d;
          source = -1;
          found = true;
        }
        for (size_t s = 0; s < handle->lines[d].sources.size() && !found; ++s)
          if (handle->lines[d].sources[s].componentType == line->dwComponentType) {
            destination = d;
            source = static_cast<int>(s);
            found = true;
          }
      }
      if (!found) return MIXERR_INVALLINE;
      break;
    }
    default:
      return MMSYSERR_INVALFLAG;
  }
  FillLine(*handle, destination, source, line);
  return MMSYSERR_NOERROR;
}

// In the ALL and ONEBYTYPE queries the line comes from dwLineID; ONEBYID needs only the control
// number and reports the line back.
MMRESULT mixerGetLineControls(HMIXEROBJ mixer, LPMIXERLINECONTROLS controls, DWORD flags) {
  if (!controls || controls->cbStruct < sizeof(MIXERLINECONTROLS) || !controls->pamxctrl ||
      controls->cbmxctrl < sizeof(MIXERCONTROL))
    return MMSYSERR_INVALPARAM;
  std::unique_ptr<MixerHandle> temporary;
  MMRESULT result = MMSYSERR_NOERROR;
  MixerHandle* handle = Resolve(mixer, flags, &temporary, &result);
  if (!handle) return result;
  DWORD destination = 0;
  int source = -1;
  switch (flags & MIXER_GETLINECONTROLSF_QUERYMASK) {
    case MIXER_GETLINECONTROLSF_ALL: {
      if (!PlaceOfLineId(*handle, controls->dwLineID, &destination, &source)) return MIXERR_INVALLINE;
      const JxMixerLineInfo& line = *LineOf(*handle, destination, source);
      // The caller must already know the exact count, as mixerGetLineInfo reports it in cControls.
      // A line without controls is refused here too.
      if (controls->cControls != line.controls.size() || line.controls.empty()) return MMSYSERR_INVALPARAM;
      auto* out = reinterpret_cast<BYTE*>(controls->pamxctrl);
      // Records are spaced by the caller's cbmxctrl, which may be larger than MIXERCONTROL.
      for (DWORD c = 0; c < line.controls.size(); ++c)
        FillControl(*handle, destination, source, c, reinterpret_cast<MIXERCONTROL*>(out + c * controls->cbmxctrl));
      return MMSYSERR_NOERROR;
    }
    case MIXER_GETLINECONTROLSF_ONEBYID: {
      if (controls->dwControlID >= handle->controls.size()) return MIXERR_INVALCONTROL;
      const ControlPlace place = handle->controls[controls->dwControlID];
      controls->dwLineID = LineIdOf(place.destination, place.source);
      FillControl(*handle, place.destination, place.source, place.index, controls->pamxctrl);
      return MMSYSERR_NOERROR;
    }
    case MIXER_GETLINECONTROLSF_ONEBYTYPE: {
      if (!PlaceOfLineId(*handle, controls->dwLineID, &destination, &source)) return MIXERR_INVALLINE;
      const JxMixerLineInfo& line = *LineOf(*handle, destination, source);
      // Returns the first control of this type; others of the same type on the line can be reached
      // through ALL or ONEBYID.
      for (DWORD c = 0; c < line.controls.size(); ++c)
        if (line.controls[c].type == controls->dwControlType) {
          FillControl(*handle, destination, source, c, controls->pamxctrl);
          return MMSYSERR_NOERROR;
        }
      return MIXERR_INVALCONTROL;
    }
    default:
      return MMSYSERR_INVALFLAG;
  }
}

namespace {

// The mixer and the control a details call names.
struct DetailsTarget {
  // Owns the handle when the mixer was named by number. `handle`, `line` and `control` may point
  // into it, so they are valid only while this record lives.
  std::unique_ptr<MixerHandle> temporary;
  MixerHandle* handle = nullptr;
  ControlPlace place{};
  const JxMixerLineInfo* line = nullptr;
  const JxMixerControlInfo* control = nullptr;
};

// The mixer is resolved before the details are checked, so a bad mixer is reported ahead of a bad
// record.
MMRESULT ResolveDetails(HMIXEROBJ mixer, DWORD flags, const MIXERCONTROLDETAILS* details, DetailsTarget* t) {
  MMRESULT result = MMSYSERR_NOERROR;
  t->handle = Resolve(mixer, flags, &t->temporary, &result);
  if (!t->handle) return result;
  return ControlOfDetails(*t->handle, details, &t->place, &t->line, &t->control);
}

}  // namespace

MMRESULT mixerGetControlDetails(HMIXEROBJ mixer, LPMIXERCONTROLDETAILS details, DWORD flags) {
  DetailsTarget target;
  const MMRESULT result = ResolveDetails(mixer, flags, details, &target);
  if (result != MMSYSERR_NOERROR) return result;
  MixerHandle* handle = target.handle;
  const ControlPlace place = target.place;
  const JxMixerControlInfo* control = target.control;
  const bool list = IsList(control->type);
  switch (flags & MIXER_GETCONTROLDETAILSF_QUERYMASK) {
    case MIXER_GETCONTROLDETAILSF_LISTTEXT: {
      if (!list || details->cbDetails < sizeof(MIXERCONTROLDETAILS_LISTTEXT)) return MMSYSERR_INVALPARAM;
      auto* out = static_cast<BYTE*>(details->paDetails);
      const JxMixerDestinationInfo& destination = handle->lines[place.destination];
      for (size_t i = 0; i < control->itemSources.size(); ++i) {
        auto* text = reinterpret_cast<MIXERCONTROLDETAILS_LISTTEXT*>(out + i * details->cbDetails);
        const DWORD s = control->itemSources[i];
        // An item whose source index is outside the destination still gets an entry, with
        // component type 0 and an empty name, so the entries stay in step with the item values.
        const JxMixerLineInfo* item = s < destination.sources.size() ? &destination.sources[s] : nullptr;
        text->dwParam1 = LineIdOf(place.destination, static_cast<int>(s));
        text->dwParam2 = item ? item->componentType : 0;
        CopyName(text->szName, sizeof text->szName, item ? item->name : std::string());
      }
      return MMSYSERR_NOERROR;
    }
    case MIXER_GETCONTROLDETAILSF_VALUE: {
      if (details->cbDetails < sizeof(LONG)) return MMSYSERR_INVALPARAM;
      std::vector<LONG> values;
      // Values are read from the device on every call, unlike the line lists kept in the handle.
      // An empty answer counts as a failure, and the indexing below relies on that.
      if (!handle->device->ReadControl(place.destination, place.source, place.index, &values) || values.empty())
        return MMSYSERR_ERROR;
      const size_t count = list ? control->itemSources.size() : details->cChannels;
      auto* out = static_cast<BYTE*>(details->paDetails);
      for (size_t i = 0; i < count; ++i) {
        // If the device returns fewer values than requested, the last is repeated: one value of 40
        // for two channels gives 40 and 40. Surplus values are ignored.
        const LONG value = values[std::min(i, values.size() - 1)];
        std::memcpy(out + i * details->cbDetails, &value, sizeof value);
      }
      return MMSYSERR_NOERROR;
    }
    default:
      return MMSYSERR_INVALFLAG;
  }
}

// Builds a full set of values before touching the device, so a refused request changes nothing.
MMRESULT mixerSetControlDetails(HMIXEROBJ mixer, LPMIXERCONTROLDETAILS details, DWORD flags) {
  if ((flags & MIXER_SETCONTROLDETAILSF_QUERYMASK) != MIXER_SETCONTROLDETAILSF_VALUE) return MMSYSERR_INVALFLAG;
  DetailsTarget target;
  const MMRESULT result = ResolveDetails(mixer, flags, details, &target);
  if (result != MMSYSERR_NOERROR) return result;
  MixerHandle* handle = target.handle;
  const ControlPlace place = target.place;
  const JxMixerLineInfo* line = target.line;
  const JxMixerControlInfo* control = target.control;
  if (details->cbDetails < sizeof(LONG)) return MMSYSERR_INVALPARAM;
  const bool list = IsList(control->type);
  // The device gets one value for every channel, even when the caller passed only one.
  const size_t count = list ? control->itemSources.size() : line->channels;
  const auto* in = static_cast<const BYTE*>(details->paDetails);
  std::vector<LONG> values(count);
  for (size_t i = 0; i < count; ++i) {
    // With cChannels 1 each channel reads entry 0, so 30000 on a stereo line becomes 30000, 30000.
    // List items are always read one by one.
    const size_t from = list || details->cChannels != 1 ? i : 0;
    std::memcpy(&values[i], in + from * details->cbDetails, sizeof(LONG));
    // Any nonzero value becomes 1, which the count below depends on. Other controls are limited to
    // their range: with a maximum of 65535, 70000 is written as 65535.
    if (list || IsSwitch(control->type)) values[i] = values[i] != 0;
    else values[i] = std::clamp(values[i], control->minimum, control->maximum);
  }
  // A MUX needs exactly one chosen item: 0,1,0 passes, while 0,0,0 and 1,1,0 are refused. Other
  // list types may have any number chosen.
  if (list && control->type == MIXERCONTROL_CONTROLTYPE_MUX &&
      std::count(values.begin(), values.end(), 1) != 1)
    return MMSYSERR_INVALPARAM;
  return handle->device->WriteControl(place.destination, place.source, place.index, values) ? MMSYSERR_NOERROR
                                                                                            : MMSYSERR_ERROR;
}

// A null source is ignored. The order of the list sets the device numbers.
void JxAddMixerDeviceSource(JxMixerDeviceSource source) {
  std::lock_guard<std::mutex> guard(g_lock);
  if (source && std::find(g_sources.begin(), g_sources.end(), source) == g_sources.end()) g_sources.push_back(source);
}

// Devices of later sources move down to lower numbers, while handles already open keep their
// device. Removing a source that was not added does nothing.
void JxRemoveMixerDeviceSource(JxMixerDeviceSource source) {
  std::lock_guard<std::mutex> guard(g_lock);
  g_sources.erase(std::remove(g_sources.begin(), g_sources.end(), source), g_sources.end());
}

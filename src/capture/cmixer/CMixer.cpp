/*
 * Drives a sound card through the Windows mixer API as a tree: a CMixer owns its lines, grouped by
 * destination, and each CMixerLine owns its controls. Opening a mixer reads the whole tree, and
 * every control remembers what it found. The volume, mute and source methods look a line up by
 * type or name and write to a control of it. The destructor writes the remembered values back
 * before it closes the handle. SaveControls and LoadControls carry those values through the
 * registry, in a blob whose layout follows the order of the tree.
 */
#include "capture/cmixer/CMixer.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/log/Exceptions.h"
#include "core/system/ProgramVersion.h"
#include "platform/win/Registry.h"

namespace {

// These sizes fix the layout of the stored blob: a 32-byte device name, then for each line a
// 16-byte short name, and for each control a 16-byte short name with a 4-byte value. Changing one
// makes blobs already stored unreadable.
constexpr size_t kNameBytes = 32;
constexpr size_t kShortNameBytes = 16;
constexpr size_t kControlBytes = kShortNameBytes + 4;
// Fills the space that BlobSize counts but MakeBlob leaves unwritten, so a blob has no undefined
// bytes.
constexpr BYTE kBlobFill = 0xAB;

HMIXEROBJ Object(HMIXER mixer) { return reinterpret_cast<HMIXEROBJ>(mixer); }

// Null becomes an empty string. The cast to unsigned char is needed because toupper is undefined
// for negative values, which characters beyond ASCII would give.
std::string Upper(const char* text) {
  std::string upper = text ? text : "";
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// The part has to be in upper case already. An empty part matches nothing here, although a plain
// find would report it in every text.
bool Holds(const char* text, const std::string& upperPart) {
  return !upperPart.empty() && Upper(text).find(upperPart) != std::string::npos;
}

// These three groups decide how a control's value is understood: a list holds one state per item,
// a switch 0 or 1, and a level a percentage of its range.
bool IsListType(DWORD type) {
  return type == MIXERCONTROL_CONTROLTYPE_SINGLESELECT || type == MIXERCONTROL_CONTROLTYPE_MUX;
}
bool IsSwitchType(DWORD type) {
  return type == MIXERCONTROL_CONTROLTYPE_ONOFF || type == MIXERCONTROL_CONTROLTYPE_MUTE;
}
bool IsLevelType(DWORD type) {
  return type == MIXERCONTROL_CONTROLTYPE_FADER || type == MIXERCONTROL_CONTROLTYPE_VOLUME;
}

// The path is built from two version strings, so callers check HasProgramNames first; an empty one
// would leave a gap in the key.
std::string MixerKey() {
  return "Software\\" + GetVersionInfoString("CompanyName") + "\\" + GetVersionInfoString("InternalName") +
         "\\VCRMixer";
}

// A destination searched with the mask: its type holds every bit of it. The
// recording destination's type (7) holds the playback one's (4) as well, so
// it answers only a search for recording lines (or for any destination).
bool InDestinations(const CMixerLine* destination, DWORD mask) {
  const DWORD type = destination->m_Line.dwComponentType;
  if ((type & mask) != mask) return false;
  return mask == 0 || mask == MIXERLINE_COMPONENTTYPE_DST_WAVEIN || type != MIXERLINE_COMPONENTTYPE_DST_WAVEIN;
}

bool HasProgramNames() {
  return !GetVersionInfoString("CompanyName").empty() && !GetVersionInfoString("InternalName").empty();
}

}  // namespace

// ---------------------------------------------------------------- controls

CMixerControl::CMixerControl(HMIXER mixer, const MIXERCONTROL& control, DWORD channels)
    : m_Control(control), m_nChannels(std::max<DWORD>(1, channels)), m_hMixer(mixer) {}

BOOL CMixerControl::IsList() const { return IsListType(m_Control.dwControlType); }

// Takes down the state that Restore later returns to. For a plain control that is the raw value of
// each channel together with its percent or switch value; for a list it is the state and the text
// of each item.
MMRESULT CMixerControl::Read() {
  MIXERCONTROLDETAILS details{};
  details.cbStruct = sizeof details;
  details.dwControlID = m_Control.dwControlID;
  details.cChannels = 1;
  if (IsList()) {
    const DWORD count = m_Control.cMultipleItems;
    // Both arrays get their full length before the calls, as the API writes directly into them.
    m_Items.assign(count, MIXERCONTROLDETAILS_BOOLEAN{});
    m_ItemTexts.assign(count, MIXERCONTROLDETAILS_LISTTEXT{});
    details.cMultipleItems = count;
    details.cbDetails = sizeof(MIXERCONTROLDETAILS_LISTTEXT);
    details.paDetails = m_ItemTexts.data();
    // Texts and states come from two separate calls with different element sizes. Set needs the
    // texts to find out in which order the card lists its sources.
    MMRESULT result = mixerGetControlDetails(Object(m_hMixer), &details, MIXER_OBJECTF_HMIXER |
                                                                            MIXER_GETCONTROLDETAILSF_LISTTEXT);
    if (result != MMSYSERR_NOERROR) return result;
    details.cbDetails = sizeof(MIXERCONTROLDETAILS_BOOLEAN);
    details.paDetails = m_Items.data();
    result = mixerGetControlDetails(Object(m_hMixer), &details, MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_VALUE);
    if (result != MMSYSERR_NOERROR) return result;
    // For a list, -1 means that no item has been chosen. Set answers -1 by writing the states read
    // here.
    m_nValue = -1;
    m_nSavedValue = -1;
    m_nReadSavedValue = -1;
    return MMSYSERR_NOERROR;
  }
  const MMRESULT result = ReadRaw(&m_ReadValues);
  if (result != MMSYSERR_NOERROR) {
    m_ReadValues.clear();
    m_KnownValues.clear();
    return result;
  }
  // Three records start out equal and part later: m_ReadValues stays as found, m_KnownValues
  // follows each write, and m_nSavedValue may be replaced by LoadControls.
  m_KnownValues = m_ReadValues;
  // Element 0 exists because ReadRaw asks for at least one channel; the constructor raises a
  // channel count of 0 to 1.
  m_nValue = m_ReadValues[0];
  m_nSavedValue = ValueOf(m_ReadValues);
  m_nReadSavedValue = m_nSavedValue;
  return MMSYSERR_NOERROR;
}

MMRESULT CMixerControl::ReadRaw(std::vector<LONG>* values) const {
  MIXERCONTROLDETAILS details{};
  details.cbStruct = sizeof details;
  details.dwControlID = m_Control.dwControlID;
  details.cbDetails = sizeof(LONG);
  // Every channel, else the first one for a card that answers only that.
  for (DWORD channels : {m_nChannels, DWORD{1}}) {
    values->assign(channels, 0);
    details.cChannels = channels;
    details.paDetails = values->data();
    const MMRESULT result =
        mixerGetControlDetails(Object(m_hMixer), &details, MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_VALUE);
    if (result == MMSYSERR_NOERROR || channels == 1) return result;
  }
  return MMSYSERR_ERROR;
}

// Turns raw values into the form kept for saving, judged by the first channel alone: 0 or 1 for a
// switch, a percentage for a level. An empty vector counts as 0.
LONG CMixerControl::ValueOf(const std::vector<LONG>& raw) const {
  const LONG value = raw.empty() ? 0 : raw[0];
  if (IsSwitchType(m_Control.dwControlType)) return value != 0;
  if (IsLevelType(m_Control.dwControlType)) {
    const int64_t range = int64_t{m_Control.Bounds.lMaximum} - m_Control.Bounds.lMinimum;
    // With bounds of 0 and 65535, a raw 32768 gives 3276800 / 65535 = 50. The 64-bit product
    // cannot overflow, and a range without extent yields 0 instead of a division by zero.
    return range > 0 ? static_cast<LONG>(int64_t{value} * 100 / range) : 0;
  }
  return value;
}

// Asks the card afresh, so changes made in other programs are seen. If the card does not answer,
// the saved value stands in.
LONG CMixerControl::CurrentValue() const {
  if (IsList()) return m_nSavedValue;
  std::vector<LONG> raw;
  return ReadRaw(&raw) == MMSYSERR_NOERROR ? ValueOf(raw) : m_nSavedValue;
}

// Decides whose value is stored. If the card still holds what this mixer last left there, the
// saved value counts, not the mixer's own change. Found at 80 and set to 100 by the program, a
// level is stored as 80; if the user then moves it to 60, it is stored as 60.
LONG CMixerControl::ValueToSave() const {
  if (IsList()) return m_nSavedValue;
  std::vector<LONG> raw;
  if (ReadRaw(&raw) != MMSYSERR_NOERROR || raw == m_KnownValues) return m_nSavedValue;
  return ValueOf(raw);
}

// For a list the values are the states of its items on one channel; otherwise there is one value
// per channel. A single value sets all channels alike, which is what Set uses for switches and
// levels.
MMRESULT CMixerControl::Write(std::vector<LONG> values) {
  MIXERCONTROLDETAILS details{};
  details.cbStruct = sizeof details;
  details.dwControlID = m_Control.dwControlID;
  details.cChannels = IsList() ? 1 : static_cast<DWORD>(values.size());
  details.cMultipleItems = IsList() ? static_cast<DWORD>(values.size()) : 0;
  details.cbDetails = sizeof(LONG);
  details.paDetails = values.data();
  const MMRESULT result =
      mixerSetControlDetails(Object(m_hMixer), &details, MIXER_OBJECTF_HMIXER | MIXER_SETCONTROLDETAILSF_VALUE);
  // The card may round what it takes: what it holds now is what this mixer
  // knows it left there.
  if (result == MMSYSERR_NOERROR && !IsList() && ReadRaw(&m_KnownValues) != MMSYSERR_NOERROR) m_KnownValues = values;
  return result;
}

// The value's meaning depends on the type: 0 or 1 for a switch, percent for a level, a source
// number for a list. The name matters only for lists.
MMRESULT CMixerControl::Set(LONG value, const char* name) {
  const DWORD type = m_Control.dwControlType;
  if (IsSwitchType(type)) return Write({value});
  if (IsLevelType(type)) {
    const int64_t range = int64_t{m_Control.Bounds.lMaximum} - m_Control.Bounds.lMinimum;
    // With bounds of 0 and 65535, 50 percent gives 65535 * 50 / 100 = 32767. The clamp keeps an
    // extreme range or percentage within a LONG.
    const int64_t raw = m_Control.Bounds.lMinimum + range * value / 100;
    return Write({static_cast<LONG>(std::clamp<int64_t>(raw, INT32_MIN, INT32_MAX))});
  }
  if (!IsListType(type)) return MMSYSERR_ERROR;
  const LONG count = static_cast<LONG>(m_Items.size());
  std::vector<LONG> states(m_Items.size(), 0);
  if (value == -1) {
    // No source chosen: the states found when the control was read are written back.
    for (size_t i = 0; i < m_Items.size(); ++i) states[i] = m_Items[i].fValue;
    return Write(states);
  }
  if (value < 0 || value >= count) return MIXERR_INVALVALUE;
  // Mixers list their items last source first or first source first: the
  // item's text tells which.
  LONG item = count - value - 1;
  if (name && *name && !std::strstr(m_ItemTexts[static_cast<size_t>(item)].szName, name)) item = value;
  // All other states stay 0, so exactly one source is chosen.
  states[static_cast<size_t>(item)] = 1;
  return Write(states);
}

MMRESULT CMixerControl::Restore() {
  const DWORD type = m_Control.dwControlType;
  if (!IsSwitchType(type) && !IsLevelType(type) && !IsListType(type)) return MMSYSERR_NOERROR;
  // The percent loses the raw value's last digits and the balance between
  // the channels: a value nobody replaced goes back as it was read.
  if (!IsListType(type) && !m_ReadValues.empty() && m_nSavedValue == m_nReadSavedValue) return Write(m_ReadValues);
  return Set(m_nSavedValue);
}

// ------------------------------------------------------------------- lines

CMixerLine::CMixerLine(HMIXER mixer, const MIXERLINE& line) : m_Line(line), m_hMixer(mixer) {}

// The line owns its controls through plain pointers, so nothing else may delete them.
CMixerLine::~CMixerLine() {
  for (CMixerControl* control : m_Controls) delete control;
}

// Fetches the descriptions of all controls in one call, then reads each one. A control whose
// reading fails is kept all the same, and the last error is returned. A line without controls is
// no error.
MMRESULT CMixerLine::ReadControls() {
  if (m_Line.cControls == 0) return MMSYSERR_NOERROR;
  std::vector<MIXERCONTROL> controls(m_Line.cControls);
  MIXERLINECONTROLS request{};
  request.cbStruct = sizeof request;
  request.dwLineID = m_Line.dwLineID;
  request.cControls = m_Line.cControls;
  request.cbmxctrl = sizeof(MIXERCONTROL);
  request.pamxctrl = controls.data();
  MMRESULT result =
      mixerGetLineControls(Object(m_hMixer), &request, MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ALL);
  if (result != MMSYSERR_NOERROR) return result;
  for (const MIXERCONTROL& control : controls) {
    // The channel count is the line's. A control that knows fewer channels is caught by the second
    // attempt in ReadRaw.
    auto* made = new CMixerControl(m_hMixer, control, m_Line.cChannels);
    const MMRESULT read = made->Read();
    if (read != MMSYSERR_NOERROR) result = read;
    m_Controls.push_back(made);
  }
  return result;
}

CMixerControl* CMixerLine::FindControl(DWORD type) const {
  for (CMixerControl* control : m_Controls)
    if (control->m_Control.dwControlType == type) return control;
  return nullptr;
}

// Some lines offer a fader instead of a volume control, so that is the second choice. A line with
// neither reports an error.
MMRESULT CMixerLine::SetVolume(int percent) {
  CMixerControl* control = FindControl(MIXERCONTROL_CONTROLTYPE_VOLUME);
  if (!control) control = FindControl(MIXERCONTROL_CONTROLTYPE_FADER);
  if (!control) return MMSYSERR_ERROR;
  return control->Set(percent & 0xFF);
}

// Returns -1 for a line without a level, which RouteSoundForDevice tests before it adopts the
// card's volume.
int CMixerLine::GetVolume() const {
  CMixerControl* control = FindControl(MIXERCONTROL_CONTROLTYPE_VOLUME);
  if (!control) control = FindControl(MIXERCONTROL_CONTROLTYPE_FADER);
  return control ? control->CurrentValue() : -1;
}

// Takes the best means the line has. A mute control is on when silent, an on/off control is on
// when sounding, hence the reversed values. With only a level, muting sets 0 and unmuting 100, not
// the former level.
MMRESULT CMixerLine::SetMute(BOOL state) {
  if (CMixerControl* mute = FindControl(MIXERCONTROL_CONTROLTYPE_MUTE)) return mute->Set(state ? 1 : 0);
  if (CMixerControl* onOff = FindControl(MIXERCONTROL_CONTROLTYPE_ONOFF)) return onOff->Set(state ? 0 : 1);
  CMixerControl* level = FindControl(MIXERCONTROL_CONTROLTYPE_VOLUME);
  if (!level) level = FindControl(MIXERCONTROL_CONTROLTYPE_FADER);
  if (level) return level->Set(state ? 0 : 100);
  return MMSYSERR_ERROR;
}

// Works on destinations that have a selector. On other cards it fails, and SetSourceVolume and
// SelectOrMute take that as the sign to use the source's own mute.
MMRESULT CMixerLine::SelectSource(const CMixerLine* source) {
  if (IsSource() || !source) return MMSYSERR_ERROR;
  CMixerControl* select = FindControl(MIXERCONTROL_CONTROLTYPE_SINGLESELECT);
  if (!select) select = FindControl(MIXERCONTROL_CONTROLTYPE_MUX);
  if (!select) return MMSYSERR_ERROR;
  // The source's number in the API is passed, not its place in the vector, which shifts when
  // ReadLines had to leave out a source.
  return select->Set(static_cast<LONG>(source->m_Line.dwSource), source->m_Line.szName);
}

// Goes on after a failure, so one refusing control does not keep the others from being restored.
MMRESULT CMixerLine::RestoreControls() {
  MMRESULT result = MMSYSERR_NOERROR;
  for (CMixerControl* control : m_Controls) {
    const MMRESULT restored = control->Restore();
    if (restored != MMSYSERR_NOERROR) result = restored;
  }
  return result;
}

// ------------------------------------------------------------------- mixer

CMixer::CMixer(UINT deviceNumber) { Open(deviceNumber); }

// The name has to match exactly, case included. If no device fits, the mixer stays closed and the
// methods that set something answer with an error.
CMixer::CMixer(const char* deviceName) {
  if (!deviceName) return;
  const UINT count = mixerGetNumDevs();
  for (UINT device = 0; device < count; ++device) {
    MIXERCAPS caps{};
    if (mixerGetDevCaps(device, &caps, sizeof caps) != MMSYSERR_NOERROR) continue;
    if (std::strcmp(caps.szPname, deviceName) == 0) {
      Open(device);
      return;
    }
  }
}

// The order is fixed: restoring needs both the controls and the open handle, so the lines are
// deleted after it and the handle is closed last.
CMixer::~CMixer() {
  RestoreControls();
  for (auto& lines : m_pLines)
    for (CMixerLine* line : lines) delete line;
  if (m_hMixer) mixerClose(m_hMixer);
}

void CMixer::Open(UINT deviceNumber) {
  HMIXER mixer = nullptr;
  if (mixerOpen(&mixer, deviceNumber, 0, 0, MIXER_OBJECTF_MIXER) != MMSYSERR_NOERROR) return;
  // The API accepts an open handle in place of a device number here, so the data surely belongs to
  // the mixer just opened.
  if (mixerGetDevCaps(reinterpret_cast<UINT_PTR>(mixer), &m_Caps, sizeof m_Caps) != MMSYSERR_NOERROR) {
    mixerClose(mixer);
    m_Caps = MIXERCAPS{};
    return;
  }
  // The handle is taken over only once the device data is there, and before ReadLines, which works
  // with the member.
  m_hMixer = mixer;
  ReadLines();
}

// Builds one vector per destination: the destination itself stands at position 0 and its sources
// follow. The searches, the source counts and the blob all rely on this order.
void CMixer::ReadLines() {
  for (DWORD d = 0; d < m_Caps.cDestinations; ++d) {
    MIXERLINE line{};
    line.cbStruct = sizeof line;
    line.dwDestination = d;
    if (mixerGetLineInfo(Object(m_hMixer), &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_DESTINATION) !=
        MMSYSERR_NOERROR) {
      // An unreadable destination leaves an empty vector, which is why the methods test for empty
      // before they look at position 0.
      m_pLines.emplace_back();
      continue;
    }
    std::vector<CMixerLine*> lines;
    lines.push_back(new CMixerLine(m_hMixer, line));
    lines.back()->ReadControls();
    for (DWORD s = 0; s < line.cConnections; ++s) {
      MIXERLINE source{};
      source.cbStruct = sizeof source;
      source.dwDestination = d;
      source.dwSource = s;
      if (mixerGetLineInfo(Object(m_hMixer), &source, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_SOURCE) !=
          MMSYSERR_NOERROR)
        continue;
      lines.push_back(new CMixerLine(m_hMixer, source));
      lines.back()->ReadControls();
    }
    m_pLines.push_back(std::move(lines));
  }
}

const char* CMixer::GetDeviceName() const { return m_hMixer ? m_Caps.szPname : nullptr; }

// The first pass wants the type and the name, which has to appear in both the short and the full
// name; the second is content with the type. Without a name the search starts at the second pass.
// Destinations are in the same vectors and are found this way too.
CMixerLine* CMixer::FindLineByType(DWORD componentType, DWORD destinationMask, const char* name) const {
  const std::string upper = Upper(name);
  for (int pass = upper.empty() ? 1 : 0; pass < 2; ++pass) {
    for (const auto& lines : m_pLines) {
      if (lines.empty() || !InDestinations(lines[0], destinationMask)) continue;
      for (CMixerLine* line : lines) {
        if (line->m_Line.dwComponentType != componentType) continue;
        if (pass == 1 || (Holds(line->m_Line.szShortName, upper) && Holds(line->m_Line.szName, upper))) return line;
      }
    }
  }
  return nullptr;
}

// Looks for the text anywhere in the short or full name, ignoring case. The loose form also
// accepts a short name that holds the first or the last three letters: for LINE-IN these are LIN
// and -IN.
CMixerLine* CMixer::FindLineByName(const char* name, DWORD destinationMask, BOOL loose) const {
  const std::string upper = Upper(name);
  if (upper.empty()) return nullptr;
  const std::string first = upper.substr(0, 3);
  const std::string last = upper.substr(upper.size() > 3 ? upper.size() - 3 : 0);
  for (const auto& lines : m_pLines) {
    if (lines.empty() || !InDestinations(lines[0], destinationMask)) continue;
    for (CMixerLine* line : lines) {
      if (Holds(line->m_Line.szShortName, upper) || Holds(line->m_Line.szName, upper)) return line;
      // Both tests run line by line, so an earlier loose hit wins over a later full one.
      // FindPlaybackTwin therefore makes a strict search before each loose one.
      if (loose && (Holds(line->m_Line.szShortName, first) || Holds(line->m_Line.szShortName, last))) return line;
    }
  }
  return nullptr;
}

// The buffer is input and output: it has to hold kTunerSourceNameSize bytes, and it comes back
// with the short name of the line found or empty. A null name searches like an empty one and
// returns nothing through it.
MMRESULT CMixer::SelectTunerSource(char* name) {
  if (!m_hMixer) return MMSYSERR_ERROR;
  CMixerLine* line = nullptr;
  if (!name || !*name) {
    // "tuner" is the more telling name and goes first; the two letters "tv" may turn up inside
    // other names.
    line = FindLineByName("tuner", MIXERLINE_COMPONENTTYPE_DST_WAVEIN, FALSE);
    if (!line) line = FindLineByName("tv", MIXERLINE_COMPONENTTYPE_DST_WAVEIN, FALSE);
  } else {
    line = FindLineByName(name, MIXERLINE_COMPONENTTYPE_DST_WAVEIN, FALSE);
  }
  m_pRecordSource = line;
  if (name) {
    std::memset(name, 0, kTunerSourceNameSize);
    if (line) std::strncpy(name, line->m_Line.szShortName, MIXER_SHORT_NAME_CHARS);
  }
  // Called after m_pRecordSource is set, since it starts from that line's name.
  FindPlaybackTwin();
  return MMSYSERR_ERROR;
}

MMRESULT CMixer::SelectRecordSource(const char* name) {
  if (!m_hMixer || !name || !*name) return MMSYSERR_ERROR;
  m_pRecordSource = FindLineByName(name, MIXERLINE_COMPONENTTYPE_DST_WAVEIN, FALSE);
  FindPlaybackTwin();
  return MMSYSERR_ERROR;
}

// The same input appears as one line for recording and another for listening. The searches go from
// narrow to wide: by name among the speaker lines, by name anywhere, then by the line's type in
// the same two steps. The result steers SetLineInputVolume and SelectLineInput.
void CMixer::FindPlaybackTwin() {
  if (!m_pRecordSource) return;
  const char* shortName = m_pRecordSource->m_Line.szShortName;
  const DWORD speakers = MIXERLINE_COMPONENTTYPE_DST_SPEAKERS;
  CMixerLine* twin = FindLineByName(shortName, speakers, FALSE);
  if (!twin) twin = FindLineByName(shortName, speakers, TRUE);
  if (!twin) twin = FindLineByName(shortName, 0, FALSE);
  if (!twin) twin = FindLineByName(shortName, 0, TRUE);
  if (!twin) twin = FindLineByType(m_pRecordSource->m_Line.dwComponentType, speakers, shortName);
  if (!twin) twin = FindLineByType(m_pRecordSource->m_Line.dwComponentType, 0, shortName);
  m_pPlaybackSource = twin;
}

// Each recording destination contributes its lines less one, because position 0 is the destination
// itself: five entries count as four sources.
int CMixer::GetRecordSourceCount() const {
  int count = 0;
  for (const auto& lines : m_pLines)
    if (!lines.empty() && (lines[0]->m_Line.dwComponentType & MIXERLINE_COMPONENTTYPE_DST_WAVEIN) ==
                              MIXERLINE_COMPONENTTYPE_DST_WAVEIN)
      count += static_cast<int>(lines.size()) - 1;
  return count;
}

// The number is a running index over all recording destinations when it goes in and a packed line
// number when it comes out. When the result is null it is unchanged. The text belongs to the line
// and lives as long as this mixer.
const char* CMixer::GetRecordSourceName(int* index) const {
  if (!index || *index < 0) return nullptr;
  int left = *index;
  for (const auto& lines : m_pLines) {
    if (lines.empty() || (lines[0]->m_Line.dwComponentType & MIXERLINE_COMPONENTTYPE_DST_WAVEIN) !=
                             MIXERLINE_COMPONENTTYPE_DST_WAVEIN)
      continue;
    const int sources = static_cast<int>(lines.size()) - 1;
    // The index is used up destination by destination: with four sources in the first, index 5 is
    // left as 1 and names the second source of the next. The added 1 below steps over the
    // destination.
    if (left < sources) {
      const MIXERLINE& line = lines[static_cast<size_t>(left) + 1]->m_Line;
      *index = static_cast<int>(line.dwSource * 16 + line.dwDestination);
      // Source 3 of destination 1 comes out as 3 * 16 + 1 = 49.
      return line.szName;
    }
    left -= sources;
  }
  return nullptr;
}

const char* CMixer::GetCurrentRecordSourceName() const {
  return m_pRecordSource ? m_pRecordSource->m_Line.szShortName : nullptr;
}

// Finds the speaker destination by its exact type. The master methods fall back on the card's
// first destination when there is none.
CMixerLine* CMixer::PlaybackDestination() const {
  return FindLineByType(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, 0, nullptr);
}

CMixerLine* CMixer::RecordDestination() const {
  return FindLineByType(MIXERLINE_COMPONENTTYPE_DST_WAVEIN, 0, nullptr);
}

MMRESULT CMixer::SetMasterVolume(int percent) {
  if (!m_hMixer) return MMSYSERR_ERROR;
  CMixerLine* destination = PlaybackDestination();
  if (!destination && !m_pLines.empty() && !m_pLines[0].empty()) destination = m_pLines[0][0];
  if (!destination) return MMSYSERR_ERROR;
  // Unmute first, then set the level. On a line without a mute or on/off control, SetMute writes
  // 100 percent, and the other order would lose the wanted volume.
  destination->SetMute(FALSE);
  return destination->SetVolume(percent);
}

// A closed mixer answers 255, an open one without a readable level -1.
int CMixer::GetMasterVolume() const {
  if (!m_hMixer) return 255;
  CMixerLine* destination = PlaybackDestination();
  if (!destination && !m_pLines.empty() && !m_pLines[0].empty()) destination = m_pLines[0][0];
  return destination ? destination->GetVolume() : -1;
}

MMRESULT CMixer::SetMasterMute(BOOL state) {
  if (!m_hMixer) return MMSYSERR_ERROR;
  CMixerLine* destination = PlaybackDestination();
  if (!destination && !m_pLines.empty() && !m_pLines[0].empty()) destination = m_pLines[0][0];
  if (!destination) return MMSYSERR_ERROR;
  return destination->SetMute(state);
}

// Returns the twin that FindPlaybackTwin left, or else searches for a line input and keeps it for
// later calls. Each type is tried among the speaker lines before any destination will do; a line
// named "line" is preferred within a search.
CMixerLine* CMixer::LineSource() {
  if (m_pPlaybackSource) return m_pPlaybackSource;
  const DWORD speakers = MIXERLINE_COMPONENTTYPE_DST_SPEAKERS;
  for (DWORD type : {MIXERLINE_COMPONENTTYPE_SRC_LINE, MIXERLINE_COMPONENTTYPE_SRC_ANALOG,
                     MIXERLINE_COMPONENTTYPE_SRC_AUXILIARY})
    for (DWORD mask : {speakers, DWORD{0}})
      if (CMixerLine* line = FindLineByType(type, mask, "line")) return m_pPlaybackSource = line;
  return nullptr;
}

// The source must not be null; callers test it. Choosing it in the destination's selector is
// enough to make it heard; where that fails, its own mute is lifted instead. The volume is set in
// either case.
MMRESULT CMixer::SetSourceVolume(CMixerLine* destination, CMixerLine* source, int percent) {
  if (!destination || destination->SelectSource(source) != MMSYSERR_NOERROR) source->SetMute(FALSE);
  return source->SetVolume(percent);
}

MMRESULT CMixer::SelectOrMute(CMixerLine* source, BOOL mute) {
  // A line to be muted is never selected: its own mute silences it.
  CMixerLine* destination = PlaybackDestination();
  // An accepted selection ends the call, and the source's own mute is then left as it is.
  if (!mute && destination && destination->SelectSource(source) == MMSYSERR_NOERROR) return MMSYSERR_NOERROR;
  return source->SetMute(mute);
}

MMRESULT CMixer::SetLineInputVolume(int percent) {
  if (!m_hMixer) return MMSYSERR_ERROR;
  CMixerLine* source = LineSource();
  return source ? SetSourceVolume(PlaybackDestination(), source, percent) : MMSYSERR_ERROR;
}

MMRESULT CMixer::SelectLineInput(BOOL mute) {
  if (!m_hMixer) return MMSYSERR_ERROR;
  CMixerLine* source = LineSource();
  return source ? SelectOrMute(source, mute) : MMSYSERR_ERROR;
}

// Wave-out is the sound that programs play. Like the line input it is also made audible when its
// volume is set, so a caller that wants it silent has to mute it afterwards.
MMRESULT CMixer::SetWaveOutVolume(int percent) {
  if (!m_hMixer) return MMSYSERR_ERROR;
  CMixerLine* source = FindLineByType(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, 0, nullptr);
  return source ? SetSourceVolume(PlaybackDestination(), source, percent) : MMSYSERR_ERROR;
}

MMRESULT CMixer::SelectWaveOutSource(BOOL mute) {
  if (!m_hMixer) return MMSYSERR_ERROR;
  CMixerLine* source = FindLineByType(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, 0, nullptr);
  return source ? SelectOrMute(source, mute) : MMSYSERR_ERROR;
}

// The source chosen by name goes first; without one, a line input of the recording destination is
// looked for in the same order of types as in LineSource. The find is not kept.
MMRESULT CMixer::SetRecordSourceVolume(int percent) {
  if (!m_hMixer) return MMSYSERR_ERROR;
  CMixerLine* source = m_pRecordSource;
  for (DWORD type : {MIXERLINE_COMPONENTTYPE_SRC_LINE, MIXERLINE_COMPONENTTYPE_SRC_ANALOG,
                     MIXERLINE_COMPONENTTYPE_SRC_AUXILIARY})
    if (!source) source = FindLineByType(type, MIXERLINE_COMPONENTTYPE_DST_WAVEIN, "line");
  if (!source) return MMSYSERR_ERROR;
  return SetSourceVolume(RecordDestination(), source, percent);
}

// Unlike the playback master there is no fallback: a card without a recording destination gives an
// error. The mute is lifted before the level is set, for the same reason as there.
MMRESULT CMixer::SetRecordMasterVolume(int percent) {
  if (!m_hMixer) return MMSYSERR_ERROR;
  CMixerLine* destination = RecordDestination();
  if (!destination) return MMSYSERR_ERROR;
  destination->SetMute(FALSE);
  return destination->SetVolume(percent);
}

MMRESULT CMixer::RestoreControls() {
  if (!m_hMixer) return MMSYSERR_ERROR;
  MMRESULT result = MMSYSERR_NOERROR;
  for (const auto& lines : m_pLines)
    for (CMixerLine* line : lines) {
      const MMRESULT restored = line->RestoreControls();
      if (restored != MMSYSERR_NOERROR) result = restored;
    }
  return result;
}

// Has to agree with the walks in MakeBlob and LoadControls, which index without further checks. A
// single line with two controls gives 32 + 16 + 2 * 20 = 88 bytes. Lines without controls count
// with their 16 bytes as well.
size_t CMixer::BlobSize() const {
  size_t size = kNameBytes;
  for (const auto& lines : m_pLines)
    for (const CMixerLine* line : lines) size += kShortNameBytes + kControlBytes * line->m_Controls.size();
  return size;
}

std::vector<BYTE> CMixer::MakeBlob() const {
  std::vector<BYTE> blob(BlobSize(), kBlobFill);
  std::memset(blob.data(), 0, kNameBytes);
  // The field is padded with zeros and has no terminator if the name fills it. LoadControls builds
  // its copy the same way, so all 32 bytes can be compared.
  std::strncpy(reinterpret_cast<char*>(blob.data()), m_Caps.szPname, kNameBytes);
  size_t at = kNameBytes;
  for (const auto& lines : m_pLines) {
    // Lines are written from the last source down to the destination, and a line without controls
    // ends its destination's part. LoadControls repeats both rules exactly; a change to one needs
    // the same change to the other.
    for (size_t i = lines.size(); i-- > 0;) {
      const CMixerLine* line = lines[i];
      if (line->m_Controls.empty()) break;
      std::memcpy(&blob[at], line->m_Line.szShortName, kShortNameBytes);
      at += kShortNameBytes;
      for (const CMixerControl* control : line->m_Controls) {
        std::memcpy(&blob[at], control->m_Control.szShortName, kShortNameBytes);
        const auto value = static_cast<uint32_t>(control->ValueToSave());
        // The lowest byte goes first: 85 is stored as 55 00 00 00, and the -1 of a list as FF FF
        // FF FF.
        for (int b = 0; b < 4; ++b) blob[at + kShortNameBytes + b] = static_cast<BYTE>(value >> (8 * b));
        at += kControlBytes;
      }
    }
  }
  return blob;
}

// Stores one blob as the default value of the key, so a later save replaces the earlier one, even
// that of another card.
MMRESULT CMixer::SaveControls() const {
  if (!m_hMixer || !HasProgramNames()) return MMSYSERR_ERROR;
  HKEY key = nullptr;
  LONG result = RegCreateKeyEx(HKEY_CURRENT_USER, MixerKey().c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                               KEY_ALL_ACCESS, nullptr, &key, nullptr);
  if (result != ERROR_SUCCESS) return static_cast<MMRESULT>(result);
  const std::vector<BYTE> blob = MakeBlob();
  result = RegSetValueEx(key, nullptr, 0, REG_BINARY, blob.data(), static_cast<DWORD>(blob.size()));
  RegCloseKey(key);
  return static_cast<MMRESULT>(result);
}

// Replaces only the saved values; the card itself changes when RestoreControls runs, at the latest
// in the destructor. A program without version names throws, while the other failures return an
// error and leave the values as they were.
MMRESULT CMixer::LoadControls() {
  if (!HasProgramNames()) {
    TraceInfoExceptionThrown("CMixer", __LINE__, E_FAIL);
    throw CInfoException(E_FAIL);
  }
  if (!m_hMixer) return MMSYSERR_ERROR;
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, MixerKey().c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return MMSYSERR_ERROR;
  const size_t expected = BlobSize();
  // The spare byte lets a blob that is one byte too long be read and then turned away by its size;
  // a longer one already fails in the query.
  std::vector<BYTE> blob(expected + 1);
  DWORD type = 0;
  DWORD size = static_cast<DWORD>(blob.size());
  const LONG read = RegQueryValueEx(key, nullptr, nullptr, &type, blob.data(), &size);
  RegCloseKey(key);
  // A blob of another length or of another card is not this mixer's.
  if (read != ERROR_SUCCESS || type != REG_BINARY || size != expected) return MMSYSERR_ERROR;
  char name[kNameBytes] = {};
  std::strncpy(name, m_Caps.szPname, kNameBytes);
  if (std::memcmp(blob.data(), name, kNameBytes) != 0) return MMSYSERR_ERROR;
  size_t at = kNameBytes;
  for (const auto& lines : m_pLines) {
    // A mismatch ends this destination's walk; the next destination starts
    // where the writer started it.
    bool matching = true;
    for (size_t i = lines.size(); i-- > 0;) {
      CMixerLine* line = lines[i];
      if (line->m_Controls.empty()) break;
      if (std::memcmp(&blob[at], line->m_Line.szShortName, kShortNameBytes) != 0) matching = false;
      // Advances even after a mismatch, so the position still agrees with the writer's when the
      // next destination begins.
      at += kShortNameBytes;
      for (CMixerControl* control : line->m_Controls) {
        if (matching && std::memcmp(&blob[at], control->m_Control.szShortName, kShortNameBytes) != 0) matching = false;
        if (matching) {
          uint32_t value = 0;
          for (int b = 0; b < 4; ++b) value |= uint32_t{blob[at + kShortNameBytes + b]} << (8 * b);
          // From now on this differs from m_nReadSavedValue unless both are equal by chance, and
          // Restore then writes the stored value instead of the raw one it had read.
          control->m_nSavedValue = static_cast<LONG>(value);
        }
        at += kControlBytes;
      }
    }
  }
  return MMSYSERR_NOERROR;
}

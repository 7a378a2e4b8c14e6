// Sound-card mixers: the devices' destinations (what the card plays to, what
// it records from), the source lines that feed each destination, and the
// controls of every line (volumes, mutes, switches, the recording source
// selection). Numbers (results, flags, component and control types, record
// layouts) keep the values callers carry.
//
// The devices come from sources installed by the layers above (the ALSA
// simple mixer of each sound card, the simulated mixers of the tests); each
// source describes its devices as plain line and control lists and reads and
// writes the control values, and the functions here number the lines and
// controls and hand out the records.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/win/MmSystem.h"
#include "platform/win/WinTypes.h"

struct HMIXER__;
typedef HMIXER__* HMIXER;
typedef HMIXER* LPHMIXER;
struct HMIXEROBJ__;
typedef HMIXEROBJ__* HMIXEROBJ;

constexpr MMRESULT MIXERR_INVALLINE = 1024;
constexpr MMRESULT MIXERR_INVALCONTROL = 1025;
constexpr MMRESULT MIXERR_INVALVALUE = 1026;

constexpr int MIXER_SHORT_NAME_CHARS = 16;
constexpr int MIXER_LONG_NAME_CHARS = 64;
constexpr int MIXER_PNAME_CHARS = 32;

// How the first argument of the line and control calls names the mixer.
constexpr DWORD MIXER_OBJECTF_HANDLE = 0x80000000;
constexpr DWORD MIXER_OBJECTF_MIXER = 0x00000000;
constexpr DWORD MIXER_OBJECTF_HMIXER = MIXER_OBJECTF_HANDLE | MIXER_OBJECTF_MIXER;

constexpr DWORD MIXER_GETLINEINFOF_DESTINATION = 0x00000000;
constexpr DWORD MIXER_GETLINEINFOF_SOURCE = 0x00000001;
constexpr DWORD MIXER_GETLINEINFOF_LINEID = 0x00000002;
constexpr DWORD MIXER_GETLINEINFOF_COMPONENTTYPE = 0x00000003;
constexpr DWORD MIXER_GETLINEINFOF_QUERYMASK = 0x0000000F;

constexpr DWORD MIXER_GETLINECONTROLSF_ALL = 0x00000000;
constexpr DWORD MIXER_GETLINECONTROLSF_ONEBYID = 0x00000001;
constexpr DWORD MIXER_GETLINECONTROLSF_ONEBYTYPE = 0x00000002;
constexpr DWORD MIXER_GETLINECONTROLSF_QUERYMASK = 0x0000000F;

constexpr DWORD MIXER_GETCONTROLDETAILSF_VALUE = 0x00000000;
constexpr DWORD MIXER_GETCONTROLDETAILSF_LISTTEXT = 0x00000001;
constexpr DWORD MIXER_GETCONTROLDETAILSF_QUERYMASK = 0x0000000F;
constexpr DWORD MIXER_SETCONTROLDETAILSF_VALUE = 0x00000000;
constexpr DWORD MIXER_SETCONTROLDETAILSF_QUERYMASK = 0x0000000F;

constexpr DWORD MIXERLINE_LINEF_ACTIVE = 0x00000001;
constexpr DWORD MIXERLINE_LINEF_SOURCE = 0x80000000;

constexpr DWORD MIXERLINE_COMPONENTTYPE_DST_UNDEFINED = 0;
constexpr DWORD MIXERLINE_COMPONENTTYPE_DST_SPEAKERS = 4;
constexpr DWORD MIXERLINE_COMPONENTTYPE_DST_WAVEIN = 7;
constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_FIRST = 0x1000;
constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_UNDEFINED = 0x1000;
constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_DIGITAL = 0x1001;
constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_LINE = 0x1002;
constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE = 0x1003;
constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_SYNTHESIZER = 0x1004;
constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC = 0x1005;
constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT = 0x1008;
constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_AUXILIARY = 0x1009;
constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_ANALOG = 0x100A;

constexpr DWORD MIXERCONTROL_CONTROLF_UNIFORM = 0x00000001;
constexpr DWORD MIXERCONTROL_CONTROLF_MULTIPLE = 0x00000002;

constexpr DWORD MIXERCONTROL_CONTROLTYPE_BOOLEAN = 0x20010000;
constexpr DWORD MIXERCONTROL_CONTROLTYPE_ONOFF = 0x20010001;
constexpr DWORD MIXERCONTROL_CONTROLTYPE_MUTE = 0x20010002;
constexpr DWORD MIXERCONTROL_CONTROLTYPE_FADER = 0x50030000;
constexpr DWORD MIXERCONTROL_CONTROLTYPE_VOLUME = 0x50030001;
constexpr DWORD MIXERCONTROL_CONTROLTYPE_SINGLESELECT = 0x70010000;
constexpr DWORD MIXERCONTROL_CONTROLTYPE_MUX = 0x70010001;
constexpr DWORD MIXERCONTROL_CONTROLTYPE_MIXER = 0x71010000;

struct MIXERCAPS {
  WORD wMid;
  WORD wPid;
  UINT vDriverVersion;
  CHAR szPname[MIXER_PNAME_CHARS];
  DWORD fdwSupport;
  DWORD cDestinations;
};
typedef MIXERCAPS* LPMIXERCAPS;

struct MIXERLINE {
  DWORD cbStruct;
  DWORD dwDestination;
  DWORD dwSource;
  DWORD dwLineID;
  DWORD fdwLine;
  DWORD_PTR dwUser;
  DWORD dwComponentType;
  DWORD cChannels;
  DWORD cConnections;
  DWORD cControls;
  CHAR szShortName[MIXER_SHORT_NAME_CHARS];
  CHAR szName[MIXER_LONG_NAME_CHARS];
  struct {
    DWORD dwType;
    DWORD dwDeviceID;
    WORD wMid;
    WORD wPid;
    UINT vDriverVersion;
    CHAR szPname[MIXER_PNAME_CHARS];
  } Target;
};
typedef MIXERLINE* LPMIXERLINE;

struct MIXERCONTROL {
  DWORD cbStruct;
  DWORD dwControlID;
  DWORD dwControlType;
  DWORD fdwControl;
  DWORD cMultipleItems;
  CHAR szShortName[MIXER_SHORT_NAME_CHARS];
  CHAR szName[MIXER_LONG_NAME_CHARS];
  union {
    struct {
      LONG lMinimum;
      LONG lMaximum;
    };
    struct {
      DWORD dwMinimum;
      DWORD dwMaximum;
    };
    DWORD dwReserved[6];
  } Bounds;
  union {
    DWORD cSteps;
    DWORD cbCustomData;
    DWORD dwReserved[6];
  } Metrics;
};
typedef MIXERCONTROL* LPMIXERCONTROL;

struct MIXERLINECONTROLS {
  DWORD cbStruct;
  DWORD dwLineID;
  union {
    DWORD dwControlID;
    DWORD dwControlType;
  };
  DWORD cControls;
  DWORD cbmxctrl;
  LPMIXERCONTROL pamxctrl;
};
typedef MIXERLINECONTROLS* LPMIXERLINECONTROLS;

struct MIXERCONTROLDETAILS {
  DWORD cbStruct;
  DWORD dwControlID;
  DWORD cChannels;
  union {
    HWND hwndOwner;
    DWORD cMultipleItems;
  };
  DWORD cbDetails;
  LPVOID paDetails;
};
typedef MIXERCONTROLDETAILS* LPMIXERCONTROLDETAILS;

struct MIXERCONTROLDETAILS_BOOLEAN {
  LONG fValue;
};
struct MIXERCONTROLDETAILS_SIGNED {
  LONG lValue;
};
struct MIXERCONTROLDETAILS_UNSIGNED {
  DWORD dwValue;
};
struct MIXERCONTROLDETAILS_LISTTEXT {
  DWORD dwParam1;  // the line identifier of the item's source line
  DWORD dwParam2;  // its component type
  CHAR szName[MIXER_LONG_NAME_CHARS];
};

UINT mixerGetNumDevs();
MMRESULT mixerGetDevCaps(UINT_PTR device, LPMIXERCAPS caps, UINT size);
// No callbacks are sent: `callback` must be 0 and `flags` name no window.
MMRESULT mixerOpen(LPHMIXER handle, UINT device, DWORD_PTR callback, DWORD_PTR instance, DWORD flags);
MMRESULT mixerClose(HMIXER handle);
// `mixer` is a handle (MIXER_OBJECTF_HMIXER) or a device number
// (MIXER_OBJECTF_MIXER) cast to the handle type.
MMRESULT mixerGetLineInfo(HMIXEROBJ mixer, LPMIXERLINE line, DWORD flags);
MMRESULT mixerGetLineControls(HMIXEROBJ mixer, LPMIXERLINECONTROLS controls, DWORD flags);
// Values are BOOLEAN for switches and list items, UNSIGNED for faders and
// volumes: cChannels 1 reads the first channel and writes every channel
// alike; a list control takes cMultipleItems values (one per item).
MMRESULT mixerGetControlDetails(HMIXEROBJ mixer, LPMIXERCONTROLDETAILS details, DWORD flags);
MMRESULT mixerSetControlDetails(HMIXEROBJ mixer, LPMIXERCONTROLDETAILS details, DWORD flags);

// What a source tells of one mixer device.
struct JxMixerControlInfo {
  DWORD type = MIXERCONTROL_CONTROLTYPE_VOLUME;
  std::string shortName;
  std::string name;
  LONG minimum = 0;
  LONG maximum = 65535;
  DWORD steps = 0;  // 0: maximum - minimum
  // List controls: the source index of each item's line (within the
  // control's destination), in the order the device lists them.
  std::vector<DWORD> itemSources;
};

struct JxMixerLineInfo {
  DWORD componentType = MIXERLINE_COMPONENTTYPE_SRC_UNDEFINED;
  std::string shortName;
  std::string name;
  DWORD channels = 2;
  std::vector<JxMixerControlInfo> controls;
};

struct JxMixerDestinationInfo {
  JxMixerLineInfo line;
  std::vector<JxMixerLineInfo> sources;
};

// One mixer device. The line lists are asked once per open; the values are
// read and written by (destination, source or -1 for the destination line
// itself, control index within the line): one value per channel for
// switches and faders, one per item for list controls.
class JxMixerDevice {
 public:
  virtual ~JxMixerDevice() = default;
  virtual std::string Name() const = 0;
  virtual std::vector<JxMixerDestinationInfo> Lines() = 0;
  virtual bool ReadControl(DWORD destination, int source, DWORD control, std::vector<LONG>* values) = 0;
  virtual bool WriteControl(DWORD destination, int source, DWORD control, const std::vector<LONG>& values) = 0;
};

// Adds the devices of one source to a device list, in device-number order.
using JxMixerDeviceSource = void (*)(std::vector<std::shared_ptr<JxMixerDevice>>* devices);
// The sources are asked in the order they were added; adding one twice
// keeps the first place. Thread-safe.
void JxAddMixerDeviceSource(JxMixerDeviceSource source);
void JxRemoveMixerDeviceSource(JxMixerDeviceSource source);

// One sound card's mixer as the capture engine uses it: it finds the lines
// that carry a TV tuner's sound, the card's line input and the program's own
// playback, selects the recording source, sets volumes and mutes in
// percent, and puts every control back to the value it had when the mixer
// was opened (or to the user's saved values) when it goes.
//
// Results are 0 when the last control operation succeeded, 1 when nothing
// could be done, else the mixer's error code. Used on the UI thread only.
#pragma once

#include <vector>

#include "platform/media/Mixer.h"

// The size of a name buffer that SelectTunerSource fills.
constexpr int kTunerSourceNameSize = 128;

class CMixerControl {
 public:
  CMixerControl(HMIXER mixer, const MIXERCONTROL& control, DWORD channels);

  // Reads the control's current value and makes it the saved value: the
  // boolean of a switch, the percent of a fader or volume (raw x 100 /
  // (maximum - minimum), truncated), -1 for a list control, whose item
  // states are kept.
  MMRESULT Read();
  // A switch takes the value; a fader or volume the percent; a list control
  // an item index (-1: the saved item states), which selects the item at
  // count - index - 1 unless `name` is given and that item's text does not
  // hold it, then the item at index. Other types: 1.
  MMRESULT Set(LONG value, const char* name = nullptr);
  // Writes the saved value back; a value still as read goes back exactly,
  // every channel as it was.
  MMRESULT Restore();
  BOOL IsList() const;
  // The value the card holds now, in the units of the saved value (a list
  // control: its saved value; the saved value when the card cannot be read).
  LONG CurrentValue() const;
  // What the user's saved values keep: the card's value when it was changed
  // since this mixer last read or wrote it (by hand, by another program),
  // else the saved value.
  LONG ValueToSave() const;

  MIXERCONTROL m_Control;
  DWORD m_nChannels;
  LONG m_nValue = 0;
  std::vector<MIXERCONTROLDETAILS_BOOLEAN> m_Items;
  std::vector<MIXERCONTROLDETAILS_LISTTEXT> m_ItemTexts;
  LONG m_nSavedValue = 0;

 private:
  MMRESULT Write(std::vector<LONG> values);
  MMRESULT ReadRaw(std::vector<LONG>* values) const;
  LONG ValueOf(const std::vector<LONG>& raw) const;

  HMIXER m_hMixer;
  // The raw values of every channel as read, and the saved value they gave.
  std::vector<LONG> m_ReadValues;
  LONG m_nReadSavedValue = 0;
  // The raw values the card held when this mixer last read or wrote them.
  std::vector<LONG> m_KnownValues;
};

class CMixerLine {
 public:
  CMixerLine(HMIXER mixer, const MIXERLINE& line);
  ~CMixerLine();
  CMixerLine(const CMixerLine&) = delete;
  CMixerLine& operator=(const CMixerLine&) = delete;

  // Reads the line's controls and their values.
  MMRESULT ReadControls();
  CMixerControl* FindControl(DWORD type) const;
  BOOL IsSource() const { return (m_Line.dwComponentType & MIXERLINE_COMPONENTTYPE_SRC_FIRST) != 0; }

  // The volume control, else the fader, to the percent (its low 8 bits).
  MMRESULT SetVolume(int percent);
  // That control's value on the card now; -1 without either.
  int GetVolume() const;
  // The mute control to the state; else the on/off control to the opposite;
  // else the volume or fader to 0 (state 1) or 100 (state 0).
  MMRESULT SetMute(BOOL state);
  // Only on a destination line: its single-select control, else its
  // multiplexer, selects the source.
  MMRESULT SelectSource(const CMixerLine* source);
  // Every control back to its saved value; all are written even when one
  // fails, the result is the last failure's.
  MMRESULT RestoreControls();

  MIXERLINE m_Line;
  HMIXER m_hMixer;
  std::vector<CMixerControl*> m_Controls;
};

class CMixer {
 public:
  explicit CMixer(UINT deviceNumber);
  // The first device whose name is exactly this one; none: no handle.
  explicit CMixer(const char* deviceName);
  // Restores every control of every line and closes the mixer.
  ~CMixer();
  CMixer(const CMixer&) = delete;
  CMixer& operator=(const CMixer&) = delete;

  const char* GetDeviceName() const;
  // With a name, the first line of the type whose short name and name both
  // hold it (upper case), in the destinations whose type holds every bit of
  // the mask; failing that, or without a name, the first line of the type
  // there.
  CMixerLine* FindLineByType(DWORD componentType, DWORD destinationMask, const char* name) const;
  // The first line whose short name or name holds the name (upper case); with
  // `loose` also one whose short name holds its first or last three letters.
  CMixerLine* FindLineByName(const char* name, DWORD destinationMask, BOOL loose) const;

  // An empty name looks for a recording line named like "tuner", then "tv";
  // the buffer (kTunerSourceNameSize bytes) receives the short name of the
  // line found. 1.
  MMRESULT SelectTunerSource(char* name);
  // 1; nothing for an empty name.
  MMRESULT SelectRecordSource(const char* name);
  int GetRecordSourceCount() const;
  // The name of the index-th recording source; the index becomes its packed
  // line number (source index x 16 + destination index).
  const char* GetRecordSourceName(int* index) const;
  const char* GetCurrentRecordSourceName() const;

  MMRESULT SetMasterVolume(int percent);
  // The playback destination's volume on the card now; 255 without mixer,
  // -1 without a volume control.
  int GetMasterVolume() const;
  MMRESULT SetMasterMute(BOOL state);
  MMRESULT SetLineInputVolume(int percent);
  // To be heard, the line is selected on the playback destination when that
  // has a selector (0), else unmuted; to be muted, it is muted.
  MMRESULT SelectLineInput(BOOL mute);
  MMRESULT SetWaveOutVolume(int percent);
  // The program's playback line, as SelectLineInput.
  MMRESULT SelectWaveOutSource(BOOL mute);
  MMRESULT SetRecordSourceVolume(int percent);
  MMRESULT SetRecordMasterVolume(int percent);

  MMRESULT RestoreControls();
  // The saved values under the settings key "…\VCRMixer" (default value,
  // binary): 32 bytes of the device name, then per destination from its last
  // source line down to the destination line, each line's 16-byte short name
  // with, per control, its 16-byte short name and 32-bit value: the saved
  // value, or the card's when that was changed since this mixer last set it.
  MMRESULT SaveControls() const;
  // Takes the values saved for this device; a blob of another length or
  // device is ignored (1). The hardware is written only by RestoreControls.
  MMRESULT LoadControls();

  HMIXER m_hMixer = nullptr;
  MIXERCAPS m_Caps{};
  std::vector<std::vector<CMixerLine*>> m_pLines;
  CMixerLine* m_pRecordSource = nullptr;
  CMixerLine* m_pPlaybackSource = nullptr;

 private:
  void Open(UINT deviceNumber);
  void ReadLines();
  std::vector<BYTE> MakeBlob() const;
  size_t BlobSize() const;
  CMixerLine* PlaybackDestination() const;
  CMixerLine* RecordDestination() const;
  CMixerLine* LineSource();
  void FindPlaybackTwin();
  MMRESULT SetSourceVolume(CMixerLine* destination, CMixerLine* source, int percent);
  MMRESULT SelectOrMute(CMixerLine* source, BOOL mute);
};

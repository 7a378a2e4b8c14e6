// The engine's settings in the program profile, the sound card's mixer as
// the recorder and the guide switch between TV sound, line input and the
// program's own playback, and the thin tuner and input operations.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "capture/captureengine/CaptureEngine.h"
#include "capture/cmixer/CMixer.h"
#include "capture/common/CaptureTvServices.h"
#include "capture/dscapturectrl/DirectShowController.h"
#include "audio/mixer/MixerProject.h"
#include "audio/output/MixerStrips.h"
#include "core/memory/ProgramBase.h"
#include "model/records/ShellServices.h"
#include "records/Projekt.h"
#include "core/settings/ProgramProfile.h"
#include "platform/com/ComPtr.h"
#include "platform/mfc/Controls.h"

namespace {

// Null and the empty string both select the engine's own section. The public methods pass their
// section through here, and a name that has already been resolved comes out unchanged.
const char* SectionOr(const char* section) { return section && *section ? section : kCaptureEngineSection; }

// The field's present content is the default, so a missing key leaves it as it was. The value is
// held in its own string before the field is overwritten, and a longer value is cut to the field's
// size.
void ReadString(const char* section, const char* key, char* field, size_t size) {
  const CString value = ReadProgramIniString(section, key, field);
  std::snprintf(field, size, "%s", static_cast<const char*>(value));
}

// The country code of the user's locale, 49 when it cannot be told.
LONG LocaleCountryCode() {
  int standards = 0, code = 0;
  char name[128] = {};
  // A code of 0 counts as not told, even if the call succeeds. The standards and the name are
  // required by the call but not used here.
  if (capturetv::GetCountryTvStandard(&standards, &code, name) && code) return code;
  return 49;
}

}  // namespace

// Most keys use the value already in the settings as their default, so loading an incomplete
// section changes only what it names. The call ends in LoadTunerSettings, which takes the preview
// down if there is a controller; a caller that wants a picture has to start it again.
void CCaptureEngine::LoadSettings(const char* section) {
  section = SectionOr(section);
  TSettings& s = CaptureEngineSettings();
  ReadString(section, "VideoDriver", s.szVideoDriver, sizeof s.szVideoDriver);
  ReadString(section, "AudioDriver", s.szAudioDriver, sizeof s.szAudioDriver);
  ReadString(section, "DeviceDescription", s.szDeviceDescription, sizeof s.szDeviceDescription);
  ReadString(section, "TVInputLine", s.szTVInputLine, sizeof s.szTVInputLine);
  s.nX = ReadProgramIniInt(section, "X", s.nX);
  s.nY = ReadProgramIniInt(section, "Y", s.nY);
  // The rate is kept as text, the way SaveSettings writes it, and its present value is not used as
  // the default.
  s.dFrameRate = std::atof(static_cast<const char*>(ReadProgramIniString(section, "FRAMERATE", "")));
  s.nQuality = ReadProgramIniInt(section, "QUALITY", s.nQuality);
  m_nQuality = s.nQuality;
  s.nTimeLimit = ReadProgramIniInt(section, "TIMELIMIT", s.nTimeLimit);
  s.dwFlags = static_cast<uint32_t>(ReadProgramIniInt(section, "FLAGS", static_cast<int>(s.dwFlags)));
  if (s.dwFlags == 0xFFFF0000u) s.dwFlags = 4;
  m_nCurrentPreset = ReadProgramIniInt(section, "CurrentPreset", -1);
  m_nVideoInput = ReadProgramIniInt(section, "VideoInput", kEngineVideoTuner);
  m_nAudioInput = ReadProgramIniInt(section, "AudioInput", kEngineAudioLine);
  // A missing key gives -1, which becomes 255 in the unsigned byte. RouteSoundForDevice takes 255
  // as not set yet and chooses a starting volume. SaveSettings writes 255 as it is, so the mark
  // survives until then.
  m_nPlayVolume = static_cast<uint8_t>(ReadProgramIniInt(section, "PlayVolume", -1));
  m_nRecVolume = static_cast<uint8_t>(ReadProgramIniInt(section, "RecVolume", 85));
  m_nManualSoundMix = static_cast<uint8_t>(ReadProgramIniInt(section, "ManualSoundMix", 0));
  // The value lives in the controller alone; without one it is read and dropped.
  const int jitter = ReadProgramIniInt(section, "JitterCorrection", 3);
  if (m_pController) m_pController->SetJitterCorrection(jitter);
  LoadTunerSettings(section);
}

// A value of 0 leaves the tuner's own setting alone, for the country code, tuning space, input
// type and channel alike. Only the interlace setting is loaded when there is no controller.
void CCaptureEngine::LoadTunerSettings(const char* section) {
  section = SectionOr(section);
  TSettings& s = CaptureEngineSettings();
  s.nAntiInterlace = ReadProgramIniInt(section, "AntiInterLace", 1);
  if (!m_pController) return;
  // The locale's code serves as the default only, so a stored country wins over it.
  if (const LONG code = ReadProgramIniInt(section, "TunerCountryCode", LocaleCountryCode()))
    m_pController->SetCountryCode(code);
  if (const LONG space = ReadProgramIniInt(section, "TunerTuningSpace", 0)) m_pController->SetTuningSpace(space);
  if (const LONG type = ReadProgramIniInt(section, "TunerInputType", 1)) m_pController->SetTunerInputType(type);
  if (const LONG channel = ReadProgramIniInt(section, "TunerChannel", 0)) m_pController->SetChannel(channel);
  // The graph goes down after the tuner values are set, so the next preview is built anew with
  // them.
  m_pController->Stop();
  m_pController->TearDownPreviewGraph();
  ClearRunStates();
}

// Mirrors LoadSettings, but takes the jitter correction, the video standard and the tuner values
// from the controller. StartCapture calls this before it builds its graph, so the settings are
// stored even when the start then fails.
void CCaptureEngine::SaveSettings(const char* section) {
  section = SectionOr(section);
  const TSettings& s = CaptureEngineSettings();
  WriteProgramIniString(section, "VideoDriver", s.szVideoDriver);
  WriteProgramIniString(section, "AudioDriver", s.szAudioDriver);
  WriteProgramIniString(section, "DeviceDescription", s.szDeviceDescription);
  WriteProgramIniString(section, "TVInputLine", s.szTVInputLine);
  WriteProgramIniInt(section, "X", s.nX);
  WriteProgramIniInt(section, "Y", s.nY);
  char rate[64];
  // Ten decimals keep fractional rates: 25 is stored as 25.0000000000 and 29.97 as 29.9700000000.
  std::snprintf(rate, sizeof rate, "%2.10f", s.dFrameRate);
  WriteProgramIniString(section, "FRAMERATE", rate);
  WriteProgramIniInt(section, "QUALITY", s.nQuality);
  WriteProgramIniInt(section, "TIMELIMIT", s.nTimeLimit);
  WriteProgramIniInt(section, "FLAGS", static_cast<int>(s.dwFlags));
  // Written for other readers of the profile: LoadSettings does not take this key back.
  WriteProgramIniInt(section, "AnalogVideoStandard", m_pController ? m_pController->GetVideoStandard() : 0);
  WriteProgramIniInt(section, "CurrentPreset", m_nCurrentPreset);
  WriteProgramIniInt(section, "PlayVolume", m_nPlayVolume);
  WriteProgramIniInt(section, "RecVolume", m_nRecVolume);
  // An input of 0 is not written, so the last real choice stays in the profile.
  if (m_nVideoInput) WriteProgramIniInt(section, "VideoInput", m_nVideoInput);
  if (m_nAudioInput) WriteProgramIniInt(section, "AudioInput", m_nAudioInput);
  WriteProgramIniInt(section, "ManualSoundMix", m_nManualSoundMix);
  if (m_pController) WriteProgramIniInt(section, "JitterCorrection", m_pController->GetJitterCorrection());
  SaveTunerSettings(section);
}

// A tuner without a channel ends the method early, and the tuner values stored before remain. The
// later values are written one by one, each only if the controller could tell it.
void CCaptureEngine::SaveTunerSettings(const char* section) {
  section = SectionOr(section);
  WriteProgramIniInt(section, "AntiInterLace", CaptureEngineSettings().nAntiInterlace);
  if (!m_pController) return;
  LONG channel = 0;
  if (FAILED(m_pController->GetChannel(&channel)) || !channel) return;
  WriteProgramIniInt(section, "TunerChannel", channel);
  LONG value = 0;
  if (SUCCEEDED(m_pController->GetCountryCode(&value))) WriteProgramIniInt(section, "TunerCountryCode", value);
  if (SUCCEEDED(m_pController->GetTuningSpace(&value))) WriteProgramIniInt(section, "TunerTuningSpace", value);
  if (SUCCEEDED(m_pController->GetTunerInputType(&value))) WriteProgramIniInt(section, "TunerInputType", value);
}

// The settings are copied byte by byte, so TSettings has to stay a plain structure without members
// that own memory. A null pointer just saves what is already in force.
void CCaptureEngine::ApplyDeviceSettings(const TSettings* settings, const char* section) {
  if (settings) std::memcpy(&CaptureEngineSettings(), settings, sizeof(TSettings));
  SaveSettings(section);
}

// The mode alone is not enough: if the manual mixer could not be kept, the engine's own mixer goes
// on doing the work.
bool CCaptureEngine::ManualMixerInCharge() const {
  return m_nManualSoundMix == kSoundMixManual && m_pManualMixer;
}

// Chooses the mixer for the present device and sets its lines to a starting state. If it leaves
// m_pMixer empty, the methods that need that mixer answer 1 and change nothing.
void CCaptureEngine::RouteSoundForDevice() {
  // Has to come first: the destructor of CMixer puts the card's levels back, and the new mixer
  // reads the levels when it opens. Were the old one replaced only later, the new one would take
  // the engine's own changes for the user's levels.
  m_pMixer.reset();
  if (!HasTvTuner() || m_nManualSoundMix == kSoundMixUntouched) return;
  TSettings& s = CaptureEngineSettings();
  if (SoundFromVideoDevice()) {
    // A number opens a mixer by its position, here the first; a string, as below, opens it by its
    // device name.
    m_pMixer = std::make_unique<CMixer>(0u);
    // The card's own sound line is found by its name ("tuner", "tv").
    s.szTVInputLine[0] = 0;
  } else {
    m_pMixer = std::make_unique<CMixer>(s.szAudioDriver);
  }
  // A mixer that did not open is dropped, so the other methods need to test only the pointer.
  if (!m_pMixer->m_hMixer) m_pMixer.reset();
  if (m_pMixer) {
    if (SoundFromVideoDevice() || IsDigitalTvSource()) {
      m_pMixer->SelectWaveOutSource(FALSE);
    } else {
      // SelectTunerSource clears and refills the whole buffer, so it gets a local one of exactly
      // the size it expects. The short name it finds goes back into the settings. If no line fits,
      // the setting becomes empty, and the next search goes by "tuner" and "tv".
      char line[kTunerSourceNameSize] = {};
      std::snprintf(line, sizeof line, "%s", s.szTVInputLine);
      m_pMixer->SelectTunerSource(line);
      std::snprintf(s.szTVInputLine, sizeof s.szTVInputLine, "%s", line);
      m_pMixer->SetLineInputVolume(kEngineLineLevel);
      m_pMixer->SetWaveOutVolume(kEngineLineLevel);
      SetRecordLevel(m_nRecVolume);
    }
    // First use of this device: the card's own volume is adopted, so a card standing at 60 stays
    // at 60. Digital TV, recorder states 4 and 2 and a card without a readable volume (-1) get the
    // fixed level instead.
    if (m_nPlayVolume == 255) {
      const int32_t mode = SampleBase ? SampleBase->sb_nVideoRecorderState : 0;
      const int current = m_pMixer->GetMasterVolume();
      m_nPlayVolume = static_cast<uint8_t>(IsDigitalTvSource() || mode == 4 || mode == 2 || current < 0
                                               ? kEngineLineLevel
                                               : current);
    }
    m_pMixer->SetMasterVolume(m_nPlayVolume);
    m_pMixer->SetMasterMute(FALSE);
  }
  if (m_nManualSoundMix == kSoundMixManual) {
    // A second mixer on the sound device. LoadControls puts the stored levels into its saved
    // values, and they reach the card when RestoreControls runs.
    m_pManualMixer = std::make_unique<CMixer>(s.szAudioDriver);
    if (static_cast<LONG>(m_pManualMixer->LoadControls()) < 0) {
      m_pManualMixer.reset();
      m_nManualSoundMix = kSoundMixByEngine;
    }
  }
}

// Opens the line input when on is true and mutes it otherwise, while the program's own playback
// stays audible in both cases. Returns 1 when there is no mixer to act on, else the mixer's
// result, where 0 is success.
int32_t CCaptureEngine::RouteTunerAudio(bool on) {
  if (!HasTvTuner() || m_nManualSoundMix == kSoundMixUntouched) return 1;
  if (ManualMixerInCharge()) {
    if (on) {
      // In manual mode the stored levels already say which lines sound, so they are written back
      // as a set.
      m_pManualMixer->RestoreControls();
      return 0;
    }
    return m_pMixer ? static_cast<int32_t>(m_pMixer->SelectWaveOutSource(FALSE)) : 1;
  }
  if (!m_pMixer) return 1;
  // With sound from the video device itself the line input carries nothing of it and is left
  // alone.
  if (!SoundFromVideoDevice()) m_pMixer->SelectLineInput(!on);
  return static_cast<int32_t>(m_pMixer->SelectWaveOutSource(FALSE));
}

// The counterpart of RouteTunerAudio: the line input is opened and the program's own playback is
// muted. In manual mode nothing is touched and the call still counts as done.
int32_t CCaptureEngine::ListenThroughLineInput() {
  if (!HasTvTuner() || m_nManualSoundMix == kSoundMixUntouched) return 1;
  if (ManualMixerInCharge()) return 0;
  if (!m_pMixer) return 1;
  if (!SoundFromVideoDevice()) m_pMixer->SelectLineInput(FALSE);
  return static_cast<int32_t>(m_pMixer->SelectWaveOutSource(TRUE));
}

// A level of 0 means the remembered one: with m_nRecVolume at 85, a call with 0 sets 85 and a call
// with 60 sets 60 and remembers it. RouteSoundForDevice relies on being able to pass the
// remembered value itself.
int32_t CCaptureEngine::SetRecordLevel(int level) {
  if (!HasTvTuner() || m_nManualSoundMix == kSoundMixUntouched) return 1;
  if (ManualMixerInCharge()) {
    m_pManualMixer->RestoreControls();
    return 0;
  }
  if (!m_pMixer) return 1;
  // The master is held at a fixed level, so the source's volume alone decides how loud the
  // recording gets.
  m_pMixer->SetRecordMasterVolume(kEngineLineLevel);
  const MMRESULT result = m_pMixer->SetRecordSourceVolume(level ? level : m_nRecVolume);
  if (level) m_nRecVolume = static_cast<uint8_t>(level);
  return static_cast<int32_t>(result);
}

// The volume goes either to the sound card or, when playback runs through a movie, to that movie's
// master. In both cases it is remembered in percent.
int32_t CCaptureEngine::SetPlayVolume(int volume) {
  if (!IsPlaybackThroughMovie()) {
    if (!m_pMixer) return 1;
    m_pMixer->SetMasterMute(FALSE);
    const MMRESULT result = m_pMixer->SetMasterVolume(volume);
    m_nPlayVolume = static_cast<uint8_t>(volume);
    return static_cast<int32_t>(result);
  }
  // The sound plays through the program's own mixer: the active movie's
  // master is the volume.
  ProjektInfo* movie = shell::GetActiveProjekt();
  if (!movie || !movie->pi_MixMaster) return 1;
  // The master works with factors: 80 percent becomes 0.8 on both channels, which also levels out
  // any balance between them.
  movie->pi_MixMaster->mm_VolumeLeft = movie->pi_MixMaster->mm_VolumeRight = static_cast<float>(volume) / 100.0f;
  SyncMixerMasterVolume(movie);
  m_nPlayVolume = static_cast<uint8_t>(volume);
  return 0;
}

int32_t CCaptureEngine::SetSoundMute(int32_t state) {
  // Remembered before the tests below, so the state is kept even when there is nothing to mute and
  // the method returns 1.
  m_nMuteState = state;
  if (IsPlaybackThroughMovie()) {
    ProjektInfo* movie = shell::GetActiveProjekt();
    if (!movie || !movie->pi_MixMaster) return 1;
    movie->pi_MixMaster->mm_Flags ^= 2u;
    SyncMixerMasterVolume(movie);
    return 0;
  }
  if (!m_pMixer) return 1;
  return static_cast<int32_t>(m_pMixer->SetMasterMute(state ? TRUE : FALSE));
}

// The old mixer is destroyed first and so gives its levels back before the new one reads them.
// Stored levels are not loaded here, unlike in RouteSoundForDevice: the new mixer starts from what
// the card holds now.
void CCaptureEngine::EnableManualSoundMix(uint8_t mode) {
  m_pManualMixer.reset();
  if (mode == kSoundMixManual) m_pManualMixer = std::make_unique<CMixer>(CaptureEngineSettings().szAudioDriver);
  m_nManualSoundMix = mode;
}

int32_t CCaptureEngine::FillRecordSourceCombo(CComboBox* combo) {
  if (!combo) return 1;
  combo->ResetContent();
  if (!m_pMixer) return 1;
  const int count = m_pMixer->GetRecordSourceCount();
  for (int i = 0; i < count; ++i) {
    // GetRecordSourceName overwrites the number it is given, so it gets a copy; with i itself the
    // loop would lose its place.
    int line = i;
    const char* name = m_pMixer->GetRecordSourceName(&line);
    if (!name) continue;
    const int item = combo->AddString(name);
    // The data is tied to the index AddString returned, which need not be i: nameless sources are
    // skipped and a sorted combo orders its entries itself.
    if (item >= 0) combo->SetItemData(item, static_cast<DWORD_PTR>(line));
  }
  return 0;
}

// Turns the mixer's pointer into a string of its own, which stays valid when the mixer is
// replaced.
std::string CCaptureEngine::GetRecordSourceName() const {
  const char* name = m_pMixer ? m_pMixer->GetCurrentRecordSourceName() : nullptr;
  return name ? name : "";
}

int32_t CCaptureEngine::SelectRecordSource(const char* name) {
  return m_pMixer ? static_cast<int32_t>(m_pMixer->SelectRecordSource(name)) : 1;
}

// The quality is passed on before the data rate is asked for, so the figure belongs to m_nQuality.
// A rate of 0 gives an empty description.
std::string CCaptureEngine::GetFormatDescription() {
  if (!m_pController) return {};
  m_pController->SetJxvQuality(m_nQuality);
  m_nDataRate = m_pController->GetDataRate();
  if (!m_nDataRate) return {};
  const LONG width = m_FormatInfo.bmiHeader.biWidth;
  const LONG height = m_FormatInfo.bmiHeader.biHeight;
  // AvgTimePerFrame counts units of 100 ns: 400000 gives 1e7 / 400000 = 25.00 fps. A zero time is
  // shown as 0 fps instead of being divided by.
  const double fps = m_FormatInfo.AvgTimePerFrame ? 1e7 / static_cast<double>(m_FormatInfo.AvgTimePerFrame) : 0.0;
  char text[128];
  std::snprintf(text, sizeof text, "%ix%i, %.2f fps, %i", static_cast<int>(width), static_cast<int>(height), fps,
                static_cast<int>(m_nDataRate));
  return std::string(text) + " kBps";
}

std::string CCaptureEngine::GetInputDescription() {
  if (!m_pController) return {};
  switch (m_pController->GetCurrentVideoInputType()) {
    case kEngineVideoTuner: {
      LONG channel = 0;
      m_pController->GetChannel(&channel);
      char text[64];
      std::snprintf(text, sizeof text, "%s %ld", "TV", static_cast<long>(channel));
      return text;
    }
    case kEngineVideoComposite:
      return "Comp";
    case kEngineVideoSVideo:
      return "S-VHS";
    default:
      return {};
  }
}

// A composite cable carries the picture only, so the sound is switched to the line input along
// with it. Both choices are remembered for SaveSettings; the result returned is that of the video
// switch alone.
int32_t CCaptureEngine::SelectCompositeInput(LONG value) {
  if (!m_pController) return 0;
  m_pController->SelectAudioInput(kEngineAudioLine);
  m_nAudioInput = kEngineAudioLine;
  m_nVideoInput = kEngineVideoComposite;
  return m_pController->SelectVideoInput(kEngineVideoComposite, value);
}

int32_t CCaptureEngine::SelectSVideoInput(LONG value) {
  if (!m_pController) return 0;
  m_pController->SelectAudioInput(kEngineAudioLine);
  m_nAudioInput = kEngineAudioLine;
  m_nVideoInput = kEngineVideoSVideo;
  return m_pController->SelectVideoInput(kEngineVideoSVideo, value);
}

// Switches the hardware only: m_nVideoInput and m_nAudioInput keep their values, and SaveSettings
// goes on storing those. SetTunerChannel makes the same switch and does remember it.
void CCaptureEngine::SelectTunerVideoInput() {
  if (!m_pController) return;
  m_pController->SelectAudioInput(kEngineAudioTuner);
  m_pController->SelectVideoInput(kEngineVideoTuner, 0);
}

// Both inputs are switched to the tuner before the channel is set. Only the result of setting the
// channel is returned.
HRESULT CCaptureEngine::SetTunerChannel(LONG channel) {
  if (!m_pController) return E_FAIL;
  m_pController->SelectAudioInput(kEngineAudioTuner);
  m_nAudioInput = kEngineAudioTuner;
  m_pController->SelectVideoInput(kEngineVideoTuner, 0);
  m_nVideoInput = kEngineVideoTuner;
  return m_pController->SetChannel(channel);
}

// Tries the tuner's country first, then that of the user's locale, then settles for "unknown". It
// returns 1 in all three cases; 0 means only that there was no controller or no string to fill.
int32_t CCaptureEngine::GetTunerCountryName(std::string* name) {
  if (!m_pController || !name) return 0;
  LONG code = 49;
  m_pController->GetCountryCode(&code);
  char text[128] = {};
  const int value = static_cast<int>(code);
  if (capturetv::GetCountryName(&value, text)) {
    *name = text;
    return 1;
  }
  int standards = 0, own = 0;
  if (capturetv::GetCountryTvStandard(&standards, &own, text) && text[0])
    *name = text;
  else
    *name = "unknown";
  return 1;
}

// This and the calls that follow hand their work to the controller. Without one they fail with
// E_FAIL, except CheckSignal, which answers 0.
HRESULT CCaptureEngine::GetChannelRange(LONG* minimum, LONG* maximum) {
  return m_pController ? m_pController->GetChannelRange(minimum, maximum) : E_FAIL;
}

int32_t CCaptureEngine::CheckSignal(BOOL fineTune) { return m_pController ? m_pController->CheckSignal(fineTune) : 0; }

HRESULT CCaptureEngine::GetTunerInputType(LONG* type) {
  return m_pController ? m_pController->GetTunerInputType(type) : E_FAIL;
}

HRESULT CCaptureEngine::SetTunerInputType(LONG type) {
  return m_pController ? m_pController->SetTunerInputType(type) : E_FAIL;
}

HRESULT CCaptureEngine::GetDvbNetworkType(int32_t* type) {
  return m_pController ? m_pController->GetDvbNetworkType(type) : E_FAIL;
}

HRESULT CCaptureEngine::AdjustVideoStartForController() {
  return m_pController ? m_pController->AdjustVideoStart() : E_FAIL;
}

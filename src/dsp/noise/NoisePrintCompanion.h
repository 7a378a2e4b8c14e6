// The noise print companion (CDSP1): the windowless noise reduction object
// every spectral engine owns. It keeps the noise sample list (the names a
// page offers as noise samples, in a fixed order), loads stored samples,
// analyses them into the engine's noise print buffers and holds the noise
// print sample it made or adopted.
#pragma once

#include <cstdint>
#include <string>

#include "dsp/fftengine/FftEngine.h"
#include "gui/legacy/CComboBoxList.h"

struct PlayListEntry;
struct ProjektInfo;
class CAudioEffect;

inline constexpr int32_t kNoiseSampleListId = 332;
inline constexpr const char* kNoisePrintEntry = "NoisePrint";
inline constexpr const char* kNoisePrintChangedEntry = "NoisePrint*";
inline constexpr const char* kNoiseSampleProjectName = "NoiseSample";
inline constexpr const char* kNoisePrintSampleTemp = "NoisePrintSampleTemp";
inline constexpr const char* kDefaultNoiseSample = "Default";

class CDSP1 : public CSpectralNoiseCompanion {
 public:
  CDSP1() = default;
  ~CDSP1() override;
  CDSP1(const CDSP1&) = delete;
  CDSP1& operator=(const CDSP1&) = delete;

  // The list. Fill adds the store's samples that are missing ("_User" names
  // after the "NoisePrint" entry, the rest at the end, "NoiseSample" never);
  // true when a stored "Default" was met. `filter` limits it to one name.
  bool FillNoisePrintList(const char* filter = nullptr);
  void AddNoisePrintEntry(const char* name, int32_t listId, int32_t* savedIndex);
  int32_t SelectNoisePrintEntry(const char* name, int32_t listId, int32_t* savedIndex);
  // The name in the list, selected and set as the engine's "NoisePrintName"
  // (null: "NoisePrint").
  void SetNoisePrintName(const char* name);
  CComboBoxList& List() { return m_list; }
  std::string SelectedName() const;

  // Analyses the sample as a noise print through the engine
  // (CFFTMBFX::AnalyseNoiseSample, at most twice its rate x 2 s): each
  // channel's print through the engine's analysis window into "NBQKanal1"
  // and "NBQKanal2", their average into "Analysebuffer" and the print a mono
  // run uses; then the target curve. False when the sample has no audio or
  // the engine no buffers.
  bool AnalyseNoisePrintSample(ProjektInfo* sample);
  // The classic view's target curve of the print: "ampfaktor" times
  // "Analysebuffer" at the classic resolution, smoothed in blocks of the
  // denoiser's smoothing width (none at 0), which the picture draws below a
  // strength of 1. 0 without the analysis or a draw state that holds it.
  int32_t UpdateNoisePrintTarget(int32_t flag);
  // Analyses the sample when given, then keeps the noise print in the
  // backup buffers 14 to 16 and the view range in its backups.
  void BackupNoisePrint(ProjektInfo* sample);
  // A new noise print sample of `length` frames of `source` from `start`
  // becomes the own and current noise sample, the list shows "NoisePrint"
  // and the engine takes its print. A `resample` other than 1 renders the
  // frames at that many times their length (trunc(resample x length + 1)
  // frames), as a stretched object plays them; when that fails the frames
  // are kept as they are. Null when nothing could be taken.
  ProjektInfo* TakeNoisePrintFromStretch(ProjektInfo* source, int32_t start, int32_t length, double resample = 1.0);

  // The stored sample of the selected entry becomes the current noise
  // sample (a "Default" is always read again from its file), at the
  // denoiser's rate, and its additions set the denoiser's parameters.
  void LoadSelectedNoiseSample();
  // Applies the selected entry: a stored sample is loaded and analysed; the
  // "NoisePrint" entry brings the taken print back from its backups.
  void ApplySelectedNoisePrint();
  // "Default" selected and applied; false when the list has none.
  bool SelectDefaultNoiseSample();
  void RestoreNoisePrintView();
  // Brings the list and the engine's noise print choice in line.
  void InitNoisePrintList();
  // The open media project named "NoiseSample" (case ignored), or null.
  static ProjektInfo* FindOpenNoiseSampleProject();

  // Makes the engine ready for the denoiser: the work project is the
  // mixer's, the own sample is given up, the classic view takes the
  // denoiser's defaults and the next analysis recomputes the print.
  void PrepareForEffect();
  // From the first entry: the list and the engine's choice brought in line.
  void RefreshNoisePrintChoice();
  // Whether the classic view's keys differ from those the engine's last
  // noise print pass recorded (its denoiser state).
  void UpdateNoisePrintChangedFlag();

  // A noise print taken from the object under `position` of the work
  // project whose chains hold this denoiser (below 0: the range start),
  // as long as the denoiser's "Length" gives (tenths of a millisecond).
  ProjektInfo* TakeNoisePrintAtPosition(CAudioEffect* denoiser, int32_t position);
  // The whole of a prepared sample (the finder's work sample) taken as the
  // noise print.
  ProjektInfo* TakeNoisePrintFromSample(ProjektInfo* sample, PlayListEntry* object);
  // The current noise sample written as the store's "Default" with the
  // denoiser's additions; false (and message 2072) when it was not written.
  bool SaveAsDefaultNoiseSample(CAudioEffect* denoiser);

  // Saves the own noise print sample into the store under the name the user
  // gives in a save dialog (proposed "PrivateNoisePrintSample.hdp"): the
  // name, cleaned of folders, separators and "..", becomes the store's
  // N.wav whatever folder was chosen; an existing N.wav is overwritten only
  // when the user agrees. The list is filled again in every case. True when
  // the sample was written.
  bool SaveNoisePrintSample();
  // Plays the noise print's sample ("NoisePrint": the own sample), or the
  // selected stored sample; a call while a stored sample plays only stops it.
  void PlayNoiseSample();
  bool HasOwnNoisePrintSample() const { return m_pOwnNoisePrintSample != nullptr; }

  // The denoiser's switches on the engine: on clears "bypflag"; the inverse
  // ("inversflag") lets only what is removed be heard. A change of the
  // inverse brings the work project's window to the front first, as the
  // other noise print steps do, so that what is heard is the movie's.
  void SetEngineActive(bool on);
  bool IsInverse() const;
  void SetInverse(bool on);

  // Gives up the own noise print sample (ReleaseNoiseSampleProjekt).
  void ReleaseOwnNoisePrintSample();
  void ReleaseProject() override { ReleaseOwnNoisePrintSample(); }

  int32_t m_savedListIndex = 0;
  ProjektInfo* m_pWorkProject = nullptr;
  ProjektInfo* m_pCurrentNoiseSample = nullptr;
  ProjektInfo* m_pOwnNoisePrintSample = nullptr;

 private:
  int32_t NoisePrintEntryIndex() const;
  // The list's selected index into the engine's noise print choice (the
  // current and the committed copy).
  void WriteNoisePrintSelection();
  CComboBoxList m_list;
};

// Every spectral engine made from now on gets its own CDSP1.
void InstallNoisePrintCompanion();

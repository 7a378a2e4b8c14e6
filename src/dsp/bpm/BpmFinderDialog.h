// The BPM finder: analyses the selected sound object, plays it with the
// beat tracker's metronome over it, shows whether the tracker is locked and
// lets the user correct the tempo (candidates, typing, the fader, taps) and
// the bar start; it ends by splitting the object at the first beats of the
// bars, or by giving the movie the tempo.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "dsp/bpm/BpmAnalysis.h"
#include "gui/dialogs/beauty/CMyBeautyDialog.h"
#include "gui/legacy/TW_Fader.h"
#include "gui/legacy/WR_Status.h"
#include "dsp/bpm/TempoWaveDisplay.h"
#include "platform/mfc/Controls.h"

struct PlayListEntry;
struct ProjektInfo;

class CFindBPMNew : public CMyBeautyDialog {
 public:
  static constexpr UINT IDD = 1687;
  static constexpr int kStatus = 403, kTapArea = 699, kPlay = 700, kZoomIn = 701, kZoomOut = 702, kCancel = 704;
  static constexpr int kTempoFader = 706, kVolumeFader = 707, kWave = 728, kSplit = 618, kUseDetected = 1041;
  static constexpr int kTrackerState = 1042, kMute = 1043, kTempoDown = 1049, kTempoUp = 1050;
  static constexpr int kBarBack = 1051, kBarOn = 1052, kOffBeatBack = 1054, kOffBeatOn = 1055;
  static constexpr int kHint = 1056, kCandidateCounter = 1063, kBarCounter = 1062, kOffBeatCounter = 1064;
  static constexpr int kTempo = 187, kExtendedHints = 1067, kHintsArea = 1068, kHintsOff = 1069;
  static constexpr UINT kPlayTimer = 102;

  CFindBPMNew(ProjektInfo* movie, PlayListEntry* object, CWnd* parent = nullptr);
  ~CFindBPMNew() override;

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  BOOL PreTranslateMessage(MSG* message) override;
  void OnOK() override;
  void OnCancel() override;

  // Play or stop, as the play button and the space key do; the first press
  // analyses the object.
  void TogglePlay();
  // One timer tick of the preview: the tracker's state into the dialog.
  void OnPlayTick();
  // The wave display follows the preview's play position while the range
  // does not fit it.
  void FollowPlayPosition();
  // Splits the object at the first beats of the bars; the number of cuts.
  int32_t SplitAtBars();

  // The zoom buttons: half or twice the wave display's span.
  void Zoom(bool in);
  int32_t VisibleSpan() const { return m_nVisibleEnd - m_nVisibleStart; }
  int32_t VisibleStart() const { return m_nVisibleStart; }

  double Tempo() const { return m_dTempo; }
  int32_t BarOffset() const { return m_nBarOffset; }
  bool Analysed() const { return m_bAnalysed; }
  bool Previewing() const { return m_bPreviewing; }
  ProjektInfo* Media() const { return m_pMedia; }
  TW_Fader& TempoFader() { return m_TempoFader; }
  TW_Fader& VolumeFader() { return m_VolumeFader; }
  // The status line with the preview's place in the range as a bar over it.
  WR_Status& StatusLine() { return m_Status; }
  // The extended hints below the hint line: shown at the dialog's full
  // height, or cut away (kept in the program settings).
  void ShowFinderHints(bool show);
  bool ExtendedHints() const { return m_bExtendedHints; }

  std::function<int64_t()> m_clock;
  // Starting and stopping the preview in the tempo preview play mode; tests
  // that run without a device replace them.
  std::function<bool(ProjektInfo* media)> m_startPreview;
  std::function<void()> m_stopPreview;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  bool Analyse();
  void StartPreview();
  void StopPreview();
  void ApplyTempoText();
  void ShowTempo(const char* format);
  void TempoChanged();
  void UseDetectedTempo();
  void StepCandidate(bool up);
  void RefreshCounters();
  void Tap();
  void DrawRaster(HDC dc, int width, int height);

  ProjektInfo* m_pMovie;
  PlayListEntry* m_pObject;
  ProjektInfo* m_pMedia;
  double m_dTempo = 120.0;
  int32_t m_nRate = 44100;
  int32_t m_nBarOffset = 0;
  int32_t m_nVisibleStart = 0, m_nVisibleEnd = 0;
  bool m_bAnalysed = false;
  bool m_bPreviewing = false;
  bool m_bShowing = false;
  bool m_bDetectedApplied = false;
  bool m_bExtendedHints = true;
  // The preview's timer ticks since it started, and the time of the first.
  int32_t m_nTicks = 0;
  bool m_bFirstTick = true;
  int64_t m_nFirstTickTime = 0;
  std::string m_sTip;  // the text of the tip shown
  int m_nFullHeight = -1, m_nReducedHeight = -1;
  TW_Fader m_TempoFader, m_VolumeFader;
  WR_Status m_Status;
  HBRUSH m_hLockedBrush = nullptr, m_hUnlockedBrush = nullptr;
  // The beat raster of the result over the wave: bar starts red, beats green.
  CTempoWaveDisplay m_Display;
};

// Command 33425: the BPM finder for the movie's first selected tempo object;
// on OK the media and the movie take the tempo. False when there is none.
bool OpenBpmFinder(ProjektInfo* movie);
// The open BPM finder or Loop Finder, for the playback's questions.
bool IsTempoDialogOpen();
// How many tempo dialogs (BPM finder, Loop Finder, BPM wizard) exist, raised
// and lowered by their constructors and destructors; read from the audio
// output's thread, which must not touch the dialogs themselves.
std::atomic<int>& OpenTempoDialogCount();
bool AnyTempoDialogOpen();
// The open BPM finder, or null.
CFindBPMNew* GetOpenBPMFinder();
// The audio output's play cursor of `project` for the open tempo dialog: the
// Loop Finder scrolls to `position` and draws it, the BPM finder and the
// wizard follow their preview's play position. False when no tempo dialog
// shows that project.
bool DrawTempoDialogCursor(ProjektInfo* project, int32_t drawn, int32_t position);

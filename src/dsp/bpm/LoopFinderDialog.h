// The Loop Finder: finds the length and tempo of one loop of the selected
// tempo object's sound. The user sets the beats between a start and an end
// marker and moves the markers from attack to attack, taps the rhythm, or
// types or slides the tempo; the tempo is beats x 60 / the span in seconds.
// It ends by setting the movie's tempo, cutting the object to the loop or
// leaving everything as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "gui/dialogs/beauty/CMyBeautyDialog.h"
#include "gui/legacy/TW_Fader.h"
#include "dsp/bpm/TempoWaveDisplay.h"
#include "platform/mfc/Controls.h"

struct PlayListEntry;
struct ProjektInfo;

class CFindBPM : public CMyBeautyDialog {
 public:
  static constexpr UINT IDD = 2866;
  static constexpr int kTempo = 187, kBeats = 544, kFader = 706, kFaderPlace = 732, kWave = 728;
  static constexpr int kTap = 699, kPlay = 700, kZoomIn = 701, kZoomOut = 702;
  static constexpr int kStartBack = 612, kStartOn = 613, kEndBack = 615, kEndOn = 614;
  static constexpr int kRangeBack = 727, kRangeOn = 729, kToStart = 697, kToEnd = 698;
  static constexpr int kCut = 399, kSetBpm = 705, kCancel = 704, kStretch = 734, kResample = 757;
  static constexpr int kLooped = 685, kHint = 680, kHints = 1067, kHintsBack = 1068, kHintsOff = 1069;
  static constexpr UINT kTapTimeout = 100, kTapRangeEnd = 101;

  CFindBPM(ProjektInfo* movie, PlayListEntry* object, CWnd* parent = nullptr);
  ~CFindBPM() override;

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  BOOL PreTranslateMessage(MSG* message) override;
  void OnOK() override;
  void OnCancel() override;

  // The tempo of `beats` over `spanMs`, shown in the tempo field and the fader.
  void ShowLoopFinderBPM(double beats, double spanMs);
  void Tap();
  void MoveLoopMarker(bool start, bool forward, bool keepLength);
  void ScrollTo(int32_t position, int32_t length);
  // The audio output's play cursor: the wave display scrolls to it when the
  // loop does not fit and draws it while the sound plays.
  void FollowPlayCursor(int32_t position);
  int32_t PlayCursor() const { return m_nPlayCursor; }
  int32_t VisibleLength() const { return m_nVisibleLength; }

  float Tempo() const { return m_fTempo; }
  // The dialog gave the object a new speed (it ends as cancelled).
  bool SpeedAdapted() const { return m_bSpeedAdapted; }
  int32_t Beats() const { return m_nBeats; }
  int32_t StartMarker() const { return m_nStart; }
  int32_t EndMarker() const { return m_nEnd; }
  int32_t VisibleStart() const { return m_nVisibleStart; }
  int32_t VisibleEnd() const { return m_nVisibleEnd; }
  int32_t TapCounter() const { return m_nTapCounter; }
  int32_t Rate() const { return m_nRate; }
  ProjektInfo* Media() const { return m_pMedia; }
  TW_Fader& Fader() { return m_Fader; }
  // The extended hints below the hint line, shown at the dialog's full
  // height or cut away (kept in the program settings); unless forced nothing
  // happens when they already are as asked.
  void SetLoopFinderHints(bool expand, bool force);
  bool HintsExpanded() const { return !m_bHintsHidden; }
  // Milliseconds of the system clock; tests put their own clock here.
  std::function<int64_t()> m_clock;
  // Whether the sound plays; tests without a device answer for it.
  std::function<bool()> m_playing;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void TogglePlay();
  void StartSound();
  void StopSound();
  void ApplyTempoText();
  void ApplyBeatsText();
  void OnFader(int position);
  void EndTapSequence();
  void SetHint(const char* text);
  void RedrawWave();
  void DrawLoop(HDC dc, int width, int height);
  bool OnWaveMouse(UINT message, int x, int y);
  // Stretch (flags 533) or resample (525) the object so that it plays at the
  // movie's tempo.
  void AdaptSpeed(uint32_t flags);
  int32_t ReadBeats();
  int32_t MediaLength() const;
  bool IsPlaying() const;

  ProjektInfo* m_pMovie;
  PlayListEntry* m_pObject;
  ProjektInfo* m_pMedia;
  float m_fTempo = 120.0f;
  int32_t m_nBeats = 4;
  int32_t m_nTapCounter = -1;
  int32_t m_nRate = 44100;
  int32_t m_nVisibleLength = 0;
  int32_t m_nStart = 0, m_nEnd = 0;
  int32_t m_nVisibleStart = 0, m_nVisibleEnd = 0;
  int32_t m_nPlayCursor = -1;
  int64_t m_nTapStartTime = 0, m_nFirstTapTime = 0;
  int32_t m_nTapStartPosition = 0, m_nFirstTapPosition = 0;
  bool m_bShowing = false;
  bool m_bSpeedAdapted = false;
  bool m_bHintsHidden = false;
  int m_nFullHeight = -1, m_nReducedHeight = -1;
  std::string m_sTip;  // the text of the tip shown
  // The marker the mouse drags in the wave (0 none, 1 start, 2 end).
  int m_nDragging = 0;
  TW_Fader m_Fader;
  // The loop between the markers shown inverted, and both markers.
  CTempoWaveDisplay m_Display;
};

// The first selected object, track by track, whose media is sound.
PlayListEntry* FindFirstTempoObject(ProjektInfo* movie);
// The open Loop Finder when it has a window, else null.
CFindBPM* GetOpenFindBPMDialog();
// Command 33427: the Loop Finder for the movie's first selected tempo
// object; on OK the movie takes the loop's tempo. False when there is none.
bool OpenLoopFinder(ProjektInfo* movie);

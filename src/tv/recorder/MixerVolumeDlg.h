// The TV & Media Center's volume popup: the object volume fader over the
// recorder's playback volume (the TV bar's volume button) or the card's
// recording level ("Level..." of the VCR settings). The fader runs from 0 to
// 600, six steps a volume step; the popup closes when it loses the focus.
#pragma once

#include "model/dialogs/ObjectVolumeDialog.h"

class CRecorder;

constexpr int kMixerFaderMaximum = 600;

class CMixerVolumeDlg : public CObjectVolumeDlg {
 public:
  // playback: the recorder's playback volume, else the recording level.
  CMixerVolumeDlg(CRecorder* recorder, bool playback, int showMuteBox);

  BOOL OnInitDialog() override;
  // The volume a fader value means, and the fader value of a volume.
  static int VolumeOfFader(int value) { return value * 10 / 60; }
  static int FaderOfVolume(int volume) { return 6 * volume; }

 protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  LRESULT OnMixerFaderScroll(WPARAM wParam, LPARAM lParam);

 private:
  CRecorder* m_pRecorder;
  bool m_bPlayback;

  friend int32_t OpenRecorderVolumeDlg(CRecorder*, int, int, int, bool);
  DECLARE_MESSAGE_MAP()
};

// Opens the popup modeless at (x, y) of the recorder's client area (a
// coordinate of CObjectVolumeDlg::kNoPosition is not asked for) with the
// fader at the engine's volume; 1 when shown, 0 when it could not be made.
int32_t OpenRecorderVolumeDlg(CRecorder* recorder, int x, int y, int showMuteBox, bool playback);

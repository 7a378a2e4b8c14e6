// The echo and reverb dialog of the mixer's master (template 1649, "Reverb
// effect"): the delay in milliseconds (and as BPM), the intensity, the echo
// mode and, for the reverb, the room size and tone quality, with a diagram
// of the echoes or of the reverb tail. Changes take effect at once: the echo
// values go into the caller's echo record whenever the diagram is drawn, the
// reverb values into the mixer's reverb after each change; Cancel puts the
// reverb values back.
#pragma once

#include <cstdint>

#include "audio/output/MixerDsp.h"
#include "platform/mfc/DialogWnd.h"

struct ProjektInfo;

// The caller's echo: delay in milliseconds, level 0..32767, mode 0..4.
struct EchoRecord {
  int32_t er_Delay = 500;
  int32_t er_Level = 16383;
  int32_t er_Mode = 4;
};

class CEcho : public CDialog {
 public:
  static constexpr UINT IDD = 1649;
  enum Mode { kOneDelay = 0, kFeedback = 1, kMultiTap = 2, kTrackDelay = 3, kReverb = 4 };
  static constexpr int kDelayEdit = 258, kDelaySlider = 259, kBpmEdit = 269, kIntensityEdit = 264,
                       kIntensitySlider = 265, kRoomSlider = 635, kToneSlider = 633, kRoomEdit = 636,
                       kToneEdit = 638, kTest = 103, kFirstMode = 502;
  // The diagram's area in the dialog's client.
  static constexpr RECT kDiagram = {-10, 230, 450, 350};

  // The reverb record is the mixer's; `projekt` is the movie it plays in.
  CEcho(CWnd* parent, EchoRecord* echo, ReverbState* reverb, ProjektInfo* projekt);

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnCancel() override;

  int32_t Intensity() const { return m_nIntensity; }
  // The percent a level of the echo record stands for, and back; each
  // percent read from a level gives that level again.
  static int32_t IntensityOfLevel(int32_t level);
  static int32_t LevelOfIntensity(int32_t intensity);
  int32_t Delay() const { return m_nDelay; }
  int32_t EchoMode() const { return m_nMode; }
  // The slider's value (range minus thumb) and its thumb.
  int32_t SliderValue(int id) const;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void ShowValues();
  void SetDelay(int32_t delay, bool fromEdit);
  void SetIntensity(int32_t intensity);
  void SetMode(int32_t mode);
  void SetRoomFromSlider(int32_t value);
  void SetToneFromSlider(int32_t value);
  void TakeRoomEdit();
  void TakeToneEdit();
  void TakeBpmEdit();
  void HandToMixer();
  void DrawDiagram(HDC dc);
  int32_t DelayRange() const { return m_nMode == kReverb ? 10000 : 2000; }

  EchoRecord* m_pEcho;
  ReverbState* m_pReverb;
  ReverbState m_Saved{};
  ProjektInfo* m_pProjekt;
  int32_t m_nIntensity = 0;
  int32_t m_nDelay = 0;
  int32_t m_nMode = 0;
  int32_t m_nRoomValue = 30;
  int32_t m_nToneValue = 25;
};

// Builds the dialog from the records (intensity = (level + 1) x 100 /
// 32768), runs it modally and answers its result.
INT_PTR OpenReverbDialog(CWnd* parent, EchoRecord* echo, ReverbState* reverb, ProjektInfo* projekt);

// The host's windows that exist: the reverb dialog opened when a slot
// switches the master's built-in reverb on (on the master's echo record).
void InstallPlugInWindows();
EchoRecord& MasterEchoRecord();

// "Edit after recording": what happens to a recording once it is finished
// (commercials searched and cut, scenes detected and kept as takes or as
// objects, chapter markers, the disc burnt right after a timer recording).
// It edits the program settings only; the callers process the recordings
// by them (RecordingPostProcess.h).
#pragma once

#include <cstdint>

#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "gui/layout/CRemoteControlDialog.h"

// The modes the dialog opens in: the analog capture dialog and the video
// recorder's settings keep scene detection in bit 0x20 of the option flags,
// the DV recording in bit 1.
constexpr int kCaptureOptionsAnalog = 1;
constexpr int kCaptureOptionsDV = 3;
// CaptureOptionFlags bits.
constexpr uint32_t kCaptureOptionScenes = 0x1;
constexpr uint32_t kCaptureOptionTakes = 0x2;
constexpr uint32_t kCaptureOptionImport = 0x4;
constexpr uint32_t kCaptureOptionCommercials = 0x8;
constexpr uint32_t kCaptureOptionChapters = 0x10;
constexpr uint32_t kCaptureOptionScenesAnalog = 0x20;

class CCaptureOptions : public CRemoteControlDialog<CJXPirv_BeautyDialog> {
  DECLARE_DYNAMIC(CCaptureOptions)

 public:
  static constexpr UINT IDD = 5219;
  static constexpr int kCommercialsId = 3472;
  static constexpr int kSelectAdsId = 5136;
  static constexpr int kCutMarkersId = 2244;
  static constexpr int kCutBlocksId = 2246;
  static constexpr int kScenesId = 980;
  static constexpr int kTakesId = 3475;
  static constexpr int kImportId = 3476;
  static constexpr int kChaptersId = 3473;
  static constexpr int kChapterSettingsId = 5220;
  static constexpr int kBurnId = 3470;
  static constexpr int kDiscTypeId = 3471;
  static constexpr int kBurnSettingsId = 5265;

  CCaptureOptions(int mode, CWnd* parent);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

  bool m_bBurnImmediately = false;
  int32_t m_nAdsMode = 2;
  int32_t m_nSelChanges = 0;
  // How often the capacity hint was shown in the capture dialog's run.
  int32_t m_nBurnHintCount = 0;
  int m_nMode;

 private:
  bool Checked(int id) const;
  void SetChecked(int id, bool on);
  void Enable(int id, bool on);
  void ScenesRule();
  void CommercialsRule();
  void ChaptersRule();
  void BurnRule();
  void OnDiscTypeChanged();
  uint32_t ScenesBit() const { return m_nMode == kCaptureOptionsAnalog ? kCaptureOptionScenesAnalog : kCaptureOptionScenes; }
};

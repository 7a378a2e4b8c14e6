// The parameter sub-dialog of the FFT filter, vocoder and morph dialog: FFT
// size, overlap, window, channels, threshold, gain-axis range, grid, number
// of curves shown, morph mode and filter precision. It edits the filter's
// record directly and makes its owner analyse again or redraw at once.
#pragma once

#include <cstdint>

#include "gui/dialogs/beauty/CMyBeautyDialog.h"

// What the sub-dialog asks of the dialog that opened it.
class CFftFilterSubOwner {
 public:
  virtual ~CFftFilterSubOwner() = default;
  // The graph drawn again (when the curves are ready and a setting changed).
  virtual void RedrawGraph() = 0;
  // The curve sets analysed again with the new settings.
  virtual void ReanalyseCurves() = 0;
  virtual bool PreviewPlaying() = 0;
  virtual void ResetPreview() = 0;
  // The object has one mono track: the channel choice means nothing.
  virtual bool MonoSingleTrack() = 0;
  virtual void OnParameterDialogClosed() = 0;
};

class CFFTFILTERSUBCLASS_TW : public CMyBeautyDialog {
 public:
  static constexpr UINT IDD = 558;
  static constexpr int kAnalysePrecision = 415, kThreshold = 416, kMaxRange = 425, kMinRange = 426;
  static constexpr int kAnalFrames = 444, kFftSize = 429, kAnalFramesList = 430;
  static constexpr int kChannels1 = 432, kChannels2 = 433, kChannels3 = 434;

  explicit CFFTFILTERSUBCLASS_TW(CFftFilterSubOwner* owner, CWnd* parent = nullptr);
  // Creates the modeless window; the open flag is set when it exists.
  bool Open(CWnd* parent);
  bool IsOpen() const { return m_open; }
  // Writes the record's values into the controls (what painting does).
  void ShowValues();

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Close();
  void Changed(int id, int code);
  int ReadNumber(int id);
  int ReadLimited(int id, int low, int high);
  void Redraw();
  void Reanalyse();

  CFftFilterSubOwner* m_owner;
  bool m_open = false;
  bool m_showing = false;
};

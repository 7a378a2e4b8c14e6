// The gater dialog: 16 faders (a level or a filter frequency per pattern
// entry), 16 order labels with up and down buttons, the step count, the mode,
// and a waveform of the object's range with its step grid. Every change goes
// into the program-wide gater settings at once, so the real-time preview
// plays it from the next block; OK applies the pattern to the object.
#pragma once

#include <cstdint>
#include <memory>

#include "gui/dialogs/beauty/CMyBeautyDialog.h"
#include "gui/legacy/TW_Fader.h"
#include "platform/mfc/Controls.h"

struct PlayListEntry;
struct ProjektInfo;

// A small arrow button drawn as a triangle (up or down), flat on the
// dialog's ground in its text colour; pressed, on the dialog's field colour.
class CGaterArrow : public CButton {
 public:
  CGaterArrow(bool up, const PlainDialogColours& colours) : m_bUp(up), m_colours(colours) {}
  void DrawItem(LPDRAWITEMSTRUCT item) override;

 private:
  bool m_bUp;
  PlainDialogColours m_colours;
};

// The display area: the media's sound over the object's range and the grid
// of the steps, in a well of the dialog's field colour.
class CGaterDisplay : public CStatic {
 public:
  // The wave's own blue, lightened where the field is dark.
  static constexpr COLORREF kWaveColour = 0x804000;
  CGaterDisplay() = default;
  void SetColours(const PlainDialogColours& colours) { m_colours = colours; }
  void SetSource(ProjektInfo* movie, ProjektInfo* media, int64_t start, int64_t end) {
    m_pMovie = movie, m_pMedia = media, m_nStart = start, m_nEnd = end;
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint();
  // The media keeps its own tempo, or takes the movie's, and its samples
  // per beat follow it.
  void TakeMediaTempo();
  ProjektInfo* m_pMovie = nullptr;
  ProjektInfo* m_pMedia = nullptr;
  int64_t m_nStart = 0, m_nEnd = 0;
  PlainDialogColours m_colours{CMyBeautyDialog::kSecond, RGB(255, 255, 255), CMyBeautyDialog::kSecond,
                               RGB(255, 255, 255)};
};

class CGATER : public CMyBeautyDialog {
 public:
  static constexpr UINT IDD = 260;
  // The step count's own colour, lightened or darkened as the dialog's
  // ground needs.
  static constexpr COLORREF kCountColour = 0xA6724F;
  static constexpr int kFirstFader = 663, kFirstUp = 609, kFirstDown = 641, kFirstLabel = 625;
  static constexpr int kRandomLevels = 708, kResetLevels = 709, kRandomOrder = 710, kResetOrder = 711;
  static constexpr int kPreview = 712, kResetAll = 713;
  static constexpr int kCountUp = 661, kCountDown = 662, kCountLabel = 386;
  static constexpr int kVolumeMode = 276, kFilterMode = 277, kDisplay = 729;

  CGATER(ProjektInfo* movie, PlayListEntry* object, CWnd* parent = nullptr);
  ~CGATER() override;

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* message) override;
  // A fader's tip: its value in percent.
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  TW_Fader& Fader(int index) { return m_Faders[index]; }
  // The preview on or off, as the preview button and the space key do.
  void TogglePreview();
  // An order label's colour: the pattern colour of its order value, made
  // to read on the dialog's ground.
  COLORREF LabelColour(int32_t order) const;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void PlaceRows();
  void UpdateLabels();
  void UpdateCountLabel();
  void UpdateFaders();
  // The object's range in the media, in frames.
  int64_t RangeStart() const;
  int64_t RangeEnd() const;

  ProjektInfo* m_pMovie;
  PlayListEntry* m_pObject;
  ProjektInfo* m_pMedia;
  TW_Fader m_Faders[16];
  std::unique_ptr<CGaterArrow> m_Up[16], m_Down[16];
  CGaterArrow m_CountUp{true, m_colours}, m_CountDown{false, m_colours};
  CStatic m_Labels[16];
  CGaterDisplay m_Display;
  HBRUSH m_hGaterBrush = nullptr;
};

// Command 33147: the dialog for the movie's first selected object; on OK the
// pattern is applied to it. False when no sound object is selected.
bool OpenGaterDialog(ProjektInfo* movie);

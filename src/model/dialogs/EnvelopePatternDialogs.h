// Filling the envelope shown on an object in one step: with a rhythmic
// pattern in the movie's tempo, or with the loudness course of the object's
// own sound. The create dialog asks for the kind, period and shape; its
// options dialog for the levels, ramps and offset. The choice is kept for
// the next use while the program runs.
#pragma once

#include <cstdint>

#include "platform/mfc/DialogWnd.h"

struct PlayListEntry;
struct ProjektInfo;

class CRubberOptionsDialog : public CDialog {
  DECLARE_DYNAMIC(CRubberOptionsDialog)
 public:
  static constexpr UINT IDD = 535;
  CRubberOptionsDialog(CWnd* parent, int rampB, int rampA, int high, int low, int offset);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  int m_nRampB, m_nRampA, m_nHigh, m_nLow, m_nOffset;

 protected:
  // The two ramps share the period: typing one keeps their sum at most 100.
  void OnRampBChanged();
  void OnRampAChanged();
  void KeepRampSum(int edited, int other);
  bool m_bAdjusting = false;
  DECLARE_MESSAGE_MAP()
};

class CCreateRubberDialog : public CDialog {
  DECLARE_DYNAMIC(CCreateRubberDialog)
 public:
  static constexpr UINT IDD = 555;
  CCreateRubberDialog(CWnd* parent, bool soundAllowed);
  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  int m_nSource = 0;      // 0 pattern, 1 from the sound
  int m_bNormalize = 0;
  int m_nShape = 0;       // 0 falling, 1 rising, 2 square, 3 triangle
  int m_nNoteValue = 3;   // 0 eighth, 1 quarter, 2 half, 3 a whole bar
  int m_nLow = 0;
  int m_nHigh = 100;
  int m_nRampA = 0;
  int m_nRampB = 0;
  int m_nOffset = 0;
  bool m_bSoundAllowed = false;

 protected:
  void OnSourceChanged();
  void OnOptions();
  void ApplySourceState();
  DECLARE_MESSAGE_MAP()
};

// The dynamic effects dialog's command: asks, then fills the object's shown
// envelope (nothing when the object shows none).
void CreateEnvelopePattern(ProjektInfo* projekt, PlayListEntry* object);
// The rhythmic pattern itself, for a period of `period` source frames.
void FillEnvelopePattern(PlayListEntry* object, int32_t id, int32_t period, int shape, int high, int low, int rampA,
                         int rampB, int offset);
// One bar's quarter, half ... in source frames at the movie's rate and tempo.
int32_t EnvelopePatternPeriod(const ProjektInfo* projekt, int noteValue);

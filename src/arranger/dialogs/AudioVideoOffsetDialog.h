// The audio/video offset dialog: the sound of the current clip moves
// against its picture in steps of one or five video frames; every step is an
// edit with an undo step, and the dialog as a whole is one undo checkpoint
// that OK keeps and Cancel reverts. The total shift stays with the object
// (ple_AVOffset) and is saved with it.
#pragma once

#include <cstdint>

#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"

struct PlayListEntry;
struct ProjektInfo;

class CAudioVideoOffset : public CJXPirv_BeautyDialog {
  DECLARE_DYNAMIC(CAudioVideoOffset)
 public:
  static constexpr UINT IDD = 1098;
  static constexpr int kBack5 = 401, kBack1 = 399, kOffset = 577, kForward1 = 400, kForward5 = 402;
  static constexpr int kReset = 387, kStop = 271, kPlay = 185;

  CAudioVideoOffset(ProjektInfo* projekt, PlayListEntry* object, CWnd* parent);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  void ShiftObjectAudio(int32_t frames, bool reset, bool undoTotalFirst);
  void UpdateOffsetDisplay();

  PlayListEntry* m_pObject = nullptr;
  ProjektInfo* m_pProjekt = nullptr;
  ProjektInfo* m_pCheckpoint = nullptr;

 protected:
  void OnBack5() { Step(-5); }
  void OnBack1() { Step(-1); }
  void OnForward1() { Step(1); }
  void OnForward5() { Step(5); }
  void OnReset();
  void OnStop();
  void OnPlay();
  void Step(int32_t frames);
  DECLARE_MESSAGE_MAP()
};

// The command: the current object's sound (or the linked sound below a
// video); nothing without an object.
void ShowAudioVideoOffsetDialog(ProjektInfo* projekt);

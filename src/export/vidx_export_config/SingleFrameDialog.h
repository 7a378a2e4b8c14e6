// The single frame dialog: the size (and, where the template has the
// controls, the frame rate and aspect ratio) of a picture the program
// writes from the video monitor: one of four fixed sizes, the monitor's, or
// the user's own. A plain dialog of the platform, not skinned.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/mfc/DialogWnd.h"
#include "platform/win/WinTypes.h"

constexpr UINT IDD_SINGLE_FRAME_EXPORT = 2674;
constexpr int IDC_FRAME_SIZE_FIRST = 513;  // 513 to 516 the four sizes, 517 the monitor's, 518 the user's
constexpr int IDC_FRAME_MONITOR_SIZE = 519;
constexpr int IDC_FRAME_WIDTH = 520;
constexpr int IDC_FRAME_HEIGHT = 521;
constexpr int IDC_FRAME_RATE_FIRST = 522;  // 522 to 525 the four rates, 526 the user's
constexpr int IDC_FRAME_RATE = 527;
constexpr int IDC_FRAME_ASPECT = 3978;

class CExportVideoSimpleDlg : public CDialog {
 public:
  // The monitor's picture size is the caller's (the monitor lies above).
  CExportVideoSimpleDlg(UINT templateId, SIZE monitorSize, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // The values in, the dialog, the values out on OK; the dialog's result.
  virtual INT_PTR DoModalSizeAndRate(LONG* width, LONG* height, double* rate);
  virtual INT_PTR DoModalSizeAndAspect(LONG* width, LONG* height, double* aspect);

  UINT m_TemplateId;
  SIZE m_MonitorSize;
  // 1 to 4 the fixed sizes, 5 the monitor's, 6 the user's; -1 not yet known.
  int m_ResolutionChoice = -1;
  // 1 to 4 the fixed rates, 5 the user's; -1 not yet known.
  int m_RateChoice = -1;
  LONG m_Width = -1, m_Height = -1;
  double m_FrameRate = -1, m_Aspect = -1;

 protected:
  void UpdateResolution();
  void UpdateFrameRate();
  void UpdateAspect();
  bool CheckSide(int id, LONG* value, bool width);
  void SelectEdit(int id);
  bool m_Updating = false;
};

// The dialog of template 2674 on the size and aspect; true with them on OK,
// the values as they were otherwise.
bool ShowSingleFrameExportDialog(LONG* width, LONG* height, double* aspect, SIZE monitorSize);

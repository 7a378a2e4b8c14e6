// CProgressDlg1: the program's general modeless progress window with a
// Cancel button: a progress bar, the percentage with an estimate of the
// remaining time, an optional message line and a title that may carry the
// percentage. The operation runs on the user-interface thread; the dialog
// keeps itself responsive by pumping the thread's messages whenever the
// progress is set or the cancel state is asked. Long operations reach it
// through the user-interface callback it implements.
#pragma once

#include "app/progress/SkinProgressBar.h"
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"

#include <string>

namespace app_ui {

// What a long operation reports to its progress window, in slot order.
struct IJXUserInterfaceCallback {
  virtual ~IJXUserInterfaceCallback() = default;
  virtual HRESULT SetTitle(const char* text) = 0;
  virtual HRESULT OpenProgress(const char* text, int lower, int upper) = 0;
  virtual HRESULT SetProgressPosition(int position) = 0;
  virtual HRESULT CloseProgress() = 0;
  virtual HRESULT EndProgress() = 0;
  // 1 while the user has not cancelled, 0 once for each cancel.
  virtual HRESULT ContinueCheck() = 0;
  virtual HRESULT ShowMessage(const char* text) = 0;
  virtual HRESULT Reserved() = 0;
};

}  // namespace app_ui

// Seconds of a monotonic clock; tests put in their own.
using ProgressClock = double (*)();
ProgressClock SetProgressClock(ProgressClock clock);

// The stopwatch of the remaining-time estimate: accumulated seconds.
class CProgressStopwatch {
 public:
  CProgressStopwatch();
  // Adds the seconds since the last reading; the reading becomes now.
  double Add();
  // The last reading becomes now; the accumulated time stays.
  void Restart();
  double Accumulated() const { return m_dAccumulated; }

 private:
  double m_dLast = 0;
  double m_dAccumulated = 0;
};

// The bar of the dialog, on control 1014: the skin's progress bar, its groove
// over the whole control and its fill over the part done.
class CProgressDlgBar : public CWnd {
 public:
  // Built in until the dialog's skin gives the skin's.
  void SetLook(const ProgressBarLook& look);
  const ProgressBarLook& GetLook() const { return m_look; }
  // The column the fill ends before, in the control's client coordinates.
  int LitRight() const;
  // An upper bound not above the lower one becomes lower + 1.
  void SetRange32(int lower, int upper);
  int SetStep(int step);
  // Clamped to the range; the previous position.
  int SetPos(int position);
  int GetPos() const { return m_nPos; }
  int GetLower() const { return m_nLower; }
  int GetUpper() const { return m_nUpper; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  int m_nLower = 0, m_nUpper = 100, m_nStep = 10, m_nPos = 0;
  ProgressBarLook m_look = BuiltInProgressBarLook();
};

class CProgressDlg1 : public CJXPirv_BeautyDialog, public app_ui::IJXUserInterfaceCallback {
  DECLARE_DYNAMIC(CProgressDlg1)
 public:
  static constexpr UINT kTemplateId = 409;
  static constexpr int kBarId = 1014;
  static constexpr int kPercentId = 1015;
  static constexpr int kMessageLineId = 186;

  explicit CProgressDlg1(UINT titleId = 0);
  ~CProgressDlg1() override;

  // Modeless; 0 when the window could not be made.
  BOOL Create(CWnd* parent, int flag);
  void SetRange(int lower, int upper);
  // Pumps, sets the bar and the percentage; the bar's previous position.
  int SetProgress(int position);
  // Pumps; true once for each click on Cancel.
  bool CheckCancel();
  // Shows (growing the dialog), fills or hides (shrinking it) line 186;
  // 0 only without such a control.
  int SetMessageLine(const char* text);
  // Enables the owner again when it was enabled at creation; the window goes.
  void Destroy();
  // The window of the newest progress dialog still open (null for none): the
  // long work's pump hands it its input, so that its Cancel is heard.
  static HWND ShownWindow();
  // Window title made from the percentage and "%" ("%d%c" style).
  void SetTitleFormat(const char* format) { m_strTitleFormat = format ? format : ""; }

  int GetDivisor() const { return m_nDivisor; }
  int GetLastPercent() const { return m_nLastPercent; }
  CProgressDlgBar& Bar() { return m_Bar; }

  HRESULT SetTitle(const char* text) override;
  HRESULT OpenProgress(const char* text, int lower, int upper) override;
  HRESULT SetProgressPosition(int position) override;
  HRESULT CloseProgress() override;
  HRESULT EndProgress() override;
  HRESULT ContinueCheck() override;
  HRESULT ShowMessage(const char* text) override;
  HRESULT Reserved() override { return S_OK; }

 protected:
  BOOL OnInitDialog() override;
  void OnCancel() override;
  void OnOK() override {}
  void OnClose();

 private:
  void PumpMessages();
  void UpdatePercent(int position);

  UINT m_nTitleId = 0;
  std::string m_strTitleFormat;
  int m_nLower = 0, m_nUpper = 100, m_nStep = 10;
  bool m_bCancel = false;
  HWND m_hOwner = nullptr;
  bool m_bOwnerWasEnabled = false;
  HWND m_hParent = nullptr;
  int m_nDivisor = 1;
  int m_nLastPercent = -1;
  bool m_bMessageLineShown = true;
  CProgressStopwatch m_Stopwatch;
  CProgressDlgBar m_Bar;

  DECLARE_MESSAGE_MAP()
};

// The remaining seconds as hours:minutes:seconds, always with hours.
std::string FormatSecondsAsClock(long seconds);

// The disc burn's progress window: the program's general progress dialog
// over the main window, behind the disc layer's progress window.
#pragma once

#include "app/progress/CProgressDlg1.h"
#include "disc/discmaker/DiscHostServices.h"

#include <memory>

class CDiscProgressWindow final : public DiscProgressWindow {
 public:
  CDiscProgressWindow();
  ~CDiscProgressWindow() override;

  // Over the parent (its owner is disabled until the window goes), titled
  // `title`, its bar from 0 to 100; 0 when the dialog could not be made.
  BOOL Create(HWND parent, const char* title);
  void Destroy();

  // The line under the bar; an empty text hides it.
  void SetText(const char* text) override;
  // Pumps the thread's messages, then shows the percent.
  void SetPercent(int32_t percent) override;
  // Pumps; true from the first click on Cancel on, and once the window is
  // gone.
  bool Cancelled() override;

  CProgressDlg1& Dialog() { return *m_dialog; }

 private:
  std::unique_ptr<CProgressDlg1> m_dialog;
  bool m_bCancelled = false;
};

// Fills DiscHostServices' progress window members with the window above,
// over the main window.
void InstallDiscProgressWindow();

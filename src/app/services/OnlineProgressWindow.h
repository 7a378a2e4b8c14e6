// The online services' progress window: the program's general progress
// dialog behind the transfers' and the package installer's callback.
#pragma once

#include "app/progress/CProgressDlg1.h"
#include "online/http/KorvaHttpTransfer.h"

#include <cstdint>
#include <memory>

class COnlineProgressWindow final : public CUserInterfaceCallback {
 public:
  explicit COnlineProgressWindow(UINT titleId);
  ~COnlineProgressWindow() override;

  // 0 when the dialog could not be made.
  BOOL Create(HWND parent);
  void Destroy();

  void SetStatusText(const char* text) override;
  // The 64-bit range goes to the dialog shrunk into its int range.
  void StartProgress(const char* text, int64_t from, int64_t to) override;
  void SetProgress(int64_t position) override;
  int ContinueCheck() override;
  void ShowError(const char* text) override;

  CProgressDlg1& Dialog() { return *m_dialog; }

 private:
  int Scaled(int64_t position) const;

  std::unique_ptr<CProgressDlg1> m_dialog;
  int64_t m_from = 0;
  int64_t m_divisor = 1;
};

// Fills OnlineProgressServices with the window above.
void InstallOnlineProgressServices();

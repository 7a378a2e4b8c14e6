// The content library's choice of a download variant: up to three formats of
// one item as radio buttons, and "always use" for that kind of file.
#pragma once

#include "online/contentlib/ContentLibrary.h"
#include "platform/mfc/DialogWnd.h"

#include <string>

class COclDownloadDlg : public CDialog {
 public:
  static constexpr UINT IDD = 1037;
  static constexpr int kFirstButtonId = 2678;
  static constexpr int kAlwaysUseId = 1271;

  COclDownloadDlg(const COclItem* item, CWnd* parent);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnCancel() override;

  bool GetChosenAddress(char* buffer, int size) const;
  int GetChosenSize() const;
  const char* GetChosenFormatName() const;
  // The radio button of a variant, null when it has none.
  HWND VariantButton(int variant) const { return m_buttons[variant]; }

  COclItem m_item;
  int m_bAlwaysUse = 0;
  int m_nChosen = -1;

 protected:
  BOOL OnEraseBkgnd(CDC* dc);
  DECLARE_MESSAGE_MAP()

 private:
  HWND m_buttons[3] = {nullptr, nullptr, nullptr};
};

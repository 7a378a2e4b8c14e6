// The dialog that asks how many fades of a 3D transition series go in: it
// tells the series' fade count and takes the number to insert (at most 31
// characters, read as a decimal number) on OK.
#pragma once

#include <cstdint>

#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"

class CTransition3DSeriesDlg : public CJXPirv_BeautyDialog {
  DECLARE_DYNAMIC(CTransition3DSeriesDlg)
 public:
  static constexpr UINT IDD = 6355;
  static constexpr int kTextCount = 4797;
  static constexpr int kTextRepeat = 4798;
  static constexpr int kTextLabel = 4799;
  static constexpr int kCountEdit = 6351;

  // The count is read when the dialog opens and written on OK.
  explicit CTransition3DSeriesDlg(int32_t* count, CWnd* parent = nullptr);
  ~CTransition3DSeriesDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  int32_t* m_pCount = nullptr;
};

// The small dialogs in which the user types a value the export lists do not
// offer: a frame rate, an aspect ratio, a picture size and a sample rate.
// OK checks the typed text; a wrong value is first only selected, and on the
// next OK replaced by the nearest valid one, which a further OK takes.
#pragma once

#include "gui/controls/edit/CJX_Edit.h"
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "platform/mfc/DialogWnd.h"

class CExportQuickConfFrameRateDlg : public CJXPirv_BeautyDialog {
  DECLARE_DYNAMIC(CExportQuickConfFrameRateDlg)
 public:
  static constexpr UINT IDD = 3937;
  static constexpr int kEditId = 390;
  explicit CExportQuickConfFrameRateDlg(CWnd* parent = nullptr, UINT templateId = IDD);
  // Runs modally on the value; OK writes it back. The dialog's result.
  INT_PTR Run(double* value);
  BOOL OnInitDialog() override;
  void OnOK() override;
  double m_Value = 0;
  // The skinned edit keeps the typed text while the focus is elsewhere.
  CJX_Edit m_Edit;
  // The retry flag every dialog of this kind shares.
  static bool s_Retry;

 protected:
  virtual const char* SkinFile() const { return "CExportQuickConfFrameRateDlg.ini"; }
  virtual double Parse(const char* text) const;
  virtual bool IsInvalid(double value) const;
  virtual void Correct(double* value) const;
  virtual std::string Format(double value) const;
  virtual bool& Retry() const { return s_Retry; }
  void ShowValue();
  DECLARE_MESSAGE_MAP()
};

class CExportQuickConfAspectRatioDlg : public CExportQuickConfFrameRateDlg {
  DECLARE_DYNAMIC(CExportQuickConfAspectRatioDlg)
 public:
  static constexpr UINT IDD = 3940;
  explicit CExportQuickConfAspectRatioDlg(CWnd* parent = nullptr);
  static bool s_Retry;

 protected:
  const char* SkinFile() const override { return "CExportQuickConfAspectRatioDlg.ini"; }
  double Parse(const char* text) const override;
  bool IsInvalid(double value) const override;
  void Correct(double* value) const override;
  std::string Format(double value) const override;
  bool& Retry() const override { return s_Retry; }
};

class CExportQuickConfResDlg : public CJXPirv_BeautyDialog {
  DECLARE_DYNAMIC(CExportQuickConfResDlg)
 public:
  static constexpr UINT IDD = 3868;
  static constexpr int kWidthId = 3869;
  static constexpr int kHeightId = 363;
  explicit CExportQuickConfResDlg(CWnd* parent = nullptr);
  INT_PTR Run(int* width, int* height);
  BOOL OnInitDialog() override;
  void OnOK() override;
  // The leading decimal digits of an edit's text (none: 0).
  int GetInt(int id) const;
  void SetInt(int id, int value);
  int m_Width = 0;
  int m_Height = 0;
  int m_GivenWidth = 0;
  int m_GivenHeight = 0;
  CJX_Edit m_WidthEdit;
  CJX_Edit m_HeightEdit;
  DECLARE_MESSAGE_MAP()
};

class CExportQuickConfSampleRateDlg : public CDialog {
  DECLARE_DYNAMIC(CExportQuickConfSampleRateDlg)
 public:
  static constexpr UINT IDD = 3954;
  static constexpr int kEditId = 390;
  explicit CExportQuickConfSampleRateDlg(CWnd* parent = nullptr);
  INT_PTR Run(int* rate);
  BOOL OnInitDialog() override;
  void OnOK() override;
  int m_Rate = 0;
  static bool s_Retry;
  DECLARE_MESSAGE_MAP()
};

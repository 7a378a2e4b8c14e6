// The two plain number dialogs: CNumber asks for one number, C2Numbers for a
// tempo "From" and "To" in beats per minute. AskNumberInRange and
// AskTwoNumbersInRange run them until the input lies in the allowed range and
// tell out-of-range input with string 399.
#pragma once

#include "platform/mfc/DialogWnd.h"

#include <functional>
#include <string>

class CNumber : public CDialog {
 public:
  static constexpr UINT kTemplateId = 280;
  CNumber(CWnd* parent, float value, const char* title, const char* text, const char* comment);

  std::string m_strTitle;
  std::string m_strText;
  std::string m_strComment;
  float m_fValue = 0;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  LRESULT OnKickIdle(WPARAM, LPARAM);
  bool m_bHookCalled = false;
  DECLARE_MESSAGE_MAP()
};

class C2Numbers : public CDialog {
 public:
  static constexpr UINT kTemplateId = 1467;
  C2Numbers(CWnd* parent, float first, float second, const char* title, const char* text);

  std::string m_strTitle;
  std::string m_strText;
  float m_fSecond = 0;
  float m_fFirst = 0;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  LRESULT OnKickIdle(WPARAM, LPARAM);
  bool m_bHookCalled = false;
  DECLARE_MESSAGE_MAP()
};

// True when the user confirmed a value in range (stored in *value); false
// when cancelled or without a value. A maximum below the minimum accepts
// any value.
bool AskNumberInRange(float* value, UINT titleId, UINT textId, UINT commentId, float minimum, float maximum);
// Both values must lie within the bounds (included).
bool AskTwoNumbersInRange(float* first, float* second, UINT titleId, UINT textId, float minimum, float maximum);
// String 399 with the bounds, whole ones without decimals.
void ShowRangeError(float minimum, float maximum);
// The bound as ShowRangeError prints it.
std::string FormatRangeBound(float bound);

// Tests: called once a number dialog has opened, inside its modal loop;
// while set, the dialogs run where no display shows them. Without it and
// without a display a number dialog counts as cancelled.
using NumberDialogOpenedHook = std::function<void(CDialog& dialog)>;
NumberDialogOpenedHook SetNumberDialogOpenedHook(NumberDialogOpenedHook hook);

// CReq: the modal requester dialog behind the program's questions. A skinned
// dialog with a caption, a close box, an icon, a message, an optional check
// box and one to four buttons with free texts. It sizes itself to its text
// and answers with a requester result code: the button number 1 to 4, or 6
// when it was closed, plus 8 when the check box was ticked; -1 when it could
// not be created.
#pragma once

#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"

#include <functional>
#include <string>

// The requester flags word.
namespace ReqFlag {
constexpr DWORD kChecked = 0x1;
constexpr DWORD kEscape1 = 0x200;
constexpr DWORD kEscape2 = 0x400;
constexpr DWORD kEscape3 = 0x800;
constexpr DWORD kEscape4 = 0x1000;
constexpr DWORD kEscapeMask = 0x1E00;
constexpr DWORD kEnter1 = 0x2000;
constexpr DWORD kEnter2 = 0x4000;
constexpr DWORD kEnter3 = 0x8000;
constexpr DWORD kEnter4 = 0x10000;
constexpr DWORD kEnterMask = 0x1E000;
constexpr DWORD kForget1 = 0x20000;
constexpr DWORD kForget2 = 0x40000;
constexpr DWORD kForget3 = 0x80000;
constexpr DWORD kForget4 = 0x100000;
constexpr DWORD kEscapeGuard = 0x200000;
constexpr DWORD kViaMainWindow = 0x400000;
}  // namespace ReqFlag

// Result codes.
constexpr int kReqClosed = 6;
constexpr int kReqChecked = 8;
constexpr int kReqFailed = -1;

// Layout kinds (buttons, check box) and the control mask each shows.
namespace ReqLayout {
constexpr int kOne = 2872;
constexpr int kTwo = 2864;
constexpr int kThree = 2875;
constexpr int kFour = 2877;
constexpr int kOneChecked = 2873;
constexpr int kTwoChecked = 2874;
constexpr int kThreeChecked = 2876;
constexpr int kFourChecked = 2878;
}  // namespace ReqLayout

namespace ReqMask {
constexpr DWORD kIcon = 0x2;
constexpr DWORD kMessage = 0x4;
constexpr DWORD kCheck = 0x8;
constexpr DWORD kButton1 = 0x20;
constexpr DWORD kButton2 = 0x80;
constexpr DWORD kButton3 = 0x200;
constexpr DWORD kButton4 = 0x800;
constexpr DWORD kCloseDisabled = 0x2000;
}  // namespace ReqMask

// The layout kind for a button count (1 to 4) with or without check box.
int ReqLayoutKind(int buttons, bool check);
// The control mask of a layout kind; an unknown kind shows one button.
DWORD ReqMaskOfKind(int kind);
// The system icon of an icon type (message-box icon bits).
int ReqIconOfType(DWORD iconType);

class CReq : public CJXPirv_BeautyDialog {
  DECLARE_DYNAMIC(CReq)
 public:
  static constexpr UINT kTemplateId = 168;
  static constexpr UINT_PTR kEscapeGuardTimer = 1;

  explicit CReq(UINT templateId = kTemplateId, CWnd* parent = nullptr);
  ~CReq() override;

  INT_PTR DoModal() override;

  // Filled by the caller before the run.
  DWORD m_dwFlags = 0;
  std::string m_strMessage;
  std::string m_strCheck;
  std::string m_strButtons[4];
  UINT m_nHelpIds[4] = {0, 0, 0, 0};
  BOOL m_bReady = TRUE;
  UINT_PTR m_nTimerId = 0;
  int m_nLayoutKind = 0;
  DWORD m_dwMask = 0;
  DWORD m_dwIconType = 0;
  int m_nIconResource = 32515;
  HICON m_hIcon = nullptr;
  int m_nIconWidth = 0;
  int m_nIconHeight = 0;
  int m_nOffsetBorder = 10;
  int m_nOffsetMargin = 12;
  int m_nOffsetTitle = 5;
  int m_nOffsetButton = 3;
  int m_nOffsetSubline = 5;
  int m_nOffsetInset = 1;

  // The offsets of section "JXGUIRequester" of the skin.
  void FireTemplatesLoaded(CJX_Sender* s, CJXIniFileReader* reader, CJXControlTemplateCacheEntry* controls,
                           CJXControlTemplateCacheEntry* dialogControls) override;
  void ReadRequesterSection(CJXControlTemplateCacheEntry* controls);

  void ApplyLayoutKind();
  void PickIcon();
  void LoadIconImage();
  void ShowControls();
  void LoadSkin();
  void FitText();
  // Width of the button row when known; -1 when the row is unusable.
  int MeasureButtonRow();
  void ArrangeControls();
  void FitButtonsToTexts();

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnButton(int index);
  void OnButton1() { OnButton(0); }
  void OnButton2() { OnButton(1); }
  void OnButton3() { OnButton(2); }
  void OnButton4() { OnButton(3); }
  void OnCloseBox() { OnCancel(); }
  void OnClose();
  void OnTimer(UINT_PTR id);
  void OnEscapeGuardTimer();
  BOOL OnEraseBkgnd(CDC* pDC);
  LRESULT OnKickIdle(WPARAM, LPARAM);
  // Ends with the code plus 8 when the check box is ticked.
  void EndWith(int code);

  bool m_bHookCalled = false;

  DECLARE_MESSAGE_MAP()
};

// Tests: called once the requester has opened and laid itself out, before
// its modal loop; while set, requesters run even where no display shows
// them. Without it and without a display a requester answers as Enter would
// (button 1 when Enter chooses nothing).
using CReqOpenedHook = std::function<void(CReq& requester)>;
CReqOpenedHook SetCReqOpenedHook(CReqOpenedHook hook);

// The help topic of a button with a help id; the application shell installs
// the handler (none: nothing opens).
std::function<void(UINT)> SetRequesterHelpHandler(std::function<void(UINT)> handler);
void OpenRequesterHelp(UINT helpId);

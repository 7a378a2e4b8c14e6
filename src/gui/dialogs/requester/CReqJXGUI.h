// CReqJXGUI: the skinned requester on which the program shows its message
// boxes and the questions a user may silence. A small modal skinned dialog
// with an optional icon, a message, an optional "Don't show this message
// again" check box, up to four buttons and a close button; it lays itself out
// for what it shows. Callers read the result flags after it ran.
#pragma once

#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"

#include <functional>
#include <string>
#include <vector>

// Input flags.
namespace JxReqIn {
constexpr DWORD kKeepOpen = 0x1;       // a pressed button records the answer, the box stays
constexpr DWORD kIcon = 0x2;
constexpr DWORD kText = 0x4;
constexpr DWORD kCheck = 0x8;
constexpr DWORD kChecked = 0x10;
constexpr DWORD kButton1 = 0x20;
constexpr DWORD kFocus1 = 0x40;
constexpr DWORD kButton2 = 0x80;
constexpr DWORD kFocus2 = 0x100;
constexpr DWORD kButton3 = 0x200;
constexpr DWORD kFocus3 = 0x400;
constexpr DWORD kButton4 = 0x800;
constexpr DWORD kFocus4 = 0x1000;
constexpr DWORD kNoEscape = 0x2000;   // close button disabled; OK, Cancel and WM_CLOSE ignored
constexpr DWORD kCaption = 0x4000;    // slot 6 is the caption
constexpr DWORD kFocusMask = kFocus1 | kFocus2 | kFocus3 | kFocus4;
}  // namespace JxReqIn

// Result flags.
namespace JxReqOut {
constexpr DWORD kSkinLoaded = 0x1;
constexpr DWORD kChecked = 0x2;
constexpr DWORD kButton1 = 0x4;
constexpr DWORD kButton2 = 0x8;
constexpr DWORD kButton3 = 0x10;
constexpr DWORD kButton4 = 0x20;
constexpr DWORD kClose = 0x40;
constexpr DWORD kOk = 0x80;
constexpr DWORD kCancel = 0x100;
constexpr DWORD kWmClose = 0x200;
constexpr DWORD kCauses = 0x3FC;
}  // namespace JxReqOut

// Control ids of dialog template 168.
namespace JxReqId {
constexpr int kFrame = 4285;
constexpr int kContent = 1227;
constexpr int kButtonBar = 4223;
constexpr int kCaptionText = 5831;
constexpr int kClose = 4283;
constexpr int kSeparator = 4282;
constexpr int kIconPlace = 5090;
constexpr int kMessage = 371;
constexpr int kCheck = 1026;
constexpr int kButton1 = 197;
constexpr int kButton2 = 399;
constexpr int kButton3 = 834;
constexpr int kButton4 = 401;
}  // namespace JxReqId

// The main window's message for a requester started on another thread.
constexpr UINT kRequesterFromOtherThreadMessage = 1050;  // WM_USER + 26

class CReqJXGUI : public CJXPirv_BeautyDialog {
  DECLARE_DYNAMIC(CReqJXGUI)
 public:
  static constexpr UINT kTemplateId = 168;
  static constexpr int kSlotCount = 7;

  explicit CReqJXGUI(CWnd* parent = nullptr);
  ~CReqJXGUI() override;

  // Flags, check state, texts (slot order, see HandOutTexts) and icon id.
  bool SetContent(const std::vector<std::string>& texts, DWORD flags, int iconId);
  void CopyFrom(const CReqJXGUI& other);

  // Runs the box; on another thread than the user-interface thread the main
  // window shows a copy. The result flags tell how it ended.
  INT_PTR DoModal() override;

  DWORD GetInputFlags() const { return m_dwInputFlags; }
  DWORD GetResultFlags() const { return m_dwResultFlags; }
  int GetCheckState() const { return m_nCheck; }
  int GetIconId() const { return m_nIconId; }
  const std::string& GetText(int slot) const { return m_Texts[static_cast<size_t>(slot)]; }

  // The skin's layout offsets.
  int m_nOffsetBorder = 10;
  int m_nOffsetMargin = 12;
  int m_nOffsetTitle = 5;
  int m_nOffsetButton = 3;
  int m_nOffsetSubline = 5;
  int m_nOffsetInset = 1;

  // Ends the box with a cause (a result bit of JxReqOut).
  void EndRequester(DWORD cause);

  // The product's handling of the templates, then the offsets from section
  // "JXGUIRequester" of the control templates.
  void FireTemplatesLoaded(CJX_Sender* s, CJXIniFileReader* reader, CJXControlTemplateCacheEntry* controls,
                           CJXControlTemplateCacheEntry* dialogControls) override;
  void OnControlTemplatesLoaded(CJXControlTemplateCacheEntry* controls);

  // A box that cannot be escaped (Yes or No must be pressed) takes no Enter.
  bool HandleKey(UINT virtualKey) override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  void LoadRequesterIcon();
  void ShowControls();
  void ApplyTexts();
  void LayoutControls();

  void OnClose();
  BOOL OnEraseBkgnd(CDC* pDC);
  void OnButton1();
  void OnButton2();
  void OnButton3();
  void OnButton4();
  void OnCloseButton();
  LRESULT OnKickIdle(WPARAM wParam, LPARAM lParam);

  DWORD m_dwInputFlags = 0x26;
  DWORD m_dwResultFlags = 0;
  int m_nCheck = 0;
  int m_nIconId = 32516;
  HICON m_hIcon = nullptr;
  int m_nIconWidth = 0;
  int m_nIconHeight = 0;
  std::vector<std::string> m_Texts;
  bool m_bHookCalled = false;

  DECLARE_MESSAGE_MAP()
};

// Runs a requester with the texts, flags and icon (0: none) and gives its
// result flags.
DWORD RunSkinnedRequester(const std::vector<std::string>& texts, DWORD flags, int iconId);

// The main window's handler of kRequesterFromOtherThreadMessage: shows a copy
// of the requester that another thread is waiting for and gives the copy's
// result flags; 2 for anything that is not such a requester.
LRESULT RunRequesterForOtherThread(WPARAM wParam, LPARAM requester);

// The user-interface thread (set at start-up); requesters of other threads
// go to its main window. 0: every thread runs its own.
void SetRequesterUiThread(DWORD threadId);

// True when a requester run now would be seen: a display serves this thread,
// a test drives requesters, or the main window shows it for this thread.
bool RequesterCanShow();

// Tests: called when a requester has opened and laid itself out, before its
// modal loop; while set, requesters run even where no display shows them.
// Without it and without a display, a requester answers at once as if its
// focused button were pressed.
using RequesterOpenedHook = std::function<void(CReqJXGUI& requester)>;
RequesterOpenedHook SetRequesterOpenedHook(RequesterOpenedHook hook);

// CRemoteControlDialog<T>: a dialog steered by the few keys of a remote
// control (Ok, exit, left, right, up, down) and by the arrow keys. The dialog
// lists its focusable controls with their screen rectangles, finds for each
// its nearest neighbour in the four directions, and moves the focus along
// these links; inside an edit control or a list box a direction first moves
// the caret or the selection, and only at the control's edge does the focus
// go on. Every such dialog is a consumer of the program's remote control and
// acts on its commands while it is the active window.
#pragma once

#include <vector>

#include "gui/layout/RemoteControlConsumer.h"
#include "platform/mfc/Wnd.h"

class CJX_JXTLCBaseListbox;
using TreeBox = CJX_JXTLCBaseListbox;

// Posted to an entry's owner when navigation focuses one of its plain
// controls; wParam is the control id.
constexpr UINT WM_REMOTE_FOCUSED = WM_USER + 1053;

// Kinds of entries (bits 8 to 15 of an entry's flags).
constexpr int kRemoteKindPlain = 0;
constexpr int kRemoteKindTreeList = 1;
constexpr int kRemoteKindCustom = 2;
constexpr int kRemoteKindEdit = 3;
constexpr int kRemoteKindListBox = 4;
// Flag bit 0: the neighbours are set by the dialog and never searched.
constexpr DWORD kRemoteFixedNeighbours = 0x1;

inline int RemoteEntryKind(DWORD flags) { return static_cast<int>((flags >> 8) & 0xFF); }
inline DWORD RemoteEntryFlags(int kind, DWORD bits = 0) { return (static_cast<DWORD>(kind & 0xFF) << 8) | bits; }

struct RemoteButtonLink {
  int id = -1;
  DWORD flags = 0;
  CWnd* owner = nullptr;
};

// One navigable control.
struct RemoteButtonListEntry {
  int id = -1;
  DWORD flags = 0;
  CWnd* owner = nullptr;
  RemoteButtonLink up, down, left, right;
  RECT rect{0, 0, 0, 0};  // window rectangle on the screen when the list was built
};

// Directions of Navigate.
enum RemoteDirection { kRemoteDirLeft = 0, kRemoteDirRight = 1, kRemoteDirUp = 2, kRemoteDirDown = 3 };

// What every remote-steered dialog shares, whatever its window class.
class CRemoteControlDialogCore : public CRemoteControlConsumer {
 public:
  CRemoteControlDialogCore();
  ~CRemoteControlDialogCore() override;
  CRemoteControlDialogCore(const CRemoteControlDialogCore&) = delete;
  CRemoteControlDialogCore& operator=(const CRemoteControlDialogCore&) = delete;

  void OnRemoteCommand(int type, int state) override;

  // ---- what derived dialogs may change
  // Nonzero when the dialog took the command itself.
  virtual int OnRemoteCommandOverride(int type, int state);
  virtual void FocusDefaultControl();
  // 0 when the dialog window does not exist or is not visible.
  virtual int BuildButtonList();
  // A window to start from instead of the focus (null: the focus).
  virtual CWnd* GetNavigationStart();
  virtual void EnterCustomArea(const RemoteButtonListEntry& entry);
  virtual int CanEnterCustomArea(const RemoteButtonListEntry& entry);
  // The boxes of m_TreeListBoxes; a nonzero move keeps the focus in the box.
  virtual int CanEnterTreeList(TreeBox* box);
  virtual void OnTreeListOk(TreeBox*) {}
  virtual int TreeListLeft(TreeBox*) { return 0; }
  virtual int TreeListRight(TreeBox*) { return 0; }
  virtual int TreeListDown(TreeBox* box);
  virtual int TreeListUp(TreeBox* box);
  virtual int EnterTreeListAtTop(TreeBox* box);
  virtual int EnterTreeListAtBottom(TreeBox* box);
  virtual int EnterTreeListFromRight(TreeBox* box) { return EnterTreeListAtTop(box); }
  virtual int EnterTreeListFromLeft(TreeBox* box) { return EnterTreeListAtTop(box); }

  // ---- the pieces, for derived dialogs and tests
  std::vector<RemoteButtonListEntry>& GetEntries() { return m_Entries; }
  // The entry of a control: the only one with the id, or among several the
  // one whose owner is `parent`; null when none.
  RemoteButtonListEntry* FindButtonEntry(int id, HWND parent);
  // Mode 1 in line, 2 dominant axis, 3 any direction.
  void FindNeighbours(RemoteButtonListEntry* entry, int mode);
  void ComputeNeighbours();
  void Navigate(RemoteDirection direction);
  int GetLastFocusedId() const { return m_nLastFocusedId; }

  std::vector<CWnd*> m_ChildWindows;  // sub-windows whose tab stops join the list
  std::vector<TreeBox*> m_TreeListBoxes;
  bool m_bDigitsAllowed = false;
  bool m_bMenuOpen = false;

 protected:
  // The dialog window (the derived object itself).
  virtual CWnd* RemoteDialog() = 0;
  // Ends the dialog with IDCANCEL through the platform dialog's own handling.
  virtual void RemoteCancel() = 0;

  // The template's message hooks; true when the message is consumed.
  bool RemotePreTranslate(MSG* msg);
  void RemoteBeforeMessage(UINT message, WPARAM wParam, LPARAM lParam);
  bool RemoteAppCommand(LPARAM lParam);
  void RemoteAfterPaint();
  void RemoteInitDone() { m_bFirstPaintPending = true; }

 private:
  void AddTabOrder(CWnd* owner);
  bool MoveInside(const RemoteButtonListEntry& entry, RemoteDirection direction);
  bool TryEnter(const RemoteButtonListEntry& entry, RemoteDirection direction);
  bool IsActiveHere();
  // The listed box of the id, or (with a window) the one holding the window.
  TreeBox* FindTreeList(int id, HWND window = nullptr);

  std::vector<RemoteButtonListEntry> m_Entries;
  bool m_bNeighboursComputed = false;
  bool m_bFirstPaintPending = false;
  int m_nLastFocusedId = 0;
  bool m_bRegistered = false;
};

template <class T>
class CRemoteControlDialog : public T, public CRemoteControlDialogCore {
 public:
  using T::T;

  BOOL PreTranslateMessage(MSG* pMsg) override {
    if (RemotePreTranslate(pMsg)) return TRUE;
    return T::PreTranslateMessage(pMsg);
  }
  BOOL OnInitDialog() override {
    const BOOL result = T::OnInitDialog();
    RemoteInitDone();
    return result;
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_APPCOMMAND && RemoteAppCommand(lParam)) return 1;
    RemoteBeforeMessage(message, wParam, lParam);
    const LRESULT result = T::WindowProc(message, wParam, lParam);
    if (message == WM_PAINT) RemoteAfterPaint();
    return result;
  }
  CWnd* RemoteDialog() override { return this; }
  void RemoteCancel() override { this->T::EndDialog(IDCANCEL); }
};

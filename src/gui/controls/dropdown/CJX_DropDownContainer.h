// A drop-down panel on a skinned button: the container listens to the button
// and opens a borderless pop-up (CJX_DropDownDialog, a layered window) beside
// it that holds a complete skinned dialog loaded from its skin file. The
// pop-up fades in, closes when it loses activation, and the content's button
// commands that the user of the container maps become events for its
// listeners.
#pragma once

#include "gui/controls/button/CJX_UniButtonListener.h"
#include "gui/dialogs/base/CJXGUINoBcAllocer.h"
#include "gui/dialogs/base/CJX_BeautyDialogDesignerListener.h"
#include "gui/layout/CJX_LayeredWindow.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CJXHighPerformanceTimer;
class CJX_BeautyDialog;
class CJX_DropDownContainer;
class CJX_UniButtonListenerAccu;

class CJX_DropDownContainerListener : public CJX_Listener {
 public:
  static constexpr unsigned kOpened = 0x1;
  static constexpr unsigned kCommand = 0x2;
  static constexpr unsigned kContentSection = 0x4;
  static constexpr unsigned kContentControl = 0x8;
  ~CJX_DropDownContainerListener() override = default;
  virtual void OnCommand(CJX_Sender* /*sender*/, int32_t /*value*/) {}
  virtual void OnOpened(CJX_Sender* /*sender*/, UINT /*flags*/, CPoint /*point*/) {}
  virtual void OnContentSection(CJX_Sender* /*sender*/, CJX_BeautyDialog* /*content*/) {}
  virtual void OnContentControl(CJX_Sender* /*sender*/, CJX_BeautyDialog* /*content*/, int /*controlId*/) {}
};

class CJX_DropDownContainerListenerAccu : public CJX_ListenerAccu {
 public:
  ~CJX_DropDownContainerListenerAccu() override = default;

 protected:
  void FireCommand(CJX_Sender* sender, int32_t value);
  void FireOpened(CJX_Sender* sender, UINT flags, CPoint point);
  void FireContentSection(CJX_Sender* sender, CJX_BeautyDialog* content);
  void FireContentControl(CJX_Sender* sender, CJX_BeautyDialog* content, int controlId);

 private:
  uint32_t m_dwFiring = 0;
};

// The pop-up window: owns the content dialog and the fade's timer.
class CJX_DropDownDialog : public CJX_LayeredWindow {
 public:
  static constexpr UINT kFadeTimer = 1;
  static constexpr UINT kFadePeriodMs = 40;
  static constexpr COLORREF kColorKey = 0xFF00FF;

  CJX_DropDownDialog(CJX_DropDownContainer* container, CWnd* owner);
  ~CJX_DropDownDialog() override;

  void SetContentDialog(CJX_BeautyDialog* dialog) {
    if (dialog) m_pContent = dialog;
  }
  CJX_BeautyDialog* GetContentDialog() const { return m_pContent; }
  // False when the dialog could not be built from its skin file.
  bool LoadContent(const char* folder, const char* fileName, UINT templateId);
  void SetFlags(DWORD flags) { m_dwFlags = flags; }
  DWORD GetFlags() const { return m_dwFlags; }
  int GetFadeDuration() const { return m_nFadeDuration; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnShow(bool shown);
  void OnFadeTick();
  void OnActivated(UINT state, HWND other);

  CJX_BeautyDialog* m_pContent = nullptr;
  CWnd* m_pOwner = nullptr;
  CJX_DropDownContainer* m_pContainer = nullptr;
  std::unique_ptr<CJXHighPerformanceTimer> m_pTimer;
  int m_nFadeDuration = 200;
  DWORD m_dwFlags = 4;
};

class CJX_DropDownContainer : public CJX_UniButtonListener,
                              public CJX_BeautyDialogDesignerListener,
                              public CJX_DropDownContainerListenerAccu,
                              public CJXGUINoBcAllocer<44> {
 public:
  static constexpr DWORD kFlagOpenOnClick = 0x1;
  static constexpr DWORD kFlagOpenOnPress = 0x2;
  static constexpr DWORD kFlagFade = 0x4;
  static constexpr DWORD kFlagOpaque = 0x8;

  // Where the pop-up appears beside the button.
  static constexpr int kLeft = 0;
  static constexpr int kRight = 1;
  static constexpr int kAbove = 2;
  static constexpr int kBelow = 4;
  static constexpr int kBelowRightAligned = 8;

  struct Command {
    int32_t value = 0;
    int32_t notifyCode = 0;
  };

  CJX_DropDownContainer();
  ~CJX_DropDownContainer() override;
  CJX_DropDownContainer(const CJX_DropDownContainer&) = delete;
  CJX_DropDownContainer& operator=(const CJX_DropDownContainer&) = delete;

  bool Attach(CWnd* owner, int32_t userValue, bool createPopup);
  // The button's listener accumulator; false for null.
  bool AttachButton(CJX_UniButtonListenerAccu* button);
  void SetPlacement(int placement, int gap) {
    m_nPlacement = placement;
    m_nGap = gap;
  }
  void SetFlags(DWORD flags);
  DWORD GetFlags() const { return m_dwFlags; }
  bool AddCommand(Command command, int commandId);
  bool CreateContent(const char* folder, const char* fileName, UINT templateId);
  CJX_BeautyDialog* GetContentDialog() const;
  void Show(bool show);

  // The screen rectangle the pop-up takes beside the button's rectangle.
  static RECT PlacePopup(const RECT& button, int width, int height, int placement, int gap);

  CJX_DropDownDialog* GetPopup() const { return m_pPopup; }
  CWnd* GetOwner() const { return m_pOwner; }
  CWnd* GetButton() const { return m_pButton; }
  int32_t GetUserValue() const { return m_nUserValue; }
  CJX_DropDownContainer* GetParentContainer() const { return m_pParent; }
  void SetParentContainer(CJX_DropDownContainer* parent) { m_pParent = parent; }
  // Owned; destroyed with this container.
  void AddChildContainer(CJX_DropDownContainer* child) { m_Children.push_back(child); }
  const std::vector<CJX_DropDownContainer*>& GetChildContainers() const { return m_Children; }

  // ---- the button's, the content dialog's and the pop-up's events
  void OnButtonDown(CJX_Sender* sender, UINT flags, CPoint point) override;
  void OnButtonClicked(CJX_Sender* sender, UINT flags, CPoint point) override;
  void OnDialogSectionRead(CJX_Sender* sender, std::string section, CJXIniFileReader* reader) override;
  bool OnWindowMessage(CJX_Sender* sender, LRESULT* result, UINT message, WPARAM wParam, LPARAM lParam) override;

  // Called by the pop-up on WM_ACTIVATE.
  void OnPopupActivated(UINT state, HWND other);
  // Hides the pop-ups of every child container and of theirs.
  void HideChildPopups();

 private:
  void CreatePopup();
  bool IsChildPopup(HWND window) const;
  CJX_DropDownContainer* TopMost();

  CWnd* m_pOwner = nullptr;
  CWnd* m_pButton = nullptr;
  CJX_DropDownDialog* m_pPopup = nullptr;
  DWORD m_dwFlags = 5;
  int m_nPlacement = kBelow;
  int m_nGap = 0;
  int32_t m_nUserValue = 0;
  CJX_DropDownContainer* m_pParent = nullptr;
  std::vector<CJX_DropDownContainer*> m_Children;
  std::map<uint32_t, Command> m_Commands;
};

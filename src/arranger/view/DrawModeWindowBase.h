// The base every draw-mode window is built on: a skinned main-screen window
// (T is its dialog class) that is also an IDrawModeWindow, counts its
// references and passes commands, tool-tip requests and dropped files on to
// the main frame and to the view it lies over.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "arranger/view/DrawModeWindowInterfaces.h"
#include "arranger/view/MainScreenNameTable.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/static/CJX_StaticListener.h"
#include "model/dialogs/DialogCmdUI.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls.h"
#include "platform/ui/User.h"
#include "platform/win/Folders.h"

// The registered message that a change of display settings sends; the
// main-screen windows reload their skins on it.
UINT DisplayChangeNoTopmostMessage();
// The folder of the main-screen skins, below the program folder.
constexpr const char* kMainScreenSkinFolder = "Bitmaps/jxgui.4.0/mainscreen/";
constexpr const char* kSkinFolder = "Bitmaps/jxgui.4.0/";
// The tool-tip text request of WM_NOTIFY.
constexpr int kToolTipNeedText = -520;

template <typename T>
class CDrawModeWindowBaseTmpl : public CMainScreenNameTableTmpl<T>, public IDrawModeWindow, public CJX_StaticListener {
 public:
  CDrawModeWindowBaseTmpl() = default;
  ~CDrawModeWindowBaseTmpl() override = default;

  // ---- IUnknown: only IDrawModeWindow is answered here (not even IUnknown).
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (IsEqualIID(iid, IID_IDrawModeWindow)) {
      *out = static_cast<IDrawModeWindow*>(this);
      AddRef();
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return static_cast<ULONG>(++m_RefCount); }
  ULONG Release() override {
    const long count = --m_RefCount;
    if (count != 0) return static_cast<ULONG>(count);
    Destroy();
    delete this;
    return 0;
  }

  // ---- IDrawModeWindow
  HRESULT Create(ProjektInfo*, HWND, int32_t) override { return E_FAIL; }
  HRESULT Destroy() override {
    if (!this->GetSafeHwnd()) return E_FAIL;
    return this->DestroyWindow() ? S_OK : E_FAIL;
  }
  HRESULT Show(int showCommand) override {
    if (!this->GetSafeHwnd()) return E_FAIL;
    this->ShowWindow(showCommand);
    return S_OK;
  }
  HRESULT Move(const RECT* rect) override {
    if (rect && this->GetSafeHwnd())
      this->MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, TRUE);
    return S_OK;
  }
  BOOL IsVisible() override { return this->GetSafeHwnd() && this->IsWindowVisible(); }
  int ContainsWindow(HWND hwnd) override {
    HWND self = this->GetSafeHwnd();
    if (!self) return 0;
    for (HWND walk = hwnd; walk; walk = ::GetParent(walk))
      if (walk == self) return 1;
    return 0;
  }
  HWND GetWindow() override { return this->GetSafeHwnd(); }
  int EnableToolTips(BOOL enable) override {
    return this->GetSafeHwnd() ? this->CWnd::EnableToolTips(enable) : 0;
  }
  int32_t GetNameTableId() override { return m_NameTableId; }

  // ---- the template's own virtual operations
  virtual bool ReloadSkin() { return true; }
  virtual void ReloadSkinKeepVisibility() {
    const bool visible = this->GetSafeHwnd() && this->IsWindowVisible();
    if (visible) this->ShowWindow(SW_HIDE);
    ReloadSkin();
    if (visible) this->ShowWindow(SW_SHOW);
  }
  // The skin file's name: name (or the run-time class name) with "_800"
  // when the screen is at most 800 pixels wide and such a file exists, and
  // ".ini"; cut to length - 1 characters.
  virtual bool GetSkinIniName(char* buffer, int length, const char* name) {
    std::string base = name && *name ? name : "";
    if (base.empty()) {
      CRuntimeClass* runtime = this->GetRuntimeClass();
      if (!runtime || !runtime->m_lpszClassName) return false;
      base = runtime->m_lpszClassName;
    }
    if (base.size() > 259) base.resize(259);
    if (GetSystemMetrics(SM_CXSCREEN) <= 800) {
      const std::filesystem::path narrow = std::filesystem::path(JxProgramDir()) / kSkinFolder / (base + "_800.ini");
      std::error_code error;
      if (std::filesystem::exists(narrow, error)) base += "_800";
    }
    base += ".ini";
    if (!buffer || length <= 0) return true;
    const size_t n = std::min(base.size(), static_cast<size_t>(length - 1));
    std::memcpy(buffer, base.data(), n);
    buffer[n] = 0;
    return true;
  }

  // The skin's buttons of main-screen commands (the mode buttons among
  // them) show the state the command's update handler gives: the view and
  // its document under the window answer for the movie it shows.
  void UpdateMainScreenButtons() {
    HWND self = this->GetSafeHwnd();
    if (!self || !::IsWindowVisible(self)) return;
    for (int32_t i = 0; i < CMainScreenNameTable::GetEntryCount(); ++i) {
      HWND control = ::GetDlgItem(self, CMainScreenNameTable::GetEntry(i)->id);
      CWnd* button = control ? CWnd::FromHandlePermanent(control) : nullptr;
      if (dynamic_cast<CJX_UniButton*>(button)) UpdateDialogControlsCmdUI(button, true, false, false);
    }
  }

  // Announces the main-screen names to the dialog designer.
  void AnnounceMainScreenNames() {
    for (int32_t i = 0; i < CMainScreenNameTable::GetEntryCount(); ++i) {
      const MainScreenName* entry = CMainScreenNameTable::GetEntry(i);
      this->AddControlEntry(entry->name, entry->id, nullptr, nullptr);
    }
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_NOTIFY: {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && static_cast<int>(header->code) == kToolTipNeedText) {
          CWnd* main = AfxGetMainWnd();
          return main && main->GetSafeHwnd() ? main->SendMessage(message, wParam, lParam) : 0;
        }
        break;
      }
      case WM_INITDIALOG: {
        const LRESULT result = T::WindowProc(message, wParam, lParam);
        (void)result;
        this->DragAcceptFiles(TRUE);
        return 0;
      }
      case WM_COMMAND: {
        // Skin buttons act as main-frame commands.
        CWnd* main = AfxGetMainWnd();
        return main && main->GetSafeHwnd() ? main->SendMessage(message, wParam, lParam) : 0;
      }
      case WM_DROPFILES: {
        HWND parent = ::GetParent(this->GetSafeHwnd());
        return parent ? ::SendMessage(parent, message, wParam, lParam) : 0;
      }
      case WM_IDLEUPDATECMDUI:
        UpdateMainScreenButtons();
        break;
      default:
        if (message != 0 && message == DisplayChangeNoTopmostMessage()) {
          ReloadSkinKeepVisibility();
          return 0;
        }
        break;
    }
    return T::WindowProc(message, wParam, lParam);
  }

  std::atomic<long> m_RefCount{0};
  int32_t m_NameTableId = -1;
};

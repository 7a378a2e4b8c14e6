// The "File manager" window of the main screen: a skinned dialog that is a
// layout window in the explorer's place (LAYOUT_WINDOW_VISIBLE_EXPLORER) and
// holds an explorer configuration with its main window, which fills it.
// Closing it only hides it; the layout manager shows and hides it with the
// screen layouts.
#pragma once

#include <memory>

#include "explorer/layout/ExplorerLayoutWindowInterface.h"
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "gui/layout/CLayoutWnd.h"

class CExplorerConfigEasyFotos;

// The dialog template of the window, its title and layout name, its layout id.
inline constexpr UINT kExplorerLayoutTemplate = 6063;
inline constexpr int kExplorerLayoutTitleId = 2029;
inline constexpr UINT kExplorerBrowseMessage = 0x8053;
inline constexpr int kExplorerMinWidth = 350;
inline constexpr int kExplorerMinHeight = 230;

// The dialog part: what the window does with its messages.
class CExplorerLayoutDialog : public CJXPirv_BeautyDialog {
 public:
  CExplorerLayoutDialog();
  ~CExplorerLayoutDialog() override;

  virtual CExplorerConfigEasy* GetLayoutConfig() = 0;
  virtual HWND GetLayoutExplorerWindow() = 0;
  virtual bool CreateConfig() = 0;
  virtual void OnClientSize(int width, int height) = 0;

  // The main frame's shortcuts work while the explorer has the focus.
  BOOL PreTranslateMessage(MSG* message) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CExplorerLayoutWindowTesk : public CExplorerLayoutWindowTmpl<CExplorerLayoutDialog>,
                                  public CExplorerLayoutWindowInterface {
 public:
  CExplorerLayoutWindowTesk();
  // The configuration goes first, with the explorer main window.
  ~CExplorerLayoutWindowTesk() override;

  // A child of the parent from the dialog template, entered into the layout
  // manager as "File manager" with the explorer's layout id.
  bool CreateInParent(HWND parent) override;
  CExplorerConfigEasy* GetConfig() override;
  HWND GetExplorerWindow() override;
  HWND GetWindowHandle() override { return GetSafeHwnd(); }

  CExplorerConfigEasy* GetLayoutConfig() override { return GetConfig(); }
  HWND GetLayoutExplorerWindow() override { return GetExplorerWindow(); }
  // Makes the main configuration and its explorer window in this window once.
  bool CreateConfig() override;
  void OnClientSize(int width, int height) override;

 private:
  std::unique_ptr<CExplorerConfigEasyFotos> m_config;
};

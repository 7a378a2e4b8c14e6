// The disc maker edit window: an empty skinned window of the main screen's
// layout ("DiscMaker", layout window 16) in which the disc maker library
// shows its edit tab. It stays when asked to close, tells the library where
// its client area moved, and lets keys through to the edit tab.
#pragma once

#include <cstdint>

#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "gui/layout/CLayoutWnd.h"

namespace jx::disc {

inline constexpr UINT kDiscMakerEditTemplate = 982;
inline constexpr _tLayoutWndID kDiscMakerLayoutWindowId = 16;

class CDiscMakerEdit : public CJXPirv_BeautyDialog {
 public:
  CDiscMakerEdit();
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* message) override;
  // The client area's last origin in screen pixels (-1, -1 before the first notice).
  POINT LastOrigin() const { return m_lastOrigin; }
  void SetLastOrigin(POINT origin) { m_lastOrigin = origin; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  POINT m_lastOrigin{-1, -1};
};

class CDiscMakerEditLayoutWnd : public CDiscMakerLayoutWindowTmpl<CDiscMakerEdit> {
 public:
  using CDiscMakerLayoutWindowTmpl<CDiscMakerEdit>::CDiscMakerLayoutWindowTmpl;
};

// The one edit window object; its window exists only while shown.
CDiscMakerEditLayoutWnd& DiscMakerEditWindow();
bool DiscMakerEditWindowExists();

// Creates (once) and shows the window, then refreshes the library's view of
// the disc; 1 shown (or prepared), 0 without the library or window.
int32_t ShowDiscMakerWindow(bool prepareOnly);
// Asks the library to hide its edit tab; its answer marks the disc project changed.
void HideDiscMakerEditTab();
// The edit tab hidden, the window hidden and, with destroy, destroyed.
int32_t HideDiscMakerEditWindow(bool destroy);
void CloseDiscMakerEditWindow();
// Tells the library where the client area lies now and how far it moved.
void NotifyDiscMakerEditMoved();
// The main window moved: the edit window, which moves with it, tells the library.
void NotifyDiscMakerWindowMoved();
void SendDiscMakerNotification(int32_t left, int32_t top, int32_t dx, int32_t dy);
// Every movie shown in a view whose changes the library has not seen is handed to it.
void NotifyChangedMoviesToDiscMaker();
bool IsDiscMakerLayoutVisible();
// The same as the layout was last shown or hidden; any thread may ask.
bool IsDiscMakerLayoutShown();
// The burn screen's layout: the window made and shown, the library's edit
// tab in it for the mode (its bits 4 to 7 cleared); 1 shown or prepared, 0 failed.
int32_t ShowDiscMakerLayout(bool prepareOnly, uint32_t modeFlags, int32_t extra);
// The edit tab with its extension for a mode: E_FAIL without a disc project or
// when the library refuses.
HRESULT ShowEditTabExtension(uint32_t modeFlags, int32_t extra);
// The library's edit tab in the window for the active movie (mode 0 or 0x40000).
void ShowEditTabForActiveMovie();

}  // namespace jx::disc

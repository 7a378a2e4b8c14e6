// The object volume dialog: a small skinned fader that appears at the mouse
// (or at a control), changes the volume of one sound object, or of every
// sound object of a movie, while the fader moves, offers a mute box, and
// closes itself when it loses the focus.
#pragma once

#include "gui/controls/fader/CJX_Fader.h"
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"

#include <cstdint>

struct ProjektInfo;
struct PlayListEntry;

class CObjectVolumeDlg : public CJXPirv_BeautyDialog {
  DECLARE_DYNAMIC(CObjectVolumeDlg)

 public:
  static constexpr UINT IDD = 1013;
  static constexpr int kFaderId = 810;
  static constexpr int kMuteBoxId = 988;
  // A requested coordinate of this value was not given.
  static constexpr int kNoPosition = 2147483647;

  // Without an object the dialog works on every sound object of the movie
  // and shows the volume of the first one.
  CObjectVolumeDlg(ProjektInfo* projekt, PlayListEntry* object, CWnd* parent, int showMuteBox);
  ~CObjectVolumeDlg() override;

  INT_PTR DoModal() override;
  // Arrow and page keys step the focused fader as the wheel and a click on its track do.
  bool HandleKey(UINT virtualKey) override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  CJX_Fader m_Fader;
  int m_bMuted = 0;
  int m_nRequestedLeft = kNoPosition;
  int m_nRequestedTop = kNoPosition;
  ProjektInfo* m_pProjekt = nullptr;
  PlayListEntry* m_pTarget = nullptr;
  bool m_bModal = false;
  bool m_bClosing = false;
  bool m_bAllObjects = false;
  int m_nShowMuteBox = 1;

 protected:
  void PostNcDestroy() override;
  void OnCancel() override;
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  LRESULT OnFaderScroll(WPARAM wParam, LPARAM lParam);
  void OnMuteClicked();
  // Every object the dialog changes: the target, or every sound object.
  template <typename Fn>
  void ForEachChangedObject(Fn fn);

  // The skin file; a test may point it elsewhere.
  const char* m_pszSkinFile = "CObjectVolumeDlg.ini";
  // Set to true when the object deletes itself, for the launcher.
  bool* m_pDeletedFlag = nullptr;

  friend int32_t ShowObjectVolumeDialog(ProjektInfo*, PlayListEntry*, CWnd*, int32_t, int32_t, int32_t);

  DECLARE_MESSAGE_MAP()
};

// Creates the dialog modeless for the object (all sound objects without one)
// at (x, y) in the parent's client coordinates (the movie's view window when
// no parent is given); a coordinate of kNoPosition is not requested.
// 1 when shown, 0 for no project or when the dialog could not be made.
int32_t ShowObjectVolumeDialog(ProjektInfo* projekt, PlayListEntry* object, CWnd* parentWindow, int32_t x, int32_t y,
                               int32_t showMuteBox);

// The views register how to find a movie's view window; without them no
// window is known and coordinates count as screen coordinates.
using ProjektViewWindowLookup = HWND (*)(ProjektInfo* projekt);
ProjektViewWindowLookup SetProjektViewWindowLookup(ProjektViewWindowLookup lookup);

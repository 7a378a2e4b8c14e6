// CMainFrame: the program's one top-level window, an MDI frame whose client
// holds the movie windows, with a skinned caption and borders, the tool
// bars, the information bar, the status line and the work-screen switch.
// Commands reach it after the active movie window (view, document, child
// frame): its message map first, then the frame command table
// (FrameCommandTable.h), then the application.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/mfc/MdiFrameWnd.h"

class CDIB;
struct ProjektInfo;

// The frame resource: title string, menu and accelerator table.
constexpr UINT IDR_MAINFRAME = 101;
// The program icon other windows take as their caption icon.
constexpr UINT IDI_PROGRAM = 874;

// Timers of the frame.
constexpr UINT_PTR kFrameTimerFast = 1;          // 20 ms
constexpr UINT_PTR kFrameTimerTenMs = 23;        // 10 ms
constexpr UINT_PTR kFrameTimerPoll = 34393;      // 300 ms
constexpr UINT_PTR kFrameTimerFiveMinutes = 35177;  // once, after 300 000 ms

// Frame caption buttons held with the mouse.
enum CaptionButton : int { kCaptionNone = 0, kCaptionClose = 1, kCaptionMinimize = 2, kCaptionMaximize = 3,
                           kCaptionHeldOutside = 4 };

class CMainFrame : public CMDIFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)
 public:
  CMainFrame();
  ~CMainFrame() override;

  // The movie that commands act on (see GetActiveProjekt in MainFrameAccess.h),
  // asked on the user-interface thread only.
  ProjektInfo* GetActiveProjekt();
  // LoadDibFromFile without a layered picture; keeps the result in m_bDibLoaded.
  int LoadDib(const char* path, CDIB** out, BOOL relative);

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void RecalcLayout(BOOL bNotify = TRUE) override;
  // The title is the program's own; the active movie never changes it.
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;

  // The thread that created the frame's window (the user-interface thread).
  DWORD GetUiThreadId() const { return m_dwUiThread; }

  int m_nCaptionButtonDown = kCaptionNone;
  BYTE m_bAppActive = 1;
  char m_szStatusText[1024] = {};
  int m_bDibLoaded = 1;
  HICON m_hProgramIcon = nullptr;
  CDIB* m_pTimeCodeDigitsDib = nullptr;
  COLORREF m_VelocityColors[129] = {};
  CDIB* m_pVelocityMapDib = nullptr;
  float m_fScaleX = 1.0f;
  float m_fScaleY = 1.0f;
  DWORD m_dwProgressStart = 0;
  int m_nProgressLastPercent = 0;
  int m_nWorkMode = -1;  // 0 record, 1 edit, 2 burn
  int m_nRoundCornerX = 0;
  int m_nRoundCornerY = 0;
  int m_nEndSessionQueries = 0;

 protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  BOOL OnEraseBkgnd(CDC* pDC);
  BOOL OnNcActivate(BOOL bActive);
  LRESULT OnAnswerZero(WPARAM, LPARAM) { return 0; }
  LRESULT OnAnswerOne(WPARAM, LPARAM) { return 1; }
  void OnDropFiles(HANDLE) {}
  void OnEmptyCommand() {}

  // Fills m_VelocityColors from the velocity map, or computes it.
  void FillVelocityColors();

  DWORD m_dwUiThread = 0;

  DECLARE_MESSAGE_MAP()
};

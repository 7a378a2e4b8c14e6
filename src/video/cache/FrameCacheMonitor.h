// The "Dynamic Frame Cache" monitor: a diagnostic window that plots which
// frames the caches hold, the clocks of playback and a time strip of the
// playback tick's and the sound output's runs. Each frame takes a pixel, or
// a larger block where the active movie is short enough to leave room, and
// each mark keeps its colour where it reads on its ground. One at a time; it remembers
// its placement and whether it was open (jxdbgdlg.ini).
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "core/log/DebugDialog.h"
#include "platform/win/WinTypes.h"

struct ProjektInfo;

constexpr UINT kFrameCacheWindowTemplate = 2475;
constexpr UINT kShowFrameCacheWindowCommand = 34259;

class CDynamicFrameCache : public CJX_DebugDialog {
  DECLARE_DYNAMIC(CDynamicFrameCache)
 public:
  explicit CDynamicFrameCache(CWnd* pParentWnd);
  ~CDynamicFrameCache() override;

  BOOL PreTranslateMessage(MSG* pMsg) override;

  // Drawing; each draws into the window's picture and shows it.
  void Clear();
  void ResetTimeStrip();
  void MarkTimeStrip(COLORREF colour);
  void MarkTimeSpan(COLORREF colour, DWORD from, DWORD to);
  void Draw(int32_t frame);
  // The time strip's start (timeGetTime) and the last moment marked.
  DWORD GetTimeStripStart() const { return m_StripStart; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void PostNcDestroy() override;
  void OnClose();
  void OnPaint();
  LRESULT OnShowPicture(WPARAM, LPARAM);

  DECLARE_MESSAGE_MAP()

 private:
  bool EnsurePicture();
  // The side of a frame's block in the plot for the movie's length.
  int CellFor(ProjektInfo* project) const;
  COLORREF Ink(COLORREF colour, COLORREF ground);
  void PlotTime(DWORD t, COLORREF colour);
  void Present();

  HDC m_MemDC = nullptr;
  HBITMAP m_Bitmap = nullptr;
  HGDIOBJ m_OldBitmap = nullptr;
  int m_Width = 0;
  int m_Height = 0;
  DWORD m_StripStart = 0;
  POINT m_StripMark{0, 0};
  int m_Cell = 1;       // the plot's block side
  int m_StripCell = 1;  // the time strip's row height since its last reset
  struct InkMemo {
    uint64_t key;
    COLORREF ink;
  };
  std::vector<InkMemo> m_Inks;
};

void ShowFrameCacheWindow();
void CloseFrameCacheWindow();
CDynamicFrameCache* GetFrameCacheWindow();

// Each does nothing without the window.
void ClearFrameCacheWindow();
void ResetCacheTimeStrip(HDC dc);
void MarkCacheTimeStrip(COLORREF colour);
void MarkCacheTimeSpan(COLORREF colour, DWORD from, DWORD to);
void DrawFrameCacheWindow(int32_t frame);

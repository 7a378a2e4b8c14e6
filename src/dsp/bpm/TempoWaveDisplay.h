// The wave display of the tempo dialogs: the media's sound over a visible
// range on the dialogs' wave colours, with what each dialog draws over it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/mfc/Controls.h"

struct ProjektInfo;

class CTempoWaveDisplay : public CStatic {
 public:
  // The dialog's drawing over the wave (markers, the loop, the raster).
  std::function<void(HDC dc, int width, int height)> m_drawOver;
  // The dialog's handling of the mouse over the wave (presses, moves,
  // releases and the cursor); true when it took the message.
  std::function<bool(UINT message, int x, int y)> m_mouse;
  ProjektInfo* m_pMedia = nullptr;
  int64_t m_nFrom = 0, m_nSpan = 1;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint();
  // The peak of each column, read from the media again only when the range,
  // the media or the width changed: the dialogs redraw what they draw over
  // the wave many times a second.
  const std::vector<int>& ColumnPeaks(int width);

  std::vector<int> m_peaks;
  const void* m_peaksTrack = nullptr;
  int64_t m_peaksFrom = -1, m_peaksSpan = -1, m_peaksLength = -1;
  int m_peaksWidth = -1;
};

// A control's place in the dialog's client area.
RECT DialogChildRect(CWnd* dialog, int id);
// Puts the display where the template's control of `id` was.
void PlaceTempoWaveDisplay(CWnd* dialog, CTempoWaveDisplay* display, int id);

// The wave display of the tempo dialogs: the media's sound over a visible
// range on the dialogs' wave colours, with what each dialog draws over it.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/mfc/Controls.h"

struct ProjektInfo;

class CTempoWaveDisplay : public CStatic {
 public:
  // The dialog's drawing over the wave (markers, the loop, the raster).
  std::function<void(HDC dc, int width, int height)> m_drawOver;
  ProjektInfo* m_pMedia = nullptr;
  int64_t m_nFrom = 0, m_nSpan = 1;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint();
};

// A control's place in the dialog's client area.
RECT DialogChildRect(CWnd* dialog, int id);
// Puts the display where the template's control of `id` was.
void PlaceTempoWaveDisplay(CWnd* dialog, CTempoWaveDisplay* display, int id);

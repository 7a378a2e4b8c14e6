// What the BPM dialogs' tests give and read as the audio output and the
// screen would: seconds of the tempo preview played through the tracker,
// and the share of a control's pixels in a colour.
#pragma once

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

#include "dsp/bpm/PlaybackBeatTracker.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/UiTest.h"

namespace bpmtest {

// False when the tracker had no preview to play.
inline bool FeedPreview(double seconds) {
  std::vector<int16_t> buffer(2 * 4096);
  for (int32_t i = 0; i < seconds * 44100 / 4096; ++i) {
    std::lock_guard<std::mutex> hold(PlaybackBeatTrackerLock());
    if (!GetPlaybackBeatTracker().FillBuffer(buffer.data(), 4096)) return false;
  }
  return true;
}

// The share of the control's pixels in the colour (0x00BBGGRR).
inline double ColourShare(CWnd* control, uint32_t colour) {
  const QImage image = JxReadWindowPixels(control->GetSafeHwnd(), true);
  const QRgb want = qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
  int64_t n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF);
  return image.isNull() ? 0.0 : static_cast<double>(n) / (image.width() * image.height());
}

// The share of column `x` (-1: the last) of the control in the colour.
inline double ColumnShare(CWnd* control, int x, uint32_t colour) {
  const QImage image = JxReadWindowPixels(control->GetSafeHwnd(), true);
  if (image.isNull() || image.height() == 0) return 0.0;
  if (x < 0) x = image.width() - 1;
  const QRgb want = qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
  int64_t n = 0;
  for (int y = 0; y < image.height(); ++y) n += (image.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF);
  return static_cast<double>(n) / image.height();
}

// The share of the pixels of `box` (client coordinates) in the colour.
inline double BoxShare(CWnd* control, RECT box, uint32_t colour) {
  const QImage image = JxReadWindowPixels(control->GetSafeHwnd(), true);
  const QRgb want = qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
  int64_t n = 0, all = 0;
  for (int y = std::max<int>(0, box.top); y < std::min<int>(image.height(), box.bottom); ++y)
    for (int x = std::max<int>(0, box.left); x < std::min<int>(image.width(), box.right); ++x, ++all)
      n += (image.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF);
  return all ? static_cast<double>(n) / all : 0.0;
}

// The width of the control's client area.
inline int ClientWidth(CWnd* control) {
  RECT r{};
  ::GetClientRect(control->GetSafeHwnd(), &r);
  return r.right - r.left;
}

}  // namespace bpmtest

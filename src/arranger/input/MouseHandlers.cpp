#include "arranger/input/MouseHandlers.h"

#include <algorithm>

#include "arranger/geometry/Snapping.h"
#include "arranger/geometry/ViewGeometry.h"
#include "model/services/ProjektSizeTempo.h"
#include "model/services/Traversal.h"
#include "records/Projekt.h"

namespace mouse_handlers_impl {
int32_t g_lastDropLength = -1;
}

int32_t GetLastDropLength() { return mouse_handlers_impl::g_lastDropLength; }
void SetLastDropLength(int32_t length) { mouse_handlers_impl::g_lastDropLength = length; }

int32_t GetDropSamplePosition(ProjektInfo* projekt, const SampleInfoView* view, int32_t x) {
  if (!view) return 0;
  const int32_t length = std::max(0, GetLastDropLength());
  const int32_t twentieth = (view->siv_EndSample - view->siv_StartSample) / 20;
  const int32_t at = std::clamp(ViewXToSample(view, x), view->siv_StartSample, view->siv_EndSample);
  const int32_t snapped = SnapPositionRounded(projekt, view, at - std::min(length / 2, twentieth), 0.5, 1);
  return std::max(0, snapped);
}

int32_t GetDropSamplePositionAtPoint(ProjektInfo* projekt, int32_t x, int32_t y) {
  if (!projekt) return 0;
  SampleInfoView* view = FindViewAtPoint(projekt, x, y, nullptr);
  return GetDropSamplePosition(projekt, view, x);
}

int32_t ScaleLengthToProjektTempo(ProjektInfo* projekt, double fileTempo, int32_t length) {
  if (!projekt) return length;
  const double tempo = projekt->pi_BPM;
  if (tempo > 1.0 && fileTempo != tempo && fileTempo > 1.0 && fileTempo <= 500.0 && CountTempoObjects(projekt) == 0)
    return static_cast<int32_t>(length * tempo / fileTempo);
  return length;
}

int32_t ScaleProjektLengthToProjektTempo(ProjektInfo* projekt, ProjektInfo* media, int32_t length) {
  if (!media) return length;
  return ScaleLengthToProjektTempo(projekt, GetProjectBPM(&media->pi_PiRv, 0), length);
}

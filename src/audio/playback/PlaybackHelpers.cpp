/*
 * Converts between scroll-bar positions, which grow downwards, and fader values, which grow
 * upwards, and holds small drawing, mixer and file-name helpers. The scroll functions keep no
 * state: the caller stores the value and passes it in with the same maximum each time.
 * RealtimeWaveFileName is the one variable kept here, and it changes after a name has been chosen.
 */
#include "audio/playback/PlaybackHelpers.h"

#include "audio/output/AudioServices.h"
#include "audio/output/BlockRenderer.h"
#include "core/files/NameRules.h"
#include "records/Projekt.h"
#include "records/Sample.h"

#include <cstring>
#include <initializer_list>
#include <vector>

void SetInvertedScrollRange(HWND scrollBar, int maximum, int value) {
  SetScrollRange(scrollBar, SB_CTL, 0, maximum, FALSE);
  SetScrollPos(scrollBar, SB_CTL, maximum - value, TRUE);
}

void SetInvertedScrollPos(HWND scrollBar, int maximum, int value) {
  SetScrollPos(scrollBar, SB_CTL, maximum - value, TRUE);
}

// The thumb position is mirrored: with a maximum of 100, a thumb at 30 gives the value 70. Line
// and page steps change the value first and then place the thumb from it. Other codes return the
// value and leave the bar alone.
int HandleInvertedScroll(int code, int thumbPosition, HWND scrollBar, int maximum, int value) {
  switch (code) {
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      SetScrollPos(scrollBar, SB_CTL, thumbPosition, TRUE);
      return maximum - thumbPosition;
    case SB_TOP:
      SetScrollPos(scrollBar, SB_CTL, 0, TRUE);
      return maximum;
    case SB_BOTTOM:
      SetScrollPos(scrollBar, SB_CTL, maximum, TRUE);
      return 0;
    case SB_LINEUP:
      if (value < maximum) ++value;
      break;
    case SB_LINEDOWN:
      if (value > 0) --value;
      break;
    case SB_PAGEUP:
      // A page step that would pass the end is not taken: with a maximum of 100, 90 goes to 100
      // but 95 stays 95.
      if (value <= maximum - 10) value += 10;
      break;
    case SB_PAGEDOWN:
      if (value >= 10) value -= 10;
      break;
    default:
      return value;
  }
  SetScrollPos(scrollBar, SB_CTL, maximum - value, TRUE);
  return value;
}

int32_t GetProjectPeriods(const ProjektInfo* project) { return project ? project->pi_Periods : 1; }

void Draw3DFrameDarkShadow(HDC dc, const RECT* rect) {
  if (!dc || !rect) return;
  HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DDKSHADOW));
  if (shadow && light && dark) {
    HGDIOBJ old = SelectObject(dc, dark);
    // LineTo leaves out its end point, hence left - 1 to include the corner pixel. The frame
    // covers column right and row bottom themselves, which a RECT normally excludes.
    MoveToEx(dc, rect->right, rect->top, nullptr);
    LineTo(dc, rect->right, rect->bottom);
    LineTo(dc, rect->left - 1, rect->bottom);
    SelectObject(dc, shadow);
    MoveToEx(dc, rect->right - 1, rect->top + 1, nullptr);
    LineTo(dc, rect->right - 1, rect->bottom - 1);
    LineTo(dc, rect->left, rect->bottom - 1);
    SelectObject(dc, light);
    MoveToEx(dc, rect->right - 1, rect->top, nullptr);
    LineTo(dc, rect->left, rect->top);
    LineTo(dc, rect->left, rect->bottom);
    // The old pen goes back first, because a pen must not be deleted while it is selected into a
    // device context.
    SelectObject(dc, old);
  }
  for (HPEN p : {shadow, light, dark})
    if (p) DeleteObject(p);
}

MixChannelRecord* GetTrackMixChannel(ProjektInfo* project, SampleInfo* track, int channel) {
  (void)project;
  if (!track || channel != 0) return nullptr;
  return &track->si_MixChannel;
}

bool IsTrackInOutput(const ProjektInfo* project, const SampleInfo* track, int32_t outputIndex) {
  (void)outputIndex;
  return project && track;
}

std::string RealtimeWaveFileName;

bool ChooseRealtimeWaveFileName() {
  std::string name = RealtimeWaveFileName;
  if (!AudioShowFileDialog("File name for wave file", kWaveFileFilter, &name) || name.empty()) return false;
  // Eight spare zero bytes leave room for the extension and the terminator, since SetExtensionWAV
  // edits the buffer in place.
  std::vector<char> path(name.size() + 8, '\0');
  std::memcpy(path.data(), name.data(), name.size());
  SetExtensionWAV(path.data(), true);
  RealtimeWaveFileName = path.data();
  return true;
}

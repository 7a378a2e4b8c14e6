/*
 * Decides on a command id from a fixed table and then from state fetched through
 * LegacyMenuServices at the time of the call; nothing is cached, so the answer can change between
 * two builds of a menu. The table comes first and overrides the rest, followed by the video ids,
 * the monitor's size and a switch over ids tied to the movie or its current object. An id that no
 * rule names is offered. HasAvailableCommand applies the same decision down a menu tree.
 */
#include "gui/legacy/menu/MenuCommandFilter.h"

#include "gui/legacy/menu/LegacyMenuServices.h"

#include <algorithm>
#include <iterator>

namespace {

// Commands never offered: single ids and inclusive ranges, sorted.
struct Span {
  UINT first, last;
};
// Must stay sorted and free of overlaps, or the binary search in NeverOffered misses entries.
constexpr Span kNeverOffered[] = {
    {5817, 5817},   {32988, 32988}, {33161, 33161}, {33210, 33210}, {33212, 33212}, {33270, 33270},
    {33273, 33273}, {33276, 33276}, {33302, 33303}, {33319, 33319}, {33325, 33326}, {33329, 33329},
    {33336, 33337}, {33352, 33357}, {33386, 33386}, {33425, 33425}, {33433, 33433}, {33477, 33477},
    {33497, 33497}, {33537, 33539}, {33547, 33547}, {33560, 33560}, {33563, 33564}, {33566, 33567},
    {33579, 33580}, {33584, 33586}, {33597, 33598}, {33602, 33604}, {33624, 33624}, {34176, 34176},
    {34179, 34179}, {34205, 34205}, {34212, 34212}, {34221, 34221}, {34313, 34313}, {34354, 34354},
    {34396, 34396}, {34406, 34407}, {34415, 34415}, {34417, 34417}, {34419, 34419}, {34501, 34501},
    {34503, 34503}, {34523, 34524}, {34641, 34643}, {34648, 34648}, {34662, 34662}, {34681, 34681},
    {34724, 34724}, {34832, 34841}, {34848, 34848}, {34850, 34850}, {34853, 34856}, {34890, 34890},
    {34899, 34899}, {34901, 34902}, {34997, 34998}, {35097, 35097}, {35099, 35100}, {35109, 35110},
    {35212, 35212}, {35217, 35218}, {57668, 57668},
};

bool NeverOffered(UINT command) {
  // Finds the first span that begins after the command, so the one before it is the sole
  // candidate. For 33303 that is 33302 to 33303, a hit; 33304 gets the same span and lies past its
  // end. An id below 5817 has no span before it.
  auto it = std::upper_bound(std::begin(kNeverOffered), std::end(kNeverOffered), command,
                             [](UINT c, const Span& s) { return c < s.first; });
  return it != std::begin(kNeverOffered) && command <= std::prev(it)->last;
}

// The active movie's draw mode when it lies in 0 to 3, with its option word.
bool DrawModeOptions(uint64_t* options) {
  const LegacyMenuServices& s = GetLegacyMenuServices();
  int mode = -1;
  *options = 0;
  if (!s.activeDrawMode || !s.activeDrawMode(&mode, options)) return false;
  return mode >= 0 && mode <= 3;
}

// Unlike DrawModeOptions, this also accepts a movie whose mode lies outside 0 to 3.
bool HasActiveMovie() {
  const LegacyMenuServices& s = GetLegacyMenuServices();
  int mode = -1;
  uint64_t options = 0;
  return s.activeDrawMode && s.activeDrawMode(&mode, &options);
}

bool ObjectFacts(MenuObjectFacts* facts) {
  const LegacyMenuServices& s = GetLegacyMenuServices();
  return s.currentObjectFacts && s.currentObjectFacts(facts);
}

constexpr uint64_t kDrawModeLock = 0x100;
constexpr uint64_t kDrawModeNo33058 = 0x400000000ull;

}  // namespace

bool IsMenuCommandAvailable(UINT command) {
  if (NeverOffered(command)) return false;
  const LegacyMenuServices& s = GetLegacyMenuServices();
  // The offset from the first id gives the video's number: 33340 asks for video 3.
  if (command >= 33338 && command <= 33341)
    return s.tutorialVideoConfigured && s.tutorialVideoConfigured(static_cast<int>(command - 33338 + 1));
  if (command >= 34202 && command <= 34204)
    return s.commercialVideoAvailable && s.commercialVideoAvailable(static_cast<int>(command - 34202 + 1));
  // Without a provider the monitor counts as not maximised, which hides 34265 and 34267.
  bool maximized = s.isVideoMonitorMaximized && s.isVideoMonitorMaximized();
  if (maximized) {
    if (s.isMonitorLayoutPreset && s.isMonitorLayoutPreset(command)) return false;
  } else if (command == 34265 || command == 34267) {
    return false;
  }
  switch (command) {
    case 33507:
    case 33508:
    case 34679:
    case 34680: {
      // Without a movie all four ids are offered. With one, the lock bit picks a pair: set, it
      // shows 33507 and 33508; clear, or with a mode outside 0 to 3, it leaves 34679 and 34680.
      if (!HasActiveMovie()) return true;
      uint64_t options = 0;
      bool locked = DrawModeOptions(&options) && (options & kDrawModeLock);
      return (command == 33507 || command == 33508) ? locked : !locked;
    }
    case 33058: {
      uint64_t options = 0;
      return !(DrawModeOptions(&options) && (options & kDrawModeNo33058));
    }
    case 35209: {
      MenuObjectFacts f;
      return ObjectFacts(&f) && f.hasSourceProject && f.hasHdSourceFormat;
    }
    case 34409: {
      MenuObjectFacts f;
      if (!ObjectFacts(&f) || !(f.objectFlags & 0x1) || !(f.sampleKindFlags & 0x23)) return false;
      return !f.hasSourceProject || !f.sourceFileLengthOk;
    }
    case 35092: {
      MenuObjectFacts f;
      if (!ObjectFacts(&f) || !(f.objectFlags & 0x1) || !(f.sampleKindFlags & 0x10)) return false;
      return f.hasSourceProject && f.hasMediaReader && (f.sourceMediaKind == 4 || f.sourceMediaKind == 0x2000);
    }
    default:
      return true;
  }
}

bool HasAvailableCommand(HMENU menu) {
  // An invalid handle gives -1, which skips the loop, so the answer is false.
  int n = GetMenuItemCount(menu);
  for (int i = 0; i < n; ++i) {
    // Popups are told apart first because GetMenuState puts their item count in the high byte: a
    // popup of 8 items yields 0x800, the bit of MF_SEPARATOR.
    if (HMENU sub = GetSubMenu(menu, i)) {
      if (HasAvailableCommand(sub)) return true;
      continue;
    }
    if (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR) continue;
    if (IsMenuCommandAvailable(GetMenuItemID(menu, i))) return true;
  }
  return false;
}

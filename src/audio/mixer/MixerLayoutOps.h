// Strip scrolling and section folding of the mixer's root panel: which
// strips show for the first visible strip and the visible count, sections
// of every strip hidden and shown with the later sections closing up, and
// the mixer's fixed groups grown and moved with them. The panel's strip
// groups come from its strip-group callback (the owner's tracks in order).
#pragma once

#include <cstdint>

#include "audio/mixer/SCtrl.h"

// The mixer's fixed groups and scroll controls.
constexpr int32_t kMixerGroupHead = 700;
constexpr int32_t kMixerGroupTracks = 701;
constexpr int32_t kMixerGroupMaster = 702;
constexpr int32_t kMixerGroupTail = 703;
constexpr int32_t kMixerGroupSurround = 705;
constexpr int32_t kMixerStripGroup = 704;  // one track's strip
constexpr int32_t kMixerScrollBar = 502;
constexpr int32_t kMixerScrollLeft = 503;
constexpr int32_t kMixerScrollRight = 504;
constexpr int32_t kMixerHeadDelayText = 652;

// Clamps the first visible strip and shows, hides and moves the strips so
// that hidden ones lie stacked on their visible neighbour.
void ScrollMixerStrips(SCtrlPanel* panel, int32_t dx, int32_t dy);
// The head shown while strips are (without any only in mode one), folded
// sections hidden with the equaliser following fx, and the sections that
// follow aux and fx shown or hidden with them; outside mode one the head's
// mode controls go.
void ApplyMixerSectionVisibility(SCtrlPanel* panel, bool modeOne);
void ScrollMixerStripsAndRefresh(SCtrlPanel* panel, int32_t dx, int32_t dy, bool modeOne);
// flags: 0x1 hide (else show), 0x2 also keep the panel's hidden-sections
// mask; the total height change.
int32_t ToggleMixerSection(SCtrl* stripOrPanel, int32_t visualGroup, uint32_t flags);
int32_t ResizeMixerForSection(SCtrlPanel* panel, int32_t visualGroup, uint32_t flags, int32_t windowKey);
void GrowMixerHeight(SCtrlPanel* panel, int32_t dy);
void ShiftMixerTail(SCtrlPanel* panel, int32_t dx);
void ResizeTrackArea(SCtrlPanel* panel, int32_t dx, int32_t dy);
void MoveMixerGroup(SCtrlPanel* panel, int32_t id, int32_t dx, int32_t dy, int32_t show);
void MoveScrollControls(SCtrlPanel* panel, int32_t dx, int32_t dy, int32_t show);
// A strip's background bitmap drawn section by section in the layout's
// order, the rows of hidden sections left out so that the shown ones close up.
void DrawStripSections(SCtrl* strip, HDC dc);
// The hide mask of a section code (0: none).
uint32_t MixerSectionHideMask(int32_t code);

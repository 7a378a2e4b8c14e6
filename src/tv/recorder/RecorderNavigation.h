// The remote control's arrows on the start page and the TV and VCR pages:
// each control of the start page or the page's bar and of the window's
// buttons knows its neighbour in the
// four directions, and an arrow moves the focus to the first neighbour on
// its way that can take it.
#pragma once

#include <span>

// The remote's commands that move the focus.
constexpr int kRemoteNavigateLeft = 33;
constexpr int kRemoteNavigateRight = 34;
constexpr int kRemoteNavigateUp = 35;
constexpr int kRemoteNavigateDown = 36;
constexpr int kRemoteNavigateOk = 29;

// What the media pages' rows name instead of a control id: the explorer's
// list and the page's root folder button.
constexpr int kNavigationExplorerList = 1;
constexpr int kNavigationRootButton = 2;

// A control and its neighbours (-1: none).
struct NavigationRow {
  int id;
  int left, right, up, down;
};

std::span<const NavigationRow> TvBarNavigationMap();
std::span<const NavigationRow> VcrBarNavigationMap();
std::span<const NavigationRow> StartPageNavigationMap();
// The Photos, Videos and Audio pages.
std::span<const NavigationRow> MediaBarNavigationMap();
// The start page of the Photos, Videos or Audio page by its template.
std::span<const NavigationRow> ExplorerStartNavigationMap(unsigned templateId);
// The window's own buttons among the rows: in full screen the full-screen
// controls hold them.
bool IsRecorderWindowButton(int id);

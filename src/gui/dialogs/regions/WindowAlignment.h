// Placing one window relative to another by edges, percentages and centring.
// Percentages are W × value / 100 rounded half away from zero.
#pragma once

#include "platform/win/WinTypes.h"

constexpr UINT JXGUI_NONE = 0;
constexpr UINT JXGUI_LEFT = 1;
constexpr UINT JXGUI_RIGHT = 2;
constexpr UINT JXGUI_TOP = 4;
constexpr UINT JXGUI_BOTTOM = 8;
constexpr UINT JXGUI_PERCENT_WIDTH = 16;
constexpr UINT JXGUI_PERCENT_HEIGHT = 32;
constexpr UINT JXGUI_INVALIDATE = 64;  // no symbol in skins: invalidate after the move
constexpr UINT JXGUI_SIZEX = 128;
constexpr UINT JXGUI_SIZEY = 256;
constexpr UINT JXGUI_CENTERX = 512;
constexpr UINT JXGUI_CENTERY = 1024;
constexpr UINT JXGUI_CENTER = 1536;

// Edge masks of AlignWindowTo: 1 left, 2 right, 4 top, 8 bottom; 64 invalidates.
void AlignWindowTo(HWND window, HWND reference, UINT referenceEdges, UINT windowEdges, bool resize,
                   const POINT* offset, UINT extraSwpFlags);
// anchors and values: for the left, top, right and bottom edge.
void AlignWindowByRule(HWND window, HWND reference, const UINT anchors[4], UINT flags, const int values[4],
                       UINT extraSwpFlags, const POINT* offset);
void AlignWindowInParent(HWND window, HWND parent, const UINT anchors[4], UINT flags, const int values[4],
                         UINT extraSwpFlags, const POINT* offset);
void AlignWindowInParentWnd(HWND window, HWND parent, const UINT anchors[4], UINT flags, const int values[4],
                            UINT extraSwpFlags, const POINT* offset);

// The steps of a rule, on rectangles.
void ComputeAlignedRect(RECT* rect, const RECT& reference, const UINT anchors[4], UINT flags, const int values[4],
                        const POINT* offset);
void AlignEdge(UINT code, LONG* edge, const RECT& reference, LONG* partnerEdge, UINT flags, int value);
void SetEdge(LONG* edge, LONG referenceValue, LONG* partnerEdge, bool resize, int value);
void CenterRectOn(RECT* rect, const RECT& reference, UINT flags, const POINT* offset);
// value × percent / 100, rounded half away from zero.
int PercentOf(int value, int percent);

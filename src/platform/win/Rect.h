// Rectangle helpers. A rectangle covers left <= x < right and
// top <= y < bottom; it is empty when right <= left or bottom <= top.
// Functions given a null pointer fail and change nothing.
#pragma once

#include "platform/win/WinTypes.h"

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(LPRECT rect);
BOOL CopyRect(LPRECT dst, const RECT* src);
BOOL IsRectEmpty(const RECT* rect);
BOOL PtInRect(const RECT* rect, POINT pt);
BOOL EqualRect(const RECT* a, const RECT* b);
BOOL OffsetRect(LPRECT rect, int dx, int dy);
BOOL InflateRect(LPRECT rect, int dx, int dy);
// The overlap of a and b; an empty result (or an empty source) sets dst
// to all zeros and returns FALSE.
BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b);
// The smallest rectangle holding both; empty sources are ignored. FALSE
// (dst all zeros) when both are empty.
BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b);
// a without b, when what is left is still a rectangle (b covers a full side
// of a); otherwise a itself. FALSE (dst all zeros) when the result is empty.
BOOL SubtractRect(LPRECT dst, const RECT* a, const RECT* b);

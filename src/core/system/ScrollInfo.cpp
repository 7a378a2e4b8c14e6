/*
 * Initialises, copies and compares scroll-bar records, accepting null pointers throughout.
 */
#include "core/system/ScrollInfo.h"

void InitScrollInfo(SCROLLINFO* info) {
  if (!info) return;
  *info = SCROLLINFO{};
  info->cbSize = kScrollInfoSize;
}

void CopyScrollInfo(SCROLLINFO* destination, const SCROLLINFO* source) {
  if (destination && source) *destination = *source;
}

bool IsSameScrollInfo(const SCROLLINFO* a, const SCROLLINFO* b) {
  // Two null pointers count as equal; a null pointer never equals a record.
  if (!a || !b) return a == b;
  return a->cbSize == b->cbSize && a->fMask == b->fMask && a->nMin == b->nMin && a->nMax == b->nMax &&
         a->nPage == b->nPage && a->nPos == b->nPos && a->nTrackPos == b->nTrackPos;
}

/*
 * Copies one dialog skin record into another, replacing the settings but accumulating region
 * points; pictures are copied as pointers, so both records then refer to the same ones.
 */
#include "gui/dialogs/templates/CJXDialogSkinInfo.h"

void CJXDialogSkinInfo::CopyFrom(const CJXDialogSkinInfo& other) {
  // Gathering in a local list keeps the source range valid even when other is this record; two
  // points here and three there give five, this record's first.
  JXRegionPointList points = regionPoints;
  points.insert(points.end(), other.regionPoints.begin(), other.regionPoints.end());
  dwOptions = other.dwOptions;
  rcWindow = other.rcWindow;
  bpGeneric = other.bpGeneric;
  dwSkinFlags = other.dwSkinFlags;
  crBackground = other.crBackground;
  pBackgroundDib = other.pBackgroundDib;
  rcBackgroundSource = other.rcBackgroundSource;
  captionFont = other.captionFont;
  nCaptionBarHeight = other.nCaptionBarHeight;
  pRegionDib = other.pRegionDib;
  bpRegion = other.bpRegion;
  sizeRegionCorners = other.sizeRegionCorners;
  regionPoints = std::move(points);
}

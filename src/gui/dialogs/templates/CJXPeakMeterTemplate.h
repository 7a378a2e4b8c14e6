// The template record of the level meter ("CJX_PeakMeterCtrl").
#pragma once

#include "gui/controls/meter/PeakMeterFlags.h"
#include "gui/dialogs/templates/TemplateDefaults.h"
#include "platform/gdi/Gdi.h"

class CJX_DIB;

constexpr DWORD JXPM_OPT_SUBCLASS = 0x1;
constexpr DWORD JXPM_OPT_CREATE = 0x2;
constexpr DWORD JXPM_OPT_MOVEWINDOW = 0x4;
constexpr DWORD JXPM_OPT_PREGENERIC = 0x8;
constexpr DWORD JXPM_OPT_PREGENERICSTRUCT = 0x10;
constexpr DWORD JXPM_OPT_INIT = 0x20;
// No key fills the values of these; the program sets them in the record (or
// later through the meter's operations).
constexpr DWORD JXPM_OPT_MAXCOLOR = 0x40;
constexpr DWORD JXPM_OPT_MAXCOLORS = 0x80;
constexpr DWORD JXPM_OPT_MARKERINSETS = 0x100;
constexpr DWORD JXPM_OPT_SETBARS = 0x200;
constexpr DWORD JXPM_OPT_HIGHLOWPOS = 0x400;

struct CJXPeakMeterTemplate {
  DWORD dwOptions = 0;  // JXPM_OPT_*
  // Filled by the dialog designer, never by a key.
  DWORD dwStyle = 0;
  RECT rcWindow = {0, 0, 0, 0};

  DWORD dwFlags = 0;  // JXP_*
  DWORD dwReserved = 0;
  CJX_DIB* pBackgroundDib = nullptr;
  CJX_DIB* pLedDib = nullptr;
  RECT rcPlacement = {0, 0, 0, 0};
  RECT rcGenericOffset = {0, 0, 0, 0};
  DWORD dwGenericType = 0;
  JXSkinBlitParams bpGeneric = DefaultSkinBlitParams();  // no key sets it
  // No key sets these.
  DWORD adwReserved[4] = {0, 0, 0, 0};
  RECT rcReserved = {0, 0, 0, 0};

  // JXPM_OPT_MAXCOLOR: the held-peak marker.
  COLORREF crPeakMarker = 0;
  short nPeakMarkerThickness = 0;
  short nPeakMarkerInset = 0;
  // JXPM_OPT_MAXCOLORS: the peak colour table after its first entry (not
  // owned; {colour, threshold} pairs).
  const JXPeakColor* pPeakColors = nullptr;
  int nPeakColorCount = 0;
  // JXPM_OPT_MARKERINSETS: the marker's insets.
  RECT rcPeakMarkerInsets = {0, 0, 0, 0};
  // JXPM_OPT_SETBARS: the channels; a negative offset or a colour of -1
  // keeps the meter's own.
  int nChannelCount = 1;
  int nChannelThickness = 0;
  int nChannelGap = 0;
  int nFirstChannelOffset = -1;
  COLORREF crSeparator = static_cast<COLORREF>(-1);
  // JXPM_OPT_HIGHLOWPOS: the reserve and the two knees.
  int nReserve = 0;
  int nUpperKneePos = 0;
  int nLowerKneePos = 0;
  int nUpperKneeLevel = 0;
  int nLowerKneeLevel = 0;
};

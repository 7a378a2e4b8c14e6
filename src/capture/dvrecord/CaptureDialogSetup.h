// What the capture runner gives the capture dialog it opens: the dialog
// kind (its template id), and for the DV recording dialog the title, the
// skin file and the command that opened it.
#pragma once

#include "capture/capturedlg/CaptureDlgBase.h"
#include "platform/win/WinTypes.h"

// The dialog kinds (their template ids) the runner opens.
constexpr UINT kCaptureDialogKindDV = 2670;
constexpr UINT kCaptureDialogKindVideo = 2667;
// An origin whose recordings are never imported.
constexpr int32_t kCaptureOriginNoImport = 35190;

// The record a capture dialog is made with: a word 0x10, the title, the skin
// file (null for the audio and video capture dialog) and the command that
// opened it.
struct CaptureDialogSetup {
  DWORD size = 0x10;
  const char* title = "";
  const char* skinFile = nullptr;
  UINT origin = 0;
};

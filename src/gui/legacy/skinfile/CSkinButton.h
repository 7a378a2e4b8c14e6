// Skinned buttons of the skin-file system: CSkinButton, an owner-drawn button
// painted from its dialog's state pictures that keeps its own check state;
// CSkinThumbButton, which also shows an animated strip of thumbnail frames in
// a rectangle of the skin; CSkinNonAnimatedThumbButton, which shows a still
// picture there.
#pragma once

#include "gui/legacy/skinfile/CSkinBaseFunctionality.h"
#include "platform/mfc/Controls.h"
#include "video/bitmaps/dib/CDIB.h"

#include <cstdint>

class CSkinButton : public CSkin_BaseFunctionality<CButton> {
 public:
  explicit CSkinButton(const char* name = "") : CSkin_BaseFunctionality<CButton>(name) {}
  // Owner-drawn, and a pushed button counts as on.
  void InitSkin() override;

  int m_nCheck = 0;

 protected:
  // BM_GETCHECK and BM_SETCHECK are answered here under any parent.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CSkinThumbButton : public CSkinButton {
 public:
  explicit CSkinThumbButton(const char* name = "") : CSkinButton(name) {}
  void InitSkin() override;
  BOOL DrawSkin(LPDRAWITEMSTRUCT drawItem, TSkinCoords space) override;

  // Shows the strip of the JPEG file, frame 0 at startTime (milliseconds of
  // GetTickCount; 0: now). The same file in any case keeps the animation.
  void SetThumbnail(const char* file, uint64_t startTime);
  // The frame to show now; -1 without a strip.
  int GetCurrentFrame() const;
  // Redraws the thumb area when the frame to show has changed.
  void AnimateThumbnail();

  CDIB m_thumb;
  int m_nFrames = 0;
  int m_nLastFrame = -1;
  CString m_strThumbFile;
  int64_t m_nStartTime = 0;
  int64_t m_nFrameTime = 120;

 protected:
  // Frame `frame` of the strip into the area (clipped to it).
  void DrawFrame(HDC dc, const CRect& area, int frame);
};

class CSkinNonAnimatedThumbButton : public CSkinButton {
 public:
  explicit CSkinNonAnimatedThumbButton(const char* name = "") : CSkinButton(name) {}
  BOOL DrawSkin(LPDRAWITEMSTRUCT drawItem, TSkinCoords space) override;
  void SetThumbnail(const char* file);

  CDIB m_thumb;
  CString m_strThumbFile;
};

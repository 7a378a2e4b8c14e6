// CVQ_Base: the static-control window every player-style control derives
// from, with a copy operation for owners that rebuild a control in another
// window and the command id the control reports with. CopySkinDibRect cuts the
// controls' pictures out of a full-window skin picture.
#pragma once

#include "platform/mfc/Controls.h"

#include <memory>

class CDC;
class CDIB;

class CVQ_Base : public CStatic {
  DECLARE_DYNAMIC(CVQ_Base)

 public:
  CVQ_Base() = default;

  // A new control of the same kind and set-up in the parent; null here.
  virtual CVQ_Base* Clone(CWnd* parent);
  virtual int GetCommandId();
};

// Makes target a copy of the rectangle (rows counted from the top of the
// picture) of source, at the source's bit depth. 0, and target untouched,
// when either picture is missing or the rectangle is reversed or does not lie
// within the source.
int CopySkinDibRect(CDIB* target, const CDIB* source, int left, int top, int right, int bottom);

// Sent by skinned dialogs to the window under the cursor: wParam the wheel
// delta (signed 16 bits).
constexpr UINT VQ_MSG_WHEEL_STEP = 1248;

// The rows of a picture, whichever way they are stored.
int SkinDibRows(const CDIB& dib);
// A new picture cut from the source at the rectangle, or null.
std::unique_ptr<CDIB> CutSkinPicture(const CDIB* source, int left, int top, int right, int bottom);
// Copies what the parent shows under the control into the DC at (0, 0), for
// controls that stand on their parent's ground.
void CopyParentPixels(CWnd* control, CDC* target, int width, int height);

// The colour key of every player-style skin picture.
constexpr COLORREF kVQSkinKey = RGB(255, 0, 255);

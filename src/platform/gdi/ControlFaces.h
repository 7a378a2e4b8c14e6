// The pictures the standard controls draw their faces with: push buttons,
// check boxes, radio buttons, the drop button of combo boxes, the two halves
// of up-down controls and the close box of a caption. A program hands its
// own pictures over at start, beside its colours (SystemColours.h); a control
// whose face was not handed over draws its built-in look.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/Gdi.h"

enum class ControlFaceKind {
  PushButton,
  CheckBox,     // the box alone; the caption stands beside it
  RadioButton,  // the ring alone
  ComboArrow,   // the drop button at a combo box's right end
  SpinUp,       // the upper (or left) half of an up-down control
  SpinDown,
  CaptionClose,
  Count
};

// A push button, a drop button or a close box is Pressed while held down; a
// check box or radio button shows Normal while empty, Pressed while chosen
// and Hot while held down empty, Disabled while disabled and, where its face
// has that picture, DisabledChecked while disabled and chosen.
enum class ControlFaceState { Normal, Pressed, Hot, Disabled, DisabledChecked, Count };

constexpr int kControlFaceKindCount = static_cast<int>(ControlFaceKind::Count);
constexpr int kControlFaceStateCount = static_cast<int>(ControlFaceState::Count);

// One picture and the part of it a face is cut from. The part is drawn
// stretched to the control's rectangle; its borders keep their width (left
// and right) and height (top and bottom), the corners stay unscaled and the
// middle takes the rest.
struct ControlFacePicture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // rows from the top, each pixel 0x00RRGGBB
  RECT source{};                 // the part of the picture; empty: all of it
  RECT borders{};                // widths left, top, right, bottom
  // The middle keeps its own size (a glyph such as an arrow): it stands in
  // the middle of the room the borders leave, clipped to it, over the
  // stretched middle that fills the rest.
  bool middleUnscaled = false;

  bool Empty() const { return width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height; }
  // The part drawn: the source clipped to the picture (all of it when empty).
  RECT Part() const;
};

struct ControlFace {
  ControlFacePicture pictures[kControlFaceStateCount];
  // The caption's colour per state; CLR_INVALID keeps the system colour.
  COLORREF text[kControlFaceStateCount] = {CLR_INVALID, CLR_INVALID, CLR_INVALID, CLR_INVALID, CLR_INVALID};
};

struct ControlFaceTable {
  ControlFace faces[kControlFaceKindCount];
};

// The faces in force (all empty unless a program handed its own over).
ControlFaceTable CurrentControlFaces();
// Makes the table the one in force; what is drawn from then on uses it.
// Safe to call while other threads draw.
void SetControlFaces(const ControlFaceTable& table);

// Whether a face of the kind is in force (its Normal picture).
bool HasControlFace(ControlFaceKind kind);
// Whether the face of the kind has a picture of its own for the state.
bool ControlFaceHasPicture(ControlFaceKind kind, ControlFaceState state);
// The size of the face's Normal part; {0, 0} without a face.
SIZE ControlFaceSize(ControlFaceKind kind);
// Draws the face of the kind in the state into `r`; a state without a
// picture takes the Normal one. False, with nothing drawn, without a face.
bool DrawControlFace(HDC dc, const RECT& r, ControlFaceKind kind, ControlFaceState state);
// Draws the face's borders as DrawControlFace does and fills its middle with
// the colour of the middle's first pixel, the ground a glyph of the picture
// stands on, so that another glyph can take its place; gives the middle's
// place and that colour (CLR_INVALID when the middle has no room). False,
// with nothing drawn, without a face.
bool DrawControlFaceGround(HDC dc, const RECT& r, ControlFaceKind kind, ControlFaceState state, RECT* middle,
                           COLORREF* ground);
// The caption colour the face gives for the state, CLR_INVALID for none.
COLORREF ControlFaceTextColour(ControlFaceKind kind, ControlFaceState state);

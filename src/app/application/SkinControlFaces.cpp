#include "app/application/SkinControlFaces.h"

#include "core/files/ProgramFolders.h"
#include "gui/controls/button/UniButtonFlags.h"
#include "gui/controls/dib/CJX_DIB.h"
#include "gui/dialogs/templates/CJXComboBoxTemplate.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/CJXSpinButtonTemplate.h"
#include "gui/dialogs/templates/CJXUniButtonTemplate.h"
#include "gui/legacy/SkinControlTemplates.h"

namespace {

// A copy of the skin picture's pixels with the part of it the face is cut from.
ControlFacePicture Cut(const CJX_DIB* dib, const RECT& source, const RECT& borders) {
  ControlFacePicture p;
  if (!dib || dib->IsEmpty()) return p;
  p.width = dib->GetWidth();
  p.height = dib->GetHeight();
  p.pixels.resize(static_cast<size_t>(p.width) * p.height);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const COLORREF c = dib->GetPixelColor(x, y);
      p.pixels[static_cast<size_t>(y) * p.width + x] =
          (uint32_t{GetRValue(c)} << 16) | (uint32_t{GetGValue(c)} << 8) | GetBValue(c);
    }
  p.source = source;
  p.borders = borders;
  return p;
}

void Put(ControlFace& face, ControlFaceState state, const CJX_DIB* dib, const RECT& source, const RECT& borders) {
  face.pictures[static_cast<int>(state)] = Cut(dib, source, borders);
}

// A button template's four pictures, cut as its generic drawing cuts them,
// and its caption colours.
ControlFace PushButtonFace(const CJXUniButtonTemplate& t) {
  ControlFace face;
  const RECT& source = t.bpGeneric.rcSource;
  const RECT& borders = t.bpGeneric.rcBorders;
  Put(face, ControlFaceState::Normal, t.pStandardDib, source, borders);
  Put(face, ControlFaceState::Pressed, t.pPressedDib, source, borders);
  Put(face, ControlFaceState::Hot, t.pHiliteDib, source, borders);
  Put(face, ControlFaceState::Disabled, t.pDisabledDib, source, borders);
  if (t.dwOptions & JXB_OPT_TEXTCOLOR) {
    face.text[static_cast<int>(ControlFaceState::Normal)] = t.crText;
    face.text[static_cast<int>(ControlFaceState::Pressed)] = t.crPressed;
    face.text[static_cast<int>(ControlFaceState::Hot)] = t.crMouseOver;
    face.text[static_cast<int>(ControlFaceState::Disabled)] = t.crDisabled;
  }
  return face;
}

// The picture of a button's image slot (JXB_DIB_…), null for none.
const CJX_DIB* SlotDib(const CJXUniButtonTemplate& t, int slot) {
  switch (slot) {
    case JXB_DIB_STANDARD: return t.pStandardDib;
    case JXB_DIB_SECOND: return t.pSecondDib;
    case JXB_DIB_THIRD: return t.pThirdDib;
    case JXB_DIB_PRESSED: return t.pPressedDib;
    case JXB_DIB_DISABLED: return t.pDisabledDib;
    case JXB_DIB_MOUSEOVER: return t.pHiliteDib;
    default: return nullptr;
  }
}

// A check box template's pictures show the box in their generic drawing's
// left border and the caption's ground beyond it: the face is the box part,
// in the four states (empty, ticked, held down, disabled) and, where the
// template names a picture for it, disabled and ticked. The caption keeps
// the colours the dialog gives it.
ControlFace BoxFace(const CJXUniButtonTemplate& t) {
  ControlFace face;
  const RECT& source = t.bpGeneric.rcSource;
  RECT box{source.left, source.top, source.left + t.bpGeneric.rcBorders.left, source.bottom};
  if (box.right <= box.left || box.bottom <= box.top) box = source;
  const RECT none{0, 0, 0, 0};
  Put(face, ControlFaceState::Normal, t.pStandardDib, box, none);
  Put(face, ControlFaceState::Pressed, t.pPressedDib, box, none);
  Put(face, ControlFaceState::Hot, t.pHiliteDib, box, none);
  Put(face, ControlFaceState::Disabled, t.pDisabledDib, box, none);
  if (t.dwOptions & JXB_OPT_DISABLEDDIBS)
    Put(face, ControlFaceState::DisabledChecked, SlotDib(t, t.sDisabledCheckedDibIndex), box, none);
  return face;
}

// The drop button is the part of the combo pictures the skinned combo box
// draws its button from, in each of the four pictures; its thin bevel is
// kept and the arrow in its middle keeps its size on a lower button.
ControlFace ComboArrowFace(const CJXComboBoxTemplate& t) {
  ControlFace face;
  const RECT& part = t.rcButtonPlacement;
  if (part.right <= part.left || part.bottom <= part.top) return face;
  const RECT bevel{1, 1, 1, 1};
  Put(face, ControlFaceState::Normal, t.pStandardDib, part, bevel);
  Put(face, ControlFaceState::Pressed, t.pPressedDib, part, bevel);
  Put(face, ControlFaceState::Hot, t.pHiliteDib, part, bevel);
  Put(face, ControlFaceState::Disabled, t.pDisabledDib, part, bevel);
  for (ControlFacePicture& p : face.pictures) p.middleUnscaled = true;
  return face;
}

// One half of the spin button: its pictures in the normal, pressed and
// highlighted state at their placements and borders (the skin has no
// disabled picture).
ControlFace SpinFace(const CJXSpinButtonTemplate& t, bool up) {
  ControlFace face;
  const CJX_DIB* dibs[3] = {up ? t.pDefaultUpDib : t.pDefaultDownDib, up ? t.pPressedUpDib : t.pPressedDownDib,
                            up ? t.pHiliteUpDib : t.pHiliteDownDib};
  const ControlFaceState states[3] = {ControlFaceState::Normal, ControlFaceState::Pressed, ControlFaceState::Hot};
  for (int i = 0; i < 3; ++i)
    Put(face, states[i], dibs[i], up ? t.placement[i].rcUp : t.placement[i].rcDown,
        up ? t.borders[i].rcUp : t.borders[i].rcDown);
  return face;
}

}  // namespace

ControlFaceTable SkinControlFaces(const char* folder) {
  ControlFaceTable table;
  CJXControlTemplateCacheEntry* entry = SkinControlTemplates(folder);
  if (!entry) return table;
  auto at = [&table](ControlFaceKind kind) -> ControlFace& { return table.faces[static_cast<int>(kind)]; };
  if (const auto* button = entry->FindTemplateRecord<CJXUniButtonTemplate>("JXGUIButton"))
    at(ControlFaceKind::PushButton) = PushButtonFace(*button);
  if (const auto* check = entry->FindTemplateRecord<CJXUniButtonTemplate>("JXGUICheckBox"))
    at(ControlFaceKind::CheckBox) = BoxFace(*check);
  if (const auto* radio = entry->FindTemplateRecord<CJXUniButtonTemplate>("JXGUIRadioButton"))
    at(ControlFaceKind::RadioButton) = BoxFace(*radio);
  if (const auto* combo = entry->FindTemplateRecord<CJXComboBoxTemplate>("JXGUIComboBox"))
    at(ControlFaceKind::ComboArrow) = ComboArrowFace(*combo);
  if (const auto* close = entry->FindTemplateRecord<CJXUniButtonTemplate>("JXGUICaptionClose"))
    at(ControlFaceKind::CaptionClose) = PushButtonFace(*close);
  if (const auto* spin = entry->FindTemplateRecord<CJXSpinButtonTemplate>("JXGUISpinButton")) {
    at(ControlFaceKind::SpinUp) = SpinFace(*spin, true);
    at(ControlFaceKind::SpinDown) = SpinFace(*spin, false);
  }
  return table;
}

void InstallSkinControlFaces() {
  char folder[1024] = {};
  GetPathInProgramFolder(folder, "Bitmaps/jxgui.4.0/", sizeof folder);
  SetControlFaces(SkinControlFaces(folder));
}

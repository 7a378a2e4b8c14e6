// The title editor's "Advanced settings": the shadow, border and 3D look of
// the title being edited, its high resolution, smooth edges and editing
// background. Every change goes into the object at once so that the
// editor's preview shows it, except the five offsets and widths, which OK
// writes; Cancel puts back what the dialog found.
#pragma once

#include <cstdint>
#include <string>

#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/edit/CJX_Edit.h"
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "platform/win/WinTypes.h"

struct PlayListEntry;

// The digits of a typed number with a leading "+" or "-", read as decimal
// and held to lowest..highest (the text then written anew as a number);
// an empty or sign-only text stays as it is and reads as 0.
std::string FilterSignedNumberText(const std::string& typed, int lowest, int highest, int* value);

// Switching one text effect on (kTitleShadow, kTitleOutline or kTitle3D):
// its colour moves off the one the editing background swallows and its
// zero sizes become the usual ones (offsets 3, outline width 2).
void ApplyTitleEffectDefaults(PlayListEntry* object, uint32_t effect);

// Widens a combo box's dropped list to its widest entry (in the box's font)
// plus two edges and, unless the list is known to fit, a vertical scroll
// bar. With fitHeight and at least one entry the list may drop to half the
// work area's height, and the scroll bar counts only when that half is
// lower than the field and all entries. The dropped width it set.
int FitComboDropWidth(HWND combo, bool fitHeight);

class CVideoTitleAdvancedDlg : public CJXPirv_BeautyDialog {
  DECLARE_DYNAMIC(CVideoTitleAdvancedDlg)
 public:
  static constexpr UINT IDD = 4170;
  static constexpr int kHighResolutionId = 2220;
  static constexpr int kSmoothEdgesId = 832;
  static constexpr int kWhiteBackgroundId = 814;
  static constexpr int kBlackBackgroundId = 815;
  static constexpr int kShadowId = 833;
  static constexpr int kBorderId = 834;
  static constexpr int k3DId = 835;
  static constexpr int kShadowColorId = 840;
  static constexpr int kOutlineColorId = 841;
  static constexpr int k3DColorId = 842;
  static constexpr int kOutlineWidthId = 843;
  static constexpr int kShadowXId = 844;
  static constexpr int kShadowYId = 846;
  static constexpr int k3DXId = 847;
  static constexpr int k3DYId = 848;
  static constexpr int kSolidId = 854;
  static constexpr int kShadowXSpin = 957;
  static constexpr int kShadowYSpin = 958;
  static constexpr int kOutlineWidthSpin = 959;
  static constexpr int k3DXSpin = 960;
  static constexpr int k3DYSpin = 961;

  explicit CVideoTitleAdvancedDlg(CWnd* parent);
  ~CVideoTitleAdvancedDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  CJX_UniButton m_ShadowColor;
  CJX_UniButton m_OutlineColor;
  CJX_UniButton m_3DColor;
  // The five number fields (shadow X and Y, outline width, 3D X and Y).
  CJX_Edit m_Numbers[5];
  int m_nBackground = 1;  // 0 white, 1 black
  PlayListEntry* m_pObject = nullptr;
  bool m_bFilled = false;

 private:
  struct Saved {
    uint32_t flags = 0;
    uint32_t mixFlags = 0;
    uint32_t titleFlags = 0;
    COLORREF shadow = 0, outline = 0, depth = 0;
    int32_t solid = 0, shadowX = 0, shadowY = 0, outlineWidth = 0, depthX = 0, depthY = 0;
  };
  void FillControls();
  void ShowEffectValues();
  void EnableGroups();
  void OnEffectBox(int id);
  void OnEditChanged(int id);
  void Restore();
  Saved m_Saved;
  bool m_bUpdating = false;
  DECLARE_MESSAGE_MAP()
};

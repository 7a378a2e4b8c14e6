// TW_UniButton: the older push or toggle button attached to a static control
// of an effect or tempo dialog. It draws itself from up to four pictures
// (normal, pressed, disabled, hover) loaded by name, with a caption, repeats
// while held when asked, posts clicks, double and right clicks to its parent
// as WM_COMMAND, writes a hover hint into a hint control of the dialog and can
// play a sound preview while the pointer rests on it.
#pragma once

#include "platform/mfc/Controls.h"
#include "platform/mfc/Dc.h"

#include <memory>
#include <string>
#include <vector>

class CDIB;

// Flags.
constexpr DWORD TWB_TOGGLE = 0x1;
constexpr DWORD TWB_CAPTION_FROM_WINDOW = 0x2;
constexpr DWORD TWB_RELIEF = 0x4;
constexpr DWORD TWB_BUFFER_IMAGE_SIZED = 0x8;
constexpr DWORD TWB_NOTIFY_ON_PRESS = 0x10;
constexpr DWORD TWB_DIRECT = 0x20;
constexpr DWORD TWB_DIRECT_BOTTOM = 0x40;
constexpr DWORD TWB_DIRECT_RIGHT = 0x80;
constexpr DWORD TWB_AUTOREPEAT = 0x100;
constexpr DWORD TWB_NEVER_PRESSED = 0x200;
constexpr DWORD TWB_STRETCH = 0x400;
constexpr DWORD TWB_HINT_ARGUMENTS = 0x800;
constexpr DWORD TWB_KEEP_OWNER_VALUE = 0x1000;

// WM_COMMAND notification codes.
constexpr WORD TWB_CLICK = 0;
constexpr WORD TWB_RIGHTCLICK = 2;
constexpr WORD TWB_DOUBLECLICK = 5;

struct TW_UniButtonInit {
  int controlId = 0;
  std::string normalImage;
  std::string pressedImage;  // optional
  std::string caption;
  DWORD flags = 0;
  int hintControlId = 0;
  int hintStringId = 0;
  std::string disabledImage;  // optional
  COLORREF captionColor = 0;
  COLORREF pressedCaptionColor = 0;
  std::string previewFile;  // optional
  std::string hoverImage;   // optional
  std::vector<std::string> hintArguments;
  LONG_PTR ownerValue = 0;
  int captionX = 0;
  int captionY = 0;
};

class TW_UniButton : public CStatic {
  DECLARE_DYNAMIC(TW_UniButton)

 public:
  TW_UniButton();
  ~TW_UniButton() override;

  void Init(const TW_UniButtonInit& init);
  // Checked for a toggle button, -1 otherwise.
  int GetCheckState() const { return (m_dwFlags & TWB_TOGGLE) ? (m_bChecked ? 1 : 0) : -1; }
  void SetHoverLook(bool on);
  const std::string& GetHint() const { return m_strHint; }
  bool ShowsPressedLook() const { return m_bPressedLook; }
  LONG_PTR GetOwnerValue() const { return m_nOwnerValue; }
  void SetRepeatInterval(UINT ms) { m_nRepeatInterval = ms; }
  void SetCaptionWeight(int weight) { m_nCaptionWeight = weight; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnPaint();
  void DrawButton(CDC* dc, const RECT& area);
  void DrawCaption(CDC* dc, const RECT& area, int dx, int dy, COLORREF colour, bool relief);
  void Notify(WORD code);
  void ShowHint(bool inside);
  void OnLButtonDown(POINT p);
  void OnLButtonUp(POINT p);
  void OnMouseMove(POINT p);
  bool Inside(POINT p) const;

  int m_nControlId = 0;
  DWORD m_dwFlags = 0;
  std::unique_ptr<CDIB> m_pNormal, m_pPressed, m_pDisabled, m_pHover;
  std::string m_strCaption, m_strHint, m_strPreview;
  bool m_bPreviewUsable = false;
  int m_nHintControlId = 0;
  COLORREF m_crCaption = 0, m_crPressedCaption = 0;
  LONG_PTR m_nOwnerValue = 0;
  int m_nCaptionX = 0, m_nCaptionY = 0;
  bool m_bEnabled = true, m_bPressed = false, m_bPressedLook = false, m_bChecked = false, m_bHoverLook = false,
       m_bPreviewPlaying = false, m_bInside = false;
  int m_nRepeatTicks = 0;
  UINT m_nRepeatInterval = 180;
  int m_nCaptionWeight = 400;
};

// The skinned edit field: a platform edit with colours, a skin background and
// a numeric mode. In numeric mode the field holds a value between bounds,
// shows it through a printf format, steps it with keys, the wheel and
// vertical drags, and reports each change to its listeners and its parent.
#pragma once

#include "gui/controls/dib/CJX_DIB.h"
#include "gui/controls/edit/CJX_EditListener.h"
#include "gui/controls/edit/EditFlags.h"
#include "gui/dialogs/base/CIJX_ControlIdentification.h"
#include "gui/dialogs/base/CJXGUIAllocer.h"
#include "gui/dialogs/layers/SkinBlitParams.h"
#include "platform/mfc/Controls.h"

#include <memory>
#include <string>

class CJX_ColorFrame;
class CJX_ScrollBar;
class CJX_UniButton;
class CJXTextFormat;
struct CJXColorFrameTemplate;
struct CJXEditTemplate;
struct CJXScrollBarTemplate;

// Fits the one line of a one-line edit to its box. A skinned frame can leave
// the box's inside just one line of the edit's font high, and the edit writes
// its line a little below the inside's top, so the lowest row of the letters
// is cut. With `growWhenTooSmall` the box grows round its middle until its
// line has as much room under it as above; without it the line is centred in
// the box when the box is higher than the line, and left alone when not.
void FitEditLineToBox(HWND edit, bool growWhenTooSmall);

class CJX_Edit : public CJXGUIAllocer<CEdit, 17>, public CJX_EditListenerAccu, public CIJX_ControlIdentification {
  DECLARE_DYNAMIC(CJX_Edit)

 public:
  CJX_Edit(CJX_UniButton* button = nullptr, uint32_t flags = 0, uint32_t extendedFlags = 0);
  ~CJX_Edit() override;

  bool ApplyControlTemplate(CWnd* dialog, int id, const CJXEditTemplate* record);
  void Init(float step, float maximum, float minimum, uint32_t flags, CFont* font, uint32_t extendedFlags);
  void SetFlags(uint32_t flags, uint32_t extendedFlags);
  uint32_t GetFlags() const { return m_nFlags; }
  uint32_t GetExtendedFlags() const { return m_nExtendedFlags; }
  uint32_t GetRuntimeState() const { return m_nRuntime; }
  uint32_t GetHandledKeys() const { return m_nHandledKeys; }
  uint32_t GetChangeReason() const { return m_nChangeReason; }
  bool IsActive() const { return m_nActive != 0; }

  void SetStep(float step) { m_fStep = step; }
  void SetMaxValue(float v) { m_fMax = v; }
  void SetMinValue(float v) { m_fMin = v; }
  float GetMinValue() const { return m_fMin; }
  float GetMaxValue() const { return m_fMax; }
  void SetStepFactors(int big, int fine) {
    m_nBigStep = big;
    m_nFineStep = fine;
  }
  float GetCurrentStep() const;
  int SetNumberFormat(const char* format);
  const std::string& GetNumberFormat() const { return m_strFormat; }

  void SetValueEx(double value, const char* text, bool notify);
  double GetValue() const { return m_dValue; }
  void SetValue(float value, int index = 0, int part = 0) override;
  double GetNumericValue() override;
  double ClampValue(double value) const;
  std::string StepUp(const std::string& text, int mode);
  std::string StepDown(const std::string& text, int mode);

  // The text goes through the attached text format on the way in, and back
  // on the way out.
  void SetText(const char* text);
  std::string GetTextString() const;
  // The window text length; the (converted) text, cut to size - 1 bytes.
  int GetTextBuffer(char* buffer, int size) const;
  // With a text format: whether the display text converted back.
  bool GetTextString(std::string* text) const;
  // Not owned; returns the previous one.
  CJXTextFormat* SetTextFormat(CJXTextFormat* format);
  CJXTextFormat* GetTextFormat() const { return m_pTextFormat; }

  void SetFontIndirect(const LOGFONT* font);
  bool SetDefaultGuiFont();
  void SetColors(COLORREF background, COLORREF text, COLORREF staticBackground, COLORREF staticText);
  bool SetBackground(int part, const CJX_DIB* source, const RECT* rect, const JXSkinBlitParams* blit);
  const CJX_DIB& GetBackground() const { return m_background; }
  RECT SetNonClientEdge(const RECT& edge);
  void SetBorderIndent(const RECT& indent);
  RECT GetBorderIndent() const { return m_rcBorderIndent; }
  void SetActiveBorder(const RECT& indents, int cornerWidth, int cornerHeight, WORD lineWidth, COLORREF color);
  void SetLevelDisplay(COLORREF bar, COLORREF background, WORD areaHeight, WORD barHeight);
  // The owner's level: a range of 0 measures the text between the bounds.
  void SetLevel(float range, float value);
  void GetFrameRect(RECT* out) const;
  void GetNonClientWidths(RECT* out) const {
    if (out) *out = m_rcNonClientWidths;
  }
  // Replaces the colour frame; without a template it is an edit frame.
  CJX_ColorFrame* CreateColorFrame(const CJXColorFrameTemplate* frameTemplate);
  CJX_ColorFrame* GetColorFrame() const { return m_pColorFrame.get(); }
  // The active border is drawn while this runtime bit is set (the owner's).
  void SetRuntimeBits(uint32_t set, uint32_t clear);
  // Cursor resource ids while dragging a value: plain, with Ctrl, with Shift.
  void SetDragCursors(WORD plain, WORD ctrl, WORD shift);

  // The skinned scroll bars: 0 horizontal, 1 vertical.
  CJX_ScrollBar* CreateSkinnedScrollBar(int which, UINT id, DWORD style, DWORD flags,
                                        const CJXScrollBarTemplate* scrollTemplate);
  // 0 horizontal, 1 vertical, 3 both.
  void SyncScrollBars(int which);
  CJX_ScrollBar* GetSkinnedScrollBar(int which) const;

  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  // Runs the key handler for a key down; true when the key was consumed.
  bool HandleKey(UINT vk);
  void NotifyChange();
  void FireValueChanged();
  void FireValueCommitted();
  void ApplyTextValue();
  void UpdateFrameState();
  std::string Format(double value) const;
  CJX_Sender Sender() { return CJX_Sender(this, GetSafeHwnd() ? GetDlgCtrlID() : 0); }
  HBRUSH CtlColor(HDC dc);
  void FreeBrushes();
  void FrameChanged();
  void PaintNonClient();
  void DrawLevelBar(HDC dc);
  HBRUSH BackgroundBrush();
  void DeleteScrollBars();

  uint32_t m_nFlags;
  uint32_t m_nExtendedFlags;
  bool m_bLikeStatic = false;
  bool m_bDragging = false;
  bool m_bCustomTextColor = false;
  int m_nActive = 0;
  uint32_t m_nRuntime = JXE_RUNTIME_HAS_EDITFRAME;
  UINT_PTR m_nUpdateTimer = 0;
  CJX_UniButton* m_pButton;
  uint32_t m_nHandledKeys = 0xFF;
  double m_dValue = 0.0;
  float m_fStep = 1.0f;
  float m_fMax = 0.0f;
  float m_fMin = 0.0f;
  int m_nBigStep = 10;
  int m_nFineStep = 10;
  std::string m_strFormat = "%.2f";
  std::string m_strDragStart;
  std::string m_strLastExplicit;
  uint32_t m_nChangeReason = 0;
  POINT m_ptDragStart = {0, 0};
  POINT m_ptDragCurrent = {0, 0};
  COLORREF m_crText = CLR_INVALID;
  COLORREF m_crStaticText;
  COLORREF m_crStaticBackground;
  COLORREF m_crBackground = CLR_INVALID;
  HBRUSH m_hBackgroundBrush = nullptr;
  HBRUSH m_hStaticBrush = nullptr;
  HFONT m_hFont = nullptr;
  CJX_DIB m_background;
  JXSkinBlitParams m_blit;
  RECT m_rcNonClientEdge = {0, 0, 0, 0};
  RECT m_rcNonClientWidths = {0, 0, 0, 0};
  RECT m_rcBorderIndent = {3, 3, 3, 3};
  RECT m_rcActiveIndent = {3, 3, 3, 3};
  int m_nActiveCornerWidth = 5;
  int m_nActiveCornerHeight = 5;
  WORD m_wActiveLineWidth = 1;
  COLORREF m_crActive = 255;
  COLORREF m_crLevelBar;
  COLORREF m_crLevelBackground = 0x00FFFFFF;
  WORD m_wLevelAreaHeight = 5;
  WORD m_wLevelBarHeight = 2;
  float m_fLevelRange = 0.0f;
  float m_fLevelValue = -1.0f;
  WORD m_wDragCursors[3] = {0xFFFF, 0xFFFF, 0xFFFF};
  HBRUSH m_hBitmapBrush = nullptr;
  HBITMAP m_hBackgroundCache = nullptr;
  std::unique_ptr<CJX_ColorFrame> m_pColorFrame;
  CJXTextFormat* m_pTextFormat = nullptr;
  CJX_ScrollBar* m_pScrollBar[2] = {nullptr, nullptr};
  UINT m_nKeyPreHandled = 0;  // a key the pre-translation passed on, 0 for none
  bool m_bSendingChange = false;
  bool m_bSettingText = false;
};

// The animated-icon part of a host control: owns the icon (made on first
// need), gives it its rectangle, redraws it and runs its timer on the host's
// window.
#pragma once

#include "gui/controls/button/CJXAnimatedIcon.h"

class IJXAnimatedIconControl {
 public:
  virtual ~IJXAnimatedIconControl() = default;
  virtual int SetFrames(const CJX_DIB* pSource, const RECT* pRect, uint32_t nCount) = 0;
  virtual CJX_DIB* GetBitmap() = 0;
  virtual uint32_t GetFrameCount() const = 0;
  virtual RECT SetMargins(const RECT& margins) = 0;
  virtual RECT GetMargins() const = 0;
  virtual uint32_t SetFrame(uint32_t nIndex) = 0;
  virtual uint32_t GetFrame() const = 0;
  virtual BOOL GetIconRect(RECT* pRect) = 0;
  // Invalidates the icon's rectangle.
  virtual BOOL RedrawIcon() = 0;
  virtual UINT_PTR StartTimer(UINT_PTR nId, UINT nInterval) = 0;
  virtual void StopTimer(UINT_PTR nId) = 0;
  virtual int SetLoop(const JXIconLoop& loop) = 0;
  virtual UINT_PTR StartAnimation() = 0;
  virtual void StopAnimation(bool bBackToFirst) = 0;
  virtual IJXAnimatedIcon* CreateIcon() = 0;
};

class CJXAnimatedIconControl : public IJXAnimatedIconControl {
 public:
  CJXAnimatedIconControl() = default;
  ~CJXAnimatedIconControl() override;
  CJXAnimatedIconControl(const CJXAnimatedIconControl&) = delete;
  CJXAnimatedIconControl& operator=(const CJXAnimatedIconControl&) = delete;

  IJXAnimatedIcon* GetIcon();
  bool HasIcon() const { return m_pIcon != nullptr; }

  int SetFrames(const CJX_DIB* pSource, const RECT* pRect, uint32_t nCount) override;
  CJX_DIB* GetBitmap() override;
  uint32_t GetFrameCount() const override;
  RECT SetMargins(const RECT& margins) override;
  RECT GetMargins() const override;
  uint32_t SetFrame(uint32_t nIndex) override;
  uint32_t GetFrame() const override;
  BOOL GetIconRect(RECT* pRect) override;
  BOOL RedrawIcon() override;
  UINT_PTR StartTimer(UINT_PTR nId, UINT nInterval) override;
  void StopTimer(UINT_PTR nId) override;
  int SetLoop(const JXIconLoop& loop) override;
  UINT_PTR StartAnimation() override;
  void StopAnimation(bool bBackToFirst) override;
  IJXAnimatedIcon* CreateIcon() override;

  void DrawIcon(CDC* pDC);
  void OnIconTimer(UINT_PTR nId);

  // Which icon settings of a control template are to be applied.
  struct IconTemplateSettings {
    bool frames, frame, margins, loop, start;
  };
  // Applies the icon settings that a control template (button or static)
  // carries, in the templates' fixed order.
  template <class Record>
  void ApplyIconTemplate(const Record& t, IconTemplateSettings ask) {
    if (ask.frames) SetFrames(t.pIconDib, &t.rcIconPlacement, static_cast<uint32_t>(t.nIconCount));
    if (ask.frame) SetFrame(static_cast<uint32_t>(t.nIconIndex));
    if (ask.margins) SetMargins(t.rcIconOffset);
    if (ask.loop) {
      JXIconLoop loop;
      loop.nFirst = t.iconAnimation.dwFirstFrame;
      loop.nLast = t.iconAnimation.dwLastFrame;
      loop.nCycles = t.iconAnimation.dwCycles;
      loop.nMode = t.iconAnimation.dwMode;
      loop.nInterval = t.iconAnimation.dwInterval;
      SetLoop(loop);
    }
    if (ask.start) StartAnimation();
  }

 protected:
  // The host's window, when the host is a window object.
  HWND IconHostWindow();

 private:
  IJXAnimatedIcon* m_pIcon = nullptr;
};

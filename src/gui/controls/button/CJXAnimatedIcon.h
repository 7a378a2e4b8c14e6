// A small picture that a skinned control draws over its face and steps
// through a strip of frames on a window timer of the control.
#pragma once

#include <cstdint>

#include "platform/gdi/Gdi.h"

class CJX_DIB;
class CDC;
class IJXAnimatedIconControl;

// Loop settings: first and last frame, passes until it stops by itself (0:
// endless), mode (0: wrap to the first frame; else run on) and interval (ms).
struct JXIconLoop {
  uint32_t nFirst = 0;
  uint32_t nLast = 0;
  uint32_t nCycles = 0;
  uint32_t nMode = 0;
  uint32_t nInterval = 30;
};

class IJXAnimatedIcon {
 public:
  virtual ~IJXAnimatedIcon() = default;
  virtual int SetFrames(const CJX_DIB* pSource, const RECT* pRect, uint32_t nCount) = 0;
  virtual CJX_DIB* GetBitmap() const = 0;
  virtual uint32_t GetFrameCount() const = 0;
  virtual RECT SetMargins(const RECT& margins) = 0;
  virtual RECT GetMargins() const = 0;
  virtual uint32_t SetFrame(uint32_t nIndex) = 0;
  virtual uint32_t GetFrame() const = 0;
  virtual void Draw(CDC* pDC) = 0;
  virtual UINT_PTR GetTimerId() const = 0;
  virtual int SetLoop(const JXIconLoop& loop) = 0;
  virtual UINT_PTR Start() = 0;
  virtual void Stop(bool bBackToFirst) = 0;
  virtual void NextFrame() = 0;
};

class CJXAnimatedIcon : public IJXAnimatedIcon {
 public:
  static constexpr UINT_PTR kTimerId = 6238;

  explicit CJXAnimatedIcon(IJXAnimatedIconControl* pHost);
  ~CJXAnimatedIcon() override;
  CJXAnimatedIcon(const CJXAnimatedIcon&) = delete;
  CJXAnimatedIcon& operator=(const CJXAnimatedIcon&) = delete;

  int SetFrames(const CJX_DIB* pSource, const RECT* pRect, uint32_t nCount) override;
  CJX_DIB* GetBitmap() const override { return m_pStrip; }
  uint32_t GetFrameCount() const override { return m_nFrameCount; }
  RECT SetMargins(const RECT& margins) override;
  RECT GetMargins() const override { return m_rcMargins; }
  uint32_t SetFrame(uint32_t nIndex) override;
  uint32_t GetFrame() const override { return m_nFrame; }
  void Draw(CDC* pDC) override;
  UINT_PTR GetTimerId() const override { return m_nTimerId; }
  int SetLoop(const JXIconLoop& loop) override;
  UINT_PTR Start() override;
  void Stop(bool bBackToFirst) override;
  void NextFrame() override;
  const JXIconLoop& GetLoop() const { return m_loop; }

 private:
  IJXAnimatedIconControl* m_pHost;
  CJX_DIB* m_pStrip = nullptr;
  RECT m_rcMargins{0, 0, 0, 0};
  uint32_t m_nFrameCount = 0;
  uint32_t m_nFrame = 0;
  uint32_t m_nCycle = 0;
  JXIconLoop m_loop;
  UINT_PTR m_nTimerId = 0;
};

// A small animation in a child window: the pictures of a video file shown
// one per timer tick, looping or once, with one colour of the animation
// keyed out over a snapshot of the parent's background, so the animation
// sits on a skinned dialog without a box around it. The video style wizard
// shows its styles' previews in one.
#pragma once

#include <vector>

#include "platform/mfc/Wnd.h"

struct IJXVideoStream;

constexpr DWORD AVICTRL_HALFSPEED = 0x01;
constexpr DWORD AVICTRL_DOUBLESPEED = 0x02;
constexpr DWORD AVICTRL_CENTER = 0x04;
constexpr DWORD AVICTRL_STRETCH = 0x08;
constexpr DWORD AVICTRL_MOVE = 0x10;
constexpr DWORD AVICTRL_AUTOPLAY = 0x20;
constexpr DWORD AVICTRL_OWNBACKGROUND = 0x40;
constexpr DWORD AVICTRL_KEYFROMFIRSTFRAME = 0x80;
constexpr UINT_PTR kAviCtrlTimer = 111;

class CAVICtrl : public CWnd {
 public:
  CAVICtrl();
  ~CAVICtrl() override;

  // The first video stream of the file; negative on failure (the control
  // then stays blank), E_FAIL without a window.
  HRESULT Open(const char* path, DWORD flags, COLORREF key);
  // 1 when the timer started; 0 without a stream, or when it already ran
  // (then it starts again at the first frame).
  int Play(bool once);
  int Stop(bool reset);
  void Close();
  void Reset();

  bool IsOpen() const { return m_stream != nullptr; }
  bool IsPlaying() const { return m_running; }
  int FrameCount() const { return m_frames; }
  int FrameDuration() const { return m_frameMs; }
  int CurrentFrame() const { return m_frame; }
  // Pictures drawn since the control was made.
  int FramesShown() const { return m_shown; }
  COLORREF KeyColor() const { return m_key; }
  RECT DrawRect() const { return RECT{m_x, m_y, m_x + m_drawWidth, m_y + m_drawHeight}; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnTimer();
  void DrawFrame(HDC target);
  void CaptureBackground();
  void FillOwnBackground();
  void FreeBackground();
  COLORREF GetKeyColorFromFirstFrame();

  IJXVideoStream* m_stream = nullptr;
  int m_frames = 0, m_frameMs = 0, m_frame = 0, m_shown = 0;
  DWORD m_flags = 0;
  COLORREF m_key = RGB(0, 255, 0);
  int m_drawWidth = 0, m_drawHeight = 0, m_x = 0, m_y = 0;
  bool m_once = false, m_running = false, m_needBackground = true;
  HDC m_backgroundDC = nullptr;
  HBITMAP m_backgroundBitmap = nullptr;
  HGDIOBJ m_oldObject = nullptr;
};

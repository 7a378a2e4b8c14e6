// A small player that shows the frames of one movie, or of one object, in a
// rectangle of a window: the previews of effect dialogs and preview monitors.
// It is its own render target; a display thread renders while the user
// interface goes on: a 40 ms tick drives playback, and positions asked for
// asynchronously (a slider being dragged) are rendered newest first, older
// ones dropped. The picture reaches the window on the window's own thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"
#include "video/engine/GraphicBuffers.h"

struct IJXVideoFrame;
struct ProjektInfo;
struct PlayListEntry;

constexpr int32_t CVIDEO_PLAYING = 1;
constexpr int32_t CVIDEO_STOPPED = 2;
constexpr int32_t CVIDEO_PAUSED = 3;

constexpr int32_t CVIDEO_MODE_MOVIE = 0;
constexpr int32_t CVIDEO_MODE_OBJECT = 1;
// The object's source frame with its effects applied to a copy.
constexpr int32_t CVIDEO_MODE_EFFECT = 2;

// A picture of the size and aspect fitted and centred in the window
// rectangle (integer steps when it is smaller); empty for a size that is
// not positive, an aspect outside 0.1 to 10 or an empty window.
RECT CalcVideoRectInWindow(const RECT& window, SIZE picture, double aspect);

// The samples of one frame of a media project (its frame rate by its
// reader); -1 without a frame rate.
int32_t SamplesPerFrameOfMedia(ProjektInfo* media);

class CVideo : public CGraphicBuffers {
 public:
  // Shows the movie (an arrangement project) or the object in the window's
  // rectangle, between the start and the end position.
  CVideo(HWND window, const RECT& rect, ProjektInfo* project, PlayListEntry* object, int32_t start, int32_t end);
  ~CVideo() override;
  CVideo(const CVideo&) = delete;
  CVideo& operator=(const CVideo&) = delete;

  // Renders and shows the position now; null when it could not be shown
  // (the window lock was not had within 500 ms, nothing to render).
  virtual BITMAPINFOHEADER* ShowVideoAtPosition(int32_t position, bool force, uint32_t flags);
  // Hands the position to the display thread and returns at once; ignored
  // while playing.
  int ShowVideoAtPositionAsynch(int32_t position);
  virtual void Close();

  void TogglePlay(int32_t position);
  void Stop();
  void GoToStart();
  int32_t StepForward(int32_t position);
  int32_t StepBackward(int32_t position);
  int32_t SetPosition(int32_t position);
  void StopPlaying();
  // The effect mode makes its two copies at the size of the object's first
  // source frame.
  void SetDisplayMode(int32_t mode);
  int32_t GetDisplayMode() const { return m_nDisplayMode; }
  // The source frame of the last effect preview; null before the first.
  const BITMAPINFOHEADER* GetEffectSourceCopy() const { return m_bEffectCopyValid ? m_pEffectSource : nullptr; }
  // A window that shows the position as "hh:mm:ss:ff".
  void SetTimeTextWindow(HWND window) { m_hTimeText = window; }

  int32_t GetStartPosition() const { return m_nStart; }
  int32_t GetEndPosition() const { return m_nEnd; }
  int32_t GetPlayState() const;
  int32_t GetShownPosition() const;
  int32_t GetNavigationPosition() const { return m_nNavigation; }
  RECT GetDestinationRect() const { return m_rcDest; }
  SIZE GetRenderSize() const { return m_RenderSize; }
  double GetSamplesPerMs() const { return m_dSamplesPerMs; }
  // Frames the display thread rendered (for tests and diagnostics).
  int64_t ThreadRenders() const;
  // Paints the last shown picture into the DC (the window's own thread).
  void Present(HDC dc);

 private:
  void StartThread();
  void StopThread();
  void ThreadMain();
  int32_t NextPlayPosition();
  void StartPlaying();
  int32_t Step(int32_t position, int direction);
  BITMAPINFOHEADER* RenderFrame(int32_t position, bool force, uint32_t options);
  void UpdatePositionDisplays(int32_t position);
  void KeepForPresent(const BITMAPINFOHEADER* frame);
  bool TakeWindow();
  void GiveWindow();
  // The object's source frame at the position (one reference), or null.
  IJXVideoFrame* GetSourceFrame(int32_t position);
  void AllocEffectCopies(const BITMAPINFOHEADER& header);
  void FreeEffectCopies();
  void ShowEffectFrame(int32_t position);

  HWND m_hWnd;
  HWND m_hPresenter = nullptr;  // a window of the creating thread that presents
  HWND m_hTimeText = nullptr;
  RECT m_rcDest{0, 0, 0, 0};
  SIZE m_RenderSize{0, 0};
  double m_dAspect = 0.0;
  ProjektInfo* m_pMovie = nullptr;
  PlayListEntry* m_pObject = nullptr;
  ProjektInfo* m_pProject = nullptr;
  int32_t m_nStart = 0;
  int32_t m_nEnd = 0;
  int32_t m_nNavigation = 0;
  double m_dSamplesPerMs = 48.0;
  std::atomic<int32_t> m_nDisplayMode{CVIDEO_MODE_MOVIE};
  // The effect preview's copies of the source frame: as read, and with the
  // effects; each m_nEffectCopySize bytes.
  bool m_bEffectCopyValid = false;
  DWORD m_nEffectCopySize = 0;
  BITMAPINFOHEADER* m_pEffectSource = nullptr;
  BITMAPINFOHEADER* m_pEffectResult = nullptr;

  // Playback state, shared with the display thread.
  mutable std::mutex m_StateLock;
  int32_t m_nShown = 0;
  int32_t m_nPlayStart = 0;
  DWORD m_nPlayStartTime = 0;
  int32_t m_nState = CVIDEO_STOPPED;

  // Serialises showing; waited for at most 500 ms.
  std::mutex m_WindowLock;
  std::condition_variable m_WindowFree;
  bool m_bShowing = false;

  // The display thread and its requests: the newest position asked for.
  std::thread m_Thread;
  std::condition_variable m_Wake;
  bool m_bStop = false;
  // Set by the display thread as it ends (under m_StateLock).
  bool m_bThreadEnded = false;
  bool m_bPosition = false;
  int32_t m_nRequested = 0;
  int64_t m_nThreadRenders = 0;

  std::mutex m_PictureLock;
  std::vector<uint8_t> m_Picture;
  bool m_bClosed = false;
};

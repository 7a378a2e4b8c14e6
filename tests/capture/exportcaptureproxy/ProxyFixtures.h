// What the export capture proxy's tests feed it from and write it into: a
// counter the test steps, a simulated capture source (pictures and sound on
// one time line, the sound's true rate off its nominal one, pieces missing
// where the plan says, arrival times jittered) and an export module that
// records every call the proxy's worker makes.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "capture/exportcaptureproxy/CaptureTimer.h"
#include "formats/jxv/ExportModuleInterfaces.h"

namespace ecpfix {

// A 10 MHz counter that stands still until the test moves it.
class SteppedCounter : public ICaptureClock {
 public:
  static constexpr LONGLONG kFrequency = 10000000;
  LONGLONG Counter() override { return now.load(); }
  LONGLONG Frequency() override { return kFrequency; }
  void SetSeconds(double seconds) { now = static_cast<LONGLONG>(seconds * kFrequency + 0.5); }
  std::atomic<LONGLONG> now{0};
};

// The capture to simulate. Times in seconds of the source's own time line,
// which starts with the first sample of sound.
struct FeedPlan {
  double frameRate = 25.0;
  int nominalRate = 48000;      // the rate the sound claims
  double soundRate = 48048.0;   // the rate it really runs at
  double seconds = 10.0;        // sound delivered from 0 to here
  double videoStart = 0.0;      // the first picture begins this late
  double videoEnd = -1.0;       // pictures end here (below 0: with the sound)
  int bufferSamples = 1100;     // sound buffer sizes vary around this
  double jitter = 0.003;        // arrival times vary by up to this
  // Stretches [from, to) with no sound (positions jump over them) or no
  // pictures (the numbers of the pictures go on without them).
  std::vector<std::pair<double, double>> soundGaps, pictureGaps;
  bool withVideo = true, withAudio = true;
  int width = 16, height = 8;
};

// Pictures carry their index on the source's time line in their first
// pixels; sound samples carry their index (left: low 16 bits, right: high).
int PictureTag(const BITMAPINFOHEADER* picture);
LONGLONG SampleTag(const int16_t* frame);

class SimulatedFeed {
 public:
  SimulatedFeed(const FeedPlan& plan, SteppedCounter& clock);
  // Delivers the whole capture in order of arrival. `pace` runs before every
  // delivery (a test holds back there while the proxy's queues are full).
  void Run(IJXVideoExport* proxy, const std::function<void()>& pace = {});
  // Only the pictures or only the sound, for one thread each (no clock steps).
  void RunVideo(IJXVideoExport* proxy);
  void RunAudio(IJXVideoExport* proxy);

  const FeedPlan& Plan() const { return plan_; }
  LONGLONG FramesDelivered() const { return frames_; }
  LONGLONG SamplesDelivered() const { return samples_; }
  // The picture of source index k began at this time.
  double PictureTime(int tag) const { return plan_.videoStart + tag / plan_.frameRate; }
  double SampleTime(LONGLONG tag) const { return static_cast<double>(tag) / plan_.soundRate; }
  std::vector<HRESULT> results;  // every non-zero write result

 private:
  struct Event {
    double time;
    bool video;
    LONGLONG first;  // picture index, or first sample
    int count;
  };
  std::vector<Event> Schedule() const;
  bool InGap(const std::vector<std::pair<double, double>>& gaps, double t) const;
  void Deliver(IJXVideoExport* proxy, const Event& e);

  FeedPlan plan_;
  SteppedCounter& clock_;
  std::vector<uint8_t> picture_;
  std::vector<int16_t> sound_;
  LONGLONG frames_ = 0, samples_ = 0;
};

// One call the module was given.
struct ModuleWrite {
  bool video = false;
  LONGLONG position = 0;  // frame number or first sample
  int count = 0;          // samples
  int tag = -1;           // the picture's tag
  LONGLONG firstSample = -1;
  bool contiguous = true;  // the samples' tags follow each other
};

// An export module that keeps a list of what it was given.
class RecordingExport : public IJXVideoExport {
 public:
  explicit RecordingExport(const VideoStreamInfo& info) : info_(info) {}
  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override { return --refs_; }
  HRESULT Configure(void*, DWORD, DWORD, DWORD, void*) override { return S_OK; }
  HRESULT SetAudioFormat(const WAVEFORMATEX*, DWORD) override { return S_OK; }
  HRESULT GetExportInfo(VideoStreamInfo* info, DWORD) override;
  HRESULT InitWriter(LPCSTR, const BITMAPINFOHEADER*, LONGLONG, const WAVEFORMATEX*, DWORD options) override;
  HRESULT EndWriting() override;
  HRESULT WriteVideoFrame(DWORD unit, LONGLONG position, const BITMAPINFOHEADER* frame, DWORD* written,
                          DWORD options) override;
  HRESULT WriteAudioBuffer(DWORD unit, LONGLONG position, const void* samples, DWORD count, DWORD* written,
                           DWORD options) override;
  HRESULT WriteProprietaryData(DWORD, LONGLONG, const void*, DWORD, DWORD) override { return S_OK; }
  HRESULT PreviewResult() override { return S_OK; }

  // Read once the capture ended.
  std::vector<ModuleWrite> writes;
  bool ended = false;
  bool writtenAfterEnd = false;
  DWORD initOptions = 0;
  HRESULT initResult = S_OK;
  HRESULT videoResult = S_OK;  // what every picture answers
  // While held, every write waits (the worker stands still).
  void Hold();
  void Let();
  ULONG References() const { return refs_.load(); }

 private:
  void WaitWhileHeld();
  VideoStreamInfo info_;
  std::atomic<ULONG> refs_{1};
  std::mutex lock_;
  std::condition_variable released_;
  bool held_ = false;
};

// The description of a capture at 25 frames a second: pictures of the size
// (none when width is 0), stereo 16-bit sound at the rate (none when 0).
VideoStreamInfo CaptureInfo(int width, int height, int sampleRate, double frameRate = 25.0);
BITMAPINFOHEADER PictureHeader(int width, int height);
WAVEFORMATEX StereoFormat(int rate);

}  // namespace ecpfix

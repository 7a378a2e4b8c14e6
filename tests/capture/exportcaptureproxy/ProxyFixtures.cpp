/*
 * Feeds a proxy with simulated pictures and sound that carry their own source index, and records
 * what comes out behind it, so a test can tell which pieces were lost, repeated or moved. The feed
 * turns its plan into a time-sorted event list, steps the shared clock to each arrival and writes
 * the data. The recording module reads the indices back with PictureTag and SampleTag and keeps
 * one entry for each accepted write, under its mutex.
 */
#include "ProxyFixtures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ecpfix {

namespace {

// A fixed pattern in [0, 1): the same capture every run.
double Pattern(LONGLONG i) {
  const double x = std::sin(static_cast<double>(i) * 12.9898 + 0.5) * 43758.5453;
  return x - std::floor(x);
}

// Bytes in a 24-bit row, rounded up to a multiple of 4 as DIB rows must be: width 5 gives 15
// bytes, stored as 16.
int Stride(int width) { return (width * 3 + 3) & ~3; }

}  // namespace

int PictureTag(const BITMAPINFOHEADER* picture) {
  int32_t tag = 0;
  std::memcpy(&tag, reinterpret_cast<const uint8_t*>(picture) + sizeof(BITMAPINFOHEADER), sizeof tag);
  return tag;
}

LONGLONG SampleTag(const int16_t* frame) {
  // The casts to uint16_t stop sign extension: index 40000 is stored as -25536 on the left and
  // would otherwise set all the upper bits. Index 70000 travels as left 4464, right 1.
  return static_cast<LONGLONG>(static_cast<uint16_t>(frame[0])) |
         (static_cast<LONGLONG>(static_cast<uint16_t>(frame[1])) << 16);
}

BITMAPINFOHEADER PictureHeader(int width, int height) {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  header.biSizeImage = static_cast<DWORD>(Stride(width) * height);
  return header;
}

WAVEFORMATEX StereoFormat(int rate) {
  WAVEFORMATEX format{};
  format.wFormatTag = 1;
  format.nChannels = 2;
  format.nSamplesPerSec = static_cast<DWORD>(rate);
  format.wBitsPerSample = 16;
  format.nBlockAlign = 4;
  format.nAvgBytesPerSec = format.nSamplesPerSec * 4;
  return format;
}

VideoStreamInfo CaptureInfo(int width, int height, int sampleRate, double frameRate) {
  VideoStreamInfo info{};
  info.vsi_Size = kVideoStreamInfoSize;
  info.vsi_FrameRate = frameRate;
  if (width > 0) info.vsi_Frame = RECT{0, 0, width, height};
  if (sampleRate > 0) {
    info.vsi_AudioFormatTag = 1;
    info.vsi_AudioChannels = 2;
    info.vsi_AudioSampleRate = static_cast<DWORD>(sampleRate);
    info.vsi_AudioBlockAlign = 4;
    info.vsi_AudioBytesPerSec = info.vsi_AudioSampleRate * 4;
    info.vsi_AudioBits = 16;
  }
  return info;
}

// ------------------------------------------------------------ the source

SimulatedFeed::SimulatedFeed(const FeedPlan& plan, SteppedCounter& clock) : plan_(plan), clock_(clock) {
  const BITMAPINFOHEADER header = PictureHeader(plan.width, plan.height);
  picture_.assign(sizeof header + header.biSizeImage, 0x40);
  std::memcpy(picture_.data(), &header, sizeof header);
  // Room for twice the nominal buffer in stereo; Schedule makes none longer than 1.25 times
  // nominal.
  sound_.assign(static_cast<size_t>(plan.bufferSamples * 2 + 2) * 2, 0);
}

bool SimulatedFeed::InGap(const std::vector<std::pair<double, double>>& gaps, double t) const {
  for (const auto& [from, to] : gaps)
    if (t >= from && t < to) return true;
  return false;
}

std::vector<SimulatedFeed::Event> SimulatedFeed::Schedule() const {
  std::vector<Event> events;
  const double end = plan_.videoEnd >= 0 ? plan_.videoEnd : plan_.seconds;
  if (plan_.withVideo) {
    for (LONGLONG k = 0;; ++k) {
      const double begins = plan_.videoStart + k / plan_.frameRate;
      // A picture counts only if it is over by the end; the 1e-9 absorbs rounding. At 25 frames a
      // second from 0.08 to 60.13, index 1500 ends at 60.12 and is the last, which makes 1501
      // pictures.
      if (begins + 1 / plan_.frameRate > end + 1e-9) break;
      // k still advances over a gap, so the next tag shows how many pictures are missing.
      if (InGap(plan_.pictureGaps, begins)) continue;
      events.push_back({begins + 1 / plan_.frameRate + plan_.jitter * Pattern(k), true, k, 0});
    }
  }
  if (plan_.withAudio) {
    LONGLONG first = 0;
    for (LONGLONG j = 0;; ++j) {
      // Sizes run from 75% to just under 125% of nominal: 1100 gives 825 to 1374. The minimum of 1
      // keeps the loop moving towards its end.
      const int count = std::max(1, static_cast<int>(plan_.bufferSamples * (0.75 + 0.5 * Pattern(j + 7919))));
      const double ends = static_cast<double>(first + count) / plan_.soundRate;
      if (ends > plan_.seconds + 1e-9) break;
      // Only the buffer's first sample is tested, so a buffer that starts just before a gap is
      // delivered whole.
      if (!InGap(plan_.soundGaps, static_cast<double>(first) / plan_.soundRate))
        events.push_back({ends + plan_.jitter * Pattern(j + 104729), false, first, count});
      // Advances for skipped buffers too, which makes the positions jump over a gap.
      first += count;
    }
  }
  // Stable, so at equal times pictures stay ahead of sound, as they were pushed.
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.time < b.time; });
  return events;
}

void SimulatedFeed::Deliver(IJXVideoExport* proxy, const Event& e) {
  DWORD written = 0;
  HRESULT hr;
  if (e.video) {
    const int32_t tag = static_cast<int32_t>(e.first);
    std::memcpy(picture_.data() + sizeof(BITMAPINFOHEADER), &tag, sizeof tag);
    // The position counts delivered pictures while the tag keeps the source index: if pictures 50
    // to 59 are missing, tag 60 goes out as frame 50. Sound instead passes its source index as the
    // position.
    hr = proxy->WriteVideoFrame(EXPORT_UNIT_FRAMES, frames_++,
                                reinterpret_cast<const BITMAPINFOHEADER*>(picture_.data()), &written, 0);
  } else {
    for (int i = 0; i < e.count; ++i) {
      const LONGLONG s = e.first + i;
      sound_[2 * i] = static_cast<int16_t>(static_cast<uint16_t>(s & 0xFFFF));
      sound_[2 * i + 1] = static_cast<int16_t>(static_cast<uint16_t>((s >> 16) & 0xFFFF));
    }
    hr = proxy->WriteAudioBuffer(EXPORT_UNIT_SAMPLES, e.first, sound_.data(), static_cast<DWORD>(e.count), &written,
                                 0);
    samples_ += e.count;
  }
  if (hr != S_OK) results.push_back(hr);
}

void SimulatedFeed::Run(IJXVideoExport* proxy, const std::function<void()>& pace) {
  for (const Event& e : Schedule()) {
    // Runs before the clock moves, so a wait here happens at the previous arrival's time.
    if (pace) pace();
    clock_.SetSeconds(e.time);
    Deliver(proxy, e);
  }
}

void SimulatedFeed::RunVideo(IJXVideoExport* proxy) {
  for (const Event& e : Schedule())
    if (e.video) Deliver(proxy, e);
}

void SimulatedFeed::RunAudio(IJXVideoExport* proxy) {
  for (const Event& e : Schedule())
    if (!e.video) Deliver(proxy, e);
}

// ------------------------------------------------------------ the module

HRESULT RecordingExport::QueryInterface(REFIID riid, void** object) {
  // Release only counts down and deletes nothing, so the object's lifetime stays with whoever
  // created it.
  if (!object) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IJXVideoExport) {
    *object = static_cast<IJXVideoExport*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT RecordingExport::GetExportInfo(VideoStreamInfo* info, DWORD) {
  if (!info || info->vsi_Size != kVideoStreamInfoSize) return E_INVALIDARG;
  *info = info_;
  return S_OK;
}

HRESULT RecordingExport::InitWriter(LPCSTR, const BITMAPINFOHEADER*, LONGLONG, const WAVEFORMATEX*, DWORD options) {
  std::lock_guard<std::mutex> hold(lock_);
  initOptions = options;
  writes.clear();
  ended = writtenAfterEnd = false;
  return initResult;
}

HRESULT RecordingExport::EndWriting() {
  std::lock_guard<std::mutex> hold(lock_);
  ended = true;
  return S_OK;
}

void RecordingExport::Hold() {
  std::lock_guard<std::mutex> hold(lock_);
  held_ = true;
}

void RecordingExport::Let() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    held_ = false;
  }
  released_.notify_all();
}

// Drops the lock on return, and the writers take it again. Must not be called with lock_ held,
// since std::mutex is not recursive. A write already past this point is not stopped by a later
// Hold.
void RecordingExport::WaitWhileHeld() {
  std::unique_lock<std::mutex> hold(lock_);
  released_.wait(hold, [&] { return !held_; });
}

HRESULT RecordingExport::WriteVideoFrame(DWORD unit, LONGLONG position, const BITMAPINFOHEADER* frame, DWORD* written,
                                         DWORD) {
  WaitWhileHeld();
  std::lock_guard<std::mutex> hold(lock_);
  // Noted before the arguments are checked, so even a rejected late write shows up.
  if (ended) writtenAfterEnd = true;
  if (unit != EXPORT_UNIT_FRAMES || !frame) return E_INVALIDARG;
  // A failing videoResult returns before anything is recorded, so writes lists accepted pictures
  // only.
  if (FAILED(videoResult)) return videoResult;
  ModuleWrite w;
  w.video = true;
  w.position = position;
  w.tag = PictureTag(frame);
  writes.push_back(w);
  if (written) *written = frame->biSizeImage;
  return S_OK;
}

HRESULT RecordingExport::WriteAudioBuffer(DWORD unit, LONGLONG position, const void* samples, DWORD count,
                                          DWORD* written, DWORD) {
  WaitWhileHeld();
  std::lock_guard<std::mutex> hold(lock_);
  if (ended) writtenAfterEnd = true;
  if (unit != EXPORT_UNIT_SAMPLES || !samples) return E_INVALIDARG;
  ModuleWrite w;
  w.position = position;
  w.count = static_cast<int>(count);
  const auto* s = static_cast<const int16_t*>(samples);
  // Read before count is looked at, so the buffer must hold at least one stereo frame.
  w.firstSample = SampleTag(s);
  for (DWORD i = 1; i < count; ++i)
    if (SampleTag(s + 2 * i) != w.firstSample + i) w.contiguous = false;
  writes.push_back(w);
  if (written) *written = count * 4;
  return S_OK;
}

}  // namespace ecpfix

// The filters of the DV play-out graph. The video source and the sound
// source pass on what the live player hands them, one sample at a time; the
// DV multiplexer packs the sound into the audio blocks of each DV frame and
// sends the frame to the camcorder's input. Without sound the frames pass
// unchanged.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <utility>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/FilterBase.h"

JX_DEFINE_GUID(CLSID_RZMultiSource, 0xF410A20A, 0xDEB8, 0x49B8, 0x9D, 0xB4, 0x41, 0xA6, 0xB9, 0xEF, 0xC3, 0xB4);
JX_DEFINE_GUID(CLSID_RZWavSource, 0x0724F708, 0x270F, 0x4E80, 0x85, 0xA6, 0xF4, 0x47, 0x2D, 0x51, 0x26, 0xCC);
JX_DEFINE_GUID(IID_IRZMultiSourceInput, 0x709CEDF4, 0xB363, 0x4302, 0xBB, 0xF2, 0x2D, 0x56, 0xA5, 0x9B, 0xDD, 0x29);
JX_DEFINE_GUID(IID_IRZWavSourceInput, 0xC3B69811, 0xB3B8, 0x4AF2, 0x8B, 0x0B, 0x18, 0xB8, 0xD8, 0xEF, 0x95, 0x0E);
JX_DEFINE_GUID(CLSID_DVMux, 0x129D7E40, 0xC10D, 0x11D0, 0xAF, 0xB9, 0x00, 0xAA, 0x00, 0xB6, 0x7A, 0x42);

struct IRZMultiSourceInput : IUnknown {
  virtual HRESULT DeliverSample(IMediaSample* sample) = 0;
  virtual HRESULT SetVideoFormat(const ALLOCATOR_PROPERTIES* allocator, const AM_MEDIA_TYPE* type) = 0;
};
struct IRZWavSourceInput : IUnknown {
  // frames counts 4-byte sample frames (16-bit stereo).
  virtual HRESULT DeliverAudio(const BYTE* data, LONG frames) = 0;
  virtual HRESULT SetAudioFormat(const AM_MEDIA_TYPE* type) = 0;
};

class CRZMultiSource : public CJxBaseFilter, public IRZMultiSourceInput {
 public:
  CRZMultiSource();
  HRESULT QueryInterface(REFIID riid, void** object) override { return CJxBaseFilter::QueryInterface(riid, object); }
  ULONG AddRef() override { return CJxBaseFilter::AddRef(); }
  ULONG Release() override { return CJxBaseFilter::Release(); }
  // Holds a stamped sample back until the graph's clock reaches its time,
  // counted from the first sample after the graph ran, so that the frames
  // leave at the device's pace.
  HRESULT DeliverSample(IMediaSample* sample) override;
  HRESULT SetVideoFormat(const ALLOCATOR_PROPERTIES* allocator, const AM_MEDIA_TYPE* type) override;
  ALLOCATOR_PROPERTIES Allocator() const { return allocator_; }
  void OnStateChange(FILTER_STATE before, FILTER_STATE now) override;

 protected:
  HRESULT QueryOther(REFIID riid, void** object) override;

 private:
  void WaitForTime(REFERENCE_TIME stamp);

  CJxPin* output_ = nullptr;
  ALLOCATOR_PROPERTIES allocator_{};
  std::mutex paceLock_;
  std::condition_variable paceChanged_;
  bool anchored_ = false;
  REFERENCE_TIME anchorClock_ = 0, anchorStamp_ = 0;
  uint64_t runs_ = 0;  // counts the state changes that end a wait
};

class CRZWavSource : public CJxBaseFilter, public IRZWavSourceInput {
 public:
  CRZWavSource();
  HRESULT QueryInterface(REFIID riid, void** object) override { return CJxBaseFilter::QueryInterface(riid, object); }
  ULONG AddRef() override { return CJxBaseFilter::AddRef(); }
  ULONG Release() override { return CJxBaseFilter::Release(); }
  HRESULT DeliverAudio(const BYTE* data, LONG frames) override;
  HRESULT SetAudioFormat(const AM_MEDIA_TYPE* type) override;

 protected:
  HRESULT QueryOther(REFIID riid, void** object) override;

 private:
  CJxPin* output_ = nullptr;
};

// Packs through libavformat's DV muxer writing into memory.
class CDVMuxFilter : public CJxBaseFilter {
 public:
  CDVMuxFilter();
  ~CDVMuxFilter() override;
  bool CheckMediaType(CJxPin* pin, const AM_MEDIA_TYPE& type) override;
  HRESULT ReceiveSample(CJxPin* pin, IMediaSample* sample) override;
  HRESULT ReceiveEndOfStream(CJxPin* pin) override;
  void OnStateChange(FILTER_STATE before, FILTER_STATE now) override;
  // Sends every picture it holds at once, a frame short of sound completed
  // with silence: what was given so far reaches the device before the tape
  // starts or stops recording.
  HRESULT Flush();
  struct Muxer;

 private:
  CJxPin* video_ = nullptr;
  CJxPin* audio_ = nullptr;
  CJxPin* output_ = nullptr;
  std::mutex lock_;
  std::unique_ptr<Muxer> muxer_;
  std::vector<uint8_t> pendingAudio_;
  // The times of the frames in the muxer that have not come out yet.
  std::deque<std::pair<REFERENCE_TIME, REFERENCE_TIME>> pendingTimes_;
  // A picture held back until the sound that completes the frame before it
  // comes (see ReceiveSample).
  std::vector<uint8_t> heldVideo_;
  std::pair<REFERENCE_TIME, REFERENCE_TIME> heldTimes_{-1, -1};
  bool holding_ = false;
  // Whether the last sound that came was silence throughout.
  bool lastSoundSilent_ = false;
  bool failed_ = false;
  // The last frame sent, taken again for the next one once the device let
  // go of it: a frame costs no allocation.
  IMediaSample* spare_ = nullptr;
  IMediaSample* TakeOutSample(size_t size);
  // Under lock_: the sound still due for the pictures given (given from
  // what waits, the rest answered), silence in its place, one picture, and
  // the frames the muxer finished.
  int64_t Feed();
  void Silence(int64_t samples);
  void PutPicture(const uint8_t* picture, size_t bytes, std::pair<REFERENCE_TIME, REFERENCE_TIME> times);
  void TakeFrames(std::vector<JxComPtr<IMediaSample>>& frames);
  // Outside lock_.
  HRESULT SendFrames(std::vector<JxComPtr<IMediaSample>>& frames);
};

// Enters the three play-out filter classes in the class table.
void RegisterDVPlayOutFilters();

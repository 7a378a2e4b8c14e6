#include "capture/dscapturectrl/StatisticsFilter.h"

#include <atomic>
#include <mutex>

#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/FilterBase.h"

namespace {

class CStatisticsFilter : public CJxPassThroughFilter, public IRZStatisticsControl, public IRZStatisticsTiming {
 public:
  explicit CStatisticsFilter(const CLSID& classId) : CJxPassThroughFilter(classId) {}
  ~CStatisticsFilter() override { ReleaseClock(); }
  HRESULT QueryInterface(REFIID riid, void** object) override { return CJxBaseFilter::QueryInterface(riid, object); }
  ULONG AddRef() override { return CJxBaseFilter::AddRef(); }
  ULONG Release() override { return CJxBaseFilter::Release(); }

  HRESULT SetSink(IRZBufferCallback* sink) override {
    std::lock_guard<std::mutex> guard(lock_);
    sink_ = sink;
    return S_OK;
  }
  HRESULT GetStatistics(CaptureStatistics* record) override {
    if (!record) return E_POINTER;
    *record = {};
    record->streamTime = streamTime_.load();
    record->bytes = bytes_.load();
    record->frames = frames_.load();
    return S_OK;
  }
  HRESULT Run(REFERENCE_TIME start) override {
    runStart_.store(start);
    return CJxBaseFilter::Run(start);
  }
  HRESULT GetTiming(CaptureTimingRecord* record) override {
    if (!record) return E_POINTER;
    *record = {};
    if (!started_.load(std::memory_order_acquire)) return S_OK;
    record->count = static_cast<uint32_t>(counted_.load());
    record->elapsedMs = static_cast<uint32_t>((latest_.load() - first_.load()) / 10000);
    record->firstCount = static_cast<uint32_t>(firstCount_.load());
    // Time stamps count from the run's start, which a buffer may have
    // preceded; the start is added only now.
    const REFERENCE_TIME first = first_.load() + (stamped_.load() ? runStart_.load() : 0);
    record->startMs = static_cast<uint32_t>(first / 10000);
    return S_OK;
  }

 protected:
  void OnStateChange(FILTER_STATE before, FILTER_STATE now) override {
    if (before == State_Stopped && now != State_Stopped) {
      // A new run counts afresh, on the graph's clock of that run.
      ReleaseClock();
      IReferenceClock* clock = nullptr;
      GetSyncSource(&clock);
      clock_.store(clock);
      started_.store(false);
      counted_ = 0;
      bytes_ = 0;
      frames_ = 0;
      streamTime_ = 0;
    }
  }
  void OnPassSample(IMediaSample* sample) override {
    REFERENCE_TIME start = 0, end = 0;
    const bool timed = SUCCEEDED(sample->GetTime(&start, &end));
    if (timed) streamTime_.store(end);
    const LONG length = sample->GetActualDataLength();
    bytes_ += length;
    ++frames_;
    // When the buffer was taken: its time stamp, else its arrival on the
    // graph's clock. A source that runs before this filter delivers its
    // first buffers before the run's start is known here, so the stamps are
    // kept as they are and never mixed with a start that came later.
    REFERENCE_TIME now = 0;
    const int64_t units = UnitsOf(length);
    if (!started_.load(std::memory_order_relaxed)) stamped_.store(timed);
    if (timed) now = stamped_.load() ? start : runStart_.load() + start;
    else if (IReferenceClock* clock = clock_.load()) {
      clock->GetTime(&now);
      if (stamped_.load()) now -= runStart_.load();
    }
    if (!started_.load(std::memory_order_relaxed)) {
      first_.store(now);
      firstCount_.store(units);
      latest_.store(now);
      started_.store(true, std::memory_order_release);
    } else {
      counted_ += units;
      latest_.store(now);
    }
    std::lock_guard<std::mutex> guard(lock_);
    if (sink_) sink_->OnBuffer(sample);
  }
  HRESULT QueryOther(REFIID riid, void** object) override {
    if (riid == IID_IRZStatisticsControl) {
      *object = static_cast<IRZStatisticsControl*>(this);
      AddRef();
      return S_OK;
    }
    if (riid == IID_IRZStatisticsTiming) {
      *object = static_cast<IRZStatisticsTiming*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  void OnPinConnected(CJxPin* pin) override {
    // The block size of a sound stream, read once here rather than per buffer.
    if (pin->Direction() != PINDIR_INPUT) return;
    const JxMediaType type = pin->ConnectionType();
    const AM_MEDIA_TYPE& t = type.Get();
    blockAlign_ = 0;
    if (t.formattype == FORMAT_WaveFormatEx && t.pbFormat && t.cbFormat >= 14) {
      const auto* wave = reinterpret_cast<const WAVEFORMATEX*>(t.pbFormat);
      blockAlign_ = wave->nBlockAlign;
    }
  }

 private:
  int64_t UnitsOf(LONG length) const {
    const int block = blockAlign_.load();
    return block > 0 ? length / block : 1;
  }
  void ReleaseClock() {
    if (IReferenceClock* clock = clock_.exchange(nullptr)) clock->Release();
  }

  std::mutex lock_;
  IRZBufferCallback* sink_ = nullptr;
  std::atomic<IReferenceClock*> clock_{nullptr};
  std::atomic<int> blockAlign_{0};
  std::atomic<REFERENCE_TIME> runStart_{0};
  std::atomic<int64_t> streamTime_{0};
  std::atomic<int64_t> bytes_{0};
  std::atomic<int64_t> frames_{0};
  std::atomic<bool> started_{false};
  std::atomic<bool> stamped_{false};  // the times below are the buffers' stamps
  std::atomic<int64_t> first_{0};
  std::atomic<int64_t> latest_{0};
  std::atomic<int64_t> firstCount_{0};
  std::atomic<int64_t> counted_{0};
};

template <const GUID& classId>
HRESULT CreateStatistics(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  auto* filter = new CStatisticsFilter(classId);
  const HRESULT hr = filter->CJxBaseFilter::QueryInterface(riid, object);
  filter->CJxBaseFilter::Release();
  return hr;
}

}  // namespace

void JxRegisterStatisticsClasses() {
  JxRegisterComClass(CLSID_JXStatisticsWave, CreateStatistics<CLSID_JXStatisticsWave>);
  JxRegisterComClass(CLSID_JXStatisticsAvi, CreateStatistics<CLSID_JXStatisticsAvi>);
}

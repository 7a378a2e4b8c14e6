#include "capture/dscapturectrl/StatisticsFilter.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/FilterBase.h"

namespace {

class CStatisticsFilter : public CJxPassThroughFilter, public IRZStatisticsControl {
 public:
  explicit CStatisticsFilter(const CLSID& classId) : CJxPassThroughFilter(classId) {}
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

 protected:
  void OnPassSample(IMediaSample* sample) override {
    REFERENCE_TIME start = 0, end = 0;
    if (SUCCEEDED(sample->GetTime(&start, &end))) streamTime_.store(end);
    bytes_ += sample->GetActualDataLength();
    ++frames_;
    std::lock_guard<std::mutex> guard(lock_);
    if (sink_) sink_->OnBuffer(sample);
  }
  HRESULT QueryOther(REFIID riid, void** object) override {
    if (riid == IID_IRZStatisticsControl) {
      *object = static_cast<IRZStatisticsControl*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }

 private:
  std::mutex lock_;
  IRZBufferCallback* sink_ = nullptr;
  std::atomic<int64_t> streamTime_{0};
  std::atomic<int64_t> bytes_{0};
  std::atomic<int64_t> frames_{0};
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

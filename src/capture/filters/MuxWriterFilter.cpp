/*
 * Takes transport packets on a video and a sound input, strips them down to their elementary
 * streams and passes the bytes to a writer object. Each input has its own PesDepacketizer, which
 * keeps its place in the stream from one sample to the next, and its own buffer and byte total.
 * One lock covers all of these and the writer, which is set through IMuxWriterInvite and may be
 * absent.
 */
#include "capture/filters/MuxWriterFilter.h"

#include <mutex>
#include <vector>

#include "export/vidx_MPEGMux/MPEGMuxExport.h"
#include "formats/jxv/ExportModuleInterfaces.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/FilterBase.h"

namespace {

constexpr size_t kPacket = 188;

// The elementary stream of one PID out of its transport packets: the PES
// header of each packet that starts a unit is skipped; bytes before the
// first unit start are dropped.
class PesDepacketizer {
 public:
  void Feed(const uint8_t* p, std::vector<uint8_t>* out) {
    if (p[0] != 0x47) return;
    const int counter = p[3] & 0x0F;
    const bool payload = (p[3] & 0x10) != 0;
    if (!payload) return;
    // Only packets with a payload reach this test, because the counter does not advance on those
    // without one. A gap in the counter is not acted on.
    if (last_ >= 0 && counter == last_) return;  // a duplicate packet
    last_ = counter;
    size_t at = 4;
    if (p[3] & 0x20) at += 1 + p[4];
    if (at >= kPacket) return;
    if (p[1] & 0x40) {
      started_ = true;
      // 00 00 01 id, length, flags, flags, header length.
      if (at + 9 > kPacket || p[at] != 0 || p[at + 1] != 0 || p[at + 2] != 1) {
        started_ = false;
        return;
      }
      // With the payload at 4 and a header length of 5, the stream bytes begin at 4 + 9 + 5 = 18
      // and 170 of them are kept.
      at += 9 + p[at + 8];
      if (at > kPacket) return;
    }
    if (!started_) return;
    out->insert(out->end(), p + at, p + kPacket);
  }

 private:
  int last_ = -1;
  bool started_ = false;
};

class CMuxWriter : public CJxBaseFilter, public IMuxWriterInvite {
 public:
  CMuxWriter() : CJxBaseFilter(CLSID_MuxWriter) {
    video_ = AddPin(PINDIR_INPUT, u"Video");
    video_->AddMediaType(JxMediaType(MEDIATYPE_Video, MEDIASUBTYPE_MPEG2_VIDEO));
    audio_ = AddPin(PINDIR_INPUT, u"Audio");
    audio_->AddMediaType(JxMediaType(MEDIATYPE_Audio, MEDIASUBTYPE_MPEG2_AUDIO));
  }
  HRESULT QueryInterface(REFIID riid, void** object) override { return CJxBaseFilter::QueryInterface(riid, object); }
  ULONG AddRef() override { return CJxBaseFilter::AddRef(); }
  ULONG Release() override { return CJxBaseFilter::Release(); }

  bool CheckMediaType(CJxPin* pin, const AM_MEDIA_TYPE& type) override {
    if (pin == video_) return type.majortype == MEDIATYPE_Video && type.subtype == MEDIASUBTYPE_MPEG2_VIDEO;
    return type.majortype == MEDIATYPE_Audio && type.subtype == MEDIASUBTYPE_MPEG2_AUDIO;
  }

  HRESULT ReceiveSample(CJxPin* pin, IMediaSample* sample) override {
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    // Samples have to begin on a packet boundary: 1000 bytes count as 5 packets, and the last 60
    // are not carried over.
    const size_t packets = data ? static_cast<size_t>(sample->GetActualDataLength()) / kPacket : 0;
    const int stream = pin == video_ ? 0 : 1;
    std::lock_guard<std::mutex> hold(lock_);
    std::vector<uint8_t>& es = buffer_[stream];
    es.clear();
    for (size_t i = 0; i < packets; ++i) pes_[stream].Feed(data + i * kPacket, &es);
    // Without a writer the packets are still parsed, so a writer set later joins a stream already
    // in step, but nothing is added to the totals.
    if (es.empty() || !writer_) return S_OK;
    written_[stream] += es.size();
    return writer_->WriteProprietaryData(0, 0, es.data(), static_cast<DWORD>(es.size()),
                                         stream == 0 ? MPEGMUX_KIND_VIDEO : MPEGMUX_KIND_SOUND);
  }

  void OnStateChange(FILTER_STATE, FILTER_STATE now) override {
    if (now != State_Running) return;
    // A new run starts new streams.
    std::lock_guard<std::mutex> hold(lock_);
    // Drops the old counter and waits for a new unit start; the byte totals run on.
    pes_[0] = PesDepacketizer();
    pes_[1] = PesDepacketizer();
  }

  HRESULT SetWriter(IJXVideoExport* writer) override {
    std::lock_guard<std::mutex> hold(lock_);
    writer_ = JxComPtr<IJXVideoExport>(writer);
    return S_OK;
  }
  ULONGLONG BytesWritten(int stream) override {
    std::lock_guard<std::mutex> hold(lock_);
    return stream == 0 || stream == 1 ? written_[stream] : 0;
  }

 protected:
  HRESULT QueryOther(REFIID riid, void** object) override {
    if (riid == IID_IMuxWriterInvite) {
      *object = static_cast<IMuxWriterInvite*>(this);
      CJxBaseFilter::AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }

 private:
  CJxPin* video_ = nullptr;
  CJxPin* audio_ = nullptr;
  std::mutex lock_;
  JxComPtr<IJXVideoExport> writer_;
  PesDepacketizer pes_[2];
  std::vector<uint8_t> buffer_[2];
  ULONGLONG written_[2] = {};
};

HRESULT CreateMuxWriter(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  auto* filter = new CMuxWriter();
  const HRESULT hr = filter->QueryInterface(riid, object);
  // Gives up the creation reference. The caller's own reference from QueryInterface keeps the
  // filter alive; if that call failed, the filter is deleted here.
  filter->Release();
  return hr;
}

}  // namespace

void JxRegisterMuxWriterClass() { JxRegisterComClass(CLSID_MuxWriter, CreateMuxWriter); }

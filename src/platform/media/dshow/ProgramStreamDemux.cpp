/*
 * Splits an MPEG program stream into the payloads of its packets. ReceiveSample appends the
 * input's bytes to pending_, Parse cuts whole packets off the front, and DeliverPacket finds the
 * pin for the stream id in routes_, strips the packet header and delivers the rest. A caller first
 * makes an output with CreateOutputPin, then asks that pin for IMPEG2StreamIdMap and maps ids on
 * it; packets of unmapped ids are dropped. DeliverPacket takes lock_ while parse_ is held, so code
 * holding lock_ must not wait for parse_.
 */
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "platform/media/dshow/FilterBase.h"
#include "platform/media/dshow/Mpeg2Demultiplexer.h"

namespace {

constexpr size_t kMaxPending = 1 << 20;  // a stream that never syncs is dropped past this

// 90 kHz ticks of a PES time stamp (five bytes).
int64_t ReadTimeStamp(const BYTE* p) {
  // The 33 bits are spread 3, 8, 7, 8 and 7 to a byte, and the masks and last shift drop the
  // marker bits between them. Bytes 21 00 05 BF 21 (hex) give 65536 + 24448 + 16 = 90000, one
  // second.
  return (static_cast<int64_t>(p[0] & 0x0E) << 29) | (static_cast<int64_t>(p[1]) << 22) |
         (static_cast<int64_t>(p[2] & 0xFE) << 14) | (static_cast<int64_t>(p[3]) << 7) | (p[4] >> 1);
}

class CProgramStreamDemux;

// Owned by the filter's maps_, with its references counted on the filter, so a caller holding this
// interface keeps the whole filter alive. owner_ is a plain pointer because a counted one would
// form a cycle.
class COutputMap : public IMPEG2StreamIdMap {
 public:
  COutputMap(CProgramStreamDemux* owner, CJxPin* pin) : owner_(owner), pin_(pin) {}
  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT MapStreamId(ULONG streamId, DWORD content, ULONG, int) override;
  HRESULT UnmapStreamId(ULONG count, const ULONG* streamIds) override;
  CJxPin* Pin() const { return pin_; }

 private:
  CProgramStreamDemux* owner_;
  CJxPin* pin_;
};

class CProgramStreamDemux : public CJxBaseFilter, public IMpeg2Demultiplexer {
 public:
  CProgramStreamDemux() : CJxBaseFilter(CLSID_MPEG2ProgramDemultiplexer) {
    input_ = AddPin(PINDIR_INPUT, u"MPEG-2 Stream");
    pending_.reserve(64 * 1024);
  }
  // Both bases derive from IUnknown; these three overrides lead either path to the one reference
  // count in CJxBaseFilter.
  HRESULT QueryInterface(REFIID riid, void** object) override { return CJxBaseFilter::QueryInterface(riid, object); }
  ULONG AddRef() override { return CJxBaseFilter::AddRef(); }
  ULONG Release() override { return CJxBaseFilter::Release(); }

  bool CheckMediaType(CJxPin* pin, const AM_MEDIA_TYPE& type) override {
    if (pin == input_) return type.majortype == MEDIATYPE_Stream;
    return CJxBaseFilter::CheckMediaType(pin, type);
  }

  HRESULT CreateOutputPin(const AM_MEDIA_TYPE* type, LPCWSTR name, IPin** pin) override {
    if (!name || !pin) return E_POINTER;
    std::lock_guard<std::mutex> hold(lock_);
    CJxPin* made = AddPin(PINDIR_OUTPUT, name);
    if (type) made->AddMediaType(JxMediaType(*type));
    maps_.push_back(std::make_unique<COutputMap>(this, made));
    *pin = made;
    // This reference is the caller's, to be released by it.
    made->AddRef();
    return S_OK;
  }
  HRESULT SetOutputPinMediaType(LPCWSTR name, const AM_MEDIA_TYPE* type) override {
    if (!name || !type) return E_POINTER;
    for (CJxPin* pin : Pins())
      if (pin->Direction() == PINDIR_OUTPUT && pin->Name() == std::u16string(name)) {
        pin->ClearMediaTypes();
        pin->AddMediaType(JxMediaType(*type));
        return S_OK;
      }
    return VFW_E_NOT_FOUND;
  }

  HRESULT QueryPinInterface(CJxPin* pin, REFIID riid, void** object) override {
    *object = nullptr;
    if (riid != IID_IMPEG2StreamIdMap) return E_NOINTERFACE;
    std::lock_guard<std::mutex> hold(lock_);
    for (auto& map : maps_)
      if (map->Pin() == pin) {
        *object = static_cast<IMPEG2StreamIdMap*>(map.get());
        CJxBaseFilter::AddRef();
        return S_OK;
      }
    return E_NOINTERFACE;
  }

  // An id has at most one pin: mapping it again moves it to the newer pin, and unmapping through a
  // pin that no longer holds it leaves the route alone.
  void Map(CJxPin* pin, ULONG streamId, bool on) {
    std::lock_guard<std::mutex> hold(lock_);
    if (on) routes_[static_cast<BYTE>(streamId)] = pin;
    else if (routes_.count(static_cast<BYTE>(streamId)) && routes_[static_cast<BYTE>(streamId)] == pin)
      routes_.erase(static_cast<BYTE>(streamId));
  }

  void OnStateChange(FILTER_STATE, FILTER_STATE now) override {
    // Leftover bytes and the time origin belong to one run. If kept, half a packet would be joined
    // to unrelated data and the next run timed from the old start.
    if (now != State_Stopped) return;
    std::lock_guard<std::mutex> hold(parse_);
    pending_.clear();
    firstPts_ = -1;
  }

  HRESULT ReceiveSample(CJxPin* pin, IMediaSample* sample) override {
    if (pin != input_) return S_OK;
    BYTE* data = nullptr;
    if (FAILED(sample->GetPointer(&data)) || !data) return E_POINTER;
    const LONG size = sample->GetActualDataLength();
    // Makes a stop wait in OnStateChange until the sample in progress is parsed and delivered.
    std::lock_guard<std::mutex> hold(parse_);
    pending_.insert(pending_.end(), data, data + std::max<LONG>(0, size));
    Parse();
    return S_OK;
  }

  HRESULT QueryOther(REFIID riid, void** object) override {
    if (riid == IID_IMpeg2Demultiplexer) {
      *object = static_cast<IMpeg2Demultiplexer*>(this);
      CJxBaseFilter::AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }

  HRESULT ReceiveEndOfStream(CJxPin*) override {
    for (CJxPin* pin : Pins())
      if (pin->Direction() == PINDIR_OUTPUT) pin->DeliverEndOfStream();
    return S_OK;
  }

 private:
  // Takes every whole pack header and packet off the front of the pending
  // bytes; a partial one waits for the next sample.
  void Parse() {
    size_t at = 0;
    const size_t n = pending_.size();
    const BYTE* p = pending_.data();
    while (at + 4 <= n) {
      if (!(p[at] == 0 && p[at + 1] == 0 && p[at + 2] == 1)) {
        ++at;  // resynchronise on the next start code
        continue;
      }
      const BYTE code = p[at + 3];
      size_t length = 0;
      if (code == 0xBA) {
        if (at + 14 > n) break;
        // Bits 01 at the top of byte 4 mark an MPEG-2 pack header, 14 bytes plus up to 7 of
        // stuffing: a count of 3 gives 17. An MPEG-1 header has 12.
        length = (p[at + 4] & 0xC0) == 0x40 ? 14 + (p[at + 13] & 0x07) : 12;
      } else if (code == 0xB9) {
        length = 4;
      } else if (code >= 0xBB) {
        if (at + 6 > n) break;
        // The field counts the bytes after itself: 07 EC (hex) is 2028, so the packet spans 2034.
        length = 6 + ((static_cast<size_t>(p[at + 4]) << 8) | p[at + 5]);
      } else {
        ++at;
        continue;
      }
      // at still points to the start code, so the erase below keeps the partial packet whole for
      // the next call.
      if (at + length > n) break;
      if (code >= 0xBD) DeliverPacket(code, p + at, length);
      at += length;
    }
    // Erased once, after the loop, because p and the packets passed to DeliverPacket point into
    // pending_.
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(at));
    if (pending_.size() > kMaxPending) pending_.clear();
  }

  void DeliverPacket(BYTE streamId, const BYTE* packet, size_t length) {
    CJxPin* out = nullptr;
    {
      // Only the lookup is locked, so a downstream filter may ask for an id map during Deliver
      // without blocking on lock_.
      std::lock_guard<std::mutex> hold(lock_);
      auto it = routes_.find(streamId);
      if (it != routes_.end()) out = it->second;
    }
    if (!out || !out->IsConnected() || length < 9) return;
    size_t payload = 6;
    int64_t pts = -1;
    if ((packet[6] & 0xC0) == 0x80) {
      // An MPEG-2 PES header.
      payload = 9 + packet[8];
      // The stamp fills bytes 9 to 13, hence the 14.
      if ((packet[7] & 0x80) && length >= 14) pts = ReadTimeStamp(packet + 9);
    } else {
      // An MPEG-1 packet: stuffing, the buffer size, then the time stamps.
      while (payload < length && packet[payload] == 0xFF) ++payload;
      if (payload < length && (packet[payload] & 0xC0) == 0x40) payload += 2;
      if (payload < length && (packet[payload] & 0xE0) == 0x20) {
        if (payload + 5 <= length) pts = ReadTimeStamp(packet + payload);
        // Bit 0x10 says a decoding time follows the presentation time, 10 bytes in all instead of
        // 5.
        payload += (packet[payload] & 0x10) ? 10 : 5;
      } else if (payload < length) {
        ++payload;
      }
    }
    // Also catches a header length that runs past the packet, which would make the subtraction
    // below wrap.
    if (payload >= length) return;
    JxComPtr<IMediaSample> sample;
    sample.Attach(new (std::nothrow) CJxMediaSample(static_cast<LONG>(length - payload)));
    if (!sample) return;
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    std::memcpy(data, packet + payload, length - payload);
    sample->SetActualDataLength(static_cast<LONG>(length - payload));
    if (pts >= 0) {
      // All outputs share one origin, which keeps the offset between audio and video. Multiplying
      // by 1000/9 turns 90 kHz ticks into 100 ns units: 3600 ticks past the origin give 400000, or
      // 40 ms.
      if (firstPts_ < 0) firstPts_ = pts;
      REFERENCE_TIME start = (pts - firstPts_) * 1000 / 9;
      REFERENCE_TIME end = start + 1;
      sample->SetTime(&start, &end);
    }
    out->Deliver(sample.Get());
  }

  CJxPin* input_ = nullptr;
  std::mutex lock_;   // the pins and their maps
  std::mutex parse_;  // the pending bytes (the streaming thread's)
  std::vector<std::unique_ptr<COutputMap>> maps_;
  std::map<BYTE, CJxPin*> routes_;
  std::vector<BYTE> pending_;
  int64_t firstPts_ = -1;
};

HRESULT COutputMap::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (riid == IID_IMPEG2StreamIdMap || riid == IID_IUnknown) {
    *object = static_cast<IMPEG2StreamIdMap*>(this);
    AddRef();
    return S_OK;
  }
  return owner_->QueryInterface(riid, object);
}
ULONG COutputMap::AddRef() { return owner_->AddRef(); }
ULONG COutputMap::Release() { return owner_->Release(); }
HRESULT COutputMap::MapStreamId(ULONG streamId, DWORD content, ULONG, int) {
  if (streamId < 0xBD || streamId > 0xEF || content != MPEG2_PROGRAM_ELEMENTARY_STREAM) return E_INVALIDARG;
  owner_->Map(pin_, streamId, true);
  return S_OK;
}
HRESULT COutputMap::UnmapStreamId(ULONG count, const ULONG* streamIds) {
  if (!streamIds) return E_POINTER;
  for (ULONG i = 0; i < count; ++i) owner_->Map(pin_, streamIds[i], false);
  return S_OK;
}

}  // namespace

HRESULT JxCreateProgramStreamDemultiplexer(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  auto* filter = new (std::nothrow) CProgramStreamDemux();
  if (!filter) return E_OUTOFMEMORY;
  const HRESULT hr = filter->QueryInterface(riid, object);
  // Drops the creating reference, leaving the caller's from QueryInterface; if that failed, the
  // filter goes away here.
  filter->Release();
  return hr;
}

/*
 * Passes transport stream samples from a demultiplexer to the filters that consume them. The
 * demultiplexer copies the packets of mapped PIDs into new samples per pin, or passes the whole
 * sample on to pins without a map. The sections-and-tables filter feeds the packets of wanted PIDs
 * to an assembler, whose finished sections go to a hub and from there to the streams opened on it.
 * A blocking read opens such a stream itself and waits on an event. Streaming and control calls
 * may come from different threads, so both filters keep a mutex. The last function registers the
 * classes.
 */
#include "tv/dvb/BdaGraphFilters.h"

#include <bitset>
#include <chrono>
#include <memory>
#include <mutex>

#include "outside/devices/dvb/BdaDevices.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/DeviceEnumerator.h"
#include "platform/media/dshow/FilterBase.h"
#include "platform/win/Handles.h"
#include "platform/win/Sync.h"
#include "platform/win/Waitable.h"
#include "tv/dvb/TsSections.h"

namespace {

bool IsTransport(const AM_MEDIA_TYPE& type) {
  return type.majortype == MEDIATYPE_Stream && type.subtype == MEDIASUBTYPE_MPEG2_TRANSPORT;
}

// The PID is 13 bits wide: the low 5 bits of byte 1 and the whole of byte 2. Bytes 0x40 0x11 give
// 0x0011, and the largest result, 0x1FFF, still fits the 0x2000-bit PID sets.
uint16_t PidOf(const uint8_t* packet) { return static_cast<uint16_t>((packet[1] & 0x1F) << 8 | packet[2]); }

// Each output pin has an Output record with its PID set. lock_ guards the list of records and
// their PID sets, and is not held while a sample is delivered.
class CDemultiplexer : public CJxBaseFilter, public IMpeg2Demultiplexer {
 public:
  // The pins made with `false` (TIF, Sections) have no PID map and get every sample unchanged.
  // Those made with `true` stay silent until PIDs are mapped on them.
  CDemultiplexer() : CJxBaseFilter(CLSID_MPEG2Demultiplexer) {
    input_ = AddPin(PINDIR_INPUT, u"MPEG-2 Stream");
    Add(u"TIF", JxMediaType(MEDIATYPE_MPEG2_SECTIONS, MEDIASUBTYPE_DVB_SI), false);
    Add(u"Video", JxMediaType(MEDIATYPE_Video, MEDIASUBTYPE_MPEG2_VIDEO), true);
    Add(u"Audio", JxMediaType(MEDIATYPE_Audio, MEDIASUBTYPE_MPEG2_AUDIO), true);
    Add(u"Teletext", JxMediaType(MEDIATYPE_Interleaved, GUID_NULL), true);
    Add(u"Sections", JxMediaType(MEDIATYPE_MPEG2_SECTIONS, MEDIASUBTYPE_MPEG2DATA), false);
  }
  HRESULT QueryInterface(REFIID riid, void** object) override { return CJxBaseFilter::QueryInterface(riid, object); }
  ULONG AddRef() override { return CJxBaseFilter::AddRef(); }
  ULONG Release() override { return CJxBaseFilter::Release(); }

  bool CheckMediaType(CJxPin* pin, const AM_MEDIA_TYPE& type) override {
    if (pin == input_) return IsTransport(type);
    return CJxBaseFilter::CheckMediaType(pin, type);
  }

  // A pin made here is a mapped one, so it delivers nothing before MapPID is called on it. Without
  // a media type it offers a plain stream type.
  HRESULT CreateOutputPin(const AM_MEDIA_TYPE* type, LPCWSTR name, IPin** pin) override {
    if (!name || !pin) return E_POINTER;
    JxMediaType t = type ? JxMediaType(*type) : JxMediaType(MEDIATYPE_Stream, GUID_NULL);
    CJxPin* made = Add(name, t, true);
    *pin = made;
    // The caller gets a reference of its own to the pin.
    made->AddRef();
    return S_OK;
  }

  HRESULT QueryPinInterface(CJxPin* pin, REFIID riid, void** object) override {
    *object = nullptr;
    // The PID map is the one interface a pin lends from here, and pins without a map refuse it
    // too.
    if (riid != IID_IMPEG2PIDMap) return E_NOINTERFACE;
    std::lock_guard<std::mutex> hold(lock_);
    for (auto& out : outputs_)
      if (out->pin == pin && out->mapped) {
        *object = static_cast<IMPEG2PIDMap*>(out.get());
        // The record has no count of its own: its AddRef and Release go to the filter, so the
        // reference is taken there.
        CJxBaseFilter::AddRef();
        return S_OK;
      }
    return E_NOINTERFACE;
  }

  HRESULT ReceiveSample(CJxPin*, IMediaSample* sample) override {
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    // An incomplete packet at the end is dropped: 400 bytes hold two packets of 188.
    const size_t packets = static_cast<size_t>(sample->GetActualDataLength()) / kTsPacketSize;
    if (!data || packets == 0) return S_OK;
    // The pointers are copied under the lock and used after it. Delivering with the lock held
    // would deadlock if a receiver called MapPID from there, as the mutex is not recursive.
    // Records are added but not removed, so the pointers last as long as the filter.
    std::vector<Output*> outputs;
    {
      std::lock_guard<std::mutex> hold(lock_);
      for (auto& out : outputs_) outputs.push_back(out.get());
    }
    for (Output* out : outputs) {
      if (!out->pin->IsConnected()) continue;
      if (!out->mapped) {
        out->pin->Deliver(sample);
        continue;
      }
      // A snapshot of the PIDs serves the whole sample, so a MapPID during the copy takes effect
      // with the next sample.
      std::bitset<0x2000> pids;
      {
        std::lock_guard<std::mutex> hold(lock_);
        if (out->pids.none()) continue;
        pids = out->pids;
      }
      // Sized for the case that every packet matches; the real length is set below.
      auto* part = new CJxMediaSample(static_cast<LONG>(packets * kTsPacketSize));
      BYTE* target = nullptr;
      part->GetPointer(&target);
      size_t taken = 0;
      for (size_t i = 0; i < packets; ++i) {
        const uint8_t* p = data + i * kTsPacketSize;
        // A packet without the sync byte 0x47 is skipped, since its PID bits would mean nothing.
        if (p[0] != 0x47 || !pids.test(PidOf(p))) continue;
        // Matching packets are packed together: packets 0 and 3 of four land in slots 0 and 1.
        std::copy(p, p + kTsPacketSize, target + taken * kTsPacketSize);
        ++taken;
      }
      if (taken) {
        part->SetActualDataLength(static_cast<LONG>(taken * kTsPacketSize));
        out->pin->Deliver(part);
      }
      part->Release();
    }
    return S_OK;
  }

 protected:
  HRESULT QueryOther(REFIID riid, void** object) override {
    if (riid == IID_IMpeg2Demultiplexer) {
      *object = static_cast<IMpeg2Demultiplexer*>(this);
      CJxBaseFilter::AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }

 private:
  // The PID map of one pin. The filter owns it through outputs_, and a client's reference to it
  // counts on the filter, which therefore stays alive as long as the map is in use.
  struct Output : IMPEG2PIDMap {
    CDemultiplexer* owner = nullptr;
    CJxPin* pin = nullptr;
    bool mapped = false;
    std::bitset<0x2000> pids;
    HRESULT QueryInterface(REFIID riid, void** object) override {
      if (!object) return E_POINTER;
      if (riid == IID_IUnknown || riid == IID_IMPEG2PIDMap) {
        *object = static_cast<IMPEG2PIDMap*>(this);
        AddRef();
        return S_OK;
      }
      *object = nullptr;
      return E_NOINTERFACE;
    }
    ULONG AddRef() override { return owner->CJxBaseFilter::AddRef(); }
    ULONG Release() override { return owner->CJxBaseFilter::Release(); }
    HRESULT MapPID(ULONG count, const ULONG* list, ULONG) override {
      if (!list) return E_POINTER;
      std::lock_guard<std::mutex> hold(owner->lock_);
      // The whole list is checked before a bit is set, so a refused list changes nothing: {0x100,
      // 0x2000} maps neither PID.
      for (ULONG i = 0; i < count; ++i)
        if (list[i] >= 0x2000) return E_INVALIDARG;
      for (ULONG i = 0; i < count; ++i) pids.set(list[i]);
      return S_OK;
    }
    HRESULT UnmapPID(ULONG count, const ULONG* list) override {
      if (!list) return E_POINTER;
      std::lock_guard<std::mutex> hold(owner->lock_);
      // Values out of range are passed over here, since bitset::reset would throw on them.
      for (ULONG i = 0; i < count; ++i)
        if (list[i] < 0x2000) pids.reset(list[i]);
      return S_OK;
    }
    std::vector<ULONG> MappedPids() override {
      std::lock_guard<std::mutex> hold(owner->lock_);
      std::vector<ULONG> list;
      for (ULONG p = 0; p < 0x2000; ++p)
        if (pids.test(p)) list.push_back(p);
      return list;
    }
  };

  // The record is filled in completely before it enters the list, where the streaming thread can
  // see it.
  CJxPin* Add(const std::u16string& name, const JxMediaType& type, bool mapped) {
    CJxPin* pin = AddPin(PINDIR_OUTPUT, name);
    pin->AddMediaType(type);
    auto out = std::make_unique<Output>();
    out->owner = this;
    out->pin = pin;
    out->mapped = mapped;
    std::lock_guard<std::mutex> hold(lock_);
    outputs_.push_back(std::move(out));
    return pin;
  }

  CJxPin* input_ = nullptr;
  std::mutex lock_;
  std::vector<std::unique_ptr<Output>> outputs_;
};

// Has one input pin that accepts DVB SI sections; everything else is the base filter's behaviour.
class CTransportInformation : public CJxBaseFilter {
 public:
  CTransportInformation() : CJxBaseFilter(CLSID_TransportInformation) { input_ = AddPin(PINDIR_INPUT, u"Input"); }
  bool CheckMediaType(CJxPin*, const AM_MEDIA_TYPE& type) override {
    return type.majortype == MEDIATYPE_MPEG2_SECTIONS && type.subtype == MEDIASUBTYPE_DVB_SI;
  }

 private:
  CJxPin* input_ = nullptr;
};

// Turns packets into sections. Reads through GetSection and GetTable block the calling thread and
// depend on ReceiveSample running on another one.
class CSectionsAndTables : public CJxBaseFilter, public IJxSectionsFilter {
 public:
  // The assembler's callback uses hub_, which is declared before assembler_ and so is built first
  // and destroyed last. Keep that order.
  CSectionsAndTables()
      : CJxBaseFilter(CLSID_Mpeg2Data),
        assembler_([this](uint16_t pid, const uint8_t* s, size_t n) { hub_.Deliver(pid, s, n); }) {
    AddPin(PINDIR_INPUT, u"In");
  }
  HRESULT QueryInterface(REFIID riid, void** object) override { return CJxBaseFilter::QueryInterface(riid, object); }
  ULONG AddRef() override { return CJxBaseFilter::AddRef(); }
  ULONG Release() override { return CJxBaseFilter::Release(); }

  bool CheckMediaType(CJxPin*, const AM_MEDIA_TYPE& type) override {
    return type.majortype == MEDIATYPE_MPEG2_SECTIONS && type.subtype == MEDIASUBTYPE_MPEG2DATA;
  }
  HRESULT ReceiveSample(CJxPin*, IMediaSample* sample) override {
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    const size_t packets = static_cast<size_t>(sample->GetActualDataLength()) / kTsPacketSize;
    // The assembler carries unfinished sections from one packet to the next, so samples must go
    // through it one at a time.
    std::lock_guard<std::mutex> hold(assemblerLock_);
    for (size_t i = 0; data && i < packets; ++i) {
      const uint8_t* p = data + i * kTsPacketSize;
      // Packets of PIDs nobody has asked for are dropped before the assembler, which saves
      // building sections without a reader.
      if (p[0] == 0x47 && hub_.IsWanted(PidOf(p))) assembler_.FeedPacket(p);
    }
    return S_OK;
  }

  // The hub is a member of the filter and goes with it; no reference is added here.
  IMpeg2Data* Data() override { return &hub_; }

  HRESULT GetSection(uint16_t pid, uint8_t tableId, const MPEG2_FILTER* filter, DWORD timeoutMs,
                     std::vector<std::vector<uint8_t>>* sections) override {
    return Read(pid, tableId, filter, timeoutMs, sections, false);
  }
  HRESULT GetTable(uint16_t pid, uint8_t tableId, const MPEG2_FILTER* filter, DWORD timeoutMs,
                   std::vector<std::vector<uint8_t>>* sections) override {
    return Read(pid, tableId, filter, timeoutMs, sections, true);
  }

 protected:
  HRESULT QueryOther(REFIID riid, void** object) override {
    if (riid == IID_IJxSectionsFilter) {
      *object = static_cast<IJxSectionsFilter*>(this);
      CJxBaseFilter::AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }

 private:
  // Opens a stream of sections and collects from it until the first section (`whole` false) or the
  // full table has come, or time is up. The list is emptied first, so after a failure it holds
  // nothing old.
  HRESULT Read(uint16_t pid, uint8_t tableId, const MPEG2_FILTER* filter, DWORD timeoutMs,
               std::vector<std::vector<uint8_t>>* sections, bool whole) {
    if (!sections) return E_POINTER;
    sections->clear();
    // An auto-reset event: each successful wait clears it for the next section.
    HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    if (!event) return E_FAIL;
    IMpeg2Stream* stream = nullptr;
    if (FAILED(hub_.GetStreamOfSections(pid, tableId, filter, event, &stream))) {
      CloseHandle(event);
      return E_FAIL;
    }
    // 4096 bytes is the largest size a section can have.
    std::vector<uint8_t> buffer(4096);
    MPEG_STREAM_BUFFER b;
    b.pDataBuffer = buffer.data();
    b.dwDataBufferSize = static_cast<DWORD>(buffer.size());
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::bitset<256> seen;
    int last = -1;
    HRESULT result = E_FAIL;
    stream->SupplyDataBuffer(&b);
    for (;;) {
      const auto now = std::chrono::steady_clock::now();
      if (now >= end) break;
      // The conversion cuts off fractions of a millisecond; the added 1 keeps a rest of 0.4 ms
      // from becoming a wait of 0.
      const DWORD wait =
          static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count()) + 1;
      if (WaitForSingleObject(event, wait) != WAIT_OBJECT_0) break;
      if (b.hr == S_OK && b.dwSizeOfDataRead >= 3) {
        const uint8_t* s = buffer.data();
        // With the syntax bit set, byte 6 is the section's number and byte 7 the last number of
        // the table. A short section has neither and counts as number 0 of 0.
        const bool longForm = (s[1] & 0x80) != 0 && b.dwSizeOfDataRead >= 8;
        const int number = longForm ? s[6] : 0;
        // Tables are broadcast over and over, so a number already seen is not stored again.
        if (!seen.test(static_cast<size_t>(number))) {
          seen.set(static_cast<size_t>(number));
          sections->emplace_back(s, s + b.dwSizeOfDataRead);
          if (last < 0) last = longForm ? s[7] : 0;
        }
        // Numbers start at 0: a last number of 2 needs three different sections.
        if (!whole || static_cast<int>(seen.count()) >= last + 1) {
          result = S_OK;
          break;
        }
      }
      // Hands the same buffer back for the next section; its content was copied into the list
      // before.
      stream->SupplyDataBuffer(&b);
    }
    // The stream goes first, as it was given both the event and the buffer.
    stream->Release();
    CloseHandle(event);
    // Some sections but not the full table: the caller gets them with S_FALSE.
    if (result != S_OK && !sections->empty()) result = S_FALSE;
    return result;
  }

  CSectionStreamHub hub_;
  std::mutex assemblerLock_;
  CTsSectionAssembler assembler_;
};

}  // namespace

void JxRegisterDigitalTvFilterClasses() {
  JxRegisterComClass(CLSID_MPEG2Demultiplexer, JxCreateComObject<CDemultiplexer>);
  JxRegisterComClass(CLSID_Mpeg2Data, JxCreateComObject<CSectionsAndTables>);
  JxRegisterComClass(CLSID_TransportInformation, JxCreateComObject<CTransportInformation>);
  // The transport information filter is found through its category, as a
  // software device.
  JxCaptureDevice tif;
  tif.category = KSCATEGORY_BDA_TRANSPORT_INFORMATION;
  tif.friendlyName = "BDA MPEG2 Transport Information Filter";
  tif.displayName = "@device:sw:{transport-information}";
  tif.createFilter = [](IBaseFilter** filter) -> HRESULT {
    if (!filter) return E_POINTER;
    *filter = new CTransportInformation();
    return S_OK;
  };
  JxAddCaptureDevice(tif);
}

#include "tv/dvb/SectionFilter.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/win/Sync.h"
#include "tv/dvb/TsSections.h"

class CSectionStreamHub::Stream : public IMpeg2Stream {
 public:
  Stream(CSectionStreamHub* owner, uint16_t pid, uint8_t tableId, const MPEG2_FILTER* filter, HANDLE event)
      : m_owner(owner), m_pid(pid), m_tableId(tableId), m_event(event) {
    if (filter && filter->fSpecifyTableIdExtension) {
      m_useExtension = true;
      m_extension = filter->TableIdExtension;
    }
  }
  HRESULT SupplyDataBuffer(MPEG_STREAM_BUFFER* buffer) override {
    if (!buffer || !buffer->pDataBuffer || buffer->dwDataBufferSize == 0) return E_POINTER;
    std::lock_guard<std::mutex> hold(m_owner->m_lock);
    m_pending = buffer;
    return S_OK;
  }
  void Release() override { m_owner->Remove(this); }

  // Under the owner's lock.
  bool Wants(uint16_t pid, const uint8_t* section, size_t count) const {
    if (pid != m_pid || count < 3 || section[0] != m_tableId) return false;
    if (!m_useExtension) return true;
    return count >= 5 && (section[1] & 0x80) && static_cast<uint16_t>(section[3] << 8 | section[4]) == m_extension;
  }
  bool Take(const uint8_t* section, size_t count) {
    if (!m_pending) return false;
    MPEG_STREAM_BUFFER* b = m_pending;
    m_pending = nullptr;
    if (count > b->dwDataBufferSize) {
      b->hr = E_FAIL;
      b->dwSizeOfDataRead = 0;
    } else {
      std::memcpy(b->pDataBuffer, section, count);
      b->dwSizeOfDataRead = static_cast<DWORD>(count);
      b->hr = S_OK;
    }
    if (m_event) SetEvent(m_event);
    return b->hr == S_OK;
  }

 private:
  CSectionStreamHub* m_owner;
  uint16_t m_pid;
  uint8_t m_tableId;
  bool m_useExtension = false;
  uint16_t m_extension = 0;
  HANDLE m_event;
  MPEG_STREAM_BUFFER* m_pending = nullptr;
};

CSectionStreamHub::CSectionStreamHub() : m_wanted(new std::atomic<bool>[0x2000]) {
  for (size_t i = 0; i < 0x2000; ++i) m_wanted[i] = false;
}

CSectionStreamHub::~CSectionStreamHub() = default;

CTsFileSectionSource::CTsFileSectionSource(std::string path, int packetsPerMillisecond)
    : m_path(std::move(path)), m_pace(packetsPerMillisecond > 0 ? packetsPerMillisecond : 1) {}

CTsFileSectionSource::~CTsFileSectionSource() { Stop(); }

bool CTsFileSectionSource::Start() {
  if (m_thread.joinable()) return true;
  std::ifstream in(m_path, std::ios::binary);
  if (!in) return false;
  m_bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (m_bytes.size() < kTsPacketSize) return false;
  m_stop = false;
  m_thread = std::thread([this] { Play(); });
  return true;
}

void CTsFileSectionSource::Stop() {
  m_stop = true;
  if (m_thread.joinable()) m_thread.join();
}

size_t CSectionStreamHub::OpenStreams() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_streams.size();
}

HRESULT CSectionStreamHub::GetStreamOfSections(uint16_t pid, uint8_t tableId, const MPEG2_FILTER* filter,
                                               HANDLE event, IMpeg2Stream** stream) {
  if (!stream) return E_POINTER;
  if (pid < 0x2000) m_wanted[pid] = true;
  auto made = std::make_unique<Stream>(this, pid, tableId, filter, event);
  *stream = made.get();
  std::lock_guard<std::mutex> hold(m_lock);
  m_streams.push_back(std::move(made));
  return S_OK;
}

void CSectionStreamHub::Remove(Stream* stream) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_streams.erase(std::remove_if(m_streams.begin(), m_streams.end(),
                                 [stream](const std::unique_ptr<Stream>& s) { return s.get() == stream; }),
                  m_streams.end());
}

void CSectionStreamHub::Deliver(uint16_t pid, const uint8_t* section, size_t count) {
  std::lock_guard<std::mutex> hold(m_lock);
  for (const auto& stream : m_streams)
    if (stream->Wants(pid, section, count) && stream->Take(section, count)) ++m_delivered;
}

void CTsFileSectionSource::Play() {
  const size_t packets = m_bytes.size() / kTsPacketSize;
  while (!m_stop) {
    // A new pass starts a new assembler: the file's end and start do not join.
    CTsSectionAssembler assembler([this](uint16_t pid, const uint8_t* s, size_t n) { Deliver(pid, s, n); });
    for (size_t i = 0; i < packets && !m_stop; ++i) {
      assembler.FeedPacket(m_bytes.data() + i * kTsPacketSize);
      if ((i + 1) % static_cast<size_t>(m_pace) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ++m_loops;
  }
}

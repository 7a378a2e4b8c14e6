// The sections-and-tables filter as digital TV asks it for sections: a stream
// of the sections of one PID and table id (optionally of one table id
// extension) delivered one at a time into a buffer the caller supplies, with
// an event set when a section has arrived. CTsFileSectionSource is the filter
// over a transport stream file: a simulated receiver that plays the file
// round and round and hands each CRC-checked section to the streams asking
// for it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/WinTypes.h"

// One supplied buffer: the filter sets the result, the bytes read and the
// section in the caller's bytes.
struct MPEG_STREAM_BUFFER {
  HRESULT hr = 0;
  DWORD dwDataBufferSize = 0;
  DWORD dwSizeOfDataRead = 0;
  BYTE* pDataBuffer = nullptr;
};

// The section filter; only the table id extension is used here.
struct MPEG2_FILTER {
  BYTE bVersionNumber = 1;
  WORD wFilterSize = 124;
  BOOL fSpecifyTableIdExtension = FALSE;
  WORD TableIdExtension = 0;
};

class IMpeg2Stream {
 public:
  virtual ~IMpeg2Stream() = default;
  // Hands a buffer for the next section; the stream's event is set when it
  // holds one.
  virtual HRESULT SupplyDataBuffer(MPEG_STREAM_BUFFER* buffer) = 0;
  // Ends the stream; the pointer is not used after.
  virtual void Release() = 0;
};

class IMpeg2Data {
 public:
  virtual ~IMpeg2Data() = default;
  virtual HRESULT GetStreamOfSections(uint16_t pid, uint8_t tableId, const MPEG2_FILTER* filter, HANDLE event,
                                      IMpeg2Stream** stream) = 0;
};

// The streams of sections asked for, and the sections that arrive for them:
// each section goes to every stream of its PID and table id (and table id
// extension) that holds a supplied buffer.
class CSectionStreamHub : public IMpeg2Data {
 public:
  CSectionStreamHub();
  ~CSectionStreamHub() override;
  CSectionStreamHub(const CSectionStreamHub&) = delete;
  CSectionStreamHub& operator=(const CSectionStreamHub&) = delete;

  HRESULT GetStreamOfSections(uint16_t pid, uint8_t tableId, const MPEG2_FILTER* filter, HANDLE event,
                              IMpeg2Stream** stream) override;
  // A finished section (header included) of a PID.
  void Deliver(uint16_t pid, const uint8_t* section, size_t count);
  // Whether a stream was ever asked for on the PID.
  bool IsWanted(uint16_t pid) const { return pid < 0x2000 && m_wanted[pid].load(std::memory_order_relaxed); }

  // Sections handed to a stream.
  size_t SectionsDelivered() const { return m_delivered.load(); }
  size_t OpenStreams() const;

 private:
  class Stream;
  void Remove(Stream* stream);

  mutable std::mutex m_lock;
  std::vector<std::unique_ptr<Stream>> m_streams;
  std::atomic<size_t> m_delivered{0};
  std::unique_ptr<std::atomic<bool>[]> m_wanted;
};

class CTsFileSectionSource : public CSectionStreamHub {
 public:
  // `packetsPerMillisecond`: the pace of the simulated receiver.
  explicit CTsFileSectionSource(std::string path, int packetsPerMillisecond = 64);
  ~CTsFileSectionSource() override;

  // Starts playing the file; false when it cannot be read or holds no packet.
  bool Start();
  void Stop();

  // Passes through the whole file.
  size_t Loops() const { return m_loops.load(); }

 private:
  void Play();

  std::string m_path;
  int m_pace;
  std::vector<uint8_t> m_bytes;
  std::atomic<bool> m_stop{false};
  std::atomic<size_t> m_loops{0};
  std::thread m_thread;
};

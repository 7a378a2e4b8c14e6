// The export module for MPEG streams that arrive already encoded: the
// capture and digital TV recorders hand it the compressed video and sound of
// a recording, which it multiplexes into an MPEG-2 program stream through the
// multiplexer library "RegModule/mpeg2.so" (or takes as an already
// multiplexed stream), writes to a target file split into at most 8 parts,
// and copies into a ring buffer from which the recorder plays the recording
// while it is being written.
//
// Threads: the thread that delivers the streams calls WriteProprietaryData
// (and through the multiplexer the write path), the thread that plays reads
// the ring buffer, control calls may come from a third. The object lock
// serialises the interface calls, the write lock the file writes and the part
// state, the ring buffer its own reads and appends.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "formats/jxv/ExportFileSplitter.h"
#include "formats/jxv/ExportModuleInterfaces.h"
#include "formats/video/StreamBufferRead.h"
#include "outside/mpegmux/XMuxer.h"
#include "platform/win/CriticalSection.h"

class CDVBRingBuffer;

// Module options of InitWriter.
constexpr DWORD MPEGMUX_OPTION_MUX = 0x40;         // video and sound go through the multiplexer
constexpr DWORD MPEGMUX_OPTION_MUXED_SOUND = 0x80; // the sound stream is a program stream already
constexpr DWORD MPEGMUX_OPTION_NO_FILE = 0x100;    // nothing is written to disk
constexpr DWORD MPEGMUX_OPTION_NO_RING = 0x200;    // no ring buffer
// Kinds of WriteProprietaryData.
constexpr DWORD MPEGMUX_KIND_SOUND = 16;
constexpr DWORD MPEGMUX_KIND_VIDEO = 32;
// State bits.
constexpr DWORD MPEGMUX_STATE_CONFIGURED = 0x1;
constexpr DWORD MPEGMUX_STATE_RUNNING = 0x2;
constexpr DWORD MPEGMUX_STATE_PAUSED = 0x10;
// Kinds of IJXStatus::GetStatusData and their sizes.
constexpr DWORD MPEGMUX_STATUS_RING_BUFFER = 0;  // MuxRingBufferStatus
constexpr DWORD MPEGMUX_STATUS_PARTS = 1;        // the 384-byte part state
constexpr DWORD MPEGMUX_STATUS_WRITE_LOCK = 2;   // the write lock's address (a pointer)
constexpr DWORD MPEGMUX_STATUS_GOP_TIME = 3;     // 64-bit time of the latest multiplexer output
constexpr DWORD MPEGMUX_STATUS_DECODE_MODE = 4;  // 32-bit: 1 muxed sound, 3 multiplexed here
constexpr DWORD kMuxPartStateSize = 384;
constexpr int kMuxMaxParts = 8;
// The part state's offsets.
constexpr size_t kMuxPartFirstHandle = 0;
constexpr size_t kMuxPartHandles = 8;      // 8 x 32-bit
constexpr size_t kMuxPartSingleEnd = 40;   // 64-bit, before the first split
constexpr size_t kMuxPartEnds = 48;        // 8 x 64-bit
constexpr size_t kMuxPartTotal = 112;      // 64-bit
constexpr size_t kMuxPartFileName = 120;   // zero-terminated
// A part ends this far below the maximum file size.
constexpr ULONGLONG kMuxSplitReserve = 0xA00000;

// Kind 0: the ring buffer, with one reference for the caller (null without
// one). A reader may keep it after the module ended or dropped it.
struct MuxRingBufferStatus {
  DWORD mrs_Size;  // 16
  DWORD mrs_Reserved;
  struct IJXAbstractStreamRead* mrs_Buffer;
};
static_assert(sizeof(MuxRingBufferStatus) == sizeof(StreamBufferRecord) &&
                  offsetof(MuxRingBufferStatus, mrs_Buffer) == offsetof(StreamBufferRecord, sbr_Buffer),
              "a video reader takes the ring buffer record as a stream buffer record");

class CMPEGMuxExport : public IJXVideoExport, public CExportFileSplitter, public IJXStatus {
 public:
  // Loads the multiplexer from `libraryPath` (absolute) and looks up its three
  // functions; without them InitWriter fails.
  explicit CMPEGMuxExport(const std::string& libraryPath);

  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT Configure(void* data, DWORD dataSize, DWORD silent, DWORD moduleOptions, void* extra) override;
  HRESULT SetAudioFormat(const WAVEFORMATEX* format, DWORD reserved) override;
  HRESULT GetExportInfo(VideoStreamInfo* info, DWORD reserved) override;
  HRESULT InitWriter(LPCSTR fileName, const BITMAPINFOHEADER* picture, LONGLONG frameCount,
                     const WAVEFORMATEX* audioFormat, DWORD moduleOptions) override;
  HRESULT EndWriting() override;
  HRESULT WriteVideoFrame(DWORD unit, LONGLONG position, const BITMAPINFOHEADER* frame, DWORD* written,
                          DWORD options) override;
  HRESULT WriteAudioBuffer(DWORD unit, LONGLONG position, const void* samples, DWORD count, DWORD* written,
                           DWORD options) override;
  // One chunk of the recording: kind 16 sound, 32 video. A chunk whose
  // writing failed, and every chunk after a write, disk or split failure of
  // the run, answers the failure (VID_E_EXP_DISK_FULL or E_FAIL): the ring
  // buffer still receives them, the disk no longer.
  HRESULT WriteProprietaryData(DWORD unit, LONGLONG position, const void* data, DWORD size, DWORD kind) override;
  HRESULT PreviewResult() override;

  // Starts the next part; E_FAIL for a ninth part.
  HRESULT SplitFile() override;

  HRESULT GetStatusData(void* data, DWORD* size, DWORD kind) override;
  HRESULT SetStatusData(const void* data, DWORD size, DWORD reserved, DWORD mode) override;
  HRESULT SetStatusRecord(void* record) override;

  HRESULT GetCurrentPartSize(ULONGLONG* size);
  HRESULT GetWrittenSize(ULONGLONG* size) { return size ? (EnterCriticalSection(&writeLock_), *size = total_, LeaveCriticalSection(&writeLock_), S_OK) : E_FAIL; }
  // A new empty ring buffer in place of the current one (whose readers keep
  // theirs).
  HRESULT ResetRingBuffer();

  DWORD State() const { return state_.load(); }

  // The multiplexer's output (and muxed sound): to the file and the ring
  // buffer.
  HRESULT WriteMuxed(const void* data, DWORD size);
  // The time the multiplexer gave with its latest output (GetStatusData kind 3).
  void NoteOutputTime(ULONGLONG time) { gopTime_ = time; }

 private:
  ~CMPEGMuxExport() override;
  HRESULT OpenTarget(const char* name, HANDLE* handle);
  void CloseTargets();
  HRESULT FailWriting(HRESULT code);
  void NewRingBuffer();
  void DropRingBuffer();
  void AddToRingBuffer(const void* data, DWORD size);

  std::atomic<ULONG> refs_{1};
  CRITICAL_SECTION objectLock_{};
  CRITICAL_SECTION writeLock_{};
  std::atomic<DWORD> state_{0};
  DWORD options_ = 0;
  DWORD decodeMode_ = 3;
  BYTE configuration_ = 0;

  void* library_ = nullptr;
  InitXMuxerFunction initMuxer_ = nullptr;
  SetXMuxDataFunction setMuxData_ = nullptr;
  ExitXMuxerFunction exitMuxer_ = nullptr;
  void* muxer_ = nullptr;

  std::string targetName_;  // the name of the file being written now
  std::string firstName_;
  HANDLE target_ = nullptr;  // the first part
  HANDLE current_ = nullptr;
  HANDLE parts_[kMuxMaxParts] = {};
  ULONGLONG partEnds_[kMuxMaxParts] = {};
  ULONGLONG singleEnd_ = 0;
  int partIndex_ = -1;
  bool keepParts_ = false;
  bool raisedPriority_ = false;
  HRESULT failure_ = S_OK;  // the run's write, disk or split failure

  ULONGLONG total_ = 0;
  ULONGLONG filePosition_ = 0;
  ULONGLONG partBytes_ = 0;
  ULONGLONG maxFileSize_ = 0;
  int diskCountdown_ = 0;
  DWORD largestVideo_ = 0;
  DWORD largestSound_ = 0;
  std::atomic<ULONGLONG> gopTime_{0};

  std::mutex ringLock_;
  CDVBRingBuffer* ring_ = nullptr;
};

// The module with one reference, its multiplexer loaded from the program
// folder's RegModule.
CMPEGMuxExport* CreateMPEGMuxExport();
// The multiplexer library's path in the program folder.
std::string MpegMuxerLibraryPath();

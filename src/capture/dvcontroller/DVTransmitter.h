// The DV transmitter: a live player and its play-out controller behind two
// interfaces, one to make, bind, stop and enumerate and to move the tape,
// one of status queries and commands (the play list, recording on tape, the
// record delay) that also run the player's two thread bodies. The transmit
// dialog owns the threads.
#pragma once

#include <cstdint>

#include "capture/capturebase/JXUnknown.h"
#include "capture/dvcontroller/DVLivePlayer.h"
#include "capture/dvcontroller/DVPlayOut.h"
#include "formats/jxv/ExportModuleInterfaces.h"

JX_DEFINE_GUID(IID_IJXTransmitToDevice, 0x6F0020A9, 0x37C6, 0x48FB, 0x82, 0x1E, 0xB5, 0x3F, 0x0C, 0xC4, 0xD4, 0xA0);

// Open's flags: the video standard.
constexpr DWORD kDVTransmitPal = 1;
constexpr DWORD kDVTransmitNtsc = 2;
// TransportCommand's codes beyond the transport modes: stop the tape and
// empty the play list.
constexpr LONG kDVTransmitStopAndClear = 40;

// Status infos (GetStatusData) and commands (SetStatusData).
constexpr DWORD kDVInfoFramesRead = 9;      // 64-bit
constexpr DWORD kDVInfoTotalFrames = 10;    // 64-bit
constexpr DWORD kDVInfoProducing = 11;      // one byte
constexpr DWORD kDVInfoOpenFlags = 14;      // 32-bit
constexpr DWORD kDVInfoFirstDevice = 15;    // JXVideoDevice of the list's first device
// JXVideoDevice of the device whose list index the caller puts in the
// record's `reserved` word.
constexpr DWORD kDVInfoDeviceAt = 16;
constexpr DWORD kDVCommandRecordDelay = 5;  // 32-bit ms
constexpr DWORD kDVCommandRecordToTape = 6; // one byte
constexpr DWORD kDVCommandAddFile = 7;      // the path
constexpr DWORD kDVCommandAddList = 8;      // an IJXVideoExportList
constexpr DWORD kDVCommandRunProducer = 12; // the template path
constexpr DWORD kDVCommandRunPlayOut = 13;  // nothing
// The size word the pointer commands carry.
constexpr DWORD kDVCommandPointerSize = 4;

struct IJXTransmitToDevice : IUnknown {
  virtual HRESULT Open(DWORD flags) = 0;
  // 1 when bound; a negative result when the device cannot be bound.
  virtual HRESULT Initialize(const JXVideoDeviceRequest* request) = 0;
  virtual HRESULT Close() = 0;
  // The IEEE 1394 devices.
  virtual HRESULT EnumDevices(int32_t* count) = 0;
  // Close with the tape stopped.
  virtual HRESULT Abort() = 0;
  virtual HRESULT TransportCommand(LONG command) = 0;
};

class CJXTransmiter : public CJXUnknown, public IJXStatus, public IJXTransmitToDevice {
 public:
  CJXTransmiter(const char* name, IUnknown* outer, HRESULT* result);
  ~CJXTransmiter() override;

  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override { return CJXUnknown::AddRef(); }
  ULONG Release() override { return CJXUnknown::Release(); }

  // IJXStatus: size is a record of two 32-bit words, {size, 0}.
  HRESULT GetStatusData(void* data, DWORD* size, DWORD type) override;
  HRESULT SetStatusData(const void* data, DWORD size, DWORD third, DWORD command) override;
  HRESULT SetStatusRecord(void* record) override;

  HRESULT Open(DWORD flags) override;
  HRESULT Initialize(const JXVideoDeviceRequest* request) override;
  HRESULT Close() override;
  HRESULT EnumDevices(int32_t* count) override;
  HRESULT Abort() override;
  HRESULT TransportCommand(LONG command) override;

  CDVLivePlayer* Player() const { return m_pPlayer; }
  CDVPlayOut* PlayOut() const { return m_pPlayOut; }

 private:
  HRESULT Shut(bool stopTape);

  IJXUserInterfaceCallback* m_pStatusCallback = nullptr;
  CDVLivePlayer* m_pPlayer = nullptr;
  CDVPlayOut* m_pPlayOut = nullptr;
  int32_t m_recordDelay = kDVDefaultRecordDelayMs;
  DWORD m_openFlags = 0;
  int64_t m_totalFrames = 0;
};

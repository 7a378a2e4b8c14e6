// A DV camcorder on an IEEE 1394 node, as its capture filter sees it: the
// node answers AV/C transactions of the tape subunit; the external-device
// interfaces turn transport modes, the time code, the absolute track number
// and the signal mode into those transactions, and pass raw commands on
// unchanged. The node is the real bus or the simulated camcorder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "platform/media/dshow/ExtDevice.h"

// AV/C frame bytes of the tape subunit.
constexpr uint8_t kAvcControl = 0x00;
constexpr uint8_t kAvcStatus = 0x01;
constexpr uint8_t kAvcNotImplemented = 0x08;
constexpr uint8_t kAvcAccepted = 0x09;
constexpr uint8_t kAvcRejected = 0x0A;
constexpr uint8_t kAvcStable = 0x0C;
constexpr uint8_t kAvcTapeSubunit = 0x20;
constexpr uint8_t kAvcOpRecord = 0xC2;
constexpr uint8_t kAvcOpPlay = 0xC3;
constexpr uint8_t kAvcOpWind = 0xC4;
constexpr uint8_t kAvcOpTransportState = 0xD0;
constexpr uint8_t kAvcOpTimecode = 0x51;
constexpr uint8_t kAvcOpAtn = 0x52;
constexpr uint8_t kAvcOpOutputSignalMode = 0x78;
constexpr uint8_t kAvcOpMediumInfo = 0xDA;
// Operands.
constexpr uint8_t kAvcForward = 0x75;
constexpr uint8_t kAvcForwardPause = 0x7D;
constexpr uint8_t kAvcFastestForward = 0x3F;
constexpr uint8_t kAvcFastestReverse = 0x4F;
constexpr uint8_t kAvcNextFrame = 0x30;
constexpr uint8_t kAvcPreviousFrame = 0x40;
constexpr uint8_t kAvcWindStop = 0x60;
constexpr uint8_t kAvcWindRewind = 0x65;
constexpr uint8_t kAvcSearch = 0x20;
constexpr uint8_t kAvcCurrent = 0x71;
constexpr uint8_t kAvcInquiry = 0x7F;
// Signal modes of the output signal mode answer.
constexpr uint8_t kAvcSignalSd525 = 0x00;
constexpr uint8_t kAvcSignalSdl525 = 0x04;
constexpr uint8_t kAvcSignalSd625 = 0x80;
constexpr uint8_t kAvcSignalSdl625 = 0x84;
// Cassette types of the medium info answer.
constexpr uint8_t kAvcCassetteDv = 0x31;
constexpr uint8_t kAvcCassetteNone = 0x22;
constexpr size_t kAvcFrameBytes = 8;

// One node of the bus. The answer has the command's length; false when the
// node did not answer (unplugged, time-out).
class IAvcNode {
 public:
  virtual ~IAvcNode() = default;
  virtual bool Transact(const uint8_t* command, size_t length, uint8_t* answer) = 0;
};

// The control frame that sets a transport mode; false for a mode the tape
// subunit has no command for.
bool AvcModeCommand(LONG mode, uint8_t frame[kAvcFrameBytes]);
// The transport mode that a transport state answer (opcode, operand) means,
// or 0 when it means none of them.
LONG AvcModeOfState(uint8_t opcode, uint8_t operand);

// The three external-device interfaces on one node. Their counts are those
// of the owner (the capture filter) that hands them out.
class CAvcTapeInterfaces : public IAMExtDevice, public IAMExtTransport, public IAMTimecodeReader {
 public:
  CAvcTapeInterfaces(IUnknown* owner, IAvcNode* node) : owner_(owner), node_(node) {}

  HRESULT QueryInterface(REFIID riid, void** object) override { return owner_->QueryInterface(riid, object); }
  ULONG AddRef() override { return owner_->AddRef(); }
  ULONG Release() override { return owner_->Release(); }
  // S_OK and the interface when riid is one of the three; E_NOINTERFACE.
  HRESULT QueryTapeInterface(REFIID riid, void** object);

  HRESULT GetCapability(LONG capability, LONG* value, double* number) override;
  HRESULT GetStatus(LONG item, LONG* value) override;
  HRESULT GetTransportVovorParameters(LONG parameter, LONG* value, BYTE* data) override;
  HRESULT put_Mode(LONG mode) override;
  HRESULT get_Mode(LONG* mode) override;
  HRESULT GetTimecode(TIMECODE_SAMPLE* sample) override;

 private:
  // One status query of the opcode with the operand and four FF bytes.
  bool Query(uint8_t opcode, uint8_t operand, uint8_t answer[kAvcFrameBytes]);

  IUnknown* owner_;
  IAvcNode* node_;
  std::mutex lock_;  // one transaction at a time
};

/*
 * Translates calls on the external-device interfaces into eight-byte AV/C frames for a camcorder's
 * tape subunit and decodes the answers. The mode table serves both directions: put_Mode finds the
 * command for a mode, get_Mode the mode for a reported state. Plain status requests go through
 * Query, which builds the frame and accepts just a stable answer; requests with another layout
 * call the node themselves. Each transaction runs under one mutex that is not recursive, so Query
 * has to be called without holding it.
 */
#include "outside/devices/ieee1394/AvcTape.h"

#include <cstring>

namespace {

struct ModeRow {
  LONG mode;
  uint8_t opcode;
  uint8_t operand;
};
// The tape subunit's command for each transport mode; the state answers use
// the same pairs (a step leaves the tape paused).
constexpr ModeRow kModes[] = {
    {ED_MODE_PLAY, kAvcOpPlay, kAvcForward},
    {ED_MODE_FREEZE, kAvcOpPlay, kAvcForwardPause},
    {ED_MODE_PLAY_FASTEST_FWD, kAvcOpPlay, kAvcFastestForward},
    {ED_MODE_PLAY_FASTEST_REV, kAvcOpPlay, kAvcFastestReverse},
    {ED_MODE_STEP_FWD, kAvcOpPlay, kAvcNextFrame},
    {ED_MODE_STEP_REV, kAvcOpPlay, kAvcPreviousFrame},
    {ED_MODE_STOP, kAvcOpWind, kAvcWindStop},
    {ED_MODE_FF, kAvcOpWind, kAvcForward},
    {ED_MODE_REW, kAvcOpWind, kAvcWindRewind},
    {ED_MODE_RECORD, kAvcOpRecord, kAvcForward},
    {ED_MODE_RECORD_FREEZE, kAvcOpRecord, kAvcForwardPause},
};

}  // namespace

bool AvcModeCommand(LONG mode, uint8_t frame[kAvcFrameBytes]) {
  for (const ModeRow& row : kModes) {
    if (row.mode != mode) continue;
    const uint8_t bytes[kAvcFrameBytes] = {kAvcControl, kAvcTapeSubunit, row.opcode, row.operand,
                                           0xFF,        0xFF,            0xFF,      0xFF};
    std::memcpy(frame, bytes, kAvcFrameBytes);
    return true;
  }
  return false;
}

// The step modes are skipped, so a state answer with their operands gives 0. The play opcode with
// kAvcForwardPause gives ED_MODE_FREEZE.
LONG AvcModeOfState(uint8_t opcode, uint8_t operand) {
  for (const ModeRow& row : kModes)
    if (row.opcode == opcode && row.operand == operand && row.mode != ED_MODE_STEP_FWD &&
        row.mode != ED_MODE_STEP_REV)
      return row.mode;
  return 0;
}

HRESULT CAvcTapeInterfaces::QueryTapeInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  // The casts matter: each interface base has its own address inside the object, and a plain this
  // would give the caller the wrong method table.
  if (riid == IID_IAMExtDevice) *object = static_cast<IAMExtDevice*>(this);
  else if (riid == IID_IAMExtTransport) *object = static_cast<IAMExtTransport*>(this);
  else if (riid == IID_IAMTimecodeReader) *object = static_cast<IAMTimecodeReader*>(this);
  else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  owner_->AddRef();
  return S_OK;
}

bool CAvcTapeInterfaces::Query(uint8_t opcode, uint8_t operand, uint8_t answer[kAvcFrameBytes]) {
  const uint8_t command[kAvcFrameBytes] = {kAvcStatus, kAvcTapeSubunit, opcode, operand, 0xFF, 0xFF, 0xFF, 0xFF};
  std::lock_guard<std::mutex> guard(lock_);
  // An answer that refuses the query counts as a failure, just like a node that did not answer.
  return node_->Transact(command, kAvcFrameBytes, answer) && answer[0] == kAvcStable;
}

HRESULT CAvcTapeInterfaces::GetCapability(LONG capability, LONG* value, double* number) {
  if (number) *number = 0;
  if (!value) return E_POINTER;
  if (capability != ED_DEVCAP_DEVICE_TYPE) return E_NOTIMPL;
  // A camcorder whose tape subunit answers is in player (VCR) mode.
  uint8_t answer[kAvcFrameBytes] = {};
  if (!Query(kAvcOpTransportState, kAvcInquiry, answer)) return E_FAIL;
  *value = ED_DEVTYPE_VCR;
  return S_OK;
}

HRESULT CAvcTapeInterfaces::GetStatus(LONG item, LONG* value) {
  if (!value) return E_POINTER;
  if (item != ED_MEDIA_TYPE) return E_NOTIMPL;
  uint8_t answer[kAvcFrameBytes] = {};
  // Built here and not by Query, because this request carries the inquiry value in two operand
  // bytes.
  const uint8_t command[kAvcFrameBytes] = {kAvcStatus, kAvcTapeSubunit, kAvcOpMediumInfo, kAvcInquiry,
                                           kAvcInquiry, 0xFF,           0xFF,             0xFF};
  std::lock_guard<std::mutex> guard(lock_);
  if (!node_->Transact(command, kAvcFrameBytes, answer) || answer[0] != kAvcStable) return E_FAIL;
  *value = answer[3] == kAvcCassetteNone ? ED_MEDIA_NOT_PRESENT : ED_MEDIA_DVC;
  return S_OK;
}

HRESULT CAvcTapeInterfaces::GetTransportVovorParameters(LONG parameter, LONG* value, BYTE* data) {
  if (!value) return E_POINTER;
  if (parameter == ED_RAW_EXT_DEV_CMD) {
    // The length is held to the size of the answer buffer below, because the answer is as long as
    // the command. The caller's buffer serves both directions, and *value stays the length.
    if (!data || *value <= 0 || *value > 512) return E_INVALIDARG;
    uint8_t answer[512] = {};
    std::lock_guard<std::mutex> guard(lock_);
    if (!node_->Transact(data, static_cast<size_t>(*value), answer)) return E_FAIL;
    // Copied back before the response code is judged, so that the caller can read a rejection too.
    std::memcpy(data, answer, static_cast<size_t>(*value));
    return answer[0] == kAvcAccepted || answer[0] == kAvcStable ? S_OK : E_FAIL;
  }
  if (parameter == ED_TRANSBASIC_INPUT_SIGNAL) {
    uint8_t answer[kAvcFrameBytes] = {};
    if (!Query(kAvcOpOutputSignalMode, 0xFF, answer)) return E_FAIL;
    switch (answer[3]) {
      case kAvcSignalSd525: *value = ED_TRANSBASIC_SIGNAL_525_60_SD; break;
      case kAvcSignalSdl525: *value = ED_TRANSBASIC_SIGNAL_525_60_SDL; break;
      case kAvcSignalSd625: *value = ED_TRANSBASIC_SIGNAL_625_50_SD; break;
      case kAvcSignalSdl625: *value = ED_TRANSBASIC_SIGNAL_625_50_SDL; break;
      default: return E_FAIL;
    }
    return S_OK;
  }
  return E_NOTIMPL;
}

HRESULT CAvcTapeInterfaces::put_Mode(LONG mode) {
  uint8_t command[kAvcFrameBytes] = {};
  if (!AvcModeCommand(mode, command)) return E_INVALIDARG;
  uint8_t answer[kAvcFrameBytes] = {};
  std::lock_guard<std::mutex> guard(lock_);
  if (!node_->Transact(command, kAvcFrameBytes, answer)) return E_FAIL;
  return answer[0] == kAvcAccepted ? S_OK : E_FAIL;
}

HRESULT CAvcTapeInterfaces::get_Mode(LONG* mode) {
  if (!mode) return E_POINTER;
  uint8_t answer[kAvcFrameBytes] = {};
  // A state outside the mode table is no error here: the call returns S_OK with mode 0.
  if (!Query(kAvcOpTransportState, kAvcInquiry, answer)) return E_FAIL;
  *mode = AvcModeOfState(answer[2], answer[3]);
  return S_OK;
}

// dwFlags chooses what is read, so the caller has to set it before the call; other values are
// refused.
HRESULT CAvcTapeInterfaces::GetTimecode(TIMECODE_SAMPLE* sample) {
  if (!sample) return E_POINTER;
  uint8_t answer[kAvcFrameBytes] = {};
  if (sample->dwFlags == ED_DEVCAP_ATN_READ) {
    if (!Query(kAvcOpAtn, kAvcCurrent, answer)) return E_FAIL;
    // Three bytes, lowest first. The lowest bit is not part of the track number, and the division
    // drops it: the bytes B1 04 00 (hex) are 1201, which gives 600.
    const DWORD atn = answer[4] | (answer[5] << 8) | (answer[6] << 16);
    sample->timecode.dwFrames = atn / 2;
    return S_OK;
  }
  if (sample->dwFlags == ED_DEVCAP_TIMECODE_READ) {
    // The digits are passed on as they come: answer bytes 12 34 05 01 (hex) from offset 4 become
    // 0x01053412.
    if (!Query(kAvcOpTimecode, kAvcCurrent, answer)) return E_FAIL;
    // Frames, seconds, minutes, hours on the wire; hours on top here.
    sample->timecode.dwFrames = static_cast<DWORD>(answer[7]) << 24 | static_cast<DWORD>(answer[6]) << 16 |
                                static_cast<DWORD>(answer[5]) << 8 | answer[4];
    return S_OK;
  }
  return E_INVALIDARG;
}

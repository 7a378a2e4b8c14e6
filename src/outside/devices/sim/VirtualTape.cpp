/*
 * Behaves like a tape deck on a 1394 bus. Transact answers command frames by changing or reporting
 * the transport state, while Tick and ReceiveFrame move the position for playing and recording.
 * They share the opcode and operand kept by SetState, so the last accepted command decides what
 * the next frame time does. One mutex guards this state, the command log and the received frames.
 * The current tape is held by a weak reference and can therefore vanish once its owners let go.
 */
#include "outside/devices/sim/VirtualTape.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

// Packs the two lowest decimal digits into one byte: 47 becomes 0x47.
uint8_t Bcd(int64_t value) { return static_cast<uint8_t>(((value / 10) % 10) << 4 | (value % 10)); }

std::mutex g_currentLock;
std::weak_ptr<CVirtualTape> g_current;

}  // namespace

CVirtualTape::CVirtualTape(int64_t frameCount, bool pal, bool cassette)
    : frames_(std::max<int64_t>(0, frameCount)), pal_(pal), cassette_(cassette) {}

// Expects the caller to hold lock_.
void CVirtualTape::SetState(uint8_t opcode, uint8_t operand) {
  opcode_ = opcode;
  operand_ = operand;
}

uint32_t CVirtualTape::TimecodeOfPosition() const {
  // The 29.97 system counts 30 frames to the second with no numbers dropped. At 25 frames,
  // position 95 is 3 seconds and 20 frames, or 0x00000320.
  const int64_t rate = pal_ ? 25 : 30;
  const int64_t f = position_ % rate;
  const int64_t seconds = position_ / rate;
  return static_cast<uint32_t>(Bcd(seconds / 3600 % 24)) << 24 | static_cast<uint32_t>(Bcd(seconds / 60 % 60)) << 16 |
         static_cast<uint32_t>(Bcd(seconds % 60)) << 8 | Bcd(f);
}

bool CVirtualTape::Transact(const uint8_t* command, size_t length, uint8_t* answer) {
  std::lock_guard<std::mutex> guard(lock_);
  if (!connected_) return false;
  // Logged before any check, so refused commands appear too; those sent after a disconnect do not.
  log_.emplace_back(command, command + length);
  // The answer starts as an echo of the command, and later code overwrites just the bytes that
  // differ.
  std::memcpy(answer, command, length);
  if (length < 4 || command[1] != kAvcTapeSubunit) {
    answer[0] = kAvcNotImplemented;
    return true;
  }
  const uint8_t opcode = command[2];
  const uint8_t operand = command[3];
  if (command[0] == kAvcControl) {
    answer[0] = kAvcAccepted;
    // Without a cassette, the wind opcode is the one control that still goes through.
    if (!cassette_ && opcode != kAvcOpWind) {
      answer[0] = kAvcRejected;
      return true;
    }
    if (opcode == kAvcOpAtn && operand == kAvcSearch && length >= 7) {
      const int64_t atn = command[4] | (command[5] << 8) | (command[6] << 16);
      // Track number 1001 goes to frame 500, and a later query answers 1000. Targets beyond the
      // tape are held at its end.
      position_ = std::clamp<int64_t>(atn / 2, 0, frames_);
      SetState(kAvcOpPlay, kAvcForwardPause);
    } else if (opcode == kAvcOpPlay && operand == kAvcNextFrame) {
      position_ = std::min(frames_, position_ + 1);
      SetState(kAvcOpPlay, kAvcForwardPause);
    } else if (opcode == kAvcOpPlay && operand == kAvcPreviousFrame) {
      position_ = std::max<int64_t>(0, position_ - 1);
      SetState(kAvcOpPlay, kAvcForwardPause);
    } else if (AvcModeOfState(opcode, operand) != 0) {
      SetState(opcode, operand);
    } else {
      answer[0] = kAvcNotImplemented;
    }
    return true;
  }
  if (command[0] != kAvcStatus) {
    answer[0] = kAvcNotImplemented;
    return true;
  }
  answer[0] = kAvcStable;
  switch (opcode) {
    case kAvcOpTransportState:
      // The transport state replaces the opcode and operand of the query itself.
      answer[2] = opcode_;
      answer[3] = operand_;
      break;
    case kAvcOpAtn: {
      const int64_t atn = position_ * 2;
      answer[4] = static_cast<uint8_t>(atn & 0xFF);
      answer[5] = static_cast<uint8_t>(atn >> 8 & 0xFF);
      answer[6] = static_cast<uint8_t>(atn >> 16 & 0xFF);
      break;
    }
    case kAvcOpTimecode: {
      const uint32_t tc = forced_ ? forcedTimecode_ : TimecodeOfPosition();
      if (length >= 8) {
        // The lowest byte goes first: frames, seconds, minutes, then hours.
        answer[4] = static_cast<uint8_t>(tc & 0xFF);
        answer[5] = static_cast<uint8_t>(tc >> 8 & 0xFF);
        answer[6] = static_cast<uint8_t>(tc >> 16 & 0xFF);
        answer[7] = static_cast<uint8_t>(tc >> 24 & 0xFF);
      }
      break;
    }
    case kAvcOpOutputSignalMode:
      answer[3] = pal_ ? kAvcSignalSd625 : kAvcSignalSd525;
      break;
    case kAvcOpMediumInfo:
      answer[3] = cassette_ ? kAvcCassetteDv : kAvcCassetteNone;
      break;
    default:
      answer[0] = kAvcNotImplemented;
  }
  return true;
}

int64_t CVirtualTape::Tick() {
  std::lock_guard<std::mutex> guard(lock_);
  if (!connected_) return -1;
  const LONG mode = AvcModeOfState(opcode_, operand_);
  int64_t step = 0;
  bool deliver = false;
  switch (mode) {
    case ED_MODE_PLAY: step = 1, deliver = true; break;
    case ED_MODE_PLAY_FASTEST_FWD: step = 5, deliver = true; break;
    case ED_MODE_PLAY_FASTEST_REV: step = -5, deliver = true; break;
    case ED_MODE_FF: step = 10; break;
    case ED_MODE_REW: step = -10; break;
    default: return -1;
  }
  // The frame is taken before moving: playing at 10 returns 10 and leaves 11. Fast reverse at 3
  // returns 3, is held at 0, and the next tick stops the transport.
  const int64_t frame = position_;
  // Moving on at the end, or back at the start, of the tape: the transport
  // stops. A tape at its end winds back, and one at its start winds on.
  if (frame < 0 || (step > 0 && frame >= frames_) || (step < 0 && frame == 0)) {
    position_ = std::clamp<int64_t>(position_, 0, frames_);
    SetState(kAvcOpWind, kAvcWindStop);
    return -1;
  }
  position_ = std::clamp<int64_t>(position_ + step, 0, frames_);
  // Position frames_ lies one past the last frame, so reversing from there moves but delivers
  // nothing on that tick.
  return deliver && frame < frames_ ? frame : -1;
}

LONG CVirtualTape::Mode() const {
  std::lock_guard<std::mutex> guard(lock_);
  return AvcModeOfState(opcode_, operand_);
}

int64_t CVirtualTape::Position() const {
  std::lock_guard<std::mutex> guard(lock_);
  return position_;
}

std::vector<std::vector<uint8_t>> CVirtualTape::Commands() const {
  std::lock_guard<std::mutex> guard(lock_);
  return log_;
}

void CVirtualTape::Disconnect() {
  std::lock_guard<std::mutex> guard(lock_);
  connected_ = false;
}

void CVirtualTape::ForceTimecode(uint32_t bcd) {
  std::lock_guard<std::mutex> guard(lock_);
  forced_ = true;
  forcedTimecode_ = bcd;
}

int64_t CVirtualTape::ReceiveFrame(const uint8_t* data, size_t size, int64_t stamp) {
  std::lock_guard<std::mutex> guard(lock_);
  if (!connected_) return -1;
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  // Stored ahead of the recording check, so frames arriving in other modes are kept as well.
  received_.push_back(
      {stamp, std::vector<uint8_t>(data, data + size), std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()});
  if (opcode_ != kAvcOpRecord || operand_ != kAvcForward) return -1;
  if (position_ >= frames_) {
    SetState(kAvcOpWind, kAvcWindStop);
    return -1;
  }
  // Returns the position just written; the increment readies the next one.
  return position_++;
}

bool CVirtualTape::Connected() const {
  std::lock_guard<std::mutex> guard(lock_);
  return connected_;
}

std::vector<CVirtualTape::ReceivedFrame> CVirtualTape::ReceivedFrames() const {
  std::lock_guard<std::mutex> guard(lock_);
  return received_;
}

std::shared_ptr<CVirtualTape> CurrentVirtualTape() {
  std::lock_guard<std::mutex> guard(g_currentLock);
  // Gives null once the last owner has released the tape.
  return g_current.lock();
}

void SetCurrentVirtualTape(const std::shared_ptr<CVirtualTape>& tape) {
  std::lock_guard<std::mutex> guard(g_currentLock);
  g_current = tape;
}

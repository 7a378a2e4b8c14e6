// The simulated camcorder's tape: a DV file of whole frames (144000 bytes at
// 25 frames a second, 120000 at 29.97) behind a simulated 1394 node that
// answers the tape subunit's AV/C commands. Its transport keeps the mode
// and the frame position: playing moves one frame a frame time and delivers
// it, winding moves ten and delivers nothing, the fastest plays move five
// and deliver, a step moves one and pauses; at either end of the tape it
// stops. The absolute track number is twice the frame position and the time
// code counts the frames from the start. Every command is kept in a log for
// the tests, which can also end its connection.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "outside/devices/ieee1394/AvcTape.h"

class CVirtualTape : public IAvcNode {
 public:
  CVirtualTape(int64_t frameCount, bool pal, bool cassette = true);

  bool Transact(const uint8_t* command, size_t length, uint8_t* answer) override;

  // One frame time passed while the device streams: the frame to deliver,
  // or -1 for none.
  int64_t Tick();
  // What the transport state answer says now (opcode, operand).
  LONG Mode() const;
  int64_t Position() const;
  int64_t FrameCount() const { return frames_; }
  bool Pal() const { return pal_; }
  // Every command the node received, in order.
  std::vector<std::vector<uint8_t>> Commands() const;
  // The node stops answering (the cable is pulled).
  void Disconnect();
  bool Connected() const;
  // The next time code answers carry these four bytes (hours on top)
  // instead of the position's.
  void ForceTimecode(uint32_t bcd);

  // The camcorder's DV input: a frame the bus delivered, with its time
  // stamp. Every frame is kept; while the transport records, the frame
  // also goes onto the tape at the current position, which moves on (at the
  // tape's end the transport stops). The tape position written, or -1.
  int64_t ReceiveFrame(const uint8_t* data, size_t size, int64_t stamp);
  struct ReceivedFrame {
    int64_t stamp;
    std::vector<uint8_t> bytes;
    int64_t arrivalNs = 0;  // the machine's steady clock when it came
  };
  std::vector<ReceivedFrame> ReceivedFrames() const;

 private:
  void SetState(uint8_t opcode, uint8_t operand);
  uint32_t TimecodeOfPosition() const;

  mutable std::mutex lock_;
  const int64_t frames_;
  const bool pal_;
  const bool cassette_;
  int64_t position_ = 0;
  uint8_t opcode_ = kAvcOpWind;
  uint8_t operand_ = kAvcWindStop;
  bool connected_ = true;
  bool forced_ = false;
  uint32_t forcedTimecode_ = 0;
  std::vector<std::vector<uint8_t>> log_;
  std::vector<ReceivedFrame> received_;
};

// The tape of the simulated camcorder made last (null before any).
std::shared_ptr<CVirtualTape> CurrentVirtualTape();
void SetCurrentVirtualTape(const std::shared_ptr<CVirtualTape>& tape);

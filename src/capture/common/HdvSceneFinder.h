// The scenes of an HDV camcorder's tape, found in its transport stream as
// it comes. Each recording the camcorder made starts its pictures' clock
// afresh, so where the presentation time of the video stream's pictures
// jumps (by more than a second, forwards or back) the tape's next recording,
// and so a scene of the capture, begins. Its time is the stream time of the
// pictures before it, counted from the capture's first picture.
//
// Header only: the capture engine module uses it on the camcorder's
// streaming thread; it keeps a few numbers and allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>

class CHdvSceneFinder {
 public:
  // Forgets the stream (a new capture begins).
  void Reset() { *this = CHdvSceneFinder(); }

  // The next piece of the stream, in 188-byte packets (a packet cut at the
  // piece's end is left out). True when a scene begins in it, with the
  // scene's time in milliseconds from the capture's first picture.
  bool Feed(const uint8_t* data, size_t size, int64_t* sceneMs) {
    bool found = false;
    size_t at = 0;
    while (data && at + kPacket <= size) {
      if (data[at] != 0x47) {  // out of step: look for the next packet
        ++at;
        continue;
      }
      int64_t pts = 0;
      if (VideoPts(data + at, &pts) && Picture(pts) && !found) {
        found = true;
        if (sceneMs) *sceneMs = elapsed_ / 90;
      }
      at += kPacket;
    }
    return found;
  }

 private:
  static constexpr size_t kPacket = 188;
  static constexpr int64_t kJump = 90000;          // a second of the 90 kHz clock
  static constexpr int64_t kWrap = int64_t{1} << 33;  // the clock's 33 bits

  // The presentation time of a video stream's PES packet starting in this
  // transport packet.
  bool VideoPts(const uint8_t* p, int64_t* pts) {
    if (!(p[1] & 0x40)) return false;  // no PES packet starts here
    const int pid = ((p[1] & 0x1F) << 8) | p[2];
    const int control = (p[3] >> 4) & 3;
    if (control == 0 || control == 2) return false;  // no payload
    size_t start = 4;
    if (control == 3) start += 1 + static_cast<size_t>(p[4]);
    if (start + 14 > kPacket) return false;
    const uint8_t* pes = p + start;
    if (pes[0] != 0 || pes[1] != 0 || pes[2] != 1 || (pes[3] & 0xF0) != 0xE0) return false;
    if (videoPid_ < 0) videoPid_ = pid;  // the first video stream is the tape's
    if (pid != videoPid_ || !(pes[7] & 0x80)) return false;
    *pts = (static_cast<int64_t>((pes[9] >> 1) & 7) << 30) | (static_cast<int64_t>(pes[10]) << 22) |
           (static_cast<int64_t>(pes[11] >> 1) << 15) | (static_cast<int64_t>(pes[12]) << 7) | (pes[13] >> 1);
    return true;
  }

  // A picture's time; true when it begins a scene. Pictures come in their
  // coding order, so within a recording their times step back and forth
  // by a few frames.
  bool Picture(int64_t pts) {
    if (!havePicture_) {
      havePicture_ = true;
      last_ = pts;
      return false;
    }
    int64_t step = pts - last_;
    if (step > kWrap / 2) step -= kWrap;
    if (step < -kWrap / 2) step += kWrap;
    last_ = pts;
    if (step > kJump || step < -kJump) {
      elapsed_ += latest_ - earliest_ + (frame_ > 0 ? frame_ : kFrame25);
      now_ = latest_ = earliest_ = 0;
      return true;
    }
    now_ += step;
    if (now_ > latest_) latest_ = now_;
    if (now_ < earliest_) earliest_ = now_;
    if (step > 0 && (frame_ == 0 || step < frame_)) frame_ = step;
    return false;
  }

  static constexpr int64_t kFrame25 = 3600;
  int videoPid_ = -1;
  bool havePicture_ = false;
  int64_t last_ = 0;     // the last picture's time as the stream gives it
  int64_t now_ = 0;      // its time since the first picture of this recording
  int64_t latest_ = 0;   // the latest and the earliest time this recording's
  int64_t earliest_ = 0; // pictures reached
  int64_t frame_ = 0;    // the shortest step between pictures: a frame
  int64_t elapsed_ = 0;  // the stream time of the recordings before this one
};

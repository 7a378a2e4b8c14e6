// Small frames and objects for the object effects: a 24-bit frame (or an
// 8-bit plane) in a block of its own with pixels addressed from the top,
// and video objects of a movie whose effects the tests switch on.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "model/objects/RubberBands.h"
#include "model/objects/StaticEffects.h"
#include "records/PlayListEntry.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/engine/EngineFixture.h"
#include "videofx/video4/EffectCommon.h"

namespace fxtest {

// A packed frame: the header and its rows in one block.
struct Frame {
  std::vector<uint8_t> block;
  LONG width = 0, height = 0;
  int bitCount = 24;

  Frame(LONG w, LONG h, int bits = 24) : width(w), height(h), bitCount(bits) {
    block.assign(sizeof(BITMAPINFOHEADER) + LpbiStride(w, bits) * static_cast<size_t>(h), 0);
    InitLpbiHeader(Header(), w, h, bits, 0, false);
    Header()->biClrUsed = 0;
    Header()->biSizeImage = static_cast<DWORD>(LpbiStride(w, bits) * static_cast<size_t>(h));
  }
  BITMAPINFOHEADER* Header() { return reinterpret_cast<BITMAPINFOHEADER*>(block.data()); }
  BYTE* Bits() { return block.data() + sizeof(BITMAPINFOHEADER); }
  size_t Stride() const { return LpbiStride(width, bitCount); }
  // Pixel x of line y counted from the top.
  BYTE* At(LONG x, LONG yFromTop) {
    return Bits() + Stride() * static_cast<size_t>(height - 1 - yFromTop) + static_cast<size_t>(x) * (bitCount / 8);
  }
  // Every pixel from a function of (x, y from the top) giving {B, G, R}.
  void Fill(const std::function<std::array<int, 3>(int, int)>& colour) {
    for (LONG y = 0; y < height; ++y)
      for (LONG x = 0; x < width; ++x) {
        const std::array<int, 3> c = colour(x, y);
        BYTE* p = At(x, y);
        for (int i = 0; i < bitCount / 8; ++i) p[i] = static_cast<BYTE>(c[i]);
      }
  }
  // The pixels alone, padding left out, top line first.
  std::vector<int> Pixels() {
    std::vector<int> out;
    for (LONG y = 0; y < height; ++y)
      for (LONG x = 0; x < width; ++x)
        for (int i = 0; i < bitCount / 8; ++i) out.push_back(At(x, y)[i]);
    return out;
  }
};

// A test picture with distinct values in every channel.
inline std::array<int, 3> Pattern(int x, int y) {
  return {(x * 37 + y * 11 + 5) % 256, (x * 13 + y * 29 + 90) % 256, (x * 7 + y * 53 + 180) % 256};
}

class EffectTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    movie_ = NewMovie(1);
    media_ = FlatMedia(0, 0, 0);
    object_ = AddVideo(Track(movie_, 0), 0, 441000, media_);
  }

  PlayListEntry* Object() { return object_; }
  SampleInfo* ObjectTrack() { return Track(movie_, 0); }
  void On(int32_t id, int32_t value) {
    object_->ple_EffectValues[id] = value;
    SFXSetActive(object_, id);
  }
  // A key-framed effect whose envelope holds the values at the object's
  // start and at `at` samples into it.
  void Keyed(int32_t id, int32_t first, int32_t at, int32_t second) {
    AddRubberPoint(object_, id, object_->ple_StartSample, first, 0, false);
    AddRubberPoint(object_, id, object_->ple_StartSample + at, second, 0, false);
    RFXSetActive(object_, id);
  }

  ProjektInfo* movie_ = nullptr;
  ProjektInfo* media_ = nullptr;
  PlayListEntry* object_ = nullptr;
};

inline int Clamp255(double v) { return v < 0 ? 0 : v > 255 ? 255 : static_cast<int>(v); }

}  // namespace fxtest

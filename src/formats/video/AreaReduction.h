// The reduction of decoded planar YUV pictures into 24-bit rows at a smaller
// size, each pixel the average of the area it covers (the picture the
// scaler's area filter gives), in one pass per shown row: the planes reduced
// down the rows, then across, then turned into B, G and R bytes and woven
// into pixels. It takes about half the time of the scaler's reduction into
// planes of R, G and B.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Planes of B, G and R woven into 24-bit pixels (B, G, R bytes).
void WeavePlanes(const uint8_t* b, const uint8_t* g, const uint8_t* r, uint8_t* out, int n);

class YuvAreaReduction {
 public:
  // The picture: `width` × `height` luma samples, the two chroma planes
  // 2^chromaShiftX and 2^chromaShiftY times smaller (rounded up); `fullRange`
  // for samples of 0 to 255, else of 16 to 235 (240 for the chroma). The
  // colours are those of ITU-R BT.601, as the scaler's by default.
  struct Picture {
    const uint8_t* planes[3] = {};
    int strides[3] = {};
    int width = 0, height = 0;
    int chromaShiftX = 0, chromaShiftY = 0;
    bool fullRange = false;
  };

  // Whether Run reduces `picture` to w × h here: every plane is reduced or
  // kept at its size in both directions (none enlarged), an output pixel spans
  // fewer than seven source pixels across, and the processor has AVX2.
  static bool Handles(const Picture& picture, int w, int h);

  // Writes the reduction's w × h pixels: shown row y at rows + y × rowStep.
  // False (nothing written) when Handles says no.
  bool Run(const Picture& picture, int w, int h, uint8_t* rows, ptrdiff_t rowStep);

 private:
  struct Axis {
    int from = 0, to = 0, taps = 0;
    std::vector<int> first;        // the first source sample of each output sample
    std::vector<int32_t> weights;  // `taps` a sample, summing to the scale given
  };
  static void MakeAxis(Axis* axis, int from, int to, int taps, int32_t one);

  struct Plane {
    Axis across, down;
    std::vector<int16_t> acrossWeights;  // in the order the reduction across reads them
    std::vector<uint16_t> downWeights;   // 65536ths
    std::vector<int16_t> row;            // one row reduced down (128 × the value), with room to read past its end
    std::vector<int16_t> reduced;        // one row reduced both ways (64 × the value)
  };

  bool Prepare(const Picture& picture, int w, int h);

  int width_ = 0, height_ = 0, shiftX_ = -1, shiftY_ = -1, w_ = 0, h_ = 0;
  Plane planes_[3];
  std::vector<uint8_t> bgr_[3];
};

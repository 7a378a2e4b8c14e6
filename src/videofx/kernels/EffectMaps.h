// The displacement maps of the distorting effects ("Sand", "Lense",
// "Fish Eye", "Whirlpool", the plane projection) and of the ghost and water
// mixes: for every destination pixel the source position it is taken from,
// kept as two float maps of the frame size (x and y) and applied with a
// linear remap. The mapping function is evaluated on a grid (every StepX
// columns and StepY rows, always the last row and column) and interpolated
// bilinearly between.
//
// The maps and the program-wide instances are used under the video effect
// lock; nothing here locks.
#pragma once

#include "platform/win/WinTypes.h"

#include <opencv2/core.hpp>

#include <cstdint>
#include <memory>
#include <vector>

struct IplImage;

// The random jitter of the "Sand" maps: 512 values in −1..1 drawn at start,
// read in runs of 256 from a base drawn again after each run. Seeded, so a
// test can know its numbers; the program's table uses seed 1.
class CJitterTable {
 public:
  explicit CJitterTable(uint32_t seed = 1);
  // 0..32767, the generator the table is filled from.
  int32_t Rand();
  // The counter advances; past 255 it restarts at 0 with a new base
  // trunc(Rand() × (1 / 32767) × 256); the value is table[base + counter].
  float Next();
  float Value(int32_t index) const { return table_[index & 511]; }
  int32_t Base() const { return base_; }
  int32_t Counter() const { return counter_; }

 private:
  uint32_t state_;
  float table_[512];
  int32_t counter_ = 0;
  int32_t base_ = 0;
};
CJitterTable& ProgramJitterTable();

class CIplEffectMaps {
 public:
  CIplEffectMaps() = default;
  virtual ~CIplEffectMaps() = default;
  CIplEffectMaps(const CIplEffectMaps&) = delete;
  CIplEffectMaps& operator=(const CIplEffectMaps&) = delete;

  // Rebuilds only when the size or the strength differs from the last build.
  // False for a size that is not positive.
  bool EnsureMaps(int32_t width, int32_t height, int32_t strength);
  // Always rebuilds.
  bool BuildMaps(int32_t width, int32_t height, int32_t strength);
  // The mapping function at (x, y), then, with Clamp on, the position limited
  // to 0..Width − 1 and 0..Height − 1 (anything not above 0 becomes 0).
  void SampleMap(int32_t x, int32_t y, float* sourceX, float* sourceY);

  const cv::Mat& MapX() const { return mapX_; }  // CV_32FC1, Height × Width
  const cv::Mat& MapY() const { return mapY_; }
  int32_t Strength() const { return strength_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int32_t StepX() const { return stepX_; }
  int32_t StepY() const { return stepY_; }
  bool Clamp() const { return clamp_; }
  // How many times the maps were built (EnsureMaps skips a build).
  int32_t BuildCount() const { return builds_; }

 protected:
  // The class's constants from Width, Height and Strength.
  virtual void Prepare() = 0;
  virtual void Map(int32_t x, int32_t y, float* sourceX, float* sourceY) = 0;

  int32_t strength_ = 0;
  int32_t width_ = 0, height_ = 0;
  int32_t stepX_ = 10, stepY_ = 10;
  bool clamp_ = true;

 private:
  cv::Mat mapX_, mapY_;
  int32_t builds_ = 0;
};

// "Sand": every pixel moved by two jitter draws × Strength; 1 × 1 grid.
class CIplExplodeMaps : public CIplEffectMaps {
 public:
  explicit CIplExplodeMaps(CJitterTable* jitter = nullptr);
 protected:
  void Prepare() override {}
  void Map(int32_t x, int32_t y, float* sourceX, float* sourceY) override;
 private:
  CJitterTable* jitter_;
};

// "Lense": factor a − a × d² / Strength² about the centre (a = 0.5).
class CIplBonusMaps : public CIplEffectMaps {
 protected:
  void Prepare() override;
  void Map(int32_t x, int32_t y, float* sourceX, float* sourceY) override;
 private:
  int32_t cx_ = 0, cy_ = 0;
  float amount_ = 0.5f;
};

// "Whirlpool": points inside the inscribed circle turn by (r − 1)² × k,
// k = Strength × 3.1415 / 8192; outside it nothing moves.
class CIplWhirlpoolMaps : public CIplEffectMaps {
 protected:
  void Prepare() override;
  void Map(int32_t x, int32_t y, float* sourceX, float* sourceY) override;
 private:
  float k_ = 0.f;
  int32_t cx_ = 0, cy_ = 0, radius_ = 0;
};

// "Fish Eye": e = −2 √(d² / (K − d²)), scaled so that the corners stay.
class CIplFisheyeMaps : public CIplEffectMaps {
 public:
  float Scale() const { return scale_; }
  float K() const { return k_; }
 protected:
  void Prepare() override;
  void Map(int32_t x, int32_t y, float* sourceX, float* sourceY) override;
 private:
  int32_t cx_ = 0, cy_ = 0;
  float k_ = 0.f;
  float scale_ = 1.f;
};

// The ghost (mode 0: 1 × 1 grid, gain 0.6, threshold 25) and water (mode 1:
// 5 × 5 grid, gain 1, threshold 3) warps: positions move along the
// brightness steps of a reference picture (24-bit rows at the 24-bit stride
// of Width, row y read at y × stride from its start). The strength is the
// mode; other modes keep the constants before. Without a reference nothing
// moves.
class CIplInvovMaps : public CIplEffectMaps {
 public:
  CIplInvovMaps() { stepX_ = stepY_ = 1; }
  void SetReference(const BYTE* pixels) { reference_ = pixels; }
  float Gain() const { return gain_; }
  float Threshold() const { return threshold_; }
 protected:
  void Prepare() override;
  void Map(int32_t x, int32_t y, float* sourceX, float* sourceY) override;
 private:
  float Brightness(int32_t x, int32_t y) const;
  const BYTE* reference_ = nullptr;
  size_t stride_ = 0;
  float gain_ = 0.6f, threshold_ = 25.f;
};

// A picture laid back as a plane towards a vanishing depth D = Height × s ×
// 0.004166667 (s the strength, 160 from the start); rows within 4 of D map
// to (−1, −1), outside the picture. 10 × 2 grid, no clamp.
class CIplPlaneProjection : public CIplEffectMaps {
 public:
  CIplPlaneProjection();
 protected:
  void Prepare() override;
  void Map(int32_t x, int32_t y, float* sourceX, float* sourceY) override;
 private:
  float f_ = 1.0f, g_ = 150.0f;
  float w_ = 0.f, depth_ = 0.f, offset_ = 0.f;
};

// Moves the pixels of `source` into `destination` (both 24-bit of the maps'
// size; distinct buffers) through the maps with linear interpolation;
// positions outside the picture leave the destination pixel as it is. False
// for images of another size or depth.
bool RemapImage(const IplImage* source, IplImage* destination, const CIplEffectMaps& maps);

// What a scratch image is made of.
struct IplImageDescription {
  int32_t channels = 3;
  int32_t alphaChannel = 0;
  int32_t depth = 8;         // bits per channel
  char colorModel[5] = "RGB";
  char channelSeq[5] = "BGR";
  int32_t dataOrder = 0;     // 0 pixel order
  int32_t origin = 1;        // 1 bottom-left
  int32_t align = 4;         // row alignment in bytes
  int32_t width = 0, height = 0;
};

// The geometric effects' scratch image: kept while the next request matches
// every field of the description it was made from (the two texts compared
// without case), else made anew.
class CIplImageHeaderCache {
 public:
  // Null for a size that is not positive or a depth other than 8.
  IplImage* EnsureImage(const IplImageDescription& description);
  void Free();
  int32_t CreateCount() const { return creates_; }
  ~CIplImageHeaderCache();

 private:
  IplImageDescription description_{};
  std::unique_ptr<IplImage> image_;
  std::vector<BYTE> pixels_;
  int32_t creates_ = 0;
};

// The program-wide maps, made on first use and kept until exit.
struct ProgramEffectMaps {
  CIplInvovMaps ghostWater;
  CIplExplodeMaps explode[4];
  CIplFisheyeMaps fisheye;
  CIplBonusMaps lense;
  CIplWhirlpoolMaps whirlpool;
  CIplPlaneProjection plane;
  CIplImageHeaderCache scratchImage;
};
ProgramEffectMaps& GetProgramEffectMaps();

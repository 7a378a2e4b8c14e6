// Packing of 8-bit planar YUV pictures (4:2:0 or 4:2:2, studio range, as
// the decoders give them) into YUY2 rows, without a general scaler: luma is
// copied as it stands, and 4:2:0 chroma is brought to every row by linear
// interpolation at the chroma rows' places (halfway between two luma rows).
#pragma once

#include <cstddef>
#include <cstdint>

struct PlanarYuvPicture {
  const uint8_t* planes[3] = {};  // Y, U, V
  int strides[3] = {};            // bytes from one row to the next, per plane
  int width = 0;                  // luma pixels of a row
  int height = 0;                 // luma rows
  bool halfHeightChroma = true;   // 4:2:0; false: 4:2:2
};

// Packs `rows` rows from `firstRow` on: width / 2 pairs (Y0 U Y1 V) a row;
// `out` is the first of them, the next `outStride` bytes further (negative:
// upwards in memory). A row of 4:2:0 chroma takes three parts of its own
// chroma row and one of the nearer neighbour (the picture's edge rows keep
// their own).
void PackPlanarYuvToYuy2(const PlanarYuvPicture& picture, int firstRow, int rows, uint8_t* out, ptrdiff_t outStride);

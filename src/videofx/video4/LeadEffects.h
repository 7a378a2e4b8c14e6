// The imaging kit's colour and tile operations on a LeadBitmap (24 bits,
// lines bottom-up): saturation, hue, emboss, solarize, posterize and mosaic.
// Each takes its amount in the kit's range and clamps what lies outside.
#pragma once

#include <cstdint>

struct LeadBitmap;

namespace vfx {

// Per pixel, with the luma Y = (77 R + 150 G + 29 B + 128) >> 8, each channel
// becomes Y + ((c - Y) × (1000 + amount) × 1024 / 1000 rounded down to an
// integer factor F) >> 10 (arithmetic shift), clamped to 0..255.
// Amount -1000..999 (0 unchanged, -1000 grey).
void LeadSaturation(LeadBitmap* bitmap, int32_t amount);
// Turns every colour about the grey axis by the angle (-180..179 degrees):
// the three channels are multiplied by the hue rotation matrix below, whose
// entries are rounded to multiples of 1/4096, and the sums rounded to the
// nearest integer and clamped to 0..255. HueMatrix gives those entries
// (rows red, green, blue; columns red, green, blue) in 1/4096.
void LeadHue(LeadBitmap* bitmap, int32_t degrees);
void HueMatrix(int32_t degrees, int32_t out[3][3]);
// Relief lit from above (direction 0; other directions are not offered):
// per channel 128 + (c - c of the pixel one line above) × depth / 100
// (toward zero), clamped; the top line compares with itself (128).
// Depth 1..999.
void LeadEmboss(LeadBitmap* bitmap, int32_t depth, int32_t direction);
// Every byte above the threshold (0..254) becomes 255 minus itself.
void LeadSolarize(LeadBitmap* bitmap, int32_t threshold);
// n levels (4..64): v becomes (v × n / 256) × 255 / (n - 1), integer.
void LeadPosterize(LeadBitmap* bitmap, int32_t levels);
// Tiles of size × size pixels from the picture's top left corner, each
// filled with the mean of its pixels per channel (rounded down); tiles at
// the right and bottom edges are cut to the picture; an alpha channel of
// the bitmap gets the same tiles. Size 1 or less does nothing.
void LeadMosaic(LeadBitmap* bitmap, int32_t size);

}  // namespace vfx

// Curves of the dynamic effects: one envelope of an object kept in a ".MOK"
// file, and a recording of slider positions laid out over the object.
//
// A ".MOK" file, all numbers little-endian:
//   0  "MOK " (4 bytes)
//   4  version, u32 = 1
//   8  effect id, i32
//  12  flags, u32 (bit 0: the curve's switch)
//  16  point count n, u32
//  20  n points of 8 bytes: position as the object keeps it i32, value i32
// The file is exactly 20 + 8 n bytes long; any other length is refused.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PlayListEntry;

constexpr size_t kCurveFileHeaderSize = 20;
constexpr size_t kCurveFilePointSize = 8;

// False when the object has no such curve or the file cannot be written.
bool SaveCurveFile(const PlayListEntry* object, int32_t effectId, const std::string& path);
// Replaces the object's curve by the file's points (the curve is made when
// missing) and keeps `option` in the curve's flag bit 0. False, with the
// object unchanged, for a file that is not a whole curve file.
bool LoadCurveFile(PlayListEntry* object, int32_t effectId, bool option, const std::string& path);

// A recording of slider positions (0 top .. 65535, the value 32767 minus the
// position) at their times in milliseconds becomes the curve's points over
// the object's source range, the first at its first sample and the last at
// its last; the curve's earlier points there go.
void LayOutCurveRecording(PlayListEntry* object, int32_t effectId, const std::vector<uint32_t>& times,
                          const std::vector<int32_t>& sliderPositions);

// Moving one block of audio between the sample storage (or a memory buffer)
// and a float block in the 16-bit scale the DSP code works on.
//
// A frame is one value (mono) or two (left, right) of the float block.
// Frames are counted by index i from `first` below `end` and belong to the
// sample position `position` + i. A sample of one channel may have its right
// channel in a second sample; a sample of two channels holds them interleaved.
// Every frame loop ends before its next frame once
// ProcessingEnabledFlag (core/samples/ProcessingFlag.h) is 0.
#pragma once

#include <cstdint>

struct SampleInfo;

// The arguments of both transfers, one record for either direction.
struct SampleBlockTransfer {
  float* block = nullptr;        // the float block (read: filled; write: taken)
  SampleInfo* left = nullptr;    // the left channel, or the interleaved stereo sample
  SampleInfo* right = nullptr;   // the right channel when `left` holds one
  int64_t length = 0;            // frames of the sample; frames at or beyond it are left alone
  int64_t writeFrom = 0;         // write: positions below are not written
  void* memory = nullptr;        // the memory buffer of mode 1 (see the functions)
  int32_t mode = 0;              // 1: the memory buffer; else the samples
  int32_t memoryIsFloat = 0;     // mode 1: 1 floats in -1..1, 0 16-bit values
  int32_t first = 0;
  int32_t end = 0;
  int64_t position = 0;          // sample position of frame index 0; may be negative
  int64_t skipUpTo = 0;          // write: positions below writeFrom advance only above this
  int32_t mono = 0;              // 1: one value per frame from a one-channel sample
  int32_t scaleFloat = 0;        // 1: float elements are scaled by 32768
  float gainDb = 0.0f;           // write: gain of every value
  float divisor = 1.0f;          // write: divides values for samples of other than float elements
};

// Fills the block. Mode 1 takes two values a frame from the memory buffer
// (floats × 32768, or 16-bit values as they are). Otherwise the samples are
// read; the block is zeroed first, frames before position 0 give zeros
// (unless a memory buffer is given: then frames are read from element 0) and
// frames at or beyond the sample's length are passed over without moving on
// in the block. With a null block in storage mode nothing is read and the
// bytes the block needs are answered: `end` × 8, or `end` × 4 for a
// one-channel sample read mono. Otherwise 0.
int64_t ReadSampleBlockAsFloat(const SampleBlockTransfer& t);

// Writes the block with the gain. Mode 1 stores two values a frame into the
// memory buffer (floats / 32768 for a float buffer, else 16-bit values
// limited to ±32767). Otherwise a given memory buffer takes 16-bit values
// limited to the sample's range, and without one the samples are written,
// rounded, from `writeFrom` below `length`.
void WriteFloatBlockToSample(const SampleBlockTransfer& t);

// Which reference pictures of an H.264 stream no picture up to a frame uses,
// and for each a stand-in that costs next to nothing to decode yet leaves the
// decoder's reference pictures exactly as the picture itself would: the same
// frame number and order count, marked the same way, only its samples differ
// (a copy of the picture before it, without deblocking). A scrub to a frame
// then decodes only the pictures that frame depends on.
//
// The pictures' reference lists are built here as the decoder builds them:
// the parameter sets, every slice header up to its reference marking
// (reference-list modifications and weighted-prediction tables read through),
// the order counts and a model of the reference pictures held (the sliding
// window, or the picture's own operations freeing short-term references;
// entries of a list past the pictures held count as the decoder fills them,
// with the first of the initial list). Whatever this model does not follow
// (field pictures and frames that may hold fields, the other memory-management
// operations, long-term references, a gap in the frame numbers, order counts
// of the first kind, slice groups, redundant pictures, switching slices,
// parameter sets changed within the span, a start that is no instantaneous
// refresh) leaves every picture of the span as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct H264PacketView {
  const uint8_t* data = nullptr;
  int size = 0;
  int64_t pts = INT64_MIN;  // INT64_MIN: none
};

class CH264ReferenceUse {
 public:
  CH264ReferenceUse();
  ~CH264ReferenceUse();
  CH264ReferenceUse(const CH264ReferenceUse&) = delete;
  CH264ReferenceUse& operator=(const CH264ReferenceUse&) = delete;

  // From the stream's decoder configuration record (length-prefixed NAL
  // units, as MP4 and Matroska hold H.264); false when it is not one, and
  // then nothing is ever stood in for.
  bool Open(const uint8_t* record, int size);

  // `packets` in decoding order, the first a key picture just sought to, the
  // last the picture asked for; pictures that are no reference and stamped
  // before `skipBefore` are skipped by the decoder. For each packet: true
  // where a stand-in may take its place (a reference picture stamped before
  // `skipBefore` that no picture decoded after it up to the last refers to).
  // All false when the span holds anything the model does not follow.
  std::vector<bool> Unused(const std::vector<H264PacketView>& packets, int64_t skipBefore);

  // The stand-in for packets[index] of the last Unused call that said so:
  // the packet's other units (supplemental information, parameter sets) as
  // they are, then a parameter set of its own and one slice of skipped
  // macroblocks.
  bool StandIn(size_t index, const H264PacketView& packet, std::vector<uint8_t>* out) const;

 private:
  struct State;
  State* m_state;
};

// The movie's two master effect chains seen from the renderer. The chains
// themselves (starting, formats, resets, the effects) belong to the audio
// effect framework, which runs them through AudioServices; until it is
// installed a movie has no master chain: its tracks are mixed straight into
// the bus and the finished block goes out unchanged.
//
// The first chain is fed by the renderer: it asks for its input through
// MasterChainFill, which mixes the tracks into the chain's buffer, so that
// it can take more or less input than a block (a time-stretch). The second
// chain processes the finished bus in place.
#pragma once

#include <cstdint>

struct PlayUnit;
struct UnifiedRenderRequest;

// Sample format codes of a chain's input and output.
constexpr int32_t CHAIN_FORMAT_INT16_STEREO = 6;
constexpr int32_t CHAIN_FORMAT_FLOAT_STEREO = 7;

// Whose tracks the first chain pulls: the block being rendered.
struct MasterFillOwner {
  PlayUnit* mfo_Unit;
  UnifiedRenderRequest* mfo_Request;
  void* mfo_TrackMix;
  void* mfo_ObjectBuffer;
  int32_t mfo_MeterIndex;
  bool mfo_Forward;
};

// A chain's request for input: `mfr_Bytes` bytes in format `mfr_Format` at
// `mfr_Destination`, from source position `mfr_Position` on (advanced by
// the fill).
struct MasterFillRequest {
  int32_t mfr_Kind;  // 0: the renderer's tracks
  MasterFillOwner* mfr_Owner;
  int32_t mfr_Format;
  void* mfr_Destination;
  int32_t mfr_Bytes;
  int32_t mfr_Position;
};

// The fill the first chain calls: the destination cleared and the tracks
// mixed into it in pieces of at most one device buffer, each reversed when
// playing backwards. 1 done, 0 without owner or of another kind, -1 for a
// format other than the two above.
int32_t MasterChainFill(MasterFillRequest* request);

// An object's own effect chains seen from the renderer. The chains (their
// effects, formats and states) belong to the audio effect framework, which
// runs them through AudioServices; until it is installed objects have no
// chains and play their source as it is.
//
// The first chain processes the source and owns the time-stretch: it pulls
// its input through ObjectTempoFill, so that it can take more or less source
// than it gives out, and the fill tells it where beats, loop ends and the end
// of the data fall. The second chain processes the finished object.
#pragma once

#include <cstdint>
#include <vector>

struct PlayUnit;
struct ProjektInfo;
struct SampleInfo;
struct PlayListEntry;

// Whose source the first chain pulls: the object being rendered.
constexpr int32_t FILL_OWNER_OBJECT = 4;
struct ObjectFillOwner {
  PlayUnit* ofo_Unit;
  ProjektInfo* ofo_Projekt;
  SampleInfo* ofo_Track;
  PlayListEntry* ofo_Object;
  int32_t ofo_Flag;
};

// A marker the fill hands to the time-stretch with its input.
constexpr int32_t kTempoMarkerTextSize = 31;  // texts of up to 30 characters
struct TempoMarker {
  char tm_Text[kTempoMarkerTextSize];
  int32_t tm_Position;   // frame of the fill's destination
  int32_t tm_Position2;  // -1: none
  int32_t tm_Value;
  uint32_t tm_Flags;  // TEMPO_MARKER_INFORMATION
};
// A marker that carries a text for the effect chain (tempo, lengths) rather
// than a position.
constexpr uint32_t TEMPO_MARKER_INFORMATION = 0x4000;
// A piece of source the fill read, for the time-stretch.
struct StretchSourceRange {
  ProjektInfo* ssr_Source;
  int64_t ssr_SourcePosition;
  int32_t ssr_Length;
  int32_t ssr_Destination;
  int32_t ssr_Kind;
};

// ofr_State bits.
constexpr uint32_t FILL_STARTED = 0x2;
constexpr uint32_t FILL_DATA_END_MARKED = 0x4;

// The first chain's request for input. The chain keeps it from fill to fill
// (the fill's progress lives in it) and resets it when playback restarts.
struct ObjectFillRequest {
  int32_t ofr_OwnerKind;  // FILL_OWNER_OBJECT
  ObjectFillOwner* ofr_Owner;
  int32_t ofr_Format;  // CHAIN_FORMAT_* (MasterChains.h)
  void* ofr_Destination;
  int32_t ofr_Bytes;
  int32_t ofr_InputLimit;  // frames the chain takes at most; 0: no limit
  int32_t ofr_LookAhead;   // frames of marker bookkeeping past the fill
  bool ofr_Backward;
  uint32_t ofr_State;
  int64_t ofr_SourcePosition;  // frames of the source
  int32_t ofr_FillPosition;    // position of the fill in the arrangement
  double ofr_Pitch;
  int32_t ofr_BeatMarkers;  // "Beat" markers of the source project
  std::vector<TempoMarker> ofr_Markers;
  std::vector<StretchSourceRange> ofr_SourceRanges;
};

// The source of the object into the request's destination (cleared first):
// 1 done, 0 for another owner or a failed read, -1 for an unknown format.
int32_t ObjectTempoFill(ObjectFillRequest* request);
// The same as the chains' fill callback, which always answers 1.
int32_t ObjectTempoFillEntry(ObjectFillRequest* request);

// What the time-stretch keeps of a fill: a marker appended to the request's
// list (null without a request). A null text makes "Beat", a longer one keeps
// its first 29 characters. Value -1 (or any negative but -2) is the position;
// -2 makes an information marker.
TempoMarker* AddBeatMarker(ObjectFillRequest* request, int32_t position, const char* text, int32_t value);
// The project's "Beat" cursor entries in [from, from + length) into the
// request, moved to blockStart, when the flags have 4 and the project keeps
// its beats as cursor entries; always 1.
int32_t CopyBeatCursorsToBlock(ObjectFillRequest* request, ProjektInfo* project, int32_t from, int32_t length,
                               int32_t blockStart, uint32_t flags);
void RecordStretchSourceRange(ObjectFillRequest* request, ProjektInfo* source, int64_t sourcePosition, int32_t length,
                              int32_t destination, int32_t kind);

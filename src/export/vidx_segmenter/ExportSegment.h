// One boundary and one segment of the export segmenter's table: a stretch of
// the export range that one fixed set of objects covers, and how its pictures
// and sound reach the export module (rendered, a still, YUY2 from the source
// reader, DV frames, or an MPEG-2 copy of the source's groups of pictures).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/win/WinTypes.h"

struct PlayListEntry;

// Segment modes (es_Mode).
enum ExportSegmentMode : int32_t {
  eRenderSegment = 0,
  eStillFramesSegment = 1,
  eSmartRenderGm = 2,
  eTryYuy2Segment = 3,
  eDvCompressedSegment = 4,
  eDvSmartCopySegment = 5,
  eSmartRenderDefault = 6,
  eSmartRenderWholeMovie = 7,
  eDroppedSegment = 8,
};

// Still flags.
constexpr uint32_t SEGMENT_STILL_OWN_PICTURE = 0x1;
constexpr uint32_t SEGMENT_STILL_CHOSEN = 0x2;
constexpr uint32_t SEGMENT_STILL_SMART_PIECE = 0x4;

// Source kinds.
enum ExportSegmentSourceKind : int32_t {
  eSegmentSourceNone = 0,
  eSegmentSourceDvVideo = 1,
  eSegmentSourceYuy2Video = 2,
  eSegmentSourcePicture = 3,
  eSegmentSourceMcSr = 4,
};

// The log name of a mode ("Unknown" outside the table).
const char* GetSegmentModeName(int32_t mode);

class CExportSegmentEdge {
 public:
  CExportSegmentEdge(int64_t position, int32_t kind) : position(position), kind(kind) {}
  virtual ~CExportSegmentEdge() = default;
  static constexpr int32_t kEnd = 0;
  static constexpr int32_t kBegin = 1;
  int64_t position;
  int32_t kind;
};

// The MPEG-2 smart render record of a segment.
struct McSr {
  PlayListEntry* object = nullptr;
  int32_t McOffset = 0;
  int32_t headLength = 0;
  int32_t tailLength = 0;
  char file[MAX_PATH] = {};
  int32_t audioType = 0;
  int64_t sourceStartFrame = 0;
  int64_t sourceEndFrame = 0;
  int64_t sourceOffset = 0;
};

class CExportSegment {
 public:
  CExportSegment() = default;
  CExportSegment(const CExportSegment& other) { CopyFrom(other); }
  CExportSegment& operator=(const CExportSegment& other) {
    if (this != &other) CopyFrom(other);
    return *this;
  }
  CExportSegment(CExportSegment&&) = default;
  CExportSegment& operator=(CExportSegment&&) = default;
  virtual ~CExportSegment() = default;

  bool IsSmartSegment() const {
    return es_Mode == eSmartRenderGm || es_Mode == eSmartRenderDefault || es_Mode == eSmartRenderWholeMovie;
  }
  PlayListEntry* GetSourceObject() const;
  McSr* GetMcSr() const { return sourceKind == eSegmentSourceMcSr ? mcsr.get() : nullptr; }
  void SetSource(PlayListEntry* object, int32_t kind) {
    mcsr.reset();
    source = object;
    sourceKind = kind;
  }
  void SetMcSr(std::unique_ptr<McSr> record) {
    source = nullptr;
    mcsr = std::move(record);
    sourceKind = mcsr ? eSegmentSourceMcSr : eSegmentSourceNone;
  }

  int64_t start = 0;
  int64_t end = 0;
  int64_t stillPosition = 0;
  uint32_t stillFlags = 0;
  int32_t es_Mode = eRenderSegment;
  // The objects that cover the whole segment (not owned).
  std::vector<PlayListEntry*> objects;
  PlayListEntry* source = nullptr;
  int32_t sourceKind = eSegmentSourceNone;
  std::unique_ptr<McSr> mcsr;

 private:
  void CopyFrom(const CExportSegment& other);
};

// The export segmenter: cuts an export range at every place where the set of
// objects under the play cursor changes and at the inner ends of the objects'
// fade zones, then decides for each segment how its pictures and sound reach
// the export module. The engine walks the resulting table while it exports;
// the disc size estimate reads it to tell what will be copied.
//
// Failures are raised as CInfoException with their HRESULT; a refused smart
// copy is no failure (the segment is rendered and the reason logged).
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "export/vidx_segmenter/ExportSegment.h"
#include "formats/jxv/ExportModuleInterfaces.h"

struct ProjektInfo;
struct VideoStreamInfo;

// Option flags of a run.
constexpr uint32_t SEGMENTER_NO_AUDIO = 0x1;
constexpr uint32_t SEGMENTER_NO_VIDEO = 0x2;
constexpr uint32_t SEGMENTER_STILL_FRAMES = 0x8;
constexpr uint32_t SEGMENTER_SINGLE_PICTURE_STILL = 0x10;
constexpr uint32_t SEGMENTER_DISC_SMART_COPY = 0x20;
constexpr uint32_t SEGMENTER_DV_SMART_COPY = 0x40;
constexpr uint32_t SEGMENTER_ANALYZING = 0x100;
constexpr uint32_t SEGMENTER_GOP_COPY_ANYWAY = 0x400;
constexpr uint32_t SEGMENTER_CLOSE_19000 = 0x10000;
constexpr uint32_t SEGMENTER_CLOSE_2000 = 0x20000;
constexpr uint32_t SEGMENTER_NO_OFFSET_CORRECTION = 0x40000;

// The segment record handed to a module's segment list (112 bytes).
constexpr DWORD kExportSegmentRecordSize = 112;

struct ExportSegmenterRun {
  int64_t rangeStart = 0;
  int64_t rangeEnd = 0;  // inclusive
  ProjektInfo* movie = nullptr;
  IJXVideoExport* exporter = nullptr;
  IJXCompressedVideoExport* compressed = nullptr;
  uint32_t options = 0;
};

// Effect kinds of the effect tests (0: none).
constexpr int32_t EFFECT_KIND_NONE = 0;
constexpr int32_t EFFECT_KIND_FADE = 1;
constexpr int32_t EFFECT_KIND_VOLUME = 2;
constexpr int32_t EFFECT_KIND_GRAPHICS_FLAGS = 3;
constexpr int32_t EFFECT_KIND_RFX_PLE = 4;
constexpr int32_t EFFECT_KIND_RFX_SI = 5;
constexpr int32_t EFFECT_KIND_AUDIO = 6;
constexpr int32_t EFFECT_KIND_TIMESTRETCH = 7;
constexpr int32_t EFFECT_KIND_VIDEO_PLUGIN = 8;
// The log name of an effect kind (", UNKNOWN EFFECT" outside the table).
const char* GetEffectKindName(int32_t kind);

// Effect test of a picture object over [first, last]; with `mask` the flags
// of picture tracks that leave a still untouched are ignored. E_FAIL is
// raised without a movie; no object gives 0.
int32_t CheckPictureObjectEffects(ProjektInfo* movie, PlayListEntry* object, int64_t first, int64_t last, bool mask);
int32_t CheckVideoObjectEffects(ProjektInfo* movie, PlayListEntry* object, int64_t first, int64_t last);
int32_t CheckAudioObjectEffects(ProjektInfo* movie, PlayListEntry* object, int64_t first, int64_t last,
                                DWORD exportSampleRate);

// Two frame rates count as equal within 0.000001, or as members of the same
// NTSC pair (29.97 and 30000/1001, 59.94 and 60000/1001, 23.97 and 24000/1001).
bool IsSameFrameRate(double a, double b);

class CExportSegmenter {
 public:
  CExportSegmenter();
  ~CExportSegmenter();
  CExportSegmenter(const CExportSegmenter&) = delete;
  CExportSegmenter& operator=(const CExportSegmenter&) = delete;

  void Segment(const ExportSegmenterRun& run);
  int32_t GetSegmentCount() const { return static_cast<int32_t>(m_Segments.size()); }
  bool GetSegment(int32_t index, CExportSegment& segment) const;
  bool FindSegment(int64_t position, int32_t* index, int64_t* start, int64_t* end, int32_t* mode) const;
  bool IsRangeInOneSegment(int64_t first, int64_t last, int32_t* index, int32_t* mode) const;
  void PassSegmentsToExporter(IJXExportSegmentList* list, ProjektInfo* movie, uint32_t options);
  // The whole-movie copy flag of the last run.
  DWORD GetStoredPointer() const { return m_WholeMovieCopy; }
  // The last run's summary, as logged (kept also when the log is off).
  const std::string& GetSummary() const { return m_Summary; }
  // Reasons of the last run, one text a segment in analysis order, built only
  // when the segmenter's log level is enabled.
  const std::vector<std::string>& GetSegmentTexts() const { return m_Texts; }

 private:
  struct Analysis;
  void Clear();
  void AddEdge(int64_t position, int32_t kind) { m_Edges.emplace_back(position, kind); }
  void CutEdges();
  void CollectObjects();
  void AnalyseSegment(CExportSegment& segment, Analysis& a);
  bool CheckSmartRender(CExportSegment& segment, Analysis& a);
  bool CheckTryYuy2(CExportSegment& segment, Analysis& a);
  void SetupMcSmartRender(CExportSegment& segment, Analysis& a);
  void UpdateExportEngineMode();
  void MergePasses();
  void StillFramePass();
  void WriteSummary();
  bool ExportInfo();
  bool ObjectCounts(const PlayListEntry* object) const;
  int32_t LogLevelFor(bool detail) const;

  int64_t m_RangeStart = 0;
  int64_t m_RangeEnd = -1;
  uint32_t m_Options = 0;
  std::vector<CExportSegment> m_Segments;
  std::list<CExportSegmentEdge> m_Edges;
  DWORD m_WholeMovieCopy = 0;
  ProjektInfo* m_Movie = nullptr;
  IJXVideoExport* m_Exporter = nullptr;
  IJXCompressedVideoExport* m_Compressed = nullptr;
  // The module's export information, fetched once a run.
  bool m_InfoFetched = false;
  bool m_InfoValid = false;
  VideoStreamInfo* m_Info = nullptr;
  bool m_ModuleYuy2 = false;
  bool m_ModuleYv12 = false;
  std::string m_Summary;
  std::vector<std::string> m_Texts;
};

/*
 * Cuts an export range into consecutive segments and decides for each how its pictures reach the
 * export module. Segment gathers begin and end edges from the range and the objects in it,
 * CutEdges turns them into stretches, and CollectObjects attaches the objects that cover each one.
 * AnalyseSegment then picks a mode, after which either StillFramePass or MergePasses reshapes the
 * table and WriteSummary logs it. The steps share m_Segments and the export info cached by
 * ExportInfo, and they need the exporter reference that is held only while Segment runs.
 * PassSegmentsToExporter comes later and writes the finished table into the module's segment list.
 */
#include "export/vidx_segmenter/ExportSegmenter.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "core/log/Exceptions.h"
#include "core/log/Logger.h"
#include "core/settings/ConfigFiles.h"
#include "export/vidx_export/ExportLog.h"
#include "formats/audio/AudioReader.h"
#include "formats/video/VideoStream.h"
#include "video/media/FrameReads.h"
#include "model/objects/ArrangementServices.h"
#include "records/Projekt.h"
#include "records/Ranges.h"

namespace {

constexpr const char* kUnit = "Formate\\vidx_segmenter";
constexpr const char* kPrefix = "ExportSegmenter: ";
// Counts the terminating zero, so a reason text holds at most 511 characters.
constexpr size_t kSegmentTextMax = 512;

// Logs before it throws, so the failing line is on record even if a caller swallows the exception.
// Being noreturn, it lets callers go on without a return of their own.
[[noreturn]] void Raise(HRESULT result, long line) {
  TraceInfoExceptionThrown(kUnit, line, result);
  throw CInfoException(result);
}
#define SEGMENTER_RAISE(hr) Raise((hr), __LINE__)

// Throws on failure codes only; a success code other than zero passes.
void Check(HRESULT result, long line) {
  if (FAILED(result)) Raise(result, line);
}
#define SEGMENTER_CHECK(hr) Check((hr), __LINE__)

// The tolerance is absolute, not relative, so it suits values of the size of frame rates and
// aspect ratios.
bool NearlyEqual(double a, double b) { return std::fabs(a - b) <= 0.000001; }

// Media kind bits of an object's source track.
uint32_t KindOf(const PlayListEntry* object) {
  // An object without a source track gives 0. That matches none of the kind tests below, so
  // AnalyseSegment renders its segment as an unknown type.
  return object && object->ple_SourceSample ? object->ple_SourceSample->si_Kind : 0;
}
// Either bit is enough to force rendering, and AnalyseSegment tests it before the three kinds
// below.
constexpr uint32_t kKindRenderBoth = 0x4000 | 0x10000;
// The three kinds exclude one another: each test also demands that the bits of the other two are
// clear. A track with mixed bits, such as 0x10 together with 0x1, is therefore none of them and
// ends up rendered.
bool IsVideoKind(uint32_t k) { return (k & 0x10) && !(k & 0x2023); }
bool IsPictureKind(uint32_t k) { return (k & 0x2000) && !(k & 0x33); }
bool IsAudioKind(uint32_t k) { return (k & 0x23) && !(k & 0x2010); }

// The fade test: the stretch [first, last] touches the object's fade-in or
// fade-out zone.
bool TouchesFade(const PlayListEntry* o, int64_t first, int64_t last) {
  // Both ends of the fade-in zone are inclusive. With start 1000 and offset 200 it is 1000 to
  // 1199, so a stretch that begins at 1200 is free of it. Segment cuts at the same place, which
  // keeps the steady part of an object apart from its fade.
  if (o->ple_StartOffset > 0) {
    const int64_t a = o->ple_StartZeit, b = static_cast<int64_t>(o->ple_StartZeit) + o->ple_StartOffset - 1;
    if (first <= b && last >= a) return true;
  }
  // The fade-out zone runs from the end minus its offset up to and including the end; an offset of
  // 0 means no fade-out.
  if (o->ple_TempEndOffset > 0) {
    const int64_t a = static_cast<int64_t>(o->ple_TempEndZeit) - o->ple_TempEndOffset, b = o->ple_TempEndZeit;
    if (first <= b && last >= a) return true;
  }
  return false;
}

// Tests the fade-in alone, because StillFramePass has to know whether the picture is still coming
// up at the start of a segment.
bool TouchesFadeIn(const PlayListEntry* o, int64_t first, int64_t last) {
  if (o->ple_StartOffset <= 0) return false;
  const int64_t a = o->ple_StartZeit, b = static_cast<int64_t>(o->ple_StartZeit) + o->ple_StartOffset - 1;
  return first <= b && last >= a;
}

bool TrackRfx(const PlayListEntry* o) { return o->ple_SourceSample && o->ple_SourceSample->si_RFXActive.Any(); }

// Gives null for a missing object or source project, and callers treat a null reader as "cannot
// copy". The pointer is borrowed from the source project, so nobody here releases it.
IJXVideoStream* ReaderOf(const PlayListEntry* object) {
  return object && object->ple_SourceProjekt ? static_cast<IJXVideoStream*>(object->ple_SourceProjekt->pi_MediaReader)
                                             : nullptr;
}

// The "UseDp4OffsetCorrForMainconcept" switch, read once a process.
int OffsetCorrection() {
  // The static local is initialised on the first call only, so a later change of the ini file has
  // no effect until restart. Negative values become 0, which SetupMcSmartRender takes as switched
  // off.
  static const int value = [] {
    const int v = ReadConfigFileInt(kConfigProgramIni, "Special", "UseDp4OffsetCorrForMainconcept", 1);
    return v < 0 ? 0 : v;
  }();
  return value;
}

// A segment's reason text: at most 512 bytes, each reason appended as far as
// there is room.
struct SegmentText {
  bool on = false;
  std::string text;
  void Add(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    // Leaves before any formatting when detail logging is off, so the analysis can add reasons
    // without asking first.
    if (!on) return;
    char line[kSegmentTextMax];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts an overlong reason and still terminates it, which the strlen below relies on.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // The comparison comes before the subtraction because size_t cannot go below zero; a full text
    // gives room 0 and the append adds nothing.
    const size_t room = kSegmentTextMax - 1 > text.size() ? kSegmentTextMax - 1 - text.size() : 0;
    text.append(line, std::min(room, std::strlen(line)));
  }
};

}  // namespace

const char* GetSegmentModeName(int32_t mode) {
  switch (mode) {
    case eRenderSegment: return "Render";
    case eStillFramesSegment: return "StillFrames";
    case eSmartRenderGm: return "SmartRenderGm";
    case eTryYuy2Segment: return "TryYuy2";
    case eDvCompressedSegment: return "DvCompressed";
    case eDvSmartCopySegment: return "DvSmartCopy";
    case eSmartRenderDefault: return "SmartRenderMc";
    default: return "Unknown";
  }
}

// The names start with a comma because the log formats put them straight after the number, as in
// "VideoEffectsActive = 1, FADE" when the kind is 1.
const char* GetEffectKindName(int32_t kind) {
  switch (kind) {
    case EFFECT_KIND_NONE: return ", NO EFFECT";
    case EFFECT_KIND_FADE: return ", FADE";
    case EFFECT_KIND_VOLUME: return ", VOLUME";
    case EFFECT_KIND_GRAPHICS_FLAGS: return ", GRAPHICS_FLAGS";
    case EFFECT_KIND_RFX_PLE: return ", RFX_PLE";
    case EFFECT_KIND_RFX_SI: return ", RFX_SI";
    case EFFECT_KIND_AUDIO: return ", AUDIO";
    case EFFECT_KIND_TIMESTRETCH: return ", TIMESTRETCH";
    case EFFECT_KIND_VIDEO_PLUGIN: return ", VideoPlugin";
    default: return ", UNKNOWN EFFECT";
  }
}

bool IsSameFrameRate(double a, double b) {
  if (NearlyEqual(a, b)) return true;
  // The short decimal and the exact fraction of a rate are further apart than NearlyEqual allows:
  // 30000/1001 is about 29.97003, which is 0.00003 away from 29.97. Each pair names two spellings
  // of one rate.
  const double pairs[3][2] = {{29.97, 30000.0 / 1001}, {59.94, 60000.0 / 1001}, {23.97, 24000.0 / 1001}};
  for (const auto& pair : pairs) {
    const bool aIn = NearlyEqual(a, pair[0]) || NearlyEqual(a, pair[1]);
    const bool bIn = NearlyEqual(b, pair[0]) || NearlyEqual(b, pair[1]);
    // Both rates have to come from the same pair, so 29.97 matches 30000/1001 but not 59.94.
    if (aIn && bIn) return true;
  }
  return false;
}

// Returns the first effect found, so the order of the tests decides which reason is logged; the
// caller renders on any non-zero kind. A null object has no effects, which lets AnalyseSegment
// call it without checking, while a null movie throws.
int32_t CheckVideoObjectEffects(ProjektInfo* movie, PlayListEntry* object, int64_t first, int64_t last) {
  if (!movie) SEGMENTER_RAISE(E_FAIL);
  if (!object) return EFFECT_KIND_NONE;
  if (TouchesFade(object, first, last)) return EFFECT_KIND_FADE;
  // 65535 is the one level that counts as unchanged; anything else means the picture has to be
  // rendered.
  if (object->ple_Volume != 65535) return EFFECT_KIND_VOLUME;
  const float tempo = GetPlayListEntryTempoFactor(object, 0, movie);
  // A factor of zero or less is not taken as a tempo change, and differences up to 0.000001 from 1
  // are ignored.
  if (tempo > 0.0f && std::fabs(tempo - 1.0f) > 1e-6f) return EFFECT_KIND_TIMESTRETCH;
  if (object->ple_GraphicFlags3.Any()) return EFFECT_KIND_GRAPHICS_FLAGS;
  if (object->ple_RFXActive.Any()) return EFFECT_KIND_RFX_PLE;
  if (TrackRfx(object)) return EFFECT_KIND_RFX_SI;
  return EFFECT_KIND_NONE;
}

// Works like the video check, but leaves out the tempo test and can overlook two graphics flags
// when mask is set.
int32_t CheckPictureObjectEffects(ProjektInfo* movie, PlayListEntry* object, int64_t first, int64_t last, bool mask) {
  if (!movie) SEGMENTER_RAISE(E_FAIL);
  if (!object) return EFFECT_KIND_NONE;
  if (TouchesFade(object, first, last)) return EFFECT_KIND_FADE;
  if (object->ple_Volume != 65535) return EFFECT_KIND_VOLUME;
  GraphicFlagSet flags = object->ple_GraphicFlags3;
  // Works on a copy of the flags, so the object itself keeps bits 77 and 84. AnalyseSegment passes
  // false for mask, and there these two bits count as an effect as well.
  if (mask && (KindOf(object) & 0x2000)) flags = flags & ~(GraphicFlagSet::FromBit(77) | GraphicFlagSet::FromBit(84));
  if (flags.Any()) return EFFECT_KIND_GRAPHICS_FLAGS;
  if (object->ple_RFXActive.Any()) return EFFECT_KIND_RFX_PLE;
  if (TrackRfx(object)) return EFFECT_KIND_RFX_SI;
  return EFFECT_KIND_NONE;
}

// Follows the same first-hit order as the picture check, with the graphics flags left out and the
// effect chain added at the end.
int32_t CheckAudioObjectEffects(ProjektInfo* movie, PlayListEntry* object, int64_t first, int64_t last, DWORD) {
  if (!movie) SEGMENTER_RAISE(E_FAIL);
  if (!object) return EFFECT_KIND_NONE;
  if (TouchesFade(object, first, last)) return EFFECT_KIND_FADE;
  if (object->ple_Volume != 65535) return EFFECT_KIND_VOLUME;
  if (object->ple_RFXActive.Any()) return EFFECT_KIND_RFX_PLE;
  if (TrackRfx(object)) return EFFECT_KIND_RFX_SI;
  // An effect chain on the object changes its sound.
  if (object->ple_AudioFXChains && object->ple_AudioFXChainCount > 0) return EFFECT_KIND_AUDIO;
  return EFFECT_KIND_NONE;
}

// sourceKind decides which of the two places holds the object: the smart render record or the
// plain source pointer. The range test needs the DV, YUY2 and picture kinds to keep consecutive
// values in the enum.
PlayListEntry* CExportSegment::GetSourceObject() const {
  if (sourceKind == eSegmentSourceMcSr) return mcsr ? mcsr->object : nullptr;
  return sourceKind >= eSegmentSourceDvVideo && sourceKind <= eSegmentSourcePicture ? source : nullptr;
}

void CExportSegment::CopyFrom(const CExportSegment& other) {
  start = other.start;
  end = other.end;
  stillPosition = other.stillPosition;
  stillFlags = other.stillFlags;
  es_Mode = other.es_Mode;
  source = other.source;
  sourceKind = other.sourceKind;
  // The record has a single owner, so the copy needs its own; changing the smart data of a copied
  // segment leaves the table alone.
  mcsr = other.mcsr ? std::make_unique<McSr>(*other.mcsr) : nullptr;
  // A copy starts without objects, whereas a move keeps them. Passes that need the object list
  // must therefore work on the table's own segments, by reference, and not on copies.
  objects.clear();
}

// What the analysis of one segment finds out.
struct CExportSegmenter::Analysis {
  SegmentText text;
  // Only objects whose medium is not switched off by the options are counted.
  int videoCount = 0, pictureCount = 0, audioCount = 0;
  // Each of the three pointers holds the last object of its kind, so it speaks for the segment
  // only while the matching count is 1. None of them is owned.
  PlayListEntry* video = nullptr;
  PlayListEntry* picture = nullptr;
  PlayListEntry* audio = nullptr;
  // renderVideo rules out every mode but Render in the final decision; renderAudio has no say in
  // the mode.
  bool renderVideo = false, renderAudio = false;
  bool noVideo = false, noAudio = false;
  // Also set when the field order of either side is unknown, and looked at only by the YUY2 check.
  bool differentInterlace = false;
  // Set once kind and frame rate of the source are known; CheckSmartRender refuses without it.
  bool sourceInfoValid = false;
  VideoStreamInfo sourceInfo{};
  LONG sourceInterlace = 0;
  bool sourceInterlaceValid = false;
  double sourceAspect = 0.0;
  bool sourceAspectValid = false;
};

CExportSegmenter::CExportSegmenter() : m_Info(new VideoStreamInfo{}) {}

CExportSegmenter::~CExportSegmenter() {
  Clear();
  delete m_Info;
}

// Forgets the cached export info along with the table, so that the next run asks its own exporter
// again.
void CExportSegmenter::Clear() {
  m_Segments.clear();
  m_Edges.clear();
  m_Texts.clear();
  m_Summary.clear();
  m_WholeMovieCopy = 0;
  m_InfoFetched = m_InfoValid = m_ModuleYuy2 = m_ModuleYv12 = false;
}

// Detail lines go one level below the category's level, and a trial analysis one further down.
// With a category level of 5, the summary logs at 5, details at 4, and details of an analysis at
// 3.
int32_t CExportSegmenter::LogLevelFor(bool detail) const {
  int32_t level = ExportSegmenterLogCategory().GetLevel() - (detail ? 1 : 0);
  if (m_Options & SEGMENTER_ANALYZING) --level;
  return level;
}

// Both ends are inclusive, so an object that shares just one position with the range still counts.
// Segment and CollectObjects have to use the same test, or edges and object lists would not fit
// together.
bool CExportSegmenter::ObjectCounts(const PlayListEntry* object) const {
  return object->ple_StartZeit <= m_RangeEnd && object->ple_TempEndZeit >= m_RangeStart;
}

// Hands out a copy, whose object list is empty. On a bad index the caller's segment stays as it
// was.
bool CExportSegmenter::GetSegment(int32_t index, CExportSegment& segment) const {
  if (index < 0 || index >= GetSegmentCount()) return false;
  segment = m_Segments[static_cast<size_t>(index)];
  return true;
}

bool CExportSegmenter::FindSegment(int64_t position, int32_t* index, int64_t* start, int64_t* end,
                                   int32_t* mode) const {
  if (m_Segments.empty()) return false;
  // Finds the first segment that starts after the position; the one before it is the only
  // candidate. With segments 0-99 and 100-199, position 100 finds the end of the table and steps
  // back to index 1. The search needs the table sorted by start and free of overlaps.
  auto it = std::upper_bound(m_Segments.begin(), m_Segments.end(), position,
                             [](int64_t p, const CExportSegment& s) { return p < s.start; });
  if (it == m_Segments.begin()) return false;
  --it;
  // The end is inclusive; positions behind it belong to no segment, and the outputs stay
  // unwritten.
  if (position > it->end) return false;
  if (index) *index = static_cast<int32_t>(it - m_Segments.begin());
  if (start) *start = it->start;
  if (end) *end = it->end;
  if (mode) *mode = it->es_Mode;
  return true;
}

// index reports the segment of the first position even when the answer is false, or -1 if there is
// none. mode is 0 on a false answer, which is also the value of eRenderSegment, so callers have to
// go by the return value.
bool CExportSegmenter::IsRangeInOneSegment(int64_t first, int64_t last, int32_t* index, int32_t* mode) const {
  int32_t i = -1, m = 0;
  bool answer = false;
  if (FindSegment(first, &i, nullptr, nullptr, &m)) {
    if (m_Options & SEGMENTER_STILL_FRAMES) {
      // In a still frames run only the first position matters; the range may reach beyond that
      // segment.
      answer = m == eStillFramesSegment;
    } else {
      int32_t j = -1, n = 0;
      answer = FindSegment(last, &j, nullptr, nullptr, &n) && j == i && n == m;
    }
  }
  if (index) *index = i;
  if (mode) *mode = answer ? m : 0;
  return answer;
}

bool CExportSegmenter::ExportInfo() {
  if (m_InfoFetched) return m_InfoValid;
  // Set before the query, so a failed query is remembered too and not repeated until Clear.
  m_InfoFetched = true;
  *m_Info = VideoStreamInfo{};
  m_Info->vsi_Size = kVideoStreamInfoSize;
  m_Info->vsi_Mask = 0xFFFFFFFFu;
  m_InfoValid = m_Exporter && SUCCEEDED(m_Exporter->GetExportInfo(m_Info, 0));
  IJXColorFormatSupport* colour = nullptr;
  if (m_Exporter && SUCCEEDED(m_Exporter->QueryInterface(IID_IJXColorFormatSupport, reinterpret_cast<void**>(&colour))) &&
      colour) {
    // Only a result of exactly 0 counts as support; other success codes do not.
    m_ModuleYuy2 = colour->SetColorFormat(MEDIASUBTYPE_YUY2) == 0;
    m_ModuleYv12 = colour->SetColorFormat(MEDIASUBTYPE_YV12) == 0;
    colour->Release();
  }
  return m_InfoValid;
}

void CExportSegmenter::Segment(const ExportSegmenterRun& run) {
  // Comes before the argument checks, so a refused run leaves an empty table and not the previous
  // one.
  Clear();
  if (run.rangeEnd < run.rangeStart) SEGMENTER_RAISE(E_INVALIDARG);
  if (!run.movie || !run.exporter) SEGMENTER_RAISE(E_POINTER);
  m_RangeStart = run.rangeStart;
  m_RangeEnd = run.rangeEnd;
  m_Options = run.options;
  m_Movie = run.movie;
  m_Exporter = run.exporter;
  // The references are taken after the checks have passed, since the guard that gives them back
  // does not exist before that point.
  m_Exporter->AddRef();
  m_Compressed = run.compressed;
  if (m_Compressed) m_Compressed->AddRef();
  // Gives the references back on each way out, including an exception from one of the steps. Both
  // pointers are null afterwards, so code that needs the exporter has to run inside Segment.
  struct Release {
    CExportSegmenter* s;
    ~Release() {
      if (s->m_Exporter) s->m_Exporter->Release();
      if (s->m_Compressed) s->m_Compressed->Release();
      s->m_Exporter = nullptr;
      s->m_Compressed = nullptr;
    }
  } release{this};

  // The range supplies edges of its own, so that the table covers it even where there are no
  // objects.
  AddEdge(m_RangeStart, CExportSegmentEdge::kBegin);
  AddEdge(m_RangeEnd, CExportSegmentEdge::kEnd);
  for (SampleInfo* track : TracksOf(m_Movie)) {
    // CollectObjects skips the same tracks; the two tests have to stay alike.
    if (track->si_TrackFlags & 0x1) continue;
    for (PlayListEntry* o : ObjectsOf(track)) {
      if (!ObjectCounts(o)) continue;
      const int64_t a = std::max<int64_t>(o->ple_StartZeit, m_RangeStart);
      const int64_t b = std::min<int64_t>(o->ple_TempEndZeit, m_RangeEnd);
      AddEdge(a, CExportSegmentEdge::kBegin);
      AddEdge(b, CExportSegmentEdge::kEnd);
      // t is the first position behind the fade-in. With start 1000 and offset 200 the fade ends
      // at 1199 and a new stretch begins at 1200, so the part behind the fade can still be copied.
      // Without a fade t equals the object's start and the strict test adds no cut.
      const int64_t t = static_cast<int64_t>(o->ple_StartZeit) + o->ple_StartOffset;
      if (t > a && t < b) {
        AddEdge(t - 1, CExportSegmentEdge::kEnd);
        AddEdge(t, CExportSegmentEdge::kBegin);
      }
      // u is the first position of the fade-out. With no fade it equals the object's end, which
      // the strict test leaves out.
      const int64_t u = static_cast<int64_t>(o->ple_TempEndZeit) - o->ple_TempEndOffset;
      if (u > a && u < b) {
        AddEdge(u, CExportSegmentEdge::kBegin);
        AddEdge(u - 1, CExportSegmentEdge::kEnd);
      }
    }
  }
  // Cutting has to be finished before objects are attached, because CollectObjects compares them
  // with the final bounds of each segment.
  CutEdges();
  CollectObjects();

  const bool logOn = IsLogLevelEnabled(LogLevelFor(true));
  for (CExportSegment& segment : m_Segments) {
    Analysis a;
    a.text.on = logOn;
    AnalyseSegment(segment, a);
    if (logOn) {
      m_Texts.push_back(a.text.text);
      LogPrintf(LogLevelFor(true), "%s%s\n", kPrefix, a.text.text.c_str());
    }
  }
  // Has to run before the merge passes: it judges the modes as analysed, and its result tells
  // MergePasses to leave heads and tails uncut.
  if (m_Options & SEGMENTER_DISC_SMART_COPY) UpdateExportEngineMode();
  if (m_Options & SEGMENTER_STILL_FRAMES)
    StillFramePass();
  else
    MergePasses();
  for (CExportSegment& segment : m_Segments)
    if (segment.es_Mode == eRenderSegment) segment.objects.clear();
  WriteSummary();
}

void CExportSegmenter::CutEdges() {
  // A begin sorts before an end at the same position, so a shared position gets a segment of its
  // own. If one object ends at 100 and another begins there, the result is 0-99 and 100-100. With
  // the end first, 0-100 would come out and the second object would miss position 100.
  m_Edges.sort([](const CExportSegmentEdge& x, const CExportSegmentEdge& y) {
    if (x.position != y.position) return x.position < y.position;
    return x.kind > y.kind;  // a begin before an end
  });
  // Objects often share edges; after this each position has at most one begin and one end, which
  // the sweep below counts on.
  for (auto it = m_Edges.begin(); it != m_Edges.end();) {
    auto next = std::next(it);
    if (next != m_Edges.end() && next->position == it->position && next->kind == it->kind)
      it = m_Edges.erase(it);
    else
      it = next;
  }
  auto emit = [this](int64_t s, int64_t e) {
    CExportSegment segment;
    segment.start = s;
    segment.end = e;
    m_Segments.push_back(std::move(segment));
  };
  // open means that a begin has been met and its segment is not written yet. pending means that
  // the last segment is written and the next one starts at pendingStart. For a range 0-999 with an
  // object at 200-499, the begin at 200 writes 0-199, the end at 499 writes 200-499, and the range
  // end writes 500-999.
  bool open = false, pending = false;
  int64_t openStart = 0, pendingStart = 0;
  for (const CExportSegmentEdge& edge : m_Edges) {
    const int64_t p = edge.position;
    if (edge.kind == CExportSegmentEdge::kBegin) {
      if (open) {
        // Ends are inclusive, so the stretch before a new begin stops one position earlier.
        const int64_t e = openStart == p ? p : p - 1;
        emit(openStart, e);
        open = false;
        pending = true;
        pendingStart = e + 1;
      } else if (!pending) {
        open = true, openStart = p;
      } else if (pendingStart == p) {
        // The new begin follows directly on the last segment, as with an end at 99 and a begin at
        // 100, so nothing lies between them to write.
        open = true, openStart = p, pending = false;
      } else if (pendingStart < p) {
        // A gap that no object covers.
        emit(pendingStart, p - 1);
        // Stays pending: the stretch from p on is written by whichever edge comes next.
        pendingStart = p;
      }
    } else if (open) {
      // Begin and end at one position give a segment whose start equals its end. It stands for one
      // position, and MergePasses later folds it into a neighbour.
      emit(openStart, p);
      open = false;
      pending = true;
      pendingStart = p + 1;
    } else if (pending && pendingStart <= p) {
      emit(pendingStart, p);
      pendingStart = p + 1;
    }
  }
  // Nothing lies behind the range end.
  while (!m_Segments.empty() && m_Segments.back().start > m_RangeEnd) m_Segments.pop_back();
}

// Attaches an object only where it covers the segment from end to end. Since the table is cut at
// the bounds of the objects, one that covers part of a segment covers all of it. The lists follow
// the order of tracks and of the objects in them.
void CExportSegmenter::CollectObjects() {
  for (SampleInfo* track : TracksOf(m_Movie)) {
    if (track->si_TrackFlags & 0x1) continue;
    for (PlayListEntry* o : ObjectsOf(track)) {
      if (!ObjectCounts(o)) continue;
      for (CExportSegment& segment : m_Segments)
        if (o->ple_StartZeit <= segment.start && o->ple_TempEndZeit >= segment.end) segment.objects.push_back(o);
    }
  }
}

void CExportSegmenter::AnalyseSegment(CExportSegment& segment, Analysis& a) {
  const bool analysing = m_Options & SEGMENTER_ANALYZING;
  a.text.Add("Segment %lld-%lld=%lld: %s", static_cast<long long>(segment.start),
             static_cast<long long>(segment.end), static_cast<long long>(segment.end - segment.start),
             analysing ? " (analyzing)" : "");
  // Render is the starting point, and it stays unless a check below finds something better. The
  // early exits depend on that.
  segment.es_Mode = eRenderSegment;
  // Fills m_Info and the two colour flags, which the comparisons below read; only the first
  // segment of a run causes a query.
  ExportInfo();

  bool forced = false;
  for (PlayListEntry* o : segment.objects) {
    const uint32_t k = KindOf(o);
    if (k & kKindRenderBoth) {
      a.text.Add("\r\n\t-> render (VIS | VFX | TTL)");
      forced = true;
    } else if (IsVideoKind(k)) {
      // With video switched off the object is still recognised, but neither counted nor
      // remembered, so it does not force a render.
      if (!(m_Options & SEGMENTER_NO_VIDEO)) ++a.videoCount, a.video = o;
      continue;
    } else if (IsPictureKind(k)) {
      if (!(m_Options & SEGMENTER_NO_VIDEO)) ++a.pictureCount, a.picture = o;
      continue;
    } else if (IsAudioKind(k)) {
      if (!(m_Options & SEGMENTER_NO_AUDIO)) ++a.audioCount, a.audio = o;
      continue;
    } else {
      a.text.Add("\r\n\t-> render (unknown object type)");
      forced = true;
    }
    // Reached only after a forced render, as the known kinds continue above; one such object
    // settles the segment.
    break;
  }
  auto finish = [&] { a.text.Add("\r\n\t-> result: %s", GetSegmentModeName(segment.es_Mode)); };
  // Tries the cheaper ways in order: a single picture as a still, then smart copy, then YUY2.
  // Exits that call finish alone skip these attempts and keep Render.
  auto decide = [&] {
    if (!a.renderVideo) {
      if (a.pictureCount == 1 && a.videoCount == 0 && (m_Options & SEGMENTER_SINGLE_PICTURE_STILL)) {
        segment.es_Mode = eStillFramesSegment;
        segment.SetSource(a.picture, eSegmentSourcePicture);
      } else if (!CheckSmartRender(segment, a) && segment.es_Mode == eRenderSegment) {
        CheckTryYuy2(segment, a);
      }
    }
    finish();
  };
  if (forced) {
    a.renderVideo = a.renderAudio = true;
    return finish();
  }
  if (a.videoCount == 0 && a.pictureCount == 0) a.noVideo = true;
  if (a.audioCount == 0) a.noAudio = true;
  if (a.videoCount + a.pictureCount > 1) {
    a.renderVideo = true;
    a.text.Add("\r\n\t-> render (ImageTracks=%d, VideoTracks=%d)", a.pictureCount, a.videoCount);
    // renderVideo is set, so decide makes no further attempt and only logs the result.
    return decide();
  }
  if (!a.noVideo && a.video) {
    IJXVideoStream* reader = ReaderOf(a.video);
    if (!reader) {
      a.text.Add("\r\n\t-> %s (no video reader...)", "fetch video info");
      // Without a reader the segment counts as one without video, which also keeps CheckTryYuy2
      // from choosing it.
      a.noVideo = true;
    } else {
      a.sourceInfo = VideoStreamInfo{};
      a.sourceInfo.vsi_Size = kVideoStreamInfoSize;
      a.sourceInfo.vsi_Mask = 1;
      if (FAILED(reader->GetStreamInfo(&a.sourceInfo))) {
        a.text.Add("\r\n\t-> render (GetStreamInfo failed)");
        a.renderVideo = a.renderAudio = true;
        return finish();
      }
      // Both bits have to be set after the call, because the aspect test below uses the kind and
      // CheckSmartRender the frame rate.
      if ((a.sourceInfo.vsi_Mask & (VSI_KIND | VSI_FRAMERATE)) != (VSI_KIND | VSI_FRAMERATE)) {
        a.text.Add("\r\n\t-> render (VideoStreamInfo not valid)");
        a.renderVideo = a.renderAudio = true;
        return finish();
      }
      a.sourceInfoValid = true;
      const LONG field = a.video->ple_DeinterlaceFlags & 0x3;
      // Only the values 1 and 2 are kept as a field order; 0 and 3 both become 0.
      a.sourceInterlace = field == 1 || field == 2 ? field : 0;
      a.sourceInterlaceValid = true;
      const double aspect = a.video->ple_SourceProjekt->pi_AspectRatio;
      // A stored ratio of 1.334741 stands for 4:3. Taken literally it would differ from 1.333333
      // by about 0.0014 and fail the comparison with the export ratio.
      a.sourceAspect = std::fabs(aspect - 1.334741) <= 0.000001 ? 4.0 / 3.0 : aspect;
      a.sourceAspectValid = true;
    }
  }
  // Also runs without a video object; the check then finds no effect.
  if (const int32_t kind = CheckVideoObjectEffects(m_Movie, a.video, segment.start, segment.end)) {
    a.renderVideo = true;
    a.text.Add("\r\n\t-> render (VideoEffectsActive = %d%s)", kind, GetEffectKindName(kind));
    return decide();
  }
  if (const int32_t kind = CheckPictureObjectEffects(m_Movie, a.picture, segment.start, segment.end, false)) {
    a.renderVideo = true;
    a.text.Add("\r\n\t-> render (StillEffectsActive = %d%s)", kind, GetEffectKindName(kind));
    return decide();
  }
  // Known only when a video object with a reader is present, so segments with just a picture skip
  // the comparison.
  if (a.sourceAspectValid) {
    const DWORD source = a.sourceInfo.vsi_Kind, target = m_Info->vsi_Kind;
    // A trial analysis lets certain pairs of source and export kind pass with different ratios; a
    // real run has no such exception.
    const bool exempt = analysing && (source == 4 || source == 0x2000) && (target == 0x2000000 || target == 0x10000);
    if (!exempt && !NearlyEqual(m_Info->vsi_AspectRatio, a.sourceAspect)) {
      a.renderVideo = a.renderAudio = true;
      a.text.Add("\r\n\t-> render (different aspect ratio, Export=%f, Source=%f)", m_Info->vsi_AspectRatio,
                 a.sourceAspect);
      return finish();
    }
  }
  const bool exportInterlaceValid = m_InfoValid && (m_Info->vsi_Mask & VSI_FIELDORDER);
  // Equal only if both sides are known and the same. A difference does not force a render, it
  // merely rules out the YUY2 way.
  if (!(a.sourceInterlaceValid && exportInterlaceValid && a.sourceInterlace == m_Info->vsi_FieldOrder))
    a.differentInterlace = true;
  // Several sounds have to be mixed. This is noted in the reason text, but decide looks at
  // renderVideo only, so the pictures may still be copied.
  if (a.audioCount > 1) {
    a.renderAudio = true;
    a.text.Add("\r\n\t-> render audio (AudioCount == %d)", a.audioCount);
  }
  if (!a.renderAudio) {
    if (const int32_t kind =
            CheckAudioObjectEffects(m_Movie, a.audio, segment.start, segment.end, m_Info->vsi_AudioSampleRate)) {
      a.renderAudio = true;
      a.text.Add("\r\n\t-> render audio (AudioEffectActive = %d%s)", kind, GetEffectKindName(kind));
    }
  }
  decide();
}

// True means that the question is settled, not that a copy was chosen: a segment that is too short
// returns true with mode Render. False lets decide go on to YUY2.
bool CExportSegmenter::CheckSmartRender(CExportSegment& segment, Analysis& a) {
  if (!(m_Options & (SEGMENTER_DISC_SMART_COPY | SEGMENTER_DV_SMART_COPY))) return false;
  IJXVideoStream* reader = ReaderOf(a.video);
  if (!reader || !m_Compressed || !a.sourceInfoValid) return false;
  const char* refusal = "no smart render";
  // Compared with IsSameFrameRate, so 29.97 and 30000/1001 do not stand in the way of a copy.
  if (!IsSameFrameRate(m_Info->vsi_FrameRate, a.sourceInfo.vsi_FrameRate)) {
    a.text.Add("\r\n\t-> %s (different framerate: export=%f, source=%f)", refusal, m_Info->vsi_FrameRate,
               a.sourceInfo.vsi_FrameRate);
    return false;
  }
  const HRESULT compatible =
      m_Compressed->CheckReaderCompatibility(reader, (m_Options & SEGMENTER_ANALYZING) ? 0x800 : 0);
  // Any non-zero result refuses. The codes 0x40002 and 0x40004 are success codes by their top bit,
  // so a FAILED test would let them through.
  if (compatible != 0) {
    const char* why = compatible == 0x40004 ? " - smart is suppressed by reader"
                      : compatible == 0x40002 ? " - not compatible"
                                              : "";
    a.text.Add("\r\n\t-> %s (CheckReaderCompatibility(Video) failed %s)", refusal, why);
    return false;
  }
  if (m_Info->vsi_Kind == 0x2000000) {
    const int32_t rate = m_Movie->pi_Periods > 0 ? m_Movie->pi_Periods : 1;
    // Whole seconds, rounded down. At 48000 positions per second a length of 47999 gives 0 and is
    // too short, while 48000 gives 1.
    const int64_t seconds = (segment.end - segment.start) / rate;
    if (seconds >= 1) {
      SetupMcSmartRender(segment, a);
    } else {
      a.text.Add("\r\n\t-> %s (segment to short - %d < %d)", refusal, static_cast<int>(seconds), 1);
    }
    return true;
  }
  if (m_Info->vsi_Kind == 8) {
    segment.es_Mode = (m_Options & SEGMENTER_DV_SMART_COPY) ? eDvSmartCopySegment : eDvCompressedSegment;
    segment.SetSource(a.video, eSegmentSourceDvVideo);
    return true;
  }
  return false;
}

// Chooses YUY2 only if module and reader both take it and neither field order nor picture size has
// to be changed; each refusal logs its reason and leaves the mode at Render.
bool CExportSegmenter::CheckTryYuy2(CExportSegment& segment, Analysis& a) {
  if (a.noVideo || a.renderVideo) return false;
  const char* refusal = "don't render special color";
  // A module with YV12 alone gets past this test, but the final one asks for YUY2 on both sides.
  if (!m_ModuleYuy2 && !m_ModuleYv12) {
    a.text.Add("\r\n\t-> %s (The Exporter don't support YUY2 and YV12)", refusal);
    return false;
  }
  if (a.differentInterlace) {
    a.text.Add("\r\n\t-> %s (different interlace mode)", refusal);
    return false;
  }
  const RECT& e = m_Info->vsi_Frame;
  const RECT& s = a.sourceInfo.vsi_Frame;
  // Compares width and height, not position, so two frames with different origins can still match.
  if (e.right - e.left != s.right - s.left || e.bottom - e.top != s.bottom - s.top) {
    a.text.Add("\r\n\t-> %s (different resolution)", refusal);
    return false;
  }
  IJXVideoStream* reader = ReaderOf(a.video);
  IJXColorFormatSupport* colour = nullptr;
  if (!reader || FAILED(reader->QueryInterface(IID_IJXColorFormatSupport, reinterpret_cast<void**>(&colour))) ||
      !colour) {
    a.text.Add("\r\n\t-> %s (no video reader...)", refusal);
    return false;
  }
  const bool yuy2 = colour->SetColorFormat(MEDIASUBTYPE_YUY2) == 0;
  // The answer is already stored, so the interface is given back before either way out.
  colour->Release();
  if (yuy2 && m_ModuleYuy2) {
    segment.es_Mode = eTryYuy2Segment;
    segment.SetSource(a.video, eSegmentSourceYuy2Video);
    return true;
  }
  a.text.Add("\r\n\t-> %s (no appropriate mode found)", refusal);
  return false;
}

// Builds the smart render record: the file, the frames taken from it, and how much at either end
// has to be rendered instead of copied. An offset that cannot be read does not refuse the copy; it
// leaves offset, head and tail at 0.
void CExportSegmenter::SetupMcSmartRender(CExportSegment& segment, Analysis& a) {
  PlayListEntry* object = a.video;
  IJXVideoStream* reader = ReaderOf(object);
  const double sourceRate = a.sourceInfo.vsi_FrameRate;
  if (!reader || !(sourceRate > 0.0)) SEGMENTER_RAISE(E_FAIL);
  auto record = std::make_unique<McSr>();
  ProjektInfo* media = object->ple_SourceProjekt;
  std::string path = media->pi_DirName;
  if (!path.empty() && path.back() != '/') path += '/';
  path += media->pi_FileName;
  // Cuts a longer path to the size of the field and keeps it terminated.
  std::snprintf(record->file, sizeof record->file, "%s", path.c_str());

  // Positions per second of the movie; it turns table positions into seconds and back.
  const double sampleRate = m_Movie->pi_Periods > 0 ? m_Movie->pi_Periods : 48000;
  int32_t offset = 0, head = 0, tail = 0;
  // Both the run's option and the ini switch can turn the correction off; head and tail then stay
  // 0.
  if (!(m_Options & SEGMENTER_NO_OFFSET_CORRECTION) && OffsetCorrection() > 0) {
    IJXVideoStreamMainConceptOffset* source = nullptr;
    LONG value = 0;
    HRESULT hr = reader->QueryInterface(IID_IJXVideoStreamMainConceptOffset, reinterpret_cast<void**>(&source));
    if (SUCCEEDED(hr) && source) {
      hr = source->GetFrameOffset(&value);
      source->Release();
    } else if (SUCCEEDED(hr)) {
      // Success without a pointer is turned into an error, so that the failure branch below logs
      // it.
      hr = E_NOINTERFACE;
    }
    const int level = LogLevelFor(false);
    const int add = ReadConfigFileInt(kConfigProgramIni, "Special", "UseDp4OffsetCorrForMainconcept_AddOffset", 0);
    // The extra offset is added only to a valid reading, and only if the sum is not negative;
    // otherwise the reader's own value stands.
    if (SUCCEEDED(hr) && add != 0 && value >= 0) {
      const LONG added = value + add;
      if (added >= 0) {
        LogPrintf(level, "%sLoading McOffset and additional Offset: OrigOffset=%d, AddOffset=%d, NewOffset=%d, file='%s'\n",
                  kPrefix, static_cast<int>(value), add, static_cast<int>(added), record->file);
        value = added;
      }
    }
    LONGLONG maxLength = 0;
    if (FAILED(hr)) {
      LogPrintf(level, "%sLoading McOffset failed: result=%.8x, value=%d, file='%s'\n", kPrefix,
                static_cast<unsigned>(hr), static_cast<int>(value), record->file);
    } else if (value < 0 || value > 50) {
      // Values outside 0 to 50 are logged and dropped, and offset keeps its 0.
      LogPrintf(level, "%sLoading McOffset failed (value not valid): result=%.8x, value=%d, file='%s'\n", kPrefix,
                static_cast<unsigned>(hr), static_cast<int>(value), record->file);
    } else if (FAILED(hr = reader->GetTimeInfo(JX_TIME_DURATION, JX_UNIT_MS, &maxLength))) {
      LogPrintf(level, "%sLoading McOffset failed (no max length): result=%.8x, value=%d, file='%s'\n", kPrefix,
                static_cast<unsigned>(hr), static_cast<int>(value), record->file);
    } else {
      offset = value;
      const double exportRate = m_Info->vsi_FrameRate > 0 ? m_Info->vsi_FrameRate : sourceRate;
      // Length in milliseconds turned into frames, less the offset at both ends. Ten seconds at 25
      // frames per second with offset 2 give 250 - 4 = 246.
      const int64_t last = static_cast<int64_t>(maxLength * sourceRate * 0.001 - 2.0 * offset);
      // Turns a table position into a position in the source: the distance from the object's start
      // plus the place where the object enters its file.
      const int64_t local = segment.start - object->ple_StartZeit + object->ple_StartSample;
      const int64_t localEnd = segment.end - object->ple_StartZeit + object->ple_StartSample;
      // The start is rounded down and the end to the nearest frame, so a start within a frame
      // counts from that frame's beginning.
      const int64_t startFrame = static_cast<int64_t>(local / sampleRate * exportRate);
      const int64_t endFrame = static_cast<int64_t>(localEnd / sampleRate * exportRate + 0.5);
      // Number of frames at the start that the offset makes unusable for copying. With offset 2
      // and start frame 0 that is 3 frames, or 5760 positions at 25 frames and 48000 positions per
      // second. From start frame 3 on there is no head.
      const int64_t h = offset - startFrame + 1;
      if (h > 0) head = static_cast<int32_t>(h / sourceRate * sampleRate);
      // The same for the end of the file. With last = 246 and offset 2, end frame 250 gives 250 -
      // 246 - 2 + 1 = 3 frames, while end frame 247 gives 0 and no tail.
      const int64_t t = endFrame - last - offset + 1;
      if (t > 0) tail = static_cast<int32_t>(t / sourceRate * sampleRate);
      if (offset != 0)
        LogPrintf(level, "%sLoading McOffset succeeded: value=%d, file='%s'\n", kPrefix, offset, record->file);
    }
  }
  const double exportRate = m_Info->vsi_FrameRate > 0 ? m_Info->vsi_FrameRate : sourceRate;
  const int64_t local = segment.start - object->ple_StartZeit + object->ple_StartSample;
  const int64_t localEnd = segment.end - object->ple_StartZeit + object->ple_StartSample;
  record->object = object;
  record->McOffset = offset;
  record->headLength = head;
  record->tailLength = tail;
  // Rounded to the nearest frame so that neighbours meet. At 25 frames per second, an end at 47999
  // and a start at 48000 both give frame 25, and MergePasses can see that the file continues.
  record->sourceStartFrame = std::llround(local / sampleRate * exportRate);
  record->sourceEndFrame = std::llround(localEnd / sampleRate * exportRate);
  // Added to a table position it gives the position in the source.
  record->sourceOffset = static_cast<int64_t>(object->ple_StartSample) - object->ple_StartZeit;
  segment.es_Mode = eSmartRenderDefault;
  // Hands the record over to the segment and drops a plain source pointer; record is empty from
  // here on.
  segment.SetMcSr(std::move(record));
}

// Switches the table to a copy of the whole movie, but only if all segments longer than one
// position agree in size, sound and aspect ratio. Any refusal returns with the modes unchanged.
void CExportSegmenter::UpdateExportEngineMode() {
  if (!m_Exporter || !m_Movie) SEGMENTER_RAISE(E_FAIL);
  if (!ExportInfo() || m_Info->vsi_Kind != 0x2000000 || !(m_Info->vsi_Flags & 8)) return;
  const int level = LogLevelFor(true);
  auto refuse = [&](const char* why) {
    LogPrintf(level, "CExportSegmenter::UpdateExportEngineMode: no DP4 smart (%s)\n", why);
  };
  IJXDp4SmartCopyVideoExport* dp4 = nullptr;
  if (FAILED(m_Exporter->QueryInterface(IID_IJXDp4SmartCopyVideoExport, reinterpret_cast<void**>(&dp4))) || !dp4)
    return refuse("no IJXDp4SmartCopyVideoExport");
  // Only the presence of the interface matters, so it is given back at once.
  dp4->Release();
  IJXParameter* parameter = nullptr;
  if (FAILED(m_Exporter->QueryInterface(IID_IJXParameter, reinterpret_cast<void**>(&parameter))) || !parameter) return;
  // Releases the parameter interface on each of the many returns below, and on an exception.
  struct Holder {
    IJXParameter* p;
    ~Holder() { p->Release(); }
  } holder{parameter};
  DWORD type = 5, size = 4;
  LONG copySet = 0;
  const HRESULT copyRead = parameter->GetParameter(35, &type, &copySet, &size, 0);
  // The run's option overrides a setting that is missing or off.
  if (!(m_Options & SEGMENTER_GOP_COPY_ANYWAY) && (FAILED(copyRead) || copySet <= 0))
    return refuse("no PAI_ENC_ACTIVE_MPEG_GOP_COPY(_TEMP)");
  type = 7, size = 4;
  LONG disc = 0;
  if (FAILED(parameter->GetParameter(16, &type, &disc, &size, 0))) return refuse("couldn't get PAI_ENC_DISKTYPE");
  if (disc != 1 && disc != 2) return refuse("no DVD type");

  // The ratio that the sources have to match. The movie's own ratio replaces it if the export
  // settings carry the flag and accept that ratio.
  double reference = m_Info->vsi_AspectRatio;
  IJXExportSettings* settings = nullptr;
  if (SUCCEEDED(m_Exporter->QueryInterface(IID_IJXExportSettings, reinterpret_cast<void**>(&settings))) && settings) {
    ExportSettingsRecord record{};
    record.esr_Size = kExportSettingsRecordSize;
    if (SUCCEEDED(settings->DoWithSettings(&record, 0x2001)) && (record.esr_FlagState & 0x400)) {
      ExportSettingsRecord query{};
      query.esr_Size = kExportSettingsRecordSize;
      query.esr_AspectRatio = m_Movie->pi_AspectRatio;
      if (settings->DoWithSettings(&query, 1025) == 0) reference = m_Movie->pi_AspectRatio;
    }
    settings->Release();
  }
  // -1 means that no segment has set the value yet: the first one sets it and the later ones are
  // compared with it.
  LONG width = -1, height = -1, channels = -1, audioType = -1;
  for (CExportSegment& segment : m_Segments) {
    // One-position segments have no say, since MergePasses folds them into a neighbour.
    if (segment.end == segment.start) continue;
    if (segment.es_Mode != eSmartRenderDefault) return refuse("ONE segment -> eSmartRenderDefault != Segment.es_Mode");
    McSr* record = segment.GetMcSr();
    if (!record) return refuse("NULL == pMcSr");
    IJXVideoStream* reader = ReaderOf(record->object);
    VideoStreamInfo info{};
    info.vsi_Size = kVideoStreamInfoSize;
    info.vsi_Mask = 0xFFFFFFFFu;
    if (!reader || FAILED(reader->GetStreamInfo(&info))) return refuse("VIDS_FLAGS_SUPPRESS_SMART");
    if (info.vsi_Flags & VIDS_FLAGS_SUPPRESS_SMART) return refuse("VIDS_FLAGS_SUPPRESS_SMART");
    // Width and height are read from right and bottom alone below, which is only correct for a
    // frame that starts at 0,0.
    if (info.vsi_Frame.left != 0 || info.vsi_Frame.top != 0) SEGMENTER_RAISE(E_FAIL);
    if (width >= 0 && width != info.vsi_Frame.right) return refuse("different width!");
    if (height >= 0 && height != info.vsi_Frame.bottom) return refuse("different height!");
    if (channels >= 0 && channels != info.vsi_AudioChannels) return refuse("different channel count!");
    width = info.vsi_Frame.right, height = info.vsi_Frame.bottom, channels = info.vsi_AudioChannels;
    const double aspect = record->object->ple_SourceProjekt->pi_AspectRatio;
    // A negative ratio says that there is no requirement yet, so the first source sets it for the
    // others.
    if (reference < 0) reference = aspect;
    if (!NearlyEqual(aspect, reference)) return refuse("different aspectratio!");
    IJXVovorAudioReader* audio = nullptr;
    if (FAILED(reader->QueryInterface(IID_IJXVovorAudioReader, reinterpret_cast<void**>(&audio))) || !audio)
      return refuse("no IJXVovorAudioReader");
    JXAudioInfo audioInfo{};
    audioInfo.cbSize = JX_AUDIOINFO_SIZE;
    const bool known = SUCCEEDED(audio->GetAudioInfo(&audioInfo));
    audio->Release();
    const DWORD rate = audioInfo.dwSampleRate;
    const LONG kind = static_cast<LONG>(audioInfo.dwAudioType);
    if (!known || rate != m_Info->vsi_AudioSampleRate) return refuse("different samperate");
    if (audioType >= 0 && audioType != kind) return refuse("different AudioType!");
    audioType = kind;
    // Maps the reader's sound type to the record's: 7 to 10 give 1, 12 gives 2, 13 gives 3, and
    // others refuse the whole copy.
    if (kind >= 7 && kind <= 10)
      record->audioType = 1;
    else if (kind == 12)
      record->audioType = 2;
    else if (kind == 13)
      record->audioType = 3;
    else
      return refuse("not supported DP4AudioType!");
  }
  // Set only after the loop has passed all segments, so a refusal half way never leaves a mixture
  // of both smart modes.
  m_WholeMovieCopy = 1;
  for (CExportSegment& segment : m_Segments)
    if (segment.es_Mode == eSmartRenderDefault) segment.es_Mode = eSmartRenderWholeMovie;
}

// The order of the passes matters: a one-position segment between two smart segments has to be
// gone before the third pass can see them as neighbours.
void CExportSegmenter::MergePasses() {
  std::vector<CExportSegment>& s = m_Segments;
  // 1. Neighbouring Render segments become one.
  for (size_t i = 1; i < s.size();) {
    if (s[i - 1].es_Mode == eRenderSegment && s[i].es_Mode == eRenderSegment) {
      // The index stays, so the grown segment is compared with its new neighbour next.
      s[i - 1].end = s[i].end;
      s.erase(s.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  // 2. Zero-length segments give their position to a neighbour.
  for (size_t i = 0; i < s.size() && s.size() > 1;) {
    // The loop stops at one segment, so the table does not become empty. From 0-99, 100-100 and
    // 101-500 it makes 0-100 and 101-500; at the front of the table the following segment takes
    // over the start.
    if (s[i].end != s[i].start) {
      ++i;
      continue;
    }
    if (i > 0)
      s[i - 1].end = s[i].end;
    else
      s[i + 1].start = s[i].start;
    s.erase(s.begin() + static_cast<std::ptrdiff_t>(i));
  }
  // 3. Smart segments that continue the same file become one.
  for (size_t i = 1; i < s.size();) {
    McSr* a = s[i - 1].GetMcSr();
    McSr* b = s[i].GetMcSr();
    // One frame of difference is allowed for rounding. The mode has to be equal too, and file
    // names are compared without regard to case.
    if (a && b && s[i - 1].IsSmartSegment() && s[i].es_Mode == s[i - 1].es_Mode &&
        strncasecmp(a->file, b->file, MAX_PATH) == 0 && std::llabs(b->sourceStartFrame - a->sourceEndFrame) <= 1) {
      // Starts as a copy of the later record, which supplies the end in the source; the object and
      // the start frame come from the earlier one.
      auto joined = std::make_unique<McSr>(*b);
      joined->object = a->object;
      joined->sourceStartFrame = a->sourceStartFrame;
      s[i - 1].end = s[i].end;
      // Frees the record that a points to, so a must not be used after this.
      s[i - 1].SetMcSr(std::move(joined));
      s.erase(s.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  // 4. The rendered head and tail of a smart copy.
  if (m_WholeMovieCopy) return;
  for (size_t i = 0; i < s.size(); ++i) {
    McSr* record = s[i].GetMcSr();
    if (s[i].es_Mode != eSmartRenderDefault || !record) continue;
    // Kept in locals because SetSource below deletes the record.
    const int64_t head = record->headLength, tail = record->tailLength;
    if (head + tail <= 0) continue;
    // After cutting, something must be left to copy. With head and tail of 5760 each, a length
    // below 11521 is rendered as a whole.
    if (s[i].end - s[i].start < head + tail + 1) {
      s[i].es_Mode = eRenderSegment;
      s[i].SetSource(nullptr, eSegmentSourceNone);
      s[i].stillFlags |= SEGMENT_STILL_SMART_PIECE;
      continue;
    }
    if (head > 0) {
      CExportSegment piece;
      piece.start = s[i].start;
      piece.end = s[i].start + head;
      piece.stillFlags = SEGMENT_STILL_SMART_PIECE;
      // The head piece includes its last position, so the smart part begins one later: start 0 and
      // head 5760 give 0-5760 and 5761 onwards.
      s[i].start += head + 1;
      s.insert(s.begin() + static_cast<std::ptrdiff_t>(i), std::move(piece));
      // The insertion moved the smart segment up by one; the index follows it so that the tail is
      // cut from the right segment.
      ++i;
    }
    if (tail > 0) {
      // The tail piece reaches back head + tail samples; the smart part ends
      // before it, so that the two never overlap.
      CExportSegment piece;
      piece.end = s[i].end;
      // With an end of 99999 and head and tail of 5760 each, the piece starts at 88479 and the
      // smart part ends at 88478. The maximum leaves the smart part at least one position.
      piece.start = std::max(s[i].start + 1, s[i].end - (head + tail));
      piece.stillFlags = SEGMENT_STILL_SMART_PIECE;
      s[i].end = piece.start - 1;
      s.insert(s.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(piece));
      // Steps onto the tail piece, so the loop goes on behind it.
      ++i;
    }
  }
}

// Reduces each segment to one still and the position to take it from. Segments that the analysis
// already made stills keep their source and use the middle.
void CExportSegmenter::StillFramePass() {
  std::vector<CExportSegment>& s = m_Segments;
  for (CExportSegment& segment : s) {
    // The middle is the default; it stays for segments with video, without pictures, or with more
    // than two pictures.
    segment.stillPosition = (segment.start + segment.end) / 2;
    if (segment.es_Mode == eStillFramesSegment) continue;
    segment.stillFlags |= SEGMENT_STILL_CHOSEN;
    int pictures = 0;
    bool other = false;
    PlayListEntry* picture = nullptr;
    for (PlayListEntry* o : segment.objects) {
      const uint32_t k = KindOf(o);
      if (IsPictureKind(k)) {
        ++pictures;
        picture = o;
      } else if (!IsAudioKind(k)) {
        other = true;
      }
    }
    // With anything but pictures and sound in the segment, the still is not a picture of its own.
    if (other) continue;
    if (pictures == 1) {
      segment.SetSource(picture, eSegmentSourcePicture);
      segment.stillFlags |= SEGMENT_STILL_OWN_PICTURE;
      // During a fade-in the picture is furthest up at the end of the segment; otherwise the start
      // shows it just as well.
      segment.stillPosition = TouchesFadeIn(picture, segment.start, segment.end) ? segment.end : segment.start;
    } else if (pictures == 2) {
      segment.stillPosition = segment.start;
    }
  }
  for (size_t i = 1; i < s.size();) {
    // A stretch shorter than 500 positions gets no still of its own and goes to the segment before
    // it. The first segment has none before it and stays.
    const bool shortOne = s[i].end - s[i].start < 500;
    const bool samePicture = s[i].sourceKind == eSegmentSourcePicture && s[i - 1].sourceKind == eSegmentSourcePicture &&
                             s[i].source == s[i - 1].source &&
                             ((s[i].stillFlags | s[i - 1].stillFlags) & SEGMENT_STILL_OWN_PICTURE);
    if (shortOne || samePicture) {
      // Only the end moves; the earlier segment keeps its still position and source.
      s[i - 1].end = s[i].end;
      s.erase(s.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  // No segment has the mode Render after this, so the clean-up in Segment leaves the object lists
  // alone.
  for (CExportSegment& segment : s) segment.es_Mode = eStillFramesSegment;
}

// The text is built on each run and kept in m_Summary; the log level decides only whether it is
// printed as well.
void CExportSegmenter::WriteSummary() {
  const bool analysing = m_Options & SEGMENTER_ANALYZING;
  char line[256];
  std::snprintf(line, sizeof line, "%ssummary%s", kPrefix, analysing ? " (analyzing)" : "");
  m_Summary = line;
  int n = 1;
  for (const CExportSegment& segment : m_Segments) {
    std::snprintf(line, sizeof line, "\r\n\t%d.: %lld-%lld (%lld) \tmode=%s", n++,
                  static_cast<long long>(segment.start), static_cast<long long>(segment.end),
                  static_cast<long long>(segment.end - segment.start), GetSegmentModeName(segment.es_Mode));
    m_Summary += line;
  }
  const int level = LogLevelFor(false);
  if (IsLogLevelEnabled(level)) LogPrintf(level, "%s\n", m_Summary.c_str());
}

// Writes the table of the last Segment run, with times relative to that run's range start. The
// list is opened first, gets one record per segment and is closed last; a failing call throws.
void CExportSegmenter::PassSegmentsToExporter(IJXExportSegmentList* list, ProjektInfo* movie, uint32_t options) {
  if (!list || !movie) SEGMENTER_RAISE(E_INVALIDARG);
  // Written as a negated range so that a ratio that is not a number is refused too. At least one
  // position per second is needed for the divisions below.
  if (!(movie->pi_AspectRatio >= 0.1 && movie->pi_AspectRatio <= 10.0) || movie->pi_Periods < 1)
    SEGMENTER_RAISE(E_FAIL);
  BYTE record[kExportSegmentRecordSize] = {};
  SEGMENTER_CHECK(list->Open(record, 0));
  // Fields are placed by byte offset; memcpy does this without asking for any alignment of the
  // buffer.
  auto put32 = [&](size_t at, uint32_t v) { std::memcpy(record + at, &v, 4); };
  auto put64 = [&](size_t at, int64_t v) { std::memcpy(record + at, &v, 8); };
  auto putDouble = [&](size_t at, double v) { std::memcpy(record + at, &v, 8); };
  for (const CExportSegment& segment : m_Segments) {
    // The buffer serves all segments, so it is cleared each time; otherwise a rendered segment
    // would carry the fields of the smart one before it.
    std::memset(record, 0, sizeof record);
    uint32_t flags = 1;
    put32(4, 2);
    // Milliseconds from the start of the range, rounded down. Multiplying first keeps the fraction
    // of a second: 72000 positions at 48000 per second give 1500.
    put64(8, (segment.start - m_RangeStart) * 1000 / movie->pi_Periods);
    put64(16, (segment.end - m_RangeStart) * 1000 / movie->pi_Periods);
    // Declared outside the smart block so that its characters live on until AddSegment has been
    // called.
    std::string path;
    PlayListEntry* source = segment.GetSourceObject();
    // The other modes, eSmartRenderWholeMovie among them, go out with just their times and the
    // basic flag.
    const bool smart = (segment.es_Mode == eSmartRenderGm || segment.es_Mode == eSmartRenderDefault) && source;
    if (smart) {
      flags |= 0x1a;
      IJXVideoStream* reader = ReaderOf(source);
      if (!reader) SEGMENTER_RAISE(E_FAIL);
      VideoStreamInfo info{};
      info.vsi_Size = kVideoStreamInfoSize;
      info.vsi_Mask = 4;
      SEGMENTER_CHECK(reader->GetStreamInfo(&info));
      put32(24, 0x1000000);
      put32(32, 64);
      put32(36, static_cast<uint32_t>(info.vsi_Frame.right - info.vsi_Frame.left));
      put32(40, static_cast<uint32_t>(info.vsi_Frame.bottom - info.vsi_Frame.top));
      const LONG field = source->ple_DeinterlaceFlags & 0x3;
      if (field == 3) SEGMENTER_RAISE(E_FAIL);
      // The record numbers the field orders the other way round: 1 becomes 2 and 2 becomes 1,
      // while 0 stays.
      put32(44, field == 0 ? 0 : field == 1 ? 2 : 1);
      putDouble(48, source->ple_SourceProjekt->pi_AspectRatio);
      putDouble(56, info.vsi_FrameRate);
      put32(72, info.vsi_AudioSampleRate);
      const WORD c = info.vsi_AudioChannels;
      // Channel counts other than 1, 2, 6 and 8 are passed as 0.
      put32(76, c == 1 || c == 2 || c == 6 || c == 8 ? c : 0);
      put32(92, 0x1ff00);
      const McSr* record2 = segment.GetMcSr();
      path = record2 ? record2->file : source->ple_SourceProjekt->pi_FileName;
      // The module reads the path through a 32-bit handle of the call: the
      // address is only meaningful inside this process, and only its low
      // word fits the field.
      put32(96, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(path.c_str())));
      // The length includes the terminating zero.
      put32(100, static_cast<uint32_t>(path.size() + 1));
      put32(104, 0x20000000);
      flags |= 4;
    }
    // Written last, because the smart block adds its bits on the way.
    put32(0, flags);
    SEGMENTER_CHECK(list->AddSegment(record, 0));
  }
  // These options come from the caller of this method, not from the run that built the table.
  DWORD close = (options & SEGMENTER_CLOSE_19000) ? 0x19000 : 0x18000;
  if (options & SEGMENTER_CLOSE_2000) close |= 0x2000;
  SEGMENTER_CHECK(list->Close(close));
}

/*
 * Carries markers, loop range, information texts, tempo record, DSP markers and play list between
 * a media project and the chunks of a wave file. Reading runs in two stages: a walk over the form
 * gathers validated chunks into a harvest, and only a finished walk is applied to the project.
 * Writing goes the other way, building payloads in memory and putting them at the current position
 * of a form the caller has open. Texts and play list live in a record hung on the project, made on
 * demand and shared by reader, writer and text accessors. The properties query makes its own walk
 * and touches no project.
 */
#include "project/wave/WaveChunks.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <ctime>
#include <new>
#include <vector>

#include "core/log/Logger.h"
#include "core/system/ProgramVersion.h"
#include "core/text/ResString.h"
#include "model/records/Markers.h"
#include "model/records/ProjectStoreServices.h"
#include "model/records/RecordAttachments.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "model/services/ObjectHelpers.h"
#include "model/services/ProjektSizeTempo.h"
#include "project/avd/VideoDescription.h"
#include "project/riff/RiffFile.h"
#include "project/riff/WaveInfo.h"

namespace {

// The position in this table is the RIT_* index and also the index into rsi_Texts, so a change of
// order here must be made in the enum as well.
constexpr FOURCC kWaveInfoIds[kRiffInfoTextCount] = {
    RiffId("INAM"), RiffId("IART"), RiffId("IPRD"), RiffId("ICMT"), RiffId("ICOP"),
    RiffId("ISFT"), RiffId("ICRD"), RiffId("IGNR"), RiffId("ISBJ"),
};
constexpr FOURCC kWaveCueId = RiffId("cue ");
constexpr FOURCC kWaveSmplId = RiffId("smpl");
constexpr FOURCC kWavePirvId = RiffId("pirv");
constexpr FOURCC kWaveDspmId = RiffId("dspm");
constexpr FOURCC kWavePlstId = RiffId("plst");
constexpr FOURCC kWaveAdtlList = RiffId("adtl");
constexpr FOURCC kWaveInfoList = RiffId("INFO");
constexpr FOURCC kWaveLablId = RiffId("labl");
constexpr FOURCC kWaveMtypId = RiffId("mtyp");
constexpr FOURCC kWaveDataId = RiffId("data");
constexpr FOURCC kWaveFmtId = RiffId("fmt ");

// Sizes in bytes as the file has them: a cue point is six 32-bit words, the "smpl" header nine,
// one loop six, a "dspm" entry two, an "mtyp" payload four. The parsers below read exactly these
// words, so size and reads must change together.
constexpr size_t kWaveCuePointSize = 24;
constexpr size_t kWaveSmplHeaderSize = 36;
constexpr size_t kWaveSmplLoopSize = 24;
constexpr size_t kWaveDspmEntrySize = 8;
constexpr size_t kWavePlstSegmentSize = 12;
constexpr size_t kWaveMtypSize = 16;
// Most entries of one chunk; a count above it is refused, not trusted.
constexpr uint32_t kWaveEntryLimit = kWaveChunkEntryLimit;
// The file properties dialog shows at most this much of an information text.
constexpr size_t kWavePropertiesTextLimit = 400;
// Middle C in MIDI numbering, written as the note at which the sample plays at its own pitch.
constexpr int32_t kWaveMidiUnityNote = 60;

// Reports a failed chunk operation the way the model does for its wave
// files (into the trace log); the result is always 0.
int32_t ReportWaveChunkMmioError(MMRESULT code) {
  // Order follows the consecutive MMIOERR_* codes, since the code minus MMIOERR_FILENOTFOUND is
  // the index.
  static const char* const kTexts[] = {"FILENOTFOUND", "OUTOFMEMORY", "CANNOTOPEN", "CANNOTCLOSE", "CANNOTREAD",
                                       "CANNOTWRITE",  "CANNOTSEEK",  "CANNOTEXPAND", "CHUNKNOTFOUND", "UNBUFFERED"};
  // Codes outside that block, such as MMSYSERR_INVALHANDLE from a null file, must not index the
  // table and are logged as UNKNOWN.
  const char* text = (code >= MMIOERR_FILENOTFOUND && code <= MMIOERR_UNBUFFERED)
                         ? kTexts[code - MMIOERR_FILENOTFOUND]
                         : "UNKNOWN";
  TraceLog("MIOERROR: %s\n", text);
  return 0;
}

// The markers a wave file carries as cue points: all but the range bounds,
// which "smpl" keeps, and the scene and commercial markers, which the
// video description file keeps.
bool IsWaveCueMarker(const MarkerListEntry* marker) {
  return marker->mle_Type != MARKER_START && marker->mle_Type != MARKER_END &&
         !IsVideoDescriptionMarkerType(marker->mle_Type);
}

// One marker put together from up to three chunks: id and position from "cue ", the label from
// "labl", type, group and flags from "mtyp". The has flags tell a value that was read from a
// default.
struct WaveCuePoint {
  uint32_t id = 0;
  int32_t position = 0;
  bool hasLabel = false;
  char label[kMarkerNameSize] = {};
  bool hasType = false;
  int32_t type = MARKER_GENERAL;
  int32_t group = 0;
  uint32_t flags = 0;
};

struct WaveDspMarkerValue {
  uint32_t flags;
  uint32_t position;
};

// Everything a walk found, applied to the project only at its end, so that
// a damaged chunk leaves no half-read state behind.
struct WaveChunkHarvest {
  std::vector<WaveCuePoint> cues;
  // Kept apart from the vector because a valid chunk with zero entries also counts as found. The
  // same holds for hasDsp, where an empty list still replaces the project's.
  bool hasCue = false;
  bool hasInfo = false;
  std::string texts[kRiffInfoTextCount];
  bool hasTexts[kRiffInfoTextCount] = {};
  bool hasPirv = false;
  uint8_t pirv[kWaveInfoRecordSize] = {};
  bool hasLoop = false;
  // Left is inclusive, right is exclusive, as in the project's range; the conversion from the
  // file's inclusive end is done while parsing.
  int32_t loopLeft = 0;
  int32_t loopRight = 0;
  bool hasDsp = false;
  std::vector<WaveDspMarkerValue> dsp;
  bool hasPlst = false;
  std::string plst;
};

// With duplicate ids the first cue point wins. The pointer goes into the vector, so it holds only
// until the vector changes.
WaveCuePoint* WaveCueById(std::vector<WaveCuePoint>& cues, uint32_t id) {
  for (WaveCuePoint& cue : cues)
    if (cue.id == id) return &cue;
  return nullptr;
}

// Here declared is the size from the chunk header and data is what could really be read, at most
// the caller's cap. Both must cover the entries, so a truncated file is refused as well as a count
// too large for its chunk.
bool ParseWaveCueChunk(const std::vector<uint8_t>& data, size_t declared, std::vector<WaveCuePoint>* out) {
  CChunkReader r(data);
  if (data.size() < 4) return false;
  uint32_t count = r.GetU32();
  // Computed in 64 bits so the product can't wrap. A count of 3 needs 4 + 3 * 24 = 76 bytes; bytes
  // beyond that are tolerated.
  if (count > kWaveEntryLimit || 4 + static_cast<uint64_t>(count) * kWaveCuePointSize > declared ||
      4 + static_cast<uint64_t>(count) * kWaveCuePointSize > data.size())
    return false;
  // Collected locally and moved out at the end, so a bad offset in a later entry leaves *out
  // untouched.
  std::vector<WaveCuePoint> cues;
  for (uint32_t i = 0; i < count; ++i) {
    WaveCuePoint cue;
    cue.id = r.GetU32();
    r.GetU32();  // play-order position
    r.GetU32();  // chunk id
    r.GetU32();  // chunk start
    r.GetU32();  // block start
    uint32_t offset = r.GetU32();
    // Project positions are signed 32-bit, so a larger offset would turn negative; it rejects the
    // whole chunk, not just this point.
    if (offset > static_cast<uint32_t>(INT32_MAX)) return false;
    cue.position = static_cast<int32_t>(offset);
    cues.push_back(cue);
  }
  *out = std::move(cues);
  return true;
}

// "labl" and "mtyp" of a LIST "adtl": into the cue points read so far or
// kept aside for cue points that come later.
struct WaveAdtlEntry {
  uint32_t id;
  // Selects which of the following members count: type, group and flags when set, otherwise the
  // label. The rest stays zero.
  bool isType;
  char label[kMarkerNameSize];
  int32_t type, group;
  uint32_t flags;
};

// Entries are gathered without looking at the cue points, because the list may stand before the
// "cue " chunk; the caller matches them by id once the walk is over.
void ReadWaveAdtlList(CRiffReader& r, const MMCKINFO& list, std::vector<WaveAdtlEntry>* entries) {
  MMCKINFO ck{};
  while (r.NextChunk(&list, &ck)) {
    if (ck.ckid == kWaveLablId && ck.cksize >= 4) {
      std::vector<uint8_t> data = r.ReadData(ck, 4 + kMarkerNameSize);
      // The header promised at least 4 bytes, but the file may end early. This path has to leave
      // the chunk itself, as continue skips the call at the loop's end.
      if (data.size() < 4) {
        r.Leave(ck);
        continue;
      }
      CChunkReader c(data);
      WaveAdtlEntry e{};
      e.id = c.GetU32();
      // Leaves room for the terminator: a longer label is cut to kMarkerNameSize - 1 bytes, and
      // the zeroed entry ends a label stored without one.
      size_t n = std::min<size_t>(data.size() - 4, kMarkerNameSize - 1);
      std::memcpy(e.label, data.data() + 4, n);
      e.label[strnlen(e.label, n)] = 0;
      entries->push_back(e);
    } else if (ck.ckid == kWaveMtypId && ck.cksize >= kWaveMtypSize) {
      std::vector<uint8_t> data = r.ReadData(ck, kWaveMtypSize);
      CChunkReader c(data);
      WaveAdtlEntry e{};
      e.isType = true;
      e.id = c.GetU32();
      e.type = c.GetI32();
      e.group = c.GetI32();
      e.flags = c.GetU32();
      entries->push_back(e);
    }
    r.Leave(ck);
  }
}

// A text id that occurs twice keeps its last text. Ids not in the table are stepped over.
void ReadWaveInfoList(CRiffReader& r, const MMCKINFO& list, WaveChunkHarvest* h) {
  MMCKINFO ck{};
  while (r.NextChunk(&list, &ck)) {
    for (int32_t i = 0; i < kRiffInfoTextCount; ++i) {
      if (ck.ckid != kWaveInfoIds[i]) continue;
      h->texts[i] = r.ReadText(ck, kRiffInfoTextLimit);
      h->hasTexts[i] = true;
      h->hasInfo = true;
    }
    r.Leave(ck);
  }
}

bool ParseWaveSmplChunk(const std::vector<uint8_t>& data, int32_t* left, int32_t* right) {
  // Header and one loop are required together, 36 + 24 = 60 bytes, so a chunk with a bare header
  // gives no range.
  if (data.size() < kWaveSmplHeaderSize + kWaveSmplLoopSize) return false;
  CChunkReader r(data);
  // Skips manufacturer, product, sample period, unity note, pitch fraction, SMPTE format and SMPTE
  // offset, the seven words the writer puts before the loop count.
  for (int i = 0; i < 7; ++i) r.GetU32();
  uint32_t loops = r.GetU32();
  r.GetU32();  // sampler data
  // Further loops are ignored; the first one alone becomes the range.
  if (loops == 0) return false;
  r.GetU32();  // cue id
  r.GetU32();  // type
  uint32_t start = r.GetU32();
  uint32_t end = r.GetU32();  // the last sample played
  // The end is inclusive in the file and gets 1 added for the project, so INT32_MAX itself must be
  // refused or the sum would overflow. Loop 1000 to 4999 becomes the range 1000 to 5000; start
  // equal to end is a range of one sample.
  if (start > end || end >= static_cast<uint32_t>(INT32_MAX)) return false;
  *left = static_cast<int32_t>(start);
  *right = static_cast<int32_t>(end) + 1;
  return true;
}

// Appends to *out, but only after the count has been checked against both sizes, so a refused
// chunk adds nothing.
bool ParseWaveDspmChunk(const std::vector<uint8_t>& data, size_t declared, std::vector<WaveDspMarkerValue>* out) {
  if (data.size() < 4) return false;
  CChunkReader r(data);
  uint32_t count = r.GetU32();
  uint64_t need = 4 + static_cast<uint64_t>(count) * kWaveDspmEntrySize;
  if (count > kWaveEntryLimit || need > declared || need > data.size()) return false;
  for (uint32_t i = 0; i < count; ++i) {
    WaveDspMarkerValue v;
    v.flags = r.GetU32();
    v.position = r.GetU32();
    out->push_back(v);
  }
  return true;
}

// Demands the exact size, unlike "cue " and "dspm", which may have trailing bytes: this payload is
// kept raw and written back as it is. Two segments must be exactly 4 + 2 * 12 = 28 bytes.
bool IsValidWavePlstChunk(const std::vector<uint8_t>& data, size_t declared) {
  if (data.size() < 4) return false;
  CChunkReader r(data);
  uint32_t count = r.GetU32();
  uint64_t need = 4 + static_cast<uint64_t>(count) * kWavePlstSegmentSize;
  return count <= kWaveEntryLimit && need == declared && need == data.size();
}

// Walks the form and gathers what it holds; false when there is no form.
bool HarvestWaveChunks(HMMIO file, WaveChunkHarvest* h) {
  CRiffReader r;
  r.Attach(file);
  MMCKINFO form{};
  // The second form type is tried only when the first isn't found; both are walked by the same
  // loop.
  if (!r.EnterForm(FORM_WAVE, &form) && !r.EnterForm(FORM_ZYLO, &form)) return false;
  std::vector<WaveAdtlEntry> adtl;
  MMCKINFO ck{};
  while (r.NextChunk(&form, &ck)) {
    if (ck.ckid == kWaveCueId) {
      // The cap bounds the memory a header can demand: 4 + 65536 * 24 bytes here, whatever cksize
      // says.
      std::vector<uint8_t> data = r.ReadData(ck, 4 + kWaveEntryLimit * kWaveCuePointSize);
      std::vector<WaveCuePoint> cues;
      if (ParseWaveCueChunk(data, ck.cksize, &cues)) {
        // A later valid "cue " chunk replaces the points of an earlier one, whereas several "dspm"
        // chunks add up.
        h->cues = std::move(cues);
        h->hasCue = true;
      }
    } else if (ck.ckid == FOURCC_LIST && ck.fccType == kWaveAdtlList) {
      ReadWaveAdtlList(r, ck, &adtl);
    } else if (ck.ckid == FOURCC_LIST && ck.fccType == kWaveInfoList) {
      ReadWaveInfoList(r, ck, h);
    } else if (ck.ckid == kWavePirvId) {
      std::vector<uint8_t> data = r.ReadData(ck, kWaveInfoRecordSize);
      // Cleared each time so that a second, shorter record doesn't keep the tail of the first.
      // ReadData is limited to the record size, which keeps the copy within the array.
      std::memset(h->pirv, 0, sizeof(h->pirv));
      if (!data.empty()) std::memcpy(h->pirv, data.data(), data.size());
      h->hasPirv = true;
    } else if (ck.ckid == kWaveSmplId) {
      std::vector<uint8_t> data = r.ReadData(ck, kWaveSmplHeaderSize + kWaveSmplLoopSize);
      // The parser writes the two bounds only on success, so a bad second chunk leaves an earlier
      // loop standing.
      if (ParseWaveSmplChunk(data, &h->loopLeft, &h->loopRight)) h->hasLoop = true;
    } else if (ck.ckid == kWaveDspmId) {
      std::vector<uint8_t> data = r.ReadData(ck, 4 + kWaveEntryLimit * kWaveDspmEntrySize);
      std::vector<WaveDspMarkerValue> dsp;
      if (ParseWaveDspmChunk(data, ck.cksize, &dsp)) {
        h->dsp.insert(h->dsp.end(), dsp.begin(), dsp.end());
        h->hasDsp = true;
      }
    } else if (ck.ckid == kWavePlstId) {
      std::vector<uint8_t> data = r.ReadData(ck, 4 + kWaveEntryLimit * kWavePlstSegmentSize);
      if (IsValidWavePlstChunk(data, ck.cksize)) {
        // Stored with its count word, as raw bytes in a string; it may contain zeros and has to be
        // handled by size, not as text.
        h->plst.assign(data.begin(), data.end());
        h->hasPlst = true;
      }
    }
    r.Leave(ck);
  }
  // Done after the walk because labels may precede their cue points. Entries whose id matches no
  // point are dropped, and of several labels for one id the last stays.
  for (const WaveAdtlEntry& e : adtl) {
    WaveCuePoint* cue = WaveCueById(h->cues, e.id);
    if (!cue) continue;
    if (e.isType) {
      cue->hasType = true;
      cue->type = e.type;
      cue->group = e.group;
      cue->flags = e.flags;
    } else {
      cue->hasLabel = true;
      std::memcpy(cue->label, e.label, sizeof(cue->label));
    }
  }
  return true;
}

// A type the cue points may carry back: one the program makes, other than
// the range bounds and the description file's own.
bool IsAcceptedWaveCueType(int32_t type) {
  // Relies on the marker types being numbered without a gap of meaning from MARKER_GENERAL to
  // MARKER_EMOTION; a type added after the latter would be read back as a general marker until
  // this bound moves.
  return type >= MARKER_GENERAL && type <= MARKER_EMOTION && type != MARKER_START && type != MARKER_END &&
         !IsVideoDescriptionMarkerType(type);
}

void ReplaceWaveDspMarkers(ProjektInfo* projekt, const std::vector<WaveDspMarkerValue>& values) {
  // The old list goes first, so the file's markers replace the project's instead of mixing with
  // them. If an entry can't be made, those inserted so far remain.
  FreeDspMarkerList(&projekt->pi_DspMarkerList, &projekt->pi_DspMarkers);
  for (const WaveDspMarkerValue& v : values) {
    DspMarkerEntry* entry = CreateDspMarkerEntry(__FILE__, __LINE__);
    if (!entry) break;
    entry->dme_Flags = v.flags;
    entry->dme_Position = v.position;
    InsertDspMarkerSorted(projekt, entry);
  }
}

// The range is held twice, in pi_RangeInfo and in the start and end markers, and both must agree.
// Markers that don't exist are not created here.
void SetWaveRangeFromLoop(ProjektInfo* projekt, int32_t left, int32_t right) {
  projekt->pi_RangeInfo.ri_Left = left;
  projekt->pi_RangeInfo.ri_Right = right;
  if (MarkerListEntry* start = FindCursorEntry(projekt, MARKER_START, nullptr)) {
    start->mle_StartSample = left;
    // The position was changed in place, so the entry has to be moved to its new spot in the
    // cursor list.
    ResortCursorEntry(projekt, start);
  }
  if (MarkerListEntry* end = FindCursorEntry(projekt, MARKER_END, nullptr)) {
    end->mle_StartSample = right;
    ResortCursorEntry(projekt, end);
  }
}

void ApplyWaveChunkHarvest(ProjektInfo* projekt, const WaveChunkHarvest& h, const char* path) {
  if (h.hasCue) {
    // Saved and put back after the loop, so that reading markers leaves the project's active
    // cursor as it was.
    MarkerListEntry* active = projekt->pi_ActiveCursor;
    for (const WaveCuePoint& cue : h.cues) {
      // A missing or unaccepted type falls back to a general marker; group and flags of an "mtyp"
      // are still taken over below.
      int32_t type = cue.hasType && IsAcceptedWaveCueType(cue.type) ? cue.type : MARKER_GENERAL;
      CursorPosition at{cue.position, cue.label};
      MarkerListEntry* marker = NewCursorEntry(projekt, type, &at, nullptr);
      // Leaves the loop, not the function: the active cursor is still restored and the other
      // chunks are still applied.
      if (!marker) break;
      if (cue.hasLabel) std::memcpy(marker->mle_Name, cue.label, sizeof(marker->mle_Name));
      if (cue.hasType) {
        marker->mle_Group = cue.group;
        marker->mle_Flags = cue.flags;
      }
    }
    projekt->pi_ActiveCursor = active;
  }
  if (h.hasInfo) {
    // Texts the file doesn't have keep the project's present value.
    for (int32_t i = 0; i < kRiffInfoTextCount; ++i)
      if (h.hasTexts[i]) SetProjektInfoText(projekt, i, h.texts[i].c_str());
  }
  // The path is needed because the key variant comes from the file name, not from the record.
  if (h.hasPirv) CopyInfoRecordIntoProject(projekt, h.pirv, path);
  if (h.hasLoop) SetWaveRangeFromLoop(projekt, h.loopLeft, h.loopRight);
  if (h.hasDsp) ReplaceWaveDspMarkers(projekt, h.dsp);
  if (h.hasPlst) {
    // Asks for the record to be made; without memory for it the play list is dropped and reading
    // still succeeds.
    if (RiffSampleInfo* info = GetRiffSampleInfo(projekt, true)) info->rsi_PlayList = h.plst;
  }
}

// One chunk of a payload; on failure the mmio error (not yet reported).
MMRESULT PutWaveChunk(HMMIO file, FOURCC id, const void* data, size_t size) {
  MMCKINFO ck{};
  ck.ckid = id;
  if (MMRESULT e = mmioCreateChunk(file, &ck, 0)) return e;
  // The chunk was created with size 0; the mmioAscend below is what puts the real size into its
  // header. An empty payload skips the write and still gives a valid chunk.
  if (size && mmioWrite(file, static_cast<const char*>(data), static_cast<LONG>(size)) != static_cast<LONG>(size))
    return MMIOERR_CANNOTWRITE;
  return mmioAscend(file, &ck, 0);
}

MMRESULT PutWaveChunk(HMMIO file, FOURCC id, const CChunkWriter& w) {
  return PutWaveChunk(file, id, w.Bytes().data(), w.Bytes().size());
}

// Opens a LIST and leaves it open: the caller puts its chunks and then ascends with the same ck,
// which must live until then.
MMRESULT BeginWaveList(HMMIO file, FOURCC type, MMCKINFO* ck) {
  *ck = MMCKINFO{};
  ck->fccType = type;
  return mmioCreateChunk(file, ck, MMIO_CREATELIST);
}

// The pointers are borrowed from the project's list, which must not change while they are used.
// The cast needs the list node to be the first member of MarkerListEntry.
std::vector<const MarkerListEntry*> CollectWaveCueMarkers(ProjektInfo* projekt) {
  std::vector<const MarkerListEntry*> out;
  for (MinNode* n = GetHead(&projekt->pi_CursorList); n; n = GetSucc(n)) {
    auto* marker = reinterpret_cast<const MarkerListEntry*>(n);
    // Positions before the start can't be stored, as the file's offsets are unsigned.
    if (IsWaveCueMarker(marker) && marker->mle_StartSample >= 0) out.push_back(marker);
  }
  return out;
}

MMRESULT WriteWaveMarkerChunks(ProjektInfo* projekt, HMMIO file) {
  const RangeInfo& range = projekt->pi_RangeInfo;
  // Unset or empty ranges write no "smpl", so reading such a file back leaves the range alone.
  if (range.ri_Left >= 0 && range.ri_Right > range.ri_Left) {
    CChunkWriter smpl;
    smpl.PutU32(0);  // manufacturer
    smpl.PutU32(0);  // product
    int32_t rate = projekt->pi_Periods > 0 ? projekt->pi_Periods : 0;
    // Nanoseconds per sample, rounded: at 44100 Hz 1e9 / 44100 gives 22676. Without a rate 0 is
    // written, which also avoids the division.
    smpl.PutU32(rate ? static_cast<uint32_t>(std::llround(1e9 / rate)) : 0);  // sample period, ns
    smpl.PutU32(kWaveMidiUnityNote);
    smpl.PutU32(0);  // pitch fraction
    smpl.PutU32(0);  // SMPTE format
    smpl.PutU32(0);  // SMPTE offset
    smpl.PutU32(1);  // loops
    smpl.PutU32(0);  // sampler data
    smpl.PutU32(0);  // cue id
    smpl.PutU32(0);  // forward loop
    smpl.PutU32(static_cast<uint32_t>(range.ri_Left));
    // Back to the inclusive end of the file format: the range 1000 to 5000 is written as 1000 and
    // 4999, the inverse of ParseWaveSmplChunk.
    smpl.PutU32(static_cast<uint32_t>(range.ri_Right - 1));
    smpl.PutU32(0);  // fraction
    smpl.PutU32(0);  // endless
    if (MMRESULT e = PutWaveChunk(file, kWaveSmplId, smpl)) return e;
  }
  std::vector<const MarkerListEntry*> markers = CollectWaveCueMarkers(projekt);
  // Without markers neither "cue " nor its label list is written.
  if (markers.empty()) return MMSYSERR_NOERROR;
  CChunkWriter cue;
  cue.PutU32(static_cast<uint32_t>(markers.size()));
  for (size_t i = 0; i < markers.size(); ++i) {
    uint32_t position = static_cast<uint32_t>(markers[i]->mle_StartSample);
    // Ids are the index plus 1. The label loop below counts the same vector the same way, and that
    // match is the sole link between a point and its "labl" and "mtyp".
    cue.PutU32(static_cast<uint32_t>(i + 1));
    // Play-order position and sample offset get the same value; the reader uses the offset, the
    // last word.
    cue.PutU32(position);
    cue.PutU32(kWaveDataId);
    cue.PutU32(0);
    cue.PutU32(0);
    cue.PutU32(position);
  }
  if (MMRESULT e = PutWaveChunk(file, kWaveCueId, cue)) return e;
  MMCKINFO list{};
  if (MMRESULT e = BeginWaveList(file, kWaveAdtlList, &list)) return e;
  for (size_t i = 0; i < markers.size(); ++i) {
    CChunkWriter labl;
    labl.PutU32(static_cast<uint32_t>(i + 1));
    const char* name = markers[i]->mle_Name;
    // Bounded, so a name that fills its array without a terminator isn't read past its end; the
    // terminator is added separately.
    labl.PutBytes(name, strnlen(name, kMarkerNameSize - 1));
    labl.PutU8(0);
    if (MMRESULT e = PutWaveChunk(file, kWaveLablId, labl)) return e;
    CChunkWriter mtyp;
    mtyp.PutU32(static_cast<uint32_t>(i + 1));
    mtyp.PutI32(markers[i]->mle_Type);
    mtyp.PutI32(markers[i]->mle_Group);
    mtyp.PutU32(markers[i]->mle_Flags);
    if (MMRESULT e = PutWaveChunk(file, kWaveMtypId, mtyp)) return e;
  }
  return mmioAscend(file, &list, 0);
}

// Written member by member, so padding in the struct doesn't reach the file. The order of these
// calls is the file's layout and must not be rearranged.
void PutWavePirvRecord(CChunkWriter& w, const PiRvRecord& p) {
  w.PutI32(p.pirv_Version);
  w.PutI32(p.pirv_BarMeasures[0]);
  w.PutI32(p.pirv_BarMeasures[1]);
  w.PutBytes(p.pirv_BG, sizeof(p.pirv_BG));
  w.PutBytes(p.pirv_FG, sizeof(p.pirv_FG));
  w.PutI32(p.pirv_Key);
  w.PutI32(p.pirv_BPM_Integer);
  w.PutI32(p.pirv_BPM_Fraction);
  w.PutU32(p.pirv_TsAlgoInfo);
  w.PutI32(p.pirv_BPM_Int_Patch_Krv);
  w.PutI32(p.pirv_BPM_Frc_Patch_Krv);
  w.PutBytes(p.pirv_PatchText, sizeof(p.pirv_PatchText));
  w.PutI32(p.pirv_BPM_Int_Patch_Auto);
  w.PutI32(p.pirv_BPM_Frc_Patch_Auto);
  w.PutBytes(p.pirv_Reserved, sizeof(p.pirv_Reserved));
}

MMRESULT WriteWaveOwnChunks(ProjektInfo* projekt, HMMIO file) {
  // Passes false so that saving doesn't attach an empty record to the project; info may therefore
  // be null, also at the play list below.
  const RiffSampleInfo* info = GetRiffSampleInfo(projekt, false);
  if (info) {
    bool any = false;
    // Looks ahead for a non-empty text, because the LIST must be opened before its first item and
    // an empty one isn't wanted.
    for (const std::string& t : info->rsi_Texts) any = any || !t.empty();
    if (any) {
      MMCKINFO list{};
      if (MMRESULT e = BeginWaveList(file, kWaveInfoList, &list)) return e;
      for (int32_t i = 0; i < kRiffInfoTextCount; ++i) {
        const std::string& t = info->rsi_Texts[i];
        if (t.empty()) continue;
        // The size includes the terminator: a text of 4 characters is written as 5 bytes.
        if (MMRESULT e = PutWaveChunk(file, kWaveInfoIds[i], t.c_str(), t.size() + 1)) return e;
      }
      if (MMRESULT e = mmioAscend(file, &list, 0)) return e;
    }
  }
  CChunkWriter pirv;
  PutWavePirvRecord(pirv, projekt->pi_PiRv);
  // Written for a project without texts or markers too, and regardless of the caller's flag.
  if (MMRESULT e = PutWaveChunk(file, kWavePirvId, pirv)) return e;
  if (projekt->pi_DspMarkers > 0) {
    CChunkWriter dspm;
    std::vector<const DspMarkerEntry*> entries;
    for (MinNode* n = GetHead(&projekt->pi_DspMarkerList); n; n = GetSucc(n))
      entries.push_back(reinterpret_cast<const DspMarkerEntry*>(n));
    // The count comes from the entries actually collected, not from pi_DspMarkers, so count and
    // payload agree even if the two differ.
    dspm.PutU32(static_cast<uint32_t>(entries.size()));
    for (const DspMarkerEntry* entry : entries) {
      dspm.PutU32(entry->dme_Flags);
      dspm.PutU32(entry->dme_Position);
    }
    if (MMRESULT e = PutWaveChunk(file, kWaveDspmId, dspm)) return e;
  }
  if (info && !info->rsi_PlayList.empty())
    if (MMRESULT e = PutWaveChunk(file, kWavePlstId, info->rsi_PlayList.data(), info->rsi_PlayList.size())) return e;
  return MMSYSERR_NOERROR;
}

// Compares the end of the name without regard to case, so "TAKE.HDP" matches ".hdp". The length
// test keeps the pointer from going before the name's start.
bool HasWaveSideExtension(const char* name, const char* extension) {
  size_t n = std::strlen(name), e = std::strlen(extension);
  return n >= e && strcasecmp(name + n - e, extension) == 0;
}

std::string WaveProjektFilePath(const ProjektInfo* projekt) {
  std::string dir = projekt->pi_DirName;
  // Accepts either separator as already present and adds a slash otherwise; an empty directory
  // gives the bare file name.
  if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
  return dir + projekt->pi_FileName;
}

std::string FormatWaveText(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatWaveText(const char* format, ...) {
  // Longer results are cut to 255 characters; meant for short numbers.
  char buffer[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof(buffer), format, args);
  va_end(args);
  return buffer;
}

const RiffSampleInfo* GetRiffSampleInfoConst(const ProjektInfo* projekt) {
  return projekt ? static_cast<const RiffSampleInfo*>(projekt->pi_RiffSample) : nullptr;
}

}  // namespace

FOURCC RiffInfoTextId(int32_t index) {
  return index >= 0 && index < kRiffInfoTextCount ? kWaveInfoIds[index] : 0;
}

// The project owns the record through an untyped pointer, so this type must be the one
// FreeRiffSampleInfo deletes.
RiffSampleInfo* GetRiffSampleInfo(ProjektInfo* projekt, bool create) {
  if (!projekt) return nullptr;
  if (!projekt->pi_RiffSample && create) projekt->pi_RiffSample = new (std::nothrow) RiffSampleInfo();
  return static_cast<RiffSampleInfo*>(projekt->pi_RiffSample);
}

void FreeRiffSampleInfo(ProjektInfo* projekt) {
  if (!projekt) return;
  delete static_cast<RiffSampleInfo*>(projekt->pi_RiffSample);
  // Reset so that a second release does nothing and a later request can make a fresh record.
  projekt->pi_RiffSample = nullptr;
}

// The pointer goes into the record's string: it is valid until that text is set again or the
// record is freed.
const char* GetProjektInfoText(const ProjektInfo* projekt, int32_t index) {
  const RiffSampleInfo* info = GetRiffSampleInfoConst(projekt);
  if (!info || index < 0 || index >= kRiffInfoTextCount) return "";
  return info->rsi_Texts[index].c_str();
}

void SetProjektInfoText(ProjektInfo* projekt, int32_t index, const char* text) {
  if (!projekt || index < 0 || index >= kRiffInfoTextCount) return;
  const char* value = text ? text : "";
  // An empty or null text clears an existing entry but never causes a record to be made just to
  // hold nothing.
  RiffSampleInfo* info = GetRiffSampleInfo(projekt, *value != 0);
  if (!info) return;
  // Cut at kRiffInfoTextLimit bytes, the same limit as in reading.
  info->rsi_Texts[index].assign(value, strnlen(value, kRiffInfoTextLimit));
}

int32_t ReadWaveExtraChunks(ProjektInfo* projekt, HMMIO file, const char* path) {
  if (!projekt || !file) return 0;
  // Filling with 0xFF bytes makes the colour words -1. These resets come before the walk, so they
  // also take effect when no form is found and 0 is returned; a "pirv" record is applied later and
  // may set new values.
  std::memset(projekt->pi_PiRv.pirv_BG, 0xFF, sizeof(projekt->pi_PiRv.pirv_BG));
  std::memset(projekt->pi_PiRv.pirv_FG, 0xFF, sizeof(projekt->pi_PiRv.pirv_FG));
  projekt->pi_PiRv.pirv_Key = -1;
  projekt->pi_KeyLetter = -1;
  projekt->pi_KeyVariant = -1;
  WaveChunkHarvest harvest;
  if (!HarvestWaveChunks(file, &harvest)) return 0;
  ApplyWaveChunkHarvest(projekt, harvest, path);
  return 1;
}

int32_t WriteWaveInfoChunks(ProjektInfo* projekt, HMMIO file, const char* /*path*/, int32_t flag) {
  // No project means nothing to write and counts as success, while a missing file is reported as a
  // failure.
  if (!projekt) return 1;
  if (!file) return ReportWaveChunkMmioError(MMSYSERR_INVALHANDLE);
  if (flag == 1)
    if (MMRESULT e = WriteWaveMarkerChunks(projekt, file)) return ReportWaveChunkMmioError(e);
  if (MMRESULT e = WriteWaveOwnChunks(projekt, file)) return ReportWaveChunkMmioError(e);
  return 1;
}

void SetWaveInfoStrings(ProjektInfo* projekt, bool hasTempoObjects) {
  if (!projekt) return;
  std::string software = GetProductName();
  std::string version = GetProductVersion();
  // Keeps the software text from being empty or starting with a blank when no product name is
  // available.
  if (software.empty()) software = "jxstudio";
  if (!version.empty()) software += " " + version;
  SetProjektInfoText(projekt, RIT_SOFTWARE, software.c_str());
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The date takes 10 characters and a terminator, for example 2001-02-03, in local time.
  char date[16];
  std::strftime(date, sizeof(date), "%Y-%m-%d", &local);
  SetProjektInfoText(projekt, RIT_DATE, date);
  if (hasTempoObjects) SetProjectBPM(&projekt->pi_PiRv, projekt->pi_BPM, false);
}

int32_t ReadDspMarkerChunks(ProjektInfo* projekt, int32_t report) {
  if (!projekt || !HasWaveSideExtension(projekt->pi_FileName, ".hdp")) return 0;
  std::string path = WaveProjektFilePath(projekt);
  MMIOINFO info{};
  HMMIO file = mmioOpen(path.c_str(), &info, MMIO_READ);
  if (!file) {
    if (report) ReportWaveChunkMmioError(info.wErrorRet);
    return 0;
  }
  // The whole file is walked, but only the DSP markers are taken over; other chunks of the file
  // don't affect the project. Without a valid "dspm" the present list stays.
  WaveChunkHarvest harvest;
  bool walked = HarvestWaveChunks(file, &harvest);
  // The harvest holds copies, so the file can be closed before anything is applied.
  mmioClose(file, 0);
  if (!walked || !harvest.hasDsp) return 0;
  ReplaceWaveDspMarkers(projekt, harvest.dsp);
  return 1;
}

void CopyProjektInfoChunks(ProjektInfo* target, const ProjektInfo* source) {
  if (!target || !source || target == source) return;
  // Empty source texts are copied as well and clear the target's, so the target ends with the same
  // set. The play list is not copied.
  for (int32_t i = 0; i < kRiffInfoTextCount; ++i) SetProjektInfoText(target, i, GetProjektInfoText(source, i));
}

int32_t ReadWaveFileInfo(WaveFileInfoTexts* info, HMMIO file, const char* /*path*/) {
  if (!info || !file) return 0;
  CRiffReader r;
  r.Attach(file);
  MMCKINFO form{};
  if (!r.EnterForm(FORM_WAVE, &form)) return 0;
  uint32_t rate = 0, bytesPerSecond = 0;
  uint16_t channels = 0, bits = 0;
  bool hasFormat = false;
  // Stays -1 when no data chunk is met, to tell that from an empty one, which gives a length of 0.
  int64_t dataSize = -1;
  MMCKINFO ck{};
  while (r.NextChunk(&form, &ck)) {
    if (ck.ckid == kWaveFmtId) {
      std::vector<uint8_t> data = r.ReadData(ck, 16);
      CChunkReader c(data);
      c.GetU16();  // format tag
      channels = c.GetU16();
      rate = c.GetU32();
      bytesPerSecond = c.GetU32();
      c.GetU16();  // block align
      bits = c.GetU16();
      hasFormat = true;
    } else if (ck.ckid == kWaveDataId) {
      dataSize = ck.cksize;
    } else if (ck.ckid == FOURCC_LIST && ck.fccType == kWaveInfoList) {
      MMCKINFO item{};
      while (r.NextChunk(&ck, &item)) {
        std::string* target = nullptr;
        if (item.ckid == RiffId("INAM")) target = &info->wfi_Name;
        if (item.ckid == RiffId("ICOP")) target = &info->wfi_Copyright;
        if (item.ckid == RiffId("ISFT")) target = &info->wfi_Software;
        if (item.ckid == RiffId("ICMT")) target = &info->wfi_Comment;
        if (target) *target = r.ReadText(item, kWavePropertiesTextLimit);
        r.Leave(item);
      }
    } else if (ck.ckid == kWavePirvId) {
      uint8_t record[kWaveInfoRecordSize] = {};
      std::vector<uint8_t> data = r.ReadData(ck, kWaveInfoRecordSize);
      if (!data.empty()) std::memcpy(record, data.data(), data.size());
      // The field may fill all 30 bytes without a terminator, hence the bounded length.
      info->wfi_Key.assign(reinterpret_cast<const char*>(record + kWaveInfoText1),
                           strnlen(reinterpret_cast<const char*>(record + kWaveInfoText1), kWaveInfoTextSize));
      // The first valid tempo wins, so the second is looked at only when the first is out of
      // range. With neither valid wfi_Tempo is left alone.
      for (int32_t offset : {kWaveInfoTempo1, kWaveInfoTempo2}) {
        CChunkReader t(record + offset, 8);
        double tempo = t.GetF64();
        if (IsValidInfoRecordTempo(tempo)) {
          info->wfi_Tempo = FormatWaveText("%g", tempo);
          break;
        }
      }
    }
    r.Leave(ck);
  }
  // Evaluated after the walk, since the length needs both the format and the data chunk, in
  // whatever order they come.
  if (hasFormat) {
    // The resource text serves as the format string and has to take two long values, rate and then
    // bits.
    const char* format = GetResString(channels == 2 ? 1939 : 1937);
    char text[128];
    std::snprintf(text, sizeof(text), format ? format : "", static_cast<long>(rate), static_cast<long>(bits));
    info->wfi_Format = text;
    // Playing time is data bytes by bytes per second: 1764000 / 176400 gives "10.000 sec.". A rate
    // of 0 gives no length instead of a division by zero.
    if (dataSize >= 0 && bytesPerSecond > 0)
      info->wfi_Length = FormatWaveText("%5.3f sec.", static_cast<double>(dataSize) / bytesPerSecond);
  }
  return 1;
}

SampleInfo* FindTrackByKey(ProjektInfo* projekt, int32_t key) {
  if (!projekt) return nullptr;
  for (SampleInfo* track : TracksOf(projekt)) {
    if (track->si_Key == key) return track;
  }
  return nullptr;
}

// Grows by exactly one slot. A null array with a count of 0 is a valid start, as realloc then
// allocates. The block may move, so the caller must go on with the returned pointer; failure shows
// only in the unchanged count.
void** AppendToPointerArray(void** array, int32_t* count, void* pointer) {
  if (!count || *count < 0 || *count == INT32_MAX) return array;
  size_t bytes = (static_cast<size_t>(*count) + 1) * sizeof(void*);
  auto** grown = static_cast<void**>(std::realloc(array, bytes));
  // A failed realloc leaves the old block allocated, so it goes back to the caller with its
  // contents.
  if (!grown) return array;
  grown[(*count)++] = pointer;
  return grown;
}

bool IsValidProjectBPM(const PiRvRecord* tempo, int32_t selector) {
  return tempo && IsValidBPM(GetProjectBPM(tempo, selector));
}

// To be called once the service slot is usable and before projects are saved through it; the hook
// turns the writer's 1 or 0 into a bool.
void InstallWaveChunkServices() {
  ProjectStoreServiceSlot().Update([](ProjectStoreServices& services) {
    services.writeWaveInfoChunks = [](ProjektInfo* projekt, void* file) {
      return WriteWaveInfoChunks(projekt, static_cast<HMMIO>(file), "", 1) == 1;
    };
  });
  // The texts and chunks kept from a wave file go with its project.
  RegisterAttachmentKind(AttachmentKind<ProjektInfo>{"kept wave chunks", nullptr, nullptr, FreeRiffSampleInfo});
}

/*
 * Turns a VideoDescription into a RIFF form on disk and back. Writing uses one helper per part,
 * each adding its chunk or list to a shared CRiffWriter, and the first failure ends the write
 * before Commit. Reading walks the form's chunks in whatever order they stand, hands known ones to
 * the matching helper and steps over the others, gathering the result in a local description that
 * reaches the caller at the end. The two helpers of a part must agree on field order and widths,
 * because the fields inside a chunk carry no tags.
 */
#include "project/avd/VideoDescription.h"

#include <algorithm>
#include <cstring>

#include "project/riff/RiffFile.h"

namespace {

constexpr FOURCC kAvdStreamSettings = mmioFOURCC('v', 'd', 'p', 'r');
constexpr FOURCC kAvdMarkerList = mmioFOURCC('c', 'r', 's', 's');
constexpr FOURCC kAvdMarker = mmioFOURCC('c', 'r', 's', 'r');
constexpr FOURCC kAvdFrameAnalysis = mmioFOURCC('f', 'r', 'a', 'n');
constexpr FOURCC kAvdFrameAnalysisHead = mmioFOURCC('f', 'a', 'i', 'o');
constexpr FOURCC kAvdFrameEvent = mmioFOURCC('f', 'a', 'f', 'c');
constexpr FOURCC kAvdBlackSegment = mmioFOURCC('f', 'a', 'b', 'f');
constexpr FOURCC kAvdProgrammeInfo = mmioFOURCC('e', 'p', 'g', 'i');
constexpr FOURCC kAvdProgrammeTime = mmioFOURCC('e', 'i', 'd', 't');
// The position here is the index into EpgProgrammeInfo::Texts for writing and reading alike, so
// reordering the entries would put the texts of existing files into the wrong slots.
constexpr FOURCC kAvdEpgTextIds[kEpgTextCount] = {
    mmioFOURCC('E', 'I', 'T', 'I'), mmioFOURCC('E', 'I', 'S', 'T'), mmioFOURCC('E', 'I', 'C', 'O'),
    mmioFOURCC('E', 'I', 'T', 'H'), mmioFOURCC('E', 'I', 'C', 'G'), mmioFOURCC('E', 'I', 'C', 'Y'),
    mmioFOURCC('E', 'I', 'A', 'C'), mmioFOURCC('E', 'I', 'R', 'E'), mmioFOURCC('E', 'I', 'M', 'O'),
    mmioFOURCC('E', 'I', 'S', 'G'), mmioFOURCC('E', 'I', 'C', 'H')};

// A marker chunk: start, type, flags, group, name (30), scene-cut flag (2),
// scene-cut info (48).
constexpr size_t kAvdMarkerSize = 96;
// A private block larger than this is refused on reading: no reader hands
// out more, and the stored size must not decide how much memory we take.
constexpr uint64_t kAvdPrivateLimit = 64u << 20;

// Skips the first 1456 bytes to reach the size word, so the record must already have its full
// fixed length.
uint64_t AvdPrivateSize(const std::vector<uint8_t>& record) {
  CChunkReader r(record);
  std::vector<uint8_t> skip(kStreamSettingsPrivateSizeOffset);
  r.GetBytes(skip.data(), skip.size());
  return r.GetU64();
}

// Stores the size low byte first: 300 (0x12C) becomes 2C 01 and six zero bytes. The record must
// hold at least 1472 bytes, where the address word cleared below ends.
void AvdSetPrivateSize(std::vector<uint8_t>& record, uint64_t size) {
  for (int i = 0; i < 8; ++i) record[kStreamSettingsPrivateSizeOffset + i] = static_cast<uint8_t>(size >> (8 * i));
  // The address word means nothing outside memory: all of its 8 bytes go
  // out as 0, so no part of a pointer reaches the file.
  std::memset(record.data() + 1464, 0, 8);
}

bool WriteAvdStreamSettings(CRiffWriter& w, const VideoDescription& d) {
  std::vector<uint8_t> record(kStreamSettingsRecordSize, 0);
  // A shorter record keeps zeros in its tail and a longer one is cut, so the private block starts
  // at offset 1472 of the chunk.
  std::copy_n(d.StreamSettings.begin(), std::min(d.StreamSettings.size(), record.size()), record.begin());
  // The size is taken from PrivateData, not from the copied record, so the word matches the bytes
  // that follow it.
  AvdSetPrivateSize(record, d.PrivateData.size());
  return w.BeginChunk(kAvdStreamSettings) && w.Write(record.data(), record.size()) &&
         (d.PrivateData.empty() || w.Write(d.PrivateData.data(), d.PrivateData.size())) && w.End();
}

bool WriteAvdMarkers(CRiffWriter& w, const VideoDescription& d) {
  if (!w.BeginList(kAvdMarkerList)) return false;
  for (const VideoDescriptionMarker& m : d.Markers) {
    // Markers of other types are dropped without failing the write; if none qualifies, an empty
    // list is stored.
    if (!IsVideoDescriptionMarkerType(m.Type)) continue;
    CChunkWriter c;
    c.PutI32(m.StartSample);
    c.PutI32(m.Type);
    c.PutU32(m.Flags);
    c.PutI32(m.Group);
    c.PutFixedText(m.Name, kMarkerNameSize);
    c.PutU16(m.HasSceneCut ? 1 : 0);
    // Without scene-cut info the words still go out, as zeros, which keeps the chunk at its fixed
    // 96 bytes.
    for (uint32_t word : m.SceneCut) c.PutU32(m.HasSceneCut ? word : 0);
    if (!w.WriteChunk(kAvdMarker, c)) return false;
  }
  return w.End();
}

bool WriteAvdFrameAnalysis(CRiffWriter& w, const FrameAnalysisInfo& f) {
  if (!w.BeginList(kAvdFrameAnalysis)) return false;
  CChunkWriter head;
  head.PutF32(f.Threshold);
  head.PutI32(f.Mode);
  head.PutI32(f.HasBlackBars);
  head.PutI32(f.StartOffsetMs);
  if (!w.WriteChunk(kAvdFrameAnalysisHead, head)) return false;
  for (const FrameStateEvent& e : f.Events) {
    CChunkWriter c;
    c.PutI32(e.Type);
    c.PutI32(e.Frame);
    if (!w.WriteChunk(kAvdFrameEvent, c)) return false;
  }
  for (const BlackSegment& s : f.BlackSegments) {
    CChunkWriter c;
    c.PutI32(s.Start);
    c.PutI32(s.End);
    c.PutU32(s.Flags);
    if (!w.WriteChunk(kAvdBlackSegment, c)) return false;
  }
  return w.End();
}

bool WriteAvdProgrammeInfo(CRiffWriter& w, const EpgProgrammeInfo& e) {
  if (!w.BeginList(kAvdProgrammeInfo)) return false;
  for (int32_t i = 0; i < kEpgTextCount; ++i) {
    // Cuts to 3999 bytes, one below the limit the reader passes, which leaves room for a
    // terminator. Empty texts are written too.
    std::string text = e.Texts[i].substr(0, kEpgTextLimit - 1);
    if (!w.WriteTextChunk(kAvdEpgTextIds[i], text.c_str())) return false;
  }
  if (!w.WriteChunk(kAvdProgrammeTime, e.Time, sizeof(e.Time))) return false;
  return w.End();
}

void ReadAvdStreamSettings(CRiffReader& r, const MMCKINFO& ck, VideoDescription* d) {
  std::vector<uint8_t> data = r.ReadData(ck, kStreamSettingsRecordSize + kAvdPrivateLimit);
  // Zero-filled first, so a chunk shorter than the fixed part yields a full-length record whose
  // missing fields are 0.
  d->StreamSettings.assign(kStreamSettingsRecordSize, 0);
  std::copy_n(data.begin(), std::min(data.size(), kStreamSettingsRecordSize), d->StreamSettings.begin());
  d->PrivateData.clear();
  uint64_t stored = AvdPrivateSize(d->StreamSettings);
  if (data.size() > kStreamSettingsRecordSize && stored != 0) {
    // The stored size is capped by what the chunk really holds: with 1500 bytes read and a stored
    // size of 100, 28 bytes are taken.
    uint64_t take = std::min<uint64_t>(stored, data.size() - kStreamSettingsRecordSize);
    d->PrivateData.assign(data.begin() + kStreamSettingsRecordSize,
                          data.begin() + static_cast<std::ptrdiff_t>(kStreamSettingsRecordSize + take));
  }
  // Rewrites the size word to the length actually taken (28 in that case) and clears the address
  // word, so later users of the record see neither a wrong size nor an old pointer.
  AvdSetPrivateSize(d->StreamSettings, d->PrivateData.size());
  d->HasStreamSettings = true;
}

// Appends to d->Markers without clearing it, so the markers of several such lists in one file add
// up.
void ReadAvdMarkers(CRiffReader& r, const MMCKINFO& list, VideoDescription* d) {
  MMCKINFO ck;
  while (r.FindChunk(&list, kAvdMarker, &ck)) {
    std::vector<uint8_t> data = r.ReadData(ck, kAvdMarkerSize);
    // The bytes are already copied into data, so the chunk can be left before they are parsed; the
    // next FindChunk then goes on behind it.
    r.Leave(ck);
    CChunkReader c(data);
    VideoDescriptionMarker m;
    m.StartSample = c.GetI32();
    m.Type = c.GetI32();
    m.Flags = c.GetU32();
    m.Group = c.GetI32();
    char name[kMarkerNameSize + 1];
    c.GetFixedText(name, kMarkerNameSize);
    // Takes 29 bytes of the name and ends it with a zero, so a stored name that fills all 30 bytes
    // loses its last one.
    std::memcpy(m.Name, name, kMarkerNameSize - 1);
    m.Name[kMarkerNameSize - 1] = 0;
    m.HasSceneCut = c.GetU16() != 0;
    for (uint32_t& word : m.SceneCut) word = c.GetU32();
    // With the flag off, stray words from the file are cleared, so a marker without scene-cut info
    // holds zeros here.
    if (!m.HasSceneCut) std::fill(std::begin(m.SceneCut), std::end(m.SceneCut), 0u);
    // The type is tested again on reading, because a file may hold types the writer would have
    // left out.
    if (IsVideoDescriptionMarkerType(m.Type)) d->Markers.push_back(m);
  }
}

void ReadAvdFrameAnalysis(CRiffReader& r, const MMCKINFO& list, VideoDescription* d) {
  FrameAnalysisInfo& f = d->FrameAnalysis;
  // Starts from defaults, so a second analysis list in the same file replaces the first instead of
  // adding to it.
  f = FrameAnalysisInfo();
  MMCKINFO ck;
  while (r.NextChunk(&list, &ck)) {
    // 16 bytes cover the largest chunk of this list, the head with four 4-byte fields; an event
    // needs 8 and a black segment 12.
    std::vector<uint8_t> data = r.ReadData(ck, 16);
    r.Leave(ck);
    CChunkReader c(data);
    if (ck.ckid == kAvdFrameAnalysisHead) {
      f.Threshold = c.GetF32();
      f.Mode = c.GetI32();
      f.HasBlackBars = c.GetI32();
      f.StartOffsetMs = c.GetI32();
    } else if (ck.ckid == kAvdFrameEvent) {
      FrameStateEvent e;
      e.Type = c.GetI32();
      e.Frame = c.GetI32();
      f.Events.push_back(e);
    } else if (ck.ckid == kAvdBlackSegment) {
      BlackSegment s;
      s.Start = c.GetI32();
      s.End = c.GetI32();
      s.Flags = c.GetU32();
      f.BlackSegments.push_back(s);
    }
  }
  // Sorted by start, equal starts in file order: what inserting each in turn gives.
  std::stable_sort(f.BlackSegments.begin(), f.BlackSegments.end(),
                   [](const BlackSegment& a, const BlackSegment& b) { return a.Start < b.Start; });
  d->HasFrameAnalysis = true;
}

bool ReadAvdProgrammeInfo(CRiffReader& r, const MMCKINFO& list, EpgProgrammeInfo* e) {
  *e = EpgProgrammeInfo();
  MMCKINFO ck;
  // The fields were reset above, so a text or time chunk absent from the list leaves an empty text
  // or a zero time. If an id occurs twice, the later text wins.
  while (r.NextChunk(&list, &ck)) {
    if (ck.ckid == kAvdProgrammeTime) {
      std::vector<uint8_t> data = r.ReadData(ck, kEpgTimeSize);
      // Relies on ReadData returning no more than kEpgTimeSize bytes, the length of Time. A
      // shorter chunk leaves the remaining bytes 0.
      std::copy(data.begin(), data.end(), e->Time);
    } else {
      for (int32_t i = 0; i < kEpgTextCount; ++i)
        if (ck.ckid == kAvdEpgTextIds[i]) e->Texts[i] = r.ReadText(ck, kEpgTextLimit);
    }
    r.Leave(ck);
  }
  return true;
}

}  // namespace

bool IsVideoDescriptionMarkerType(int32_t type) {
  return type == MARKER_SCENE || type == MARKER_COMM_START || type == MARKER_COMM_END;
}

// Parts whose flag is off, or an empty marker list, leave no chunk behind. Commit is reached after
// all wanted parts succeeded, so a failed part never gets its file put in place.
bool WriteVideoDescriptionFile(const char* path, const VideoDescription& d) {
  CRiffWriter w;
  if (!w.Begin(path, FORM_ZYLO)) return false;
  if (d.HasStreamSettings && !WriteAvdStreamSettings(w, d)) return false;
  if (!d.Markers.empty() && !WriteAvdMarkers(w, d)) return false;
  if (d.HasFrameAnalysis && !WriteAvdFrameAnalysis(w, d.FrameAnalysis)) return false;
  if (d.HasProgrammeInfo && !WriteAvdProgrammeInfo(w, d.ProgrammeInfo)) return false;
  return w.Commit();
}

bool ReadVideoDescriptionFile(const char* path, VideoDescription* out) {
  if (!out) return false;
  CRiffReader r;
  if (r.Open(path) != MMSYSERR_NOERROR) return false;
  MMCKINFO form;
  if (!r.EnterForm(FORM_ZYLO, &form)) return false;
  // Filled separately from out, so the caller's description stays as it was on the failure returns
  // above and is replaced as a whole at the end.
  VideoDescription d;
  MMCKINFO ck;
  while (r.NextChunk(&form, &ck)) {
    if (ck.ckid == kAvdStreamSettings) {
      ReadAvdStreamSettings(r, ck, &d);
    } else if (ck.ckid == FOURCC_LIST && ck.fccType == kAvdMarkerList) {
      ReadAvdMarkers(r, ck, &d);
    } else if (ck.ckid == FOURCC_LIST && ck.fccType == kAvdFrameAnalysis) {
      ReadAvdFrameAnalysis(r, ck, &d);
    } else if (ck.ckid == FOURCC_LIST && ck.fccType == kAvdProgrammeInfo) {
      d.HasProgrammeInfo = ReadAvdProgrammeInfo(r, ck, &d.ProgrammeInfo);
    }
    // Needed for unknown chunks as well as known ones: it moves past whatever part of the chunk
    // was not read.
    r.Leave(ck);
  }
  *out = std::move(d);
  return true;
}

// Goes straight to the first matching list and reads no other part. If the file, form or list is
// not found, out keeps its content, since the reset happens inside the helper.
bool ReadRecordingProgrammeInfo(EpgProgrammeInfo* out, const char* path) {
  if (!out) return false;
  CRiffReader r;
  if (r.Open(path) != MMSYSERR_NOERROR) return false;
  MMCKINFO form, list;
  if (!r.EnterForm(FORM_ZYLO, &form) || !r.FindList(&form, kAvdProgrammeInfo, &list)) return false;
  return ReadAvdProgrammeInfo(r, list, out);
}

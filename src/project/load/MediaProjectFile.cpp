// HD projects ("SHDP": the sample data in wave files beside the project file)
// and memory projects ("SRAP": the sample data inside it). Both start with
// the same header: three name fields, then the sample description that the
// media project is made again from.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/files/FileHandles.h"
#include "core/memory/ElementPool.h"
#include "model/media/ImportFileInfo.h"
#include "model/media/MediaProjekts.h"
#include "records/Marker.h"
#include "model/records/Markers.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "records/Ranges.h"
#include "model/services/ObjectHelpers.h"
#include "project/load/LoadSupport.h"
#include "project/load/ProjectFiles.h"
#include "project/load/ProjectRecords.h"
#include "project/wave/WaveChunks.h"

namespace {

constexpr FOURCC kChunkHDProject = RiffId("SHDP");
constexpr FOURCC kChunkRamProject = RiffId("SRAP");
constexpr FOURCC kChunkFields = RiffId("pinf");
constexpr FOURCC kChunkPiRvRecord = RiffId("pirv");
constexpr FOURCC kChunkSampleData = RiffId("data");
constexpr FOURCC kChunkCursor = RiffId("mark");
constexpr FOURCC kListCursors = RiffId("curl");

constexpr size_t kNameFieldSize = 260;
constexpr size_t kHeaderNamesSize = 3 * kNameFieldSize;
constexpr uint32_t kMediaProjectVersion = 1;
constexpr size_t kMediaHeaderSize = kHeaderNamesSize + 32;
static_assert(kMediaHeaderSize == 812, "the documented header of SHDP and SRAP");
constexpr size_t kMediaChunkLimit = 1u << 20;
// A memory project keeps at most this many bytes of sample data per track.
constexpr uint64_t kRamTrackLimit = 1u << 30;

struct MediaHeader {
  char names[3][kNameFieldSize + 1] = {};
  uint32_t version = 0;
  int32_t trackCount = 0;
  uint32_t sampleFlags = 0;
  int32_t sampleRate = 0;
  int32_t bits = 0;
  int32_t frames = 0;
  bool ram = false;
};

bool ParseMediaHeader(const std::vector<uint8_t>& payload, MediaHeader* header) {
  CChunkReader in(payload);
  for (auto& name : header->names) in.GetFixedText(name, kNameFieldSize);
  header->version = in.GetU32();
  header->trackCount = in.GetI32();
  header->sampleFlags = in.GetU32();
  header->sampleRate = in.GetI32();
  header->bits = in.GetI32();
  header->frames = in.GetI32();
  return true;
}

void PutMediaHeader(CChunkWriter& out, const ProjektInfo* projekt) {
  out.PutFixedText(projekt->pi_OriginalFileNameForHDP, kNameFieldSize);
  out.PutFixedText(projekt->pi_SourceFileName, kNameFieldSize);
  out.PutFixedText(projekt->pi_ParentVideoFilePath, kNameFieldSize);
  auto* first = FirstTrack(projekt);
  out.PutU32(kMediaProjectVersion);
  out.PutI32(projekt->pi_SampleInfos);
  out.PutU32(projekt->pi_CreateFlags);
  out.PutI32(projekt->pi_Periods);
  out.PutI32(first ? first->si_Bits : 16);
  out.PutI32(projekt->pi_Size);
  out.PutU32(0);
  out.PutU32(0);
}

// The memory data of a track, block by block.
template <class F>
void ForEachSampleBlock(SampleInfo* track, const F& f) {
  MinNode* node = GetHead(&track->si_BlockEntryList);
  for (int32_t i = 0; node && i < track->si_Blocks; ++i, node = GetSucc(node)) f(reinterpret_cast<BlockEntry*>(node));
}

uint64_t MemoryDataSize(SampleInfo* track) {
  uint64_t size = 0;
  ForEachSampleBlock(track, [&](BlockEntry* block) {
    if (block->be_Data && block->be_Length > 0) size += static_cast<uint64_t>(block->be_Length);
  });
  return size;
}

struct StagedMediaProject {
  MediaHeader header;
  std::vector<uint8_t> fields;
  std::vector<uint8_t> piRv;
  std::vector<std::vector<uint8_t>> data;
  std::vector<std::vector<uint8_t>> markers;
};

bool StageMediaProject(CRiffReader& reader, const MMCKINFO& form, StagedMediaProject* staged, bool* notProject) {
  bool haveHeader = false;
  return WalkChunkChildren(reader, form, [&](MMCKINFO& ck) {
    if (!haveHeader) {
      if (ck.ckid != kChunkHDProject && ck.ckid != kChunkRamProject) {
        *notProject = true;
        return false;
      }
      std::vector<uint8_t> payload;
      if (!ReadWholeChunk(reader, ck, kMediaChunkLimit, &payload) || payload.size() < kMediaHeaderSize) return false;
      ParseMediaHeader(payload, &staged->header);
      staged->header.ram = ck.ckid == kChunkRamProject;
      haveHeader = true;
      return staged->header.version == kMediaProjectVersion;
    }
    if (ck.ckid == FOURCC_LIST) {
      if (ck.fccType != kListCursors) return true;
      return WalkChunkChildren(reader, ck, [&](MMCKINFO& part) {
        std::vector<uint8_t> payload;
        if (part.ckid != kChunkCursor || !ReadWholeChunk(reader, part, kMediaChunkLimit, &payload)) return false;
        staged->markers.push_back(std::move(payload));
        return true;
      });
    }
    if (ck.ckid == kChunkSampleData) {
      if (!staged->header.ram || staged->data.size() >= static_cast<size_t>(staged->header.trackCount)) return false;
      staged->data.emplace_back();
      return ReadWholeChunk(reader, ck, kRamTrackLimit, &staged->data.back());
    }
    std::vector<uint8_t>* target = nullptr;
    if (ck.ckid == kChunkFields) target = &staged->fields;
    else if (ck.ckid == kChunkPiRvRecord) target = &staged->piRv;
    else return true;
    return target->empty() && ReadWholeChunk(reader, ck, kMediaChunkLimit, target);
  });
}

// The bytes of one track's sample data: in memory for a memory project, in
// its file for an HD project.
uint64_t TrackDataBytes(const MediaHeader& h, bool inMemory) {
  uint64_t channels = (h.sampleFlags & SF_STEREO) ? 2 : 1;
  uint64_t bytes = inMemory ? static_cast<uint64_t>(BytesPerSampleForBits(h.bits)) : static_cast<uint64_t>(h.bits / 8);
  return static_cast<uint64_t>(h.frames) * channels * bytes;
}

// The wave file that a one-track HD project names in its first name field;
// empty when it names none.
std::string NamedWavePath(const MediaHeader& h) {
  if (h.ram || h.trackCount != 1 || !h.names[0][0]) return "";
  std::string path = h.names[0];
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

// The named wave when it is there; empty otherwise (the file beside the
// project is used).
std::string StoredWavePath(const MediaHeader& h) {
  std::string path = NamedWavePath(h);
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec) ? path : "";
}

// The header must describe data that are there: a memory project's data
// chunks hold exactly the tracks' bytes, an HD project's sample files hold at
// least them. So a hostile header cannot make the loader reserve memory or
// blocks for data that do not exist.
bool CheckStagedMediaProject(const StagedMediaProject& staged, const char* path, std::string* missingFile) {
  const MediaHeader& h = staged.header;
  if (h.trackCount < 1 || h.trackCount > JX_MAX_MOVIE_TRACKS || h.frames < 0 || h.sampleRate <= 0) return false;
  if (h.bits != 8 && h.bits != 16 && h.bits != 24 && h.bits != 32) return false;
  if (staged.fields.size() < kProjektRecordOlderBytes) return false;
  if (h.ram) {
    if (staged.data.size() != static_cast<size_t>(h.trackCount)) return false;
    for (const std::vector<uint8_t>& data : staged.data)
      if (data.size() != TrackDataBytes(h, true)) return false;
    return true;
  }
  std::string folder = ProjectPathFolder(path);
  std::string name = ProjectPathName(path);
  std::string stored = StoredWavePath(h);
  for (int32_t i = 0; i < h.trackCount; ++i) {
    char file[kSampleNameSize] = {};
    BuildSampleFileName(folder.c_str(), name.c_str(), i, file, h.sampleFlags, h.trackCount, nullptr,
                        stored.empty() ? nullptr : stored.c_str());
    std::error_code ec;
    uintmax_t size = std::filesystem::file_size(file, ec);
    // A project over a wave it names misses that wave, not a file named
    // after the project.
    if (ec) *missingFile = stored.empty() && !NamedWavePath(h).empty() ? NamedWavePath(h) : std::string(file);
    if (ec || size < TrackDataBytes(h, false)) return false;
  }
  return true;
}

// A project over a file that is decoded as it is read (compressed sound, a
// video's sound) holds no sample data of its own: the file it names is
// decoded again, as when it was first opened, and the project keeps the name
// and place of its project file.
ProjektInfo* ReopenDecodedMediaProject(const MediaHeader& h, const char* path) {
  std::string named = NamedWavePath(h);
  std::error_code ec;
  if (named.empty() || !std::filesystem::is_regular_file(named, ec)) {
    ShowProjectFileMessage(kMsgCannotOpenFile, named.empty() ? path : named.c_str());
    return nullptr;
  }
  HMMIO file = OpenFileHandle(named.c_str(), kOpenRead, FALSE);
  if (!file) {
    ShowProjectFileMessage(kMsgCannotOpenFile, named.c_str());
    return nullptr;
  }
  ProjektInfo* projekt =
      LoadSampleProjektFromFile(file, 0, SAMPLE_OPEN_DECODED | SAMPLE_OPEN_QUIET, named.c_str(), nullptr, 0);
  CloseFileHandle(file);
  if (!projekt) {
    ShowProjectFileMessage(kMsgUnreadableFormat, path);
    return nullptr;
  }
  CopyProjectText(projekt->pi_DirName, ProjectPathFolder(path).c_str(), kProjektPathSize);
  CopyProjectText(projekt->pi_FileName, ProjectPathName(path).c_str(), kProjektPathSize);
  CopyProjectText(projekt->pi_SourceFileName, h.names[1][0] ? h.names[1] : named.c_str(), kProjektPathSize);
  CopyProjectText(projekt->pi_ParentVideoFilePath, h.names[2], kProjektPathSize);
  projekt->pi_ChangeCount = 0;
  SetHasProjektFile(projekt, true);
  return projekt;
}

}  // namespace

ProjektInfo* ReadMediaProjectFile(const char* path, ProjektInfo* parent, uint32_t options) {
  (void)parent;
  (void)options;
  CProjectLoadGuard guard(path);
  CRiffReader reader;
  MMCKINFO form;
  if (!OpenProjectFileForm(path, guard, reader, &form, kMsgNotHDProject)) return nullptr;
  StagedMediaProject staged;
  bool notProject = false;
  bool ok = StageMediaProject(reader, form, &staged, &notProject);
  reader.Close();
  if (notProject) {
    ShowProjectFileMessage(kMsgNotHDProject, path);
    return nullptr;
  }
  if (ok && !staged.header.ram && (staged.header.sampleFlags & IFI_DECODED))
    return ReopenDecodedMediaProject(staged.header, path);
  std::string missingFile;
  if (!ok || !CheckStagedMediaProject(staged, path, &missingFile)) {
    if (!missingFile.empty()) ShowProjectFileMessage(kMsgCannotOpenFile, missingFile.c_str());
    else ShowProjectFileMessage(kMsgUnreadableFormat, path);
    return nullptr;
  }
  // The markers are read before anything is made.
  std::vector<MarkerListEntry*> markers;
  auto freeMarkers = [&]() {
    MinList list;
    int32_t count = 0;
    InitList(&list, &count);
    for (MarkerListEntry* marker : markers) AddTail(&list, &marker->mle_MinNode, &count);
    FreeCursorList(&list, &count);
    markers.clear();
  };
  for (const std::vector<uint8_t>& payload : staged.markers) {
    MarkerListEntry* marker = ReadMarkerRecord(payload);
    if (!marker) {
      freeMarkers();
      ShowProjectFileMessage(kMsgUnreadableFormat, path);
      return nullptr;
    }
    markers.push_back(marker);
  }

  const MediaHeader& h = staged.header;
  std::string folder = ProjectPathFolder(path);
  std::string name = ProjectPathName(path);
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_Type = PROJEKT_MEDIA;
  params.npp_TrackCount = h.trackCount;
  params.npp_FileName = name.c_str();
  params.npp_DirName = folder.c_str();
  params.npp_SampleRate = h.sampleRate;
  params.npp_Sample.sp_Length = h.frames;
  params.npp_Sample.sp_Bits = h.bits;
  if (h.ram) {
    params.npp_Sample.sp_Flags = (h.sampleFlags & ~(SF_FILE | SF_EXISTING)) | SF_MEMORY;
  } else {
    params.npp_Sample.sp_Flags = (h.sampleFlags & ~SF_MEMORY) | SF_FILE | SF_EXISTING;
  }
  // A project over a wave file it names reopens that file, wherever it is and
  // however its name is written; else its sample files are found beside it.
  std::string stored = StoredWavePath(h);
  if (!stored.empty()) params.npp_TrackCount = 0;
  ProjektInfo* projekt = CreateProjekt(&params, CPF_NO_OVERVIEWS | CPF_KEEP_FLAGS2);
  if (!projekt) {
    freeMarkers();
    return nullptr;
  }
  if (!stored.empty()) {
    SampleInfo* track = CreateSample(projekt, &params.npp_Sample, stored.c_str(), true);
    if (!track) {
      freeMarkers();
      projekt->pi_Flags |= PF_FILES_NOT_OWN;
      DeleteProjekt(projekt);
      return nullptr;
    }
    AddTail(&projekt->pi_SampleInfoList, &track->si_MinNode, &projekt->pi_SampleInfos);
    track->si_SampleRate = projekt->pi_Periods;
    SetTrackIndex(track, 0, false);
    for (int v = 0; v < kViewsPerProjekt; ++v) projekt->pi_VisibleEndChannels[v] = 1;
  }
  if (h.ram) {
    // The stored data must fill the made tracks exactly.
    MinNode* node = GetHead(&projekt->pi_SampleInfoList);
    for (size_t i = 0; node && i < staged.data.size(); ++i, node = GetSucc(node)) {
      auto* track = TrackOfNode(node);
      const std::vector<uint8_t>& data = staged.data[i];
      if (MemoryDataSize(track) != data.size()) {
        ok = false;
        break;
      }
      size_t at = 0;
      ForEachSampleBlock(track, [&](BlockEntry* block) {
        if (!block->be_Data || block->be_Length <= 0) return;
        std::memcpy(block->be_Data, data.data() + at, static_cast<size_t>(block->be_Length));
        at += static_cast<size_t>(block->be_Length);
      });
    }
    if (!ok) {
      freeMarkers();
      projekt->pi_Flags |= PF_FILES_NOT_OWN;
      DeleteProjekt(projekt);
      ShowProjectFileMessage(kMsgUnreadableFormat, path);
      return nullptr;
    }
  }
  // The fields that the making set from the header stay as made.
  uint32_t createFlags = projekt->pi_CreateFlags;
  int32_t size = projekt->pi_Size;
  // The chunks that wave files share first; then the fields, which are exact.
  CRiffReader extra;
  if (extra.Open(path) == MMSYSERR_NOERROR) ReadWaveExtraChunks(projekt, extra.Handle(), path);
  extra.Close();
  CChunkReader fields(staged.fields);
  ReadRecordFields(fields, ProjektFieldLayout(), projekt);
  projekt->pi_Type = PROJEKT_MEDIA;
  // A project made from a file stands in the program's list; the keep bit marks a
  // movie's sub-project that no list holds, so closing would free it still linked.
  projekt->pi_Flags2 &= ~PF2_KEEP;
  projekt->pi_CreateFlags = createFlags;
  projekt->pi_Size = size;
  CopyProjectText(projekt->pi_OriginalFileNameForHDP, h.names[0], kProjektPathSize);
  CopyProjectText(projekt->pi_SourceFileName, h.names[1], kProjektPathSize);
  CopyProjectText(projekt->pi_ParentVideoFilePath, h.names[2], kProjektPathSize);
  if (!staged.piRv.empty()) {
    CChunkReader piRv(staged.piRv);
    ReadRecordFields(piRv, PiRvFieldLayout(), &projekt->pi_PiRv);
  }
  for (MarkerListEntry* marker : markers) AddTail(&projekt->pi_CursorList, &marker->mle_MinNode, &projekt->pi_Cursors);
  markers.clear();
  projekt->pi_ChangeCount = 0;
  SetHasProjektFile(projekt, true);
  return projekt;
}

bool WriteMediaProjectFile(ProjektInfo* projekt, const char* path) {
  bool ram = !(projekt->pi_CreateFlags & SF_FILE);
  CRiffWriter writer;
  if (!writer.Begin(path, FORM_ZYLO)) return false;
  CChunkWriter header;
  PutMediaHeader(header, projekt);
  writer.WriteChunk(ram ? kChunkRamProject : kChunkHDProject, header);
  CChunkWriter fields;
  WriteRecordFields(fields, ProjektFieldLayout(), projekt);
  writer.WriteChunk(kChunkFields, fields);
  // The information texts, the tempo record and the DSP markers, as wave
  // files carry them.
  if (WriteWaveInfoChunks(projekt, writer.Handle(), path, 0) != 1) return false;
  if (ram) {
    for (SampleInfo* track : TracksOf(projekt)) {
      if (MemoryDataSize(track) > kRamTrackLimit) return false;
      writer.BeginChunk(kChunkSampleData);
      ForEachSampleBlock(track, [&](BlockEntry* block) {
        if (block->be_Data && block->be_Length > 0) writer.Write(block->be_Data, static_cast<size_t>(block->be_Length));
      });
      writer.End();
    }
  }
  writer.BeginList(kListCursors);
  MinNode* node = GetHead(&projekt->pi_CursorList);
  for (int32_t i = 0; node && i < projekt->pi_Cursors; ++i, node = GetSucc(node)) {
    CChunkWriter marker;
    WriteMarkerRecord(marker, reinterpret_cast<MarkerListEntry*>(node));
    writer.WriteChunk(kChunkCursor, marker);
  }
  writer.End();
  return writer.Commit(nullptr);
}

// The header fields of an HD project without loading it.
int32_t ReadHDProjectField(const char* path, HMMIO file, int32_t selector, void* extra) {
  (void)extra;
  CRiffReader reader;
  if (file) reader.Attach(file);
  else if (reader.Open(path) != MMSYSERR_NOERROR) return 0;
  MMCKINFO form, ck;
  if (!reader.EnterForm(FORM_ZYLO, &form) || !reader.FindChunk(&form, kChunkHDProject, &ck)) return 0;
  std::vector<uint8_t> payload = reader.ReadData(ck, kMediaHeaderSize);
  if (payload.size() < kHeaderNamesSize) return 0;
  MediaHeader header;
  ParseMediaHeader(payload, &header);
  if (selector == 1) return header.trackCount > 0 ? header.trackCount : 1;
  if (selector == 2) return static_cast<int32_t>(header.sampleFlags);
  return 0;
}

int32_t ReadProjectFileSampleRate(const char* path) {
  CRiffReader reader;
  if (reader.Open(path) != MMSYSERR_NOERROR) return -1;
  MMCKINFO form, ck;
  if (!reader.EnterForm(FORM_ZYLO, &form)) return -1;
  while (reader.NextChunk(&form, &ck)) {
    if (ck.ckid == kChunkHDProject || ck.ckid == kChunkRamProject) {
      std::vector<uint8_t> payload = reader.ReadData(ck, kMediaHeaderSize);
      if (payload.size() < kMediaHeaderSize) return -1;
      MediaHeader header;
      ParseMediaHeader(payload, &header);
      return header.sampleRate > 0 ? header.sampleRate : -1;
    }
    if (ck.ckid == RiffId("pinf")) {
      // A movie: its rate is the project field pi_Periods.
      std::vector<uint8_t> payload = reader.ReadData(ck, RecordLayoutSize(ProjektFieldLayout()));
      if (payload.size() < kProjektRecordOlderBytes) return -1;
      ProjektInfo fields;
      std::memset(static_cast<void*>(&fields), 0, sizeof(fields));
      CChunkReader in(payload);
      ReadRecordFields(in, ProjektFieldLayout(), &fields);
      return fields.pi_Periods > 0 ? fields.pi_Periods : -1;
    }
    reader.Leave(ck);
  }
  return -1;
}

/*
 * Moves a project's stream settings, description markers, frame analysis and programme information
 * to and from a side file named after its media file. Loading reads the file into a
 * VideoDescription, rejects it if it names other media, and then fills the project; saving builds
 * the same structure from the project and writes it. In memory the stream settings are one
 * fixed-size C-heap record that owns a second, private block, so they must be released through the
 * functions here. The install function hooks loading and saving into the service slots and
 * registers how each attachment is freed.
 */
#include "project/avd/ProjektDescription.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "core/memory/MinList.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/ProjectStoreServices.h"
#include "model/records/RecordAttachments.h"
#include "records/Projekt.h"
#include "platform/win/Files.h"
#include "project/names/SideFileNames.h"
#include "model/records/VideoEngineServices.h"

namespace {

// The recording's video file name inside the stream settings record.
constexpr size_t kDescribedFileNameOffset = 848;
constexpr size_t kDescribedFileNameSize = 260;
// Meaningful in memory only: MakeStreamSettingsBlock overwrites whatever the file's bytes hold
// here.
constexpr size_t kDescribedPrivatePointerOffset = 1464;

// The source file name wins when set; otherwise folder and name are joined, with a slash added
// only if the folder ends in neither kind. "/rec" and "a.ts" give "/rec/a.ts". Empty means the
// project has no media file.
std::string DescribedMediaPath(const ProjektInfo* projekt) {
  if (projekt->pi_SourceFileName[0]) return projekt->pi_SourceFileName;
  if (!projekt->pi_FileName[0]) return {};
  std::string dir = projekt->pi_DirName;
  if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
  return dir + projekt->pi_FileName;
}

// Points into the argument, so it lives no longer than that text; a path ending in a separator
// yields an empty name.
const char* DescriptionBaseName(const char* path) {
  const char* base = path;
  for (const char* p = path; *p; ++p)
    if (*p == '/' || *p == '\\') base = p + 1;
  return base;
}

// A description written for another media file (its record names a file
// of another name) does not belong to this project.
bool DescriptionNamesOtherFile(const VideoDescription& d, const std::string& mediaPath) {
  // A missing record, or one shorter than 848 + 260 = 1108 bytes, cannot name a file and counts as
  // belonging.
  if (!d.HasStreamSettings || d.StreamSettings.size() < kDescribedFileNameOffset + kDescribedFileNameSize) return false;
  // The extra zero byte ends a name that fills all 260 bytes.
  char stored[kDescribedFileNameSize + 1] = {};
  std::memcpy(stored, d.StreamSettings.data() + kDescribedFileNameOffset, kDescribedFileNameSize);
  if (!stored[0]) return false;
  // Folders and letter case are ignored, so a description moved along with its media file still
  // matches.
  return strcasecmp(DescriptionBaseName(stored), DescriptionBaseName(mediaPath.c_str())) != 0;
}

// Assembled byte by byte, lowest first, whatever the machine's byte order: 00 01 followed by zeros
// is 256.
uint64_t SettingsPrivateSize(const uint8_t* record) {
  uint64_t size = 0;
  for (int i = 0; i < 8; ++i)
    size |= static_cast<uint64_t>(record[kStreamSettingsPrivateSizeOffset + i]) << (8 * i);
  return size;
}

uint8_t* SettingsPrivatePointer(const uint8_t* record) {
  uint8_t* pointer = nullptr;
  std::memcpy(&pointer, record + kDescribedPrivatePointerOffset, sizeof(pointer));
  return pointer;
}

// The in-memory record: the file's bytes, the private block's address in
// the word at 1464 (8 bytes, room for the pointer), its size at 1456.
uint8_t* MakeStreamSettingsBlock(const VideoDescription& d) {
  // Zero-filled, so a shorter record from the file leaves its tail as zeros; a longer one is cut
  // below.
  auto* record = static_cast<uint8_t*>(std::calloc(1, kStreamSettingsRecordSize));
  if (!record) return nullptr;
  if (!d.StreamSettings.empty())
    std::memcpy(record, d.StreamSettings.data(), std::min(d.StreamSettings.size(), kStreamSettingsRecordSize));
  uint8_t* block = nullptr;
  if (!d.PrivateData.empty()) {
    block = static_cast<uint8_t*>(std::malloc(d.PrivateData.size()));
    if (!block) {
      std::free(record);
      return nullptr;
    }
    std::memcpy(block, d.PrivateData.data(), d.PrivateData.size());
  }
  // Size and pointer are both set from the block just made, even when there is none. Otherwise an
  // address left over from the file would later reach free().
  uint64_t size = block ? d.PrivateData.size() : 0;
  for (int i = 0; i < 8; ++i) record[kStreamSettingsPrivateSizeOffset + i] = static_cast<uint8_t>(size >> (8 * i));
  std::memcpy(record + kDescribedPrivatePointerOffset, &block, sizeof(block));
  return record;
}

void FreeStreamSettingsBlock(void* data) {
  if (!data) return;
  // The private block's address is stored inside the record, so it must be released first.
  std::free(SettingsPrivatePointer(static_cast<uint8_t*>(data)));
  std::free(data);
}

void ReplaceDescriptionMarkers(ProjektInfo* projekt, const std::vector<VideoDescriptionMarker>& markers) {
  MinNode* node = GetHead(&projekt->pi_CursorList);
  while (node) {
    // Taken before the deletion, after which the node may no longer be read.
    MinNode* next = GetSucc(node);
    auto* marker = reinterpret_cast<MarkerListEntry*>(node);
    if (IsVideoDescriptionMarkerType(marker->mle_Type)) DeleteCursorEntry(projekt, marker);
    node = next;
  }
  // Read after the deletions, and restored at the end so that adding markers does not change which
  // one is active.
  MarkerListEntry* active = projekt->pi_ActiveCursor;
  for (const VideoDescriptionMarker& m : markers) {
    CursorPosition at{m.StartSample, m.Name};
    MarkerListEntry* marker = NewCursorEntry(projekt, m.Type, &at, nullptr);
    // A marker that cannot be created ends the loop; those added before it stay.
    if (!marker) break;
    std::memcpy(marker->mle_Name, m.Name, sizeof(marker->mle_Name));
    marker->mle_Name[kMarkerNameSize - 1] = 0;
    marker->mle_Flags = m.Flags;
    marker->mle_Group = m.Group;
    if (m.HasSceneCut) {
      // Allocated per marker, which then holds the pointer. If memory runs out, the marker stays
      // with a null pointer, which saving treats as having no scene cut.
      auto* info = static_cast<uint32_t*>(std::malloc(kSceneCutInfoSize));
      if (info) std::memcpy(info, m.SceneCut, kSceneCutInfoSize);
      marker->mle_SceneCutInfo = info;
    }
  }
  projekt->pi_ActiveCursor = active;
}

VideoDescription DescriptionOfProjekt(ProjektInfo* projekt) {
  VideoDescription d;
  if (auto* record = static_cast<const uint8_t*>(projekt->pi_ExifData)) {
    d.HasStreamSettings = true;
    // Reads the full record size whatever the source, so pi_ExifData must always point to a block
    // at least that long.
    d.StreamSettings.assign(record, record + kStreamSettingsRecordSize);
    const uint8_t* block = SettingsPrivatePointer(record);
    uint64_t size = SettingsPrivateSize(record);
    // The private bytes are copied separately because the record holds only their address.
    if (block && size) d.PrivateData.assign(block, block + size);
  }
  for (MinNode* n = GetHead(&projekt->pi_CursorList); n; n = GetSucc(n)) {
    auto* marker = reinterpret_cast<const MarkerListEntry*>(n);
    // The same test picks the markers that loading replaces, so markers of other types are neither
    // saved nor deleted.
    if (!IsVideoDescriptionMarkerType(marker->mle_Type)) continue;
    VideoDescriptionMarker m;
    m.StartSample = marker->mle_StartSample;
    m.Type = marker->mle_Type;
    std::memcpy(m.Name, marker->mle_Name, sizeof(m.Name));
    m.Name[kMarkerNameSize - 1] = 0;
    m.Flags = marker->mle_Flags;
    m.Group = marker->mle_Group;
    if (marker->mle_SceneCutInfo) {
      m.HasSceneCut = true;
      std::memcpy(m.SceneCut, marker->mle_SceneCutInfo, kSceneCutInfoSize);
    }
    d.Markers.push_back(m);
  }
  if (auto* analysis = static_cast<const FrameAnalysisInfo*>(projekt->pi_FrameAnalysisInfo)) {
    d.HasFrameAnalysis = true;
    d.FrameAnalysis = *analysis;
  }
  if (auto* epg = static_cast<const EpgProgrammeInfo*>(projekt->pi_EPGInfo)) {
    d.HasProgrammeInfo = true;
    d.ProgrammeInfo = *epg;
  }
  return d;
}

}  // namespace

// Empty when there is no project, no media file or no side-file name that GetAVDFileName can form;
// loading and saving then do nothing.
std::string GetProjektDescriptionPath(const ProjektInfo* projekt) {
  if (!projekt) return {};
  std::string media = DescribedMediaPath(projekt);
  if (media.empty()) return {};
  char path[MAX_PATH] = {};
  if (!GetAVDFileName(path, media.c_str(), 1)) return {};
  return path;
}

void LoadVideoDescriptionFile(ProjektInfo* projekt, void* /*file*/, void* /*settings*/) {
  if (!projekt) return;
  std::string path = GetProjektDescriptionPath(projekt);
  if (path.empty()) return;
  VideoDescription d;
  if (!ReadVideoDescriptionFile(path.c_str(), &d)) return;
  // The project is untouched up to here, so an unreadable or foreign description leaves it as it
  // was.
  if (DescriptionNamesOtherFile(d, DescribedMediaPath(projekt))) return;
  // A record already in the project is kept, while the markers, analysis and programme information
  // below give way to the file's.
  if (d.HasStreamSettings && !projekt->pi_ExifData) projekt->pi_ExifData = MakeStreamSettingsBlock(d);
  // Also runs with an empty list: a description without markers clears the project's markers of
  // those types.
  ReplaceDescriptionMarkers(projekt, d.Markers);
  if (d.HasFrameAnalysis) {
    // Overwritten in place when present, so pointers to the existing object stay valid.
    if (auto* analysis = static_cast<FrameAnalysisInfo*>(projekt->pi_FrameAnalysisInfo))
      *analysis = d.FrameAnalysis;
    else
      projekt->pi_FrameAnalysisInfo = new FrameAnalysisInfo(d.FrameAnalysis);
  }
  if (d.HasProgrammeInfo) {
    if (auto* epg = static_cast<EpgProgrammeInfo*>(projekt->pi_EPGInfo))
      *epg = d.ProgrammeInfo;
    else
      projekt->pi_EPGInfo = new EpgProgrammeInfo(d.ProgrammeInfo);
  }
}

void SaveVideoDescriptionFile(ProjektInfo* projekt, void* /*file*/, void* /*settings*/) {
  if (!projekt) return;
  std::string path = GetProjektDescriptionPath(projekt);
  if (path.empty()) return;
  VideoDescription d = DescriptionOfProjekt(projekt);
  // Nothing to keep and no file yet: no empty side file beside every media file.
  if (!d.HasStreamSettings && d.Markers.empty() && !d.HasFrameAnalysis && !d.HasProgrammeInfo &&
      !ProjectPathExists(path.c_str()))
    return;
  // An existing file is rewritten even with nothing left to keep; otherwise deleted markers would
  // return at the next load.
  WriteVideoDescriptionFile(path.c_str(), d);
}

void FreeProjektStreamSettings(ProjektInfo* projekt) {
  if (!projekt) return;
  FreeStreamSettingsBlock(projekt->pi_ExifData);
  // Cleared so that a second call frees nothing and a later load can fill the settings again.
  projekt->pi_ExifData = nullptr;
}

// Builds a record that belongs to no project; the caller releases it with
// FreeStreamSettingsRecord. Null when the path is empty, the file cannot be read, holds no
// settings or names other media, or memory runs out.
void* LoadStreamSettingsRecord(const char* mediaPath) {
  char path[MAX_PATH] = {};
  if (!mediaPath || !*mediaPath || !GetAVDFileName(path, mediaPath, 1)) return nullptr;
  VideoDescription d;
  if (!ReadVideoDescriptionFile(path, &d) || !d.HasStreamSettings || DescriptionNamesOtherFile(d, mediaPath))
    return nullptr;
  return MakeStreamSettingsBlock(d);
}

void FreeStreamSettingsRecord(void* record) { FreeStreamSettingsBlock(record); }

void FreeProjektFrameAnalysis(ProjektInfo* projekt) {
  if (!projekt) return;
  // Pairs with the new in LoadVideoDescriptionFile, so whoever sets this pointer must use new as
  // well, not malloc as for the stream settings.
  delete static_cast<FrameAnalysisInfo*>(projekt->pi_FrameAnalysisInfo);
  projekt->pi_FrameAnalysisInfo = nullptr;
}

void FreeProjektEpgInfo(ProjektInfo* projekt) {
  if (!projekt) return;
  delete static_cast<EpgProgrammeInfo*>(projekt->pi_EPGInfo);
  projekt->pi_EPGInfo = nullptr;
}

// Each attachment kind is registered only if its name is not yet taken, so calling this again adds
// no duplicates and an owner that registered earlier keeps its own handlers.
void InstallVideoDescriptionServices() {
  ProjectStoreServiceSlot().Update([](ProjectStoreServices& services) {
    services.loadVideoDescriptionFile = [](ProjektInfo* projekt) { LoadVideoDescriptionFile(projekt); };
  });
  // The lookups keep what they learn of a media project (its split part's
  // recorded sound) in its description file.
  LookupServiceSlot().Update([](LookupServices& lookups) {
    lookups.saveVideoDescriptionFile = [](ProjektInfo* projekt) { SaveVideoDescriptionFile(projekt); };
  });
  // The records behind these pointers are this layer's until their owners
  // (capture and export settings, frame analysis, programme guide) come and
  // register their kinds of the same names.
  if (FindAttachmentKind<ProjektInfo>(kCaptureSettingsAttachment) < 0) {
    AttachmentKind<ProjektInfo> settings;
    settings.name = kCaptureSettingsAttachment;
    settings.free = [](ProjektInfo* projekt) {
      FreeStreamSettingsBlock(projekt->pi_ExifData);
      projekt->pi_ExifData = nullptr;
    };
    RegisterAttachmentKind(settings);
  }
  if (FindAttachmentKind<ProjektInfo>(kFrameAnalysisAttachment) < 0)
    RegisterAttachmentKind(AttachmentKind<ProjektInfo>{kFrameAnalysisAttachment, nullptr, nullptr, FreeProjektFrameAnalysis});
  if (FindAttachmentKind<ProjektInfo>(kProgrammeGuideAttachment) < 0)
    RegisterAttachmentKind(AttachmentKind<ProjektInfo>{kProgrammeGuideAttachment, nullptr, nullptr, FreeProjektEpgInfo});
}

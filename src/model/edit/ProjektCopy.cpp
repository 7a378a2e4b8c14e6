/*
 * Estimates the bytes a project's material needs, checks them against the free space of the target
 * volume, and copies a media project to a new file name. The copy runs in a fixed order: space
 * check, new project, material, ranges and markers, file names, save, retargeting of the objects,
 * and closing of the old project last. The track flags decide how the material travels: decoded
 * projects have their data file copied, others have their samples copied track by track.
 */
#include "model/edit/ProjektCopy.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/files/Drives.h"
#include "core/files/FileHandles.h"
#include "core/files/NameRules.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/samples/SamplePages.h"
#include "core/text/ResString.h"
#include "core/text/TimeFormat.h"
#include "core/system/Requesters.h"
#include "model/edit/SampleMemCopy.h"
#include "model/edit/TrackRanges.h"
#include "model/edit/ViewsAfterEdit.h"
#include "model/records/Markers.h"
#include "model/records/ProjektFunctions.h"
#include "records/Ranges.h"
#include "model/services/ObjectHelpers.h"
#include "platform/win/Files.h"
#include "platform/win/Mmio.h"
#include "model/records/ProjectStoreServices.h"
#include "model/records/ShellServices.h"
#include "model/records/ViewServices.h"

namespace {

// Free bytes that must remain beyond the need before the check passes without a question.
constexpr int64_t kDiskSpaceMargin = 1000;
constexpr int64_t kWaveHeaderBytes = 40;

// A project without tracks gives null, which the callers turn into no flags and 16 bits.
SampleInfo* PcFirstTrack(ProjektInfo* projekt) {
  return projekt->pi_SampleInfos > 0 ? FirstTrack(projekt) : nullptr;
}

// A missing extension record and an empty name both come back as null, so the callers have one
// test to make.
const char* PcDataFileName(SampleInfo* track) {
  return track && track->si_Extension && track->si_Extension->fsi_Name[0] ? track->si_Extension->fsi_Name : nullptr;
}

uint32_t PcSampleFlags(ProjektInfo* projekt) {
  SampleInfo* first = PcFirstTrack(projekt);
  return first ? first->si_Kind : 0;
}

// The volume of a path stands for the Windows drive: its root must be a
// folder, and its free bytes must cover the need with a margin, or the user
// is asked.
int32_t PcCheckDrive(const char* path, int64_t need) {
  // The letter only serves the log and the question to the user; the check itself uses the volume
  // root.
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
  const std::string root = GetVolumeRootOfPath(path);
  if (root.empty() || !IsDirectory(root.c_str())) {
    char text[2 * MAX_PATH];
    std::snprintf(text, sizeof(text), "%s: %s !", GetResString(1778), root.empty() ? path : root.c_str());
    ShowMessage(text);
    return 0;
  }
  const int64_t free = GetFreeDiskSpaceOfPath(root.c_str());
  TraceLog("Diskfree %c: %lld MBytes\n", letter, static_cast<long long>(free / 1048576));
  TraceLog("ProjektSize für %s %lld\n", path, static_cast<long long>(need));
  // A need of 5000000 passes silently from 5001000 free bytes on; with 5000900 the user is asked.
  if (free >= need + kDiskSpaceMargin) return 1;
  char freeText[64];
  char needText[64];
  FormatNumberGrouped64(free, freeText);
  FormatNumberGrouped64(need, needText);
  char text[1024];
  std::snprintf(text, sizeof(text), GetResString(1611), letter, freeText, needText);
  // The first choice goes ahead in spite of the shortage; any other answer stops.
  return AskTwoChoices(text, 1633, 1583) == 1 ? 1 : 0;
}

bool PcFileExists(const char* path) { return GetPathAttributes(path) != 0 && !IsDirectory(path); }

}  // namespace

int64_t GetProjektMaterialSize(ProjektInfo* projekt) {
  if (!projekt) return 0;
  const uint32_t flags = PcSampleFlags(projekt);
  SampleInfo* first = PcFirstTrack(projekt);
  if ((flags & SF_DECODED) && PcDataFileName(first)) {
    // A file that cannot be opened gives the estimate below instead.
    if (HMMIO file = OpenFileHandle(PcDataFileName(first), MMIO_READ, FALSE)) {
      const LONGLONG size = mmioSeek64(file, 0, SEEK_END);
      CloseFileHandle(file);
      if (size >= 0) return size;
    }
  }
  const int64_t tracks = projekt->pi_SampleInfos;
  // Widened to 64 bits before multiplying, since long multitrack material passes the 32-bit range.
  // Example with two 16-bit stereo wave tracks of 44100 frames on disk: 2 * 44100 * 2 = 176400,
  // doubled for stereo to 352800, plus 1/128 (2756) and 36 gives 355592, and two headers of 40
  // make 355672.
  int64_t size = int64_t{BytesPerSampleForBits(first ? first->si_Bits : 16)} * projekt->pi_Size * tracks;
  if (flags & SF_STEREO) size *= 2;
  if (flags & SF_FILE) size += size / 128;
  size += 36;
  TraceLog("ProjectSize %lld\n", static_cast<long long>(size));
  TraceLog("WaveHeader %lld\n", static_cast<long long>(kWaveHeaderBytes));
  TraceLog("Complete Size1 %lld\n", static_cast<long long>(size + tracks * kWaveHeaderBytes));
  if ((flags & SF_FILE) && (flags & SF_WAVE)) return size + tracks * kWaveHeaderBytes;
  return size;
}

int32_t CheckDiskSpaceForNewProjekt(ProjektInfo* projekt, const NewProjektParams* params) {
  if (!params) return 0;
  const uint32_t flags = params->npp_Sample.sp_Flags;
  // The project does not exist yet, so the need comes from the creation parameters; the 64-bit
  // first factor keeps the product from overflowing.
  int64_t need = int64_t{BytesPerSampleForBits(params->npp_Sample.sp_Bits)} * params->npp_TrackCount *
                 params->npp_Sample.sp_Length;
  if (flags & SF_STEREO) need *= 2;
  if (flags & SF_DECODED) {
    // Decoded material is counted at an eighth plus 1/128 of its full size: 1280000 bytes become
    // 160000 + 10000 = 170000.
    need = need / 128 + need / 8;
  } else {
    if (flags & SF_FILE) need += need / 128;
    if (projekt) need += 36;
    if ((flags & SF_FILE) && (flags & SF_WAVE)) need += int64_t{params->npp_TrackCount} * kWaveHeaderBytes;
  }
  char path[MAX_PATH] = {};
  MakeFullPath(params->npp_DirName ? params->npp_DirName : "", params->npp_FileName ? params->npp_FileName : "",
               path);
  return PcCheckDrive(path, need);
}

int32_t CopyProjektWithDiskCheck(ProjektInfo* projekt, const char* newPath) {
  if (!projekt || !newPath || !newPath[0]) return 0;
  char ownPath[MAX_PATH] = {};
  MakeFullPath(projekt->pi_DirName, projekt->pi_FileName, ownPath);
  // Both paths get the same extension treatment before they are compared without regard to case,
  // so a target that differs from the own file in case alone is not copied onto itself. In that
  // case the project is saved if modified and stays open.
  SetExtensionHDP(ownPath, true);
  char targetPath[MAX_PATH] = {};
  std::snprintf(targetPath, sizeof(targetPath), "%s", newPath);
  SetExtensionHDP(targetPath, true);
  if (strcasecmp(ownPath, targetPath) == 0) {
    if (projekt->pi_StateFlags & PS_MODIFIED) projectfiles::SaveProjekt(projekt);
    return 1;
  }
  // Checked before anything is created, so a stop here leaves the project and the target folder as
  // they were.
  if (!PcCheckDrive(targetPath, GetProjektMaterialSize(projekt))) return 0;

  SampleInfo* first = PcFirstTrack(projekt);
  char folder[MAX_PATH] = {};
  char name[MAX_PATH] = {};
  SplitFolderAndFileName(targetPath, folder, name);
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_Sample.sp_Length = projekt->pi_Size;
  params.npp_TrackCount = projekt->pi_SampleInfos;
  params.npp_Type = PROJEKT_MEDIA;
  params.npp_SampleRate = projekt->pi_Periods;
  params.npp_Sample.sp_Bits = first ? first->si_Bits : 16;
  params.npp_Sample.sp_Flags = PcSampleFlags(projekt);
  params.npp_FileName = name;
  params.npp_DirName = folder;
  const bool decoded = (params.npp_Sample.sp_Flags & SF_DECODED) && PcDataFileName(first);
  if (decoded) {
    char from[MAX_PATH];
    char to[MAX_PATH];
    std::snprintf(from, sizeof(from), "%s", PcDataFileName(first));
    std::snprintf(to, sizeof(to), "%s", targetPath);
    ChangeFileExtension(from, ".H0", true);
    ChangeFileExtension(to, ".H0", true);
    // FALSE lets the copy replace a file of that name in the target folder.
    CopyFile(from, to, FALSE);
  }
  ProjektInfo* copy = CreateProjekt(&params, 0);
  if (!copy) {
    ShowMessageById(1499, RequesterBox::kOk);
    return 0;
  }
  // The samples of a decoded project come from its data file, which is attached further down; the
  // other kinds need their elements copied here. The flag is read from the new project, not from
  // the source.
  if (!(PcSampleFlags(copy) & SF_DECODED)) {
    MinNode* from = GetHead(&projekt->pi_SampleInfoList);
    MinNode* to = GetHead(&copy->pi_SampleInfoList);
    for (int32_t i = 0; from && to && i < projekt->pi_SampleInfos && i < copy->pi_SampleInfos;
         ++i, from = GetSucc(from), to = GetSucc(to)) {
      auto* source = TrackOfNode(from);
      auto* target = TrackOfNode(to);
      // The project size counts frames while the copy counts elements: 1000 stereo frames are 2000
      // elements.
      const int64_t elements = int64_t{projekt->pi_Size} * (source->si_Channels > 0 ? source->si_Channels : 1);
      MarkBlocksNotInFile(target, 0, static_cast<uint32_t>(elements));
      CopySampleMemDown(source, target, 0, 0, elements, 1555);
    }
  }
  views::InitProjektViewGeometry(copy);
  CopyViewRanges(projekt, copy);
  CopyRangesInSpan(projekt, copy, 0, projekt->pi_Size);
  CopyMarkersOfRange(projekt, copy, 0, projekt->pi_Size);
  copy->pi_RangeInfo.ri_Left = projekt->pi_RangeInfo.ri_Left;

  char oldName[MAX_PATH] = {};
  GetFileNameOfPath(projekt->pi_OriginalFileNameForHDP, oldName);
  // The name keeps its file part but moves to the new folder.
  BuildPath(copy->pi_OriginalFileNameForHDP, folder, oldName);
  std::memcpy(copy->pi_SourceFileName, projekt->pi_SourceFileName, sizeof(copy->pi_SourceFileName));
  std::memcpy(copy->pi_OriginalFileName, projekt->pi_OriginalFileName, sizeof(copy->pi_OriginalFileName));

  SampleInfo* copyFirst = PcFirstTrack(copy);
  if ((PcSampleFlags(copy) & SF_DECODED) && PcDataFileName(copyFirst) && PcDataFileName(first)) {
    char dataName[MAX_PATH] = {};
    GetFileNameOfPath(PcDataFileName(first), dataName);
    char dataPath[MAX_PATH] = {};
    BuildPath(dataPath, folder, dataName);
    // A data file already in the target folder is kept, and TRUE makes the copy refuse to
    // overwrite it as well. The track's name must point to the new path before the reader is
    // opened on it.
    if (!PcFileExists(dataPath)) CopyFile(PcDataFileName(first), dataPath, TRUE);
    std::snprintf(copyFirst->si_Extension->fsi_Name, sizeof(copyFirst->si_Extension->fsi_Name), "%s", dataPath);
    OpenSampleDecoderReader(copy, copyFirst, dataPath, nullptr);
  }
  if (copy->pi_StateFlags & PS_MODIFIED) projectfiles::SaveProjekt(copy);
  // The objects have to move to the copy while the old project is still open; closing comes last
  // because the names, ranges and tracks above are read from it. After this path the caller must
  // no longer use the old project.
  RetargetObjectsToMediaProjekt(projekt, copy, 0);
  copy->pi_Flags |= PF_FILES_NOT_OWN;
  shell::CloseProjekt(projekt);
  return 1;
}

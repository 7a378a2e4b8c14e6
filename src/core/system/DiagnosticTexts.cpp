#include "core/system/DiagnosticTexts.h"

#include "core/files/Drives.h"
#include "core/memory/ProgramBase.h"
#include "core/memory/TypedMemory.h"
#include "core/system/MemoryReport.h"
#include "core/system/SystemFunctions.h"
#include "core/text/TimeFormat.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "platform/win/Profile.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace diagnostic_texts_detail {

std::atomic<void*> g_freeResourcesLibrary{nullptr};

struct SizeLine {
  const char* name;
  size_t size;
};

void AddSizeBlock(std::vector<std::string>* out, const char* title, size_t recordSize,
                  std::initializer_list<SizeLine> members) {
  static const std::string rule = std::string(80, '=') + "\n";
  auto line = [](const char* name, size_t size) {
    char text[128];
    std::snprintf(text, sizeof text, "\t%-30s\t%5ld\n", name, static_cast<long>(size));
    return std::string(text);
  };
  out->push_back(rule);
  out->push_back(std::string(title) + "\n");
  out->push_back(line("size", recordSize));
  for (const SizeLine& m : members) out->push_back(line(m.name, m.size));
}

// The top of the user address space of a 64-bit process.
constexpr int64_t kAddressSpaceBytes = int64_t{1} << 47;

}  // namespace diagnostic_texts_detail

#define JX_MEMBER_SIZE(record, member) {#member, sizeof(record::member)}

std::vector<std::string> LocalDriveFreeSpaceLines(bool kilobytes) {
  std::vector<std::string> lines;
  for (char letter = 'C'; letter <= 'Y'; ++letter) {
    int number = letter - 'A' + 1;
    LONGLONG free = GetDiskFreeSpaceOfDrive(number);
    if (free == -1) continue;
    // Drives here have no letters: a drive is named by its root, as the
    // explorer names it ("/", "/media/cdrom").
    std::string root;
    if (!GetDriveRootOfIndex(letter - 'A', &root)) continue;
    if (root.size() > 1 && root.back() == '/') root.pop_back();
    char grouped[40];
    FormatNumberGrouped64(kilobytes ? free / 1024 : free, grouped);
    std::string line = root + ": " + grouped + (kilobytes ? " KB" : " bytes");
    if (IsCDROMDrive(letter - 'A')) line += " (CD-ROM)";
    lines.push_back(line);
  }
  return lines;
}

bool BuildMemoryReportText(std::string* text) {
  int32_t size = 0;
  FormatMemoryReport(nullptr, &size, kMemoryReportLabels | kMemoryReportValues);
  if (size <= 0) return false;
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[static_cast<size_t>(size)]());
  if (!buffer) return false;
  FormatMemoryReport(buffer.get(), &size, kMemoryReportLabels | kMemoryReportValues);
  *text = buffer.get();
  return true;
}

std::string MemoryDisplayTitle() {
  char title[96];
  if (SampleBase && SampleBase->sb_QueryResources &&
      GetPrivateProfileInt("Display Resources", "Show Warning", 1, "jxstudio.ini") != 0) {
    int32_t user = 0;
    int32_t gdi = 0;
    if (QueryFreeSystemResources(GetFreeResourcesLibrary(), &user, &gdi)) {
      std::snprintf(title, sizeof title, "User %ld GDI %ld MH %ld", static_cast<long>(user), static_cast<long>(gdi),
                    static_cast<long>(MemoryBlockCount.load()));
      return title;
    }
    SampleBase->sb_QueryResources = 0;
  }
  std::snprintf(title, sizeof title, "MH %ld", static_cast<long>(MemoryBlockCount.load()));
  return title;
}

std::vector<std::string> RecordSizePieces() {
  using diagnostic_texts_detail::AddSizeBlock;
  std::vector<std::string> out;
  out.push_back("\n");
  AddSizeBlock(&out, "PI", sizeof(ProjektInfo),
               {JX_MEMBER_SIZE(ProjektInfo, pi_MinNode), JX_MEMBER_SIZE(ProjektInfo, pi_FileName),
                JX_MEMBER_SIZE(ProjektInfo, pi_SampleInfoList), JX_MEMBER_SIZE(ProjektInfo, pi_MasterSampleInfoList),
                JX_MEMBER_SIZE(ProjektInfo, pi_RangeList), JX_MEMBER_SIZE(ProjektInfo, pi_CursorList),
                JX_MEMBER_SIZE(ProjektInfo, pi_UndoProjektList), JX_MEMBER_SIZE(ProjektInfo, pi_VisibleStartChannels),
                JX_MEMBER_SIZE(ProjektInfo, pi_VisibleEndChannels), JX_MEMBER_SIZE(ProjektInfo, pi_DirName),
                JX_MEMBER_SIZE(ProjektInfo, pi_Title), JX_MEMBER_SIZE(ProjektInfo, pi_RangeInfo),
                JX_MEMBER_SIZE(ProjektInfo, pi_OldRangeInfo), JX_MEMBER_SIZE(ProjektInfo, pi_ZoomView),
                JX_MEMBER_SIZE(ProjektInfo, pi_VerticalZoomInGadget),
                JX_MEMBER_SIZE(ProjektInfo, pi_VerticalZoomOutGadget),
                JX_MEMBER_SIZE(ProjektInfo, pi_HorizontalZoomInGadget),
                JX_MEMBER_SIZE(ProjektInfo, pi_HorizontalZoomOutGadget),
                JX_MEMBER_SIZE(ProjektInfo, pi_HorizontalZoomLeftGadget),
                JX_MEMBER_SIZE(ProjektInfo, pi_HorizontalZoomRightGadget),
                JX_MEMBER_SIZE(ProjektInfo, pi_VerticalZoomUpGadget),
                JX_MEMBER_SIZE(ProjektInfo, pi_VerticalZoomDownGadget), JX_MEMBER_SIZE(ProjektInfo, pi_CreationTime),
                JX_MEMBER_SIZE(ProjektInfo, pi_LastEditTime), JX_MEMBER_SIZE(ProjektInfo, pi_ddBitmap),
                JX_MEMBER_SIZE(ProjektInfo, pi_ddVideo), JX_MEMBER_SIZE(ProjektInfo, pi_Res),
                JX_MEMBER_SIZE(ProjektInfo, pi_AntiCroppingPercent), JX_MEMBER_SIZE(ProjektInfo, pi_ExifData),
                JX_MEMBER_SIZE(ProjektInfo, pi_RiffSample), JX_MEMBER_SIZE(ProjektInfo, pi_Harmony),
                JX_MEMBER_SIZE(ProjektInfo, pi_InstrumentGroup), JX_MEMBER_SIZE(ProjektInfo, pi_InstrumentSubGroup),
                JX_MEMBER_SIZE(ProjektInfo, pi_PiRv), JX_MEMBER_SIZE(ProjektInfo, pi_MidiProjectList),
                JX_MEMBER_SIZE(ProjektInfo, pi_VolumeName), JX_MEMBER_SIZE(ProjektInfo, pi_MixMaster),
                JX_MEMBER_SIZE(ProjektInfo, pi_UPC_CODE), JX_MEMBER_SIZE(ProjektInfo, pi_CD_Title),
                JX_MEMBER_SIZE(ProjektInfo, pi_OriginalFileName),
                JX_MEMBER_SIZE(ProjektInfo, pi_OriginalFileNameForHDP),
                JX_MEMBER_SIZE(ProjektInfo, pi_OriginalVideoFileName), JX_MEMBER_SIZE(ProjektInfo, pi_SourceFileName),
                JX_MEMBER_SIZE(ProjektInfo, pi_VideoCache), JX_MEMBER_SIZE(ProjektInfo, pi_PlayPLE),
                JX_MEMBER_SIZE(ProjektInfo, pi_ScreenMixerSnapShot), JX_MEMBER_SIZE(ProjektInfo, pi_MixerSnapShot),
                JX_MEMBER_SIZE(ProjektInfo, pi_MixerSnapShotUndo), JX_MEMBER_SIZE(ProjektInfo, pi_LastMixerSetupName),
                JX_MEMBER_SIZE(ProjektInfo, pi_ParentVideoFilePath),
                JX_MEMBER_SIZE(ProjektInfo, pi_RecordedAudioFilePath), JX_MEMBER_SIZE(ProjektInfo, pi_MPEGRenderInfo),
                JX_MEMBER_SIZE(ProjektInfo, pi_EditMode), JX_MEMBER_SIZE(ProjektInfo, pi_DspMarkerList),
                JX_MEMBER_SIZE(ProjektInfo, pi_DirNameTempBackup), JX_MEMBER_SIZE(ProjektInfo, pi_FrameAnalysisInfo),
                JX_MEMBER_SIZE(ProjektInfo, pi_EPGInfo)});
  AddSizeBlock(&out, "SI", sizeof(SampleInfo),
               {JX_MEMBER_SIZE(SampleInfo, si_MinNode), JX_MEMBER_SIZE(SampleInfo, si_BlockEntryList),
                JX_MEMBER_SIZE(SampleInfo, si_PointerList), JX_MEMBER_SIZE(SampleInfo, si_View),
                JX_MEMBER_SIZE(SampleInfo, si_TempBitmap), JX_MEMBER_SIZE(SampleInfo, si_PlayListEntryList),
                JX_MEMBER_SIZE(SampleInfo, si_TempPlayListEntryList), JX_MEMBER_SIZE(SampleInfo, si_CutPointEntryList),
                JX_MEMBER_SIZE(SampleInfo, si_TrackName), JX_MEMBER_SIZE(SampleInfo, si_OutputPeakLevel),
                JX_MEMBER_SIZE(SampleInfo, si_OutputPeakLevelRight), JX_MEMBER_SIZE(SampleInfo, si_PeakMeter),
                JX_MEMBER_SIZE(SampleInfo, si_MixerPeakMeters), JX_MEMBER_SIZE(SampleInfo, si_RecordName),
                JX_MEMBER_SIZE(SampleInfo, si_TempRubberPoints), JX_MEMBER_SIZE(SampleInfo, si_MixChannel),
                JX_MEMBER_SIZE(SampleInfo, si_Bandpass), JX_MEMBER_SIZE(SampleInfo, si_BigCursorRect),
                JX_MEMBER_SIZE(SampleInfo, si_RFXActive), JX_MEMBER_SIZE(SampleInfo, si_TrackTempDataStruct),
                JX_MEMBER_SIZE(SampleInfo, si_TrackSnapShots), JX_MEMBER_SIZE(SampleInfo, si_ZoomTrackSnapShots)});
  AddSizeBlock(&out, "PLE", sizeof(PlayListEntry),
               {JX_MEMBER_SIZE(PlayListEntry, ple_MinNode), JX_MEMBER_SIZE(PlayListEntry, ple_Name),
                JX_MEMBER_SIZE(PlayListEntry, ple_SourceFileName), JX_MEMBER_SIZE(PlayListEntry, ple_RubberBandList),
                JX_MEMBER_SIZE(PlayListEntry, ple_RFXActive), JX_MEMBER_SIZE(PlayListEntry, ple_StoryBoardObjectType),
                JX_MEMBER_SIZE(PlayListEntry, ple_GraphicFlags3), JX_MEMBER_SIZE(PlayListEntry, ple_EffectValues),
                JX_MEMBER_SIZE(PlayListEntry, ple_AudioTrackInfo), JX_MEMBER_SIZE(PlayListEntry, ple_emo)});
  // The arranger's gadget record belongs to the views; the model keeps only
  // its stand-in, which has no texts yet.
  AddSizeBlock(&out, "Gadget", sizeof(ZoomGadget), {{"g_Text", 0}, {"g_ToolTipText", 0}});
  out.push_back(std::string(80, '=') + "\n");
  out.push_back("\n");
  return out;
}

#undef JX_MEMBER_SIZE

int64_t ProgramMemoryKilobytes() {
  int64_t sum = 0;
  for (int i = 0; i < MEMTYPE_COUNT; ++i) sum += Memory[i].load();
  return sum / 1024;
}

int64_t AvailableVirtualKilobytes() {
  int64_t limit = diagnostic_texts_detail::kAddressSpaceBytes;
  struct rlimit as {};
  if (getrlimit(RLIMIT_AS, &as) == 0 && as.rlim_cur != RLIM_INFINITY && static_cast<int64_t>(as.rlim_cur) < limit)
    limit = static_cast<int64_t>(as.rlim_cur);
  int64_t pages = 0;
  std::ifstream statm("/proc/self/statm");
  statm >> pages;
  int64_t used = pages * static_cast<int64_t>(sysconf(_SC_PAGESIZE));
  int64_t free = limit > used ? (limit - used) / 1024 : 0;
  // The address space of a 64-bit process is far larger than the memory the
  // system can give it: what the system has available bounds it.
  std::ifstream meminfo("/proc/meminfo");
  std::string line;
  while (std::getline(meminfo, line)) {
    long long kilobytes = 0;
    if (std::sscanf(line.c_str(), "MemAvailable: %lld", &kilobytes) == 1) return std::min<int64_t>(free, kilobytes);
  }
  const int64_t physical = static_cast<int64_t>(sysconf(_SC_AVPHYS_PAGES)) * sysconf(_SC_PAGESIZE) / 1024;
  return physical > 0 ? std::min(free, physical) : free;
}

void SetFreeResourcesLibrary(void* library) { diagnostic_texts_detail::g_freeResourcesLibrary = library; }
void* GetFreeResourcesLibrary() { return diagnostic_texts_detail::g_freeResourcesLibrary.load(); }

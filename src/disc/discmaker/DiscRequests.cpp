#include "disc/discmaker/DiscRequests.h"

#include <cstring>
#include <filesystem>
#include <system_error>
#include <string>

#include "core/files/CopyNames.h"
#include "core/files/ProgramFolders.h"
#include "core/log/Logger.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "core/settings/UsageStatistics.h"
#include "disc/discmaker/DiscConversion.h"
#include "disc/discmaker/DiscExporter.h"
#include "disc/discmaker/DiscProjekt.h"
#include "disc/cdrburn/Burner.h"
#include "disc/discmaker/DiscTypes.h"
#include "platform/win/Folders.h"
#include "platform/win/WinTypes.h"
#include "disc/discmaker/ExporterSettingsBackup.h"

namespace jx::disc {

namespace {

using namespace jx::discmaker;

bool g_burning = false;

CExporterSettingsBackup& Backup() {
  static CExporterSettingsBackup backup;
  return backup;
}

const char* DiscKindName(int32_t kind) {
  static const char* const kNames[] = {"UNKNOWN", "VCD", "SVCD", "MINIDVD", "DVD", "AUDIODVD", "WMVHD"};
  return kind >= 0 && kind <= 6 ? kNames[kind] : "";
}

int32_t RecordUsage(const uint8_t* record) {
  if (!record) return 0;
  int32_t event = 0;
  std::memcpy(&event, record, 4);
  auto word = [record](size_t offset) {
    int32_t value = 0;
    std::memcpy(&value, record + offset, 4);
    return value;
  };
  auto text = [record](size_t offset, size_t size) {
    return std::string(reinterpret_cast<const char*>(record + offset), strnlen(reinterpret_cast<const char*>(record + offset), size));
  };
  switch (event) {
    case 0: {
      AddToProgramFileLists((text(8, 128) + " Version: " + text(136, 64) + ".dvdmrecordername").c_str(), false);
      static const char* const kMedia[] = {"CDR", "CDRW", "DVDR", "DVDRW", "DVDROW", "DVDPLUSR", "DVDPLUSRW"};
      const auto flags = static_cast<uint32_t>(word(200));
      for (int i = 0; i < 7; ++i)
        if (flags & (1u << i)) AddToProgramFileLists((std::string(kMedia[i]) + ".dvdmrecordertype").c_str(), false);
      if (flags & 0x100) AddToProgramFileLists("DVDPLUSRDL.dvdmrecordertype", false);
      break;
    }
    case 1: {
      if (word(16)) {
        if (word(20)) AddToProgramFileLists("MainMenuChanged.dvdoedaction", false);
        if (word(24)) AddToProgramFileLists("ChptrMenuChanged.dvdoedaction", false);
        if (word(28)) AddToProgramFileLists("MovieAdded.dvdoedaction", false);
      }
      AddToProgramFileLists((std::string(DiscKindName(word(8))) + ".dvdmdisctype").c_str(), false);
      break;
    }
    case 2: AddToProgramFileLists((text(8, 128) + ".dvdmtemplate").c_str(), false); break;
    case 4: AddToProgramFileLists("IconMoved.dvdoedaction", false); break;
    case 5:
      if (word(12)) AddToProgramFileLists("DLDVD.dvdmdisctype", false);
      break;
    default: break;
  }
  return 0;
}

}  // namespace

bool IsDiscBurning() { return g_burning; }

int32_t AnswerPhotoEditorPath(const PathRequest* request) {
  if (!request || request->cbSize != kPathRequestSize) return kCbBadRecord;
  std::string path = ProgramSettings.PhotoEditorPath;
  std::error_code error;
  if (path.empty() || !std::filesystem::is_regular_file(path, error)) path = JxProgramDir() + "/Default/qvdummy.exe";
  if (!request->buffer || path.size() >= request->bufferSize) return kCbBadRecord;
  std::memcpy(request->buffer, path.c_str(), path.size() + 1);
  return 0;
}

int32_t CBCallFuncNr(int32_t request, void* argument) {
  switch (request) {
    case 8:
      if (argument) LoadDiscProjekt(false, static_cast<const char*>(argument), 0, nullptr, nullptr);
      return 0;
    case 9: {
      g_burning = true;
      IJXVideoExport* exporter = GetDiscExporter();
      if (!exporter) return kCbFailed;
      if (GetCurrentDiscType() != kDiscMultiDisc) Backup().Store(exporter, DiscTypeFormatCode(GetCurrentDiscType()));
      SendVideoDiscMode();
      return 0;
    }
    case 10: {
      g_burning = false;
      IJXVideoExport* exporter = GetDiscExporter();
      return exporter && Backup().Restore(exporter, 1) == S_OK ? 0 : 1;
    }
    case 11: return RecordUsage(static_cast<const uint8_t*>(argument));
    case 12: {
      uint32_t size = 0;
      if (argument) std::memcpy(&size, argument, 4);
      // The media pool dialog is not built: nothing is chosen.
      return size == 308 ? kCbFailed : kCbBadRecord;
    }
    case 13: return AnswerPhotoEditorPath(static_cast<const PathRequest*>(argument));
    case 14: return 0;
    case 15:
    case 16: return OnAdaptBitrateCall(request, argument);
    default:
      LogPrintf(3, "%s CBCallFuncNr(0x%.8x) failed! ID not supported!", "DiskMaker: ",
                static_cast<unsigned>(request));
      return kCbUnknownRequest;
  }
}

int32_t CBChooseTempDir() {
  auto choose = GetCopyNameServices().chooseFolder;
  char chosen[MAX_PATH] = {};
  const std::string proposed = ProgramTempFolder();
  if (!choose || !choose(1542, 0, proposed.c_str(), chosen) || !chosen[0]) return kCbCancelled;
  if (SetDiscMakerTempDir(chosen) != 1) return kCbCancelled;
  SetProgramFolder(kFolderTemp, nullptr, chosen);
  return 0;
}

int32_t CBSaveDiscProjekt() {
  ProjektInfo* disc = GetDiscProjekt();
  return disc && SaveDiscProjekt(disc, false, nullptr) == 1 ? 0 : kCbFailed;
}

}  // namespace jx::disc

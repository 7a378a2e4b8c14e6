// Writes the program's own export presets: for every export module the
// program offers and the targets it is used for, the module's defaults for
// that target at a few bit rates, each as the module's settings block in a
// "<title>.prs" file, with the display names in the folder's
// "translation.ini", below <root>/Default/Presets/<kind>[-<target>]/.
//   jx_make_presets data      (from the repository root; the files go into data/)
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "export/commands/ExportCommands.h"
#include "export/vidx/ModulePool.h"
#include "export/vidx_export_config/ExportPresets.h"
#include "formats/jxv/ExportModuleInterfaces.h"

namespace fs = std::filesystem;

namespace {

struct Module {
  const char* what;
  IJXVideoExport* (*create)();
  std::vector<DWORD> targets;
};

struct Variant {
  const char* title;
  const char* name;
  double factor;  // of the module's default bit rate
};

constexpr Variant kVariants[] = {
    {"Best", "Best quality", 1.5},
    {"Standard", "Standard quality", 1.0},
    {"LongPlay", "Long play (smaller file)", 0.6},
};

template <typename T>
T* Query(IJXVideoExport* module, REFIID iid) {
  void* out = nullptr;
  return SUCCEEDED(module->QueryInterface(iid, &out)) ? static_cast<T*>(out) : nullptr;
}

bool WriteBlock(const fs::path& file, IJXStatus* status) {
  DWORD size[2] = {0, 0};  // 64 bits as two words
  if (FAILED(status->GetStatusData(nullptr, size, 0)) || size[0] == 0 || size[1] != 0 || size[0] > kMaxPresetSize)
    return false;
  std::vector<char> block(size[0]);
  if (FAILED(status->GetStatusData(block.data(), size, 0))) return false;
  std::ofstream out(file, std::ios::binary);
  out.write(block.data(), size[0]);
  return static_cast<bool>(out);
}

int MakeFor(const fs::path& root, const Module& m) {
  IJXVideoExport* module = m.create();
  if (!module) {
    std::fprintf(stderr, "%s: no module\n", m.what);
    return 1;
  }
  int failures = 0;
  VideoStreamInfo info{};
  info.vsi_Size = kVideoStreamInfoSize;
  info.vsi_Mask = VSI_KIND;
  IJXStatus* status = Query<IJXStatus>(module, IID_IJXStatus);
  IJXBitrateInfoAndControl* bitrate = Query<IJXBitrateInfoAndControl>(module, IID_IJXBitrateInfoAndControl);
  if (!status || FAILED(module->GetExportInfo(&info, 0))) {
    std::fprintf(stderr, "%s: no settings block or kind\n", m.what);
    ++failures;
  } else {
    for (DWORD target : m.targets) {
      std::string folderName = PresetKindFolder(info.vsi_Kind);
      const std::string part = PresetTargetPart(target);
      if (!part.empty()) folderName += "-" + part;
      const fs::path folder = root / "Default" / "Presets" / folderName;
      fs::create_directories(folder);
      std::ofstream names(folder / "translation.ini");
      for (const Variant& v : kVariants) {
        // Every preset starts from the module's defaults for the target.
        if (FAILED(status->SetStatusData(nullptr, 0, 0, target | 0x100000))) {
          ++failures;
          break;
        }
        // A target is a format preset of the module (the disc formats).
        if (target && FAILED(module->Configure(nullptr, 0, 1, EXPORT_MODULE_OPTION_MPEG_PRESET | target, nullptr))) {
          ++failures;
          break;
        }
        DWORD value = 0, standard = 0, low = 0, high = 0;
        const bool rated = bitrate && SUCCEEDED(bitrate->GetBitrate(&value, &standard, &low, &high, 2)) && low < high;
        if (!rated && v.factor != 1.0) continue;
        if (rated) {
          double wanted = standard * v.factor;
          if (wanted < low) wanted = low;
          if (wanted > high) wanted = high;
          const DWORD rate = static_cast<DWORD>(wanted / 1000) * 1000;
          if (FAILED(bitrate->SetBitrate(&rate, 2))) {
            ++failures;
            continue;
          }
        }
        if (!WriteBlock(folder / (std::string(v.title) + ".prs"), status)) {
          ++failures;
          continue;
        }
        names << "[" << v.title << "]\nname=" << v.name << "\n";
        std::fputs((folderName + "/" + v.title + ".prs\n").c_str(), stdout);
      }
    }
  }
  if (bitrate) bitrate->Release();
  if (status) status->Release();
  module->Release();
  return failures;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <data folder>\n", argv[0]);
    return 2;
  }
  const fs::path root = argv[1];
  const Module modules[] = {
      {"AVI", &CreateJxExpAviExporter, {0}},
      {"Windows Media", &CreateJxExpExporter, {0}},
      {"Real Media", &CreateJxExpRealExporter, {0}},
      {"QuickTime", &CreateJxQtmExporter, {0}},
      {"MP4", &CreateJxMpeg4Exporter, {0}},
      {"MPEG", &CreateJxMcMpegExporter, {kMpegPresetDvd, kMpegPresetVcd, kMpegPresetSvcd, kMpegPresetMiniDvd}},
  };
  int failures = 0;
  for (const Module& m : modules) failures += MakeFor(root, m);
  return failures == 0 ? 0 : 1;
}

// The program's own presets (made by tools/presets): every module of the
// export commands finds at least one for each of its targets in the
// program's tree, each a factory preset that its module takes, and the
// module's settings afterwards are the file byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "export/commands/ExportCommands.h"
#include "export/vidx/ModulePool.h"
#include "export/vidx_export_config/ExportPresets.h"
#include "formats/jxv/ExportModuleInterfaces.h"

namespace {

TEST(ProgramPresets, EveryModuleAndTargetHasFactoryPresetsItsModuleTakes) {
  struct Case {
    const char* what;
    IJXVideoExport* (*create)();
    DWORD target;
    // The preset folder of the module's kind.
    const char* folder;
  };
  const Case cases[] = {
      {"AVI", &CreateJxExpAviExporter, 0, "Avi"},
      {"Windows Media", &CreateJxExpExporter, 0, "WindowsMedia"},
      {"Real Media", &CreateJxExpRealExporter, 0, "Real"},
      {"QuickTime", &CreateJxQtmExporter, 0, "Quicktime"},
      {"MP4", &CreateJxMpeg4Exporter, 0, "MPEG4"},
      {"DVD", &CreateJxMcMpegExporter, kMpegPresetDvd, "McMpeg2"},
      {"VCD", &CreateJxMcMpegExporter, kMpegPresetVcd, "McMpeg2"},
      {"SVCD", &CreateJxMcMpegExporter, kMpegPresetSvcd, "McMpeg2"},
      {"MiniDVD", &CreateJxMcMpegExporter, kMpegPresetMiniDvd, "McMpeg2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IJXVideoExport* module = c.create();
    ASSERT_TRUE(module);
    VideoStreamInfo info{};
    info.vsi_Size = kVideoStreamInfoSize;
    info.vsi_Mask = VSI_KIND;
    ASSERT_EQ(S_OK, module->GetExportInfo(&info, 0));
    EXPECT_EQ(c.folder, PresetKindFolder(info.vsi_Kind));
    CExportPresets presets;
    ASSERT_EQ(S_OK, presets.LoadList(info.vsi_Kind, c.target, 0));
    ASSERT_GT(presets.GetCount(), 0);
    IJXStatus* status = nullptr;
    ASSERT_EQ(S_OK, module->QueryInterface(IID_IJXStatus, reinterpret_cast<void**>(&status)));
    for (int i = 0; i < presets.GetCount(); ++i) {
      SExportPresetData entry{};
      ASSERT_EQ(S_OK, presets.GetEntry(i, &entry, 0));
      EXPECT_TRUE(entry.flags & kPresetFactory) << entry.file;
      EXPECT_STRNE(entry.name, "") << entry.file;
      EXPECT_EQ(S_OK, presets.Apply(i, module, 0)) << entry.file;
      std::vector<uint8_t> file;
      ASSERT_EQ(S_OK, CExportPresets::GetData(entry.file, &file, 0));
      DWORD size[2] = {0, 0};
      ASSERT_EQ(S_OK, status->GetStatusData(nullptr, size, 0));
      std::vector<uint8_t> now(size[0]);
      ASSERT_EQ(S_OK, status->GetStatusData(now.data(), size, 0));
      EXPECT_EQ(file, now) << entry.file;
    }
    status->Release();
    module->Release();
  }
}

}  // namespace

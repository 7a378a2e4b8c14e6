// The capture presets of a simulated device, the scoring of the default
// choice, the stored choice and exporter settings per dialog, and the record
// graph's edge cases.
#include <gtest/gtest.h>

#include <cstdlib>

#include <filesystem>
#include <string>
#include <vector>

#include "../capturebase/SimulatedCaptureFixture.h"
#include "ControllerFixture.h"
#include "StubExporter.h"
#include "capture/capturebase/RecordItem.h"
#include "capture/dscapturectrl/ControllerFactory.h"
#include "capture/dscapturectrl/DirectShowController.h"
#include "export/vidx_export/ModuleSettings.h"
#include "formats/jxv/JpegVideoExport.h"
#include "formats/jxv/JxvSettings.h"
#include "platform/com/ComPtr.h"
#include "core/system/Requesters.h"
#include "platform/media/dshow/DeviceEnumerator.h"
#include "platform/media/dshow/FilterBase.h"
#include "platform/win/Registry.h"
#include "support/ScopedValue.h"

namespace {

using capturefix::SimulatedCaptureTest;

// A PAL device that delivers three sizes at fixed rates.
constexpr const char* kScripted =
    "Formats=160x120@15/yuy2;320x240@12.5-25/yuy2;720x576@25/yuy2\nStandards=0x11\nStandard=0x10\n";

// Deriving from the controller gives the tests its inherited members, so a preset table or an
// exporter can be put in place without choosing a device or a preset first.
class PresetController : public CDirectShowController {
 public:
  PresetController() : CDirectShowController("presets", nullptr, nullptr) {}
  // Replaces the whole table and nothing else: the current preset, its kind and the exporter stay
  // as they were, so a test that needs them sets them itself.
  void SetPresets(const std::vector<CCapturePresetData>& presets) { m_aPresets = presets; }
  // The new exporter is referenced before the old one is released, so handing in the one already
  // held cannot drop its count to zero in between. Null only gives the held one back, which the
  // tests do before an exporter on their stack goes out of scope.
  void UseExporter(IJXVideoExport* exporter) {
    if (exporter) exporter->AddRef();
    if (m_pRecordExporter) m_pRecordExporter->Release();
    m_pRecordExporter = exporter;
  }
  double VideoFrameRate() const { return m_dVideoFrameRate; }
  IBaseFilter* SoundStatistics() const { return m_pFilterSlot[4]; }
  // A device whose format tells no frame duration.
  bool noDuration = false;
  // Lets the base fill the record and then clears the duration in the answer, so size and
  // compression stay real. The base may answer null, hence the second check.
  CaptureFormat* GetCaptureFormat(CaptureFormat* record, int32_t which) override {
    CaptureFormat* answer = CDirectShowController::GetCaptureFormat(record, which);
    if (noDuration && answer) answer->header.AvgTimePerFrame = 0;
    return answer;
  }
};

// An exporter that keeps what the record graph opens it with.
class OpenRecorder : public capturefix::StubExporter {
 public:
  // The answer does not depend on the mask or on any setting, so the record graph is always asked
  // to write the same picture and sound format.
  HRESULT GetExportInfo(VideoStreamInfo* info, DWORD) override {
    info->vsi_Kind = kPresetKindJxv;
    info->vsi_Frame = RECT{0, 0, capturefix::kWidth, capturefix::kHeight};
    info->vsi_FrameRate = 30;
    std::snprintf(info->vsi_Extension, sizeof info->vsi_Extension, "jxv");
    info->vsi_AudioFormatTag = 1;
    info->vsi_AudioChannels = 2;
    info->vsi_AudioSampleRate = 48000;
    // The sound numbers belong together: 2 channels of 16 bits make 4 bytes a block, and 48000
    // blocks a second make 192000 bytes.
    info->vsi_AudioBlockAlign = 4;
    info->vsi_AudioBytesPerSec = 192000;
    info->vsi_AudioBits = 16;
    return S_OK;
  }
  // Name and picture header are copied, so the tests can look at them after the graph is gone. Of
  // the sound format only its presence is kept, because a null pointer is how a file without sound
  // is opened.
  HRESULT InitWriter(LPCSTR name, const BITMAPINFOHEADER* picture, LONGLONG, const WAVEFORMATEX* sound,
                     DWORD options) override {
    file = name;
    header = *picture;
    withSound = sound != nullptr;
    openOptions = options;
    ++opened;
    return S_OK;
  }
  std::string file;
  BITMAPINFOHEADER header{};
  // Starts as true, so that false after a build can only come from an InitWriter call without a
  // sound format.
  bool withSound = true;
  DWORD openOptions = 0;
  int opened = 0;
};

class CapturePresets : public SimulatedCaptureTest {
 protected:
  // A choice left in the registry by an earlier run would be taken as the current preset, so the
  // capture key is deleted before the test body. The result of the deletion is ignored because the
  // key need not exist.
  void SetUp() override {
    SimulatedCaptureTest::SetUp();
    std::string key;
    if (SUCCEEDED(CDirectShowController::GetCaptureRegistryKey(&key))) RegDeleteTree(HKEY_CURRENT_USER, key.c_str());
  }
  void TearDown() override {
    CDirectShowController::DeleteCaptureRegistryKey();
    SimulatedCaptureTest::TearDown();
  }
  // Registers the simulated camera before the controller exists, then binds the first device
  // found. The controller comes back without a preset table, and the caller ends it with Close.
  PresetController* Open(const std::string& formats) {
    DescribeCamera("camera", "Simulated Camera", formats);
    auto* controller = new PresetController();
    capturefix::BindFirstVideoDevice(controller);
    return controller;
  }
  // Lists the ids in table order, so a comparison checks both which rows were kept and their
  // positions.
  static std::vector<int32_t> Ids(const CDirectShowController& controller) {
    std::vector<int32_t> ids;
    for (const CCapturePresetData& p : controller.Presets()) ids.push_back(p.id);
    return ids;
  }
  // Shutdown comes before the last Release. The expected count of 0 makes a reference that a test
  // or the graph still holds show up as a failure.
  static void Close(CDirectShowController* controller) {
    controller->Shutdown();
    EXPECT_EQ(controller->Release(), 0u);
  }
};

TEST_F(CapturePresets, TheTableKeepsWhatTheDeviceDeliversAndTheScoreChoosesTheDefault) {
  PresetController* controller = Open(kScripted);
  ASSERT_EQ(controller->BuildPresetTable(TRUE), S_OK);
  // This refers to the controller's own table and not to a copy, so it must not be used after
  // Close.
  const std::vector<CCapturePresetData>& presets = controller->Presets();
  // 160 x 120 refuses 12.5 and takes 15; 320 x 240 delivers 12.5 and 25;
  // only the DVD row fits 720 x 576; the user-defined row takes the first
  // capability; the MPEG module's DVD preset is delivered as it is.
  EXPECT_EQ(Ids(*controller), (std::vector<int32_t>{34, 36, 37, 42, 45, 46}));
  EXPECT_DOUBLE_EQ(presets[0].frameRate, 15.0);
  EXPECT_EQ(presets[0].name, "JXV: WEB Server Video");
  EXPECT_DOUBLE_EQ(presets[1].frameRate, 12.5);
  EXPECT_EQ(presets[4].width, 160);
  EXPECT_EQ(presets[5].kind, kPresetKindMpegProxy);
  EXPECT_EQ(presets[5].name, "MPEG: DVD");
  EXPECT_EQ(presets[5].width, 720);
  int32_t index = -1;
  EXPECT_EQ(controller->GetDefaultPreset(&index), S_OK);
  // GetDefaultPreset answers with a position in the table, not an id: here index 3, the row with
  // id 42.
  EXPECT_EQ(presets[index].id, 42);
  // Without a stored choice the best MPEG preset starts, with its exporter.
  EXPECT_EQ(controller->GetCurrentPreset(&index), S_OK);
  EXPECT_EQ(presets[index].id, 46);
  ASSERT_NE(controller->RecordExporter(), nullptr);
  EXPECT_EQ(controller->GetPresetKind(index), kPresetKindMpegProxy);
  EXPECT_EQ(controller->FindPresetById(36, &index), S_OK);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(controller->FindPresetById(99, &index), E_FAIL);
  std::string name;
  // The table has six rows, so 6 is the first index past its end.
  EXPECT_EQ(controller->GetPresetName(6, &name), E_INVALIDARG);
  Close(controller);
}

TEST_F(CapturePresets, WithoutTheMpegModuleOnlyJxvRowsAreBuiltAndTheBestOfThemStarts) {
  PresetController* controller = Open(kScripted);
  ASSERT_EQ(controller->BuildPresetTable(FALSE), S_OK);
  // The same device as in the test before, and the same rows but for id 46, which comes only with
  // the MPEG module.
  EXPECT_EQ(Ids(*controller), (std::vector<int32_t>{34, 36, 37, 42, 45}));
  int32_t index = -1;
  ASSERT_EQ(controller->GetCurrentPreset(&index), S_OK);
  EXPECT_EQ(controller->Presets()[index].id, 42);
  Close(controller);
}

TEST_F(CapturePresets, AnNtscDeviceGetsItsLinesAndADvdPresetItCannotDeliverIsLeftOut) {
  PresetController* controller =
      Open("Formats=352x240@29.97/yuy2;1080x720@29.97/yuy2;352x288@25/yuy2\nStandards=0x11\nStandard=0x1\n");
  // The initialisation put the country's standard; the user chose NTSC.
  controller->SetVideoStandard(AnalogVideo_NTSC_M);
  // The table is built for the standard in force, so the standard has to be set before
  // BuildPresetTable. Standards=0x11 offers both 0x1, NTSC M, and 0x10, PAL B.
  ASSERT_EQ(controller->GetVideoStandard(), AnalogVideo_NTSC_M);
  ASSERT_EQ(controller->BuildPresetTable(TRUE), S_OK);
  std::vector<CCapturePresetData> jxv;
  const CCapturePresetData* dvd = nullptr;
  for (const CCapturePresetData& p : controller->Presets()) {
    // Row 45 is user-defined and takes the device's first capability whatever the standard is, so
    // it says nothing about the NTSC rows and is left out of the count.
    if (p.kind == kPresetKindJxv && p.id != 45) jxv.push_back(p);
    if (p.id == 46) dvd = &p;
  }
  ASSERT_EQ(jxv.size(), 2u);
  EXPECT_EQ(jxv[0].id, 38);
  EXPECT_EQ(jxv[0].height, 240);
  // The NTSC rate is 30000 / 1001 = 29.97003, so it is compared with a tolerance and not exactly.
  EXPECT_NEAR(jxv[0].frameRate, 29.97, 0.001);
  EXPECT_EQ(jxv[1].id, 44);
  EXPECT_EQ(jxv[1].width, 1080);
  EXPECT_EQ(jxv[1].height, 720);
  // The DVD format keeps its disc's size: the module takes none of the
  // device's sizes instead, and the row is left out.
  EXPECT_EQ(dvd, nullptr);
  Close(controller);
}

TEST_F(CapturePresets, ADeviceFormatOutsideThePresetsBecomesTheUserDefinedOne) {
  PresetController* controller = Open(kScripted);
  controller->BuildPresetTable(FALSE);
  int32_t index = -1;
  ASSERT_EQ(controller->FindPresetById(42, &index), S_OK);
  // The preset has to be applied to the device here, because the format read back below must be
  // the preset's own for the first AdoptCaptureFormat to find nothing new.
  controller->SelectPresetAndApply(index);
  CaptureFormat current{};
  controller->GetCaptureFormat(&current, kCapturePin);
  // The preset's own format: nothing to adopt.
  EXPECT_EQ(controller->AdoptCaptureFormat(current), S_OK);
  EXPECT_EQ(controller->GetCurrentPreset(&index), S_OK);
  EXPECT_EQ(controller->Presets()[index].id, 42);
  // Another size and rate go into the user-defined preset and its exporter.
  CaptureFormat other = current;
  other.header.bmiHeader.biWidth = 320;
  other.header.bmiHeader.biHeight = 240;
  // The duration counts units of 100 ns: 800000 of them are 80 ms, which makes 12.5 pictures a
  // second. With 320 x 240 this lies within the device's 12.5-25 range.
  other.header.AvgTimePerFrame = 800000;
  EXPECT_EQ(controller->AdoptCaptureFormat(other), S_OK);
  ASSERT_EQ(controller->GetCurrentPreset(&index), S_OK);
  EXPECT_EQ(controller->Presets()[index].id, 45);
  EXPECT_EQ(controller->Presets()[index].width, 320);
  EXPECT_DOUBLE_EQ(controller->Presets()[index].frameRate, 12.5);
  VideoStreamInfo info{};
  info.vsi_Mask = VSI_ALL;
  // The preset table and the exporter hold the size separately. Asking for the export info shows
  // that the new format reached the exporter as well as row 45.
  ASSERT_EQ(controller->GetExportInfo(&info), S_OK);
  EXPECT_EQ(info.vsi_Frame.right, 320);
  EXPECT_EQ(info.vsi_Frame.bottom, 240);
  EXPECT_DOUBLE_EQ(info.vsi_FrameRate, 12.5);
  Close(controller);
}

// One table and one wish for FindBestPreset. The expected answer is a position in presets, or -1
// when no row is chosen.
struct ScoreCase {
  const char* name;
  std::vector<CCapturePresetData> presets;
  int32_t kind;
  LONG width, height;
  int32_t best;
};

// Fills only the fields the cases differ in and leaves the others, such as the name, at their
// defaults.
CCapturePresetData Preset(int32_t kind, int32_t id, int32_t width, int32_t height, double rate) {
  CCapturePresetData p;
  p.kind = kind;
  p.id = id;
  p.width = width;
  p.height = height;
  p.frameRate = rate;
  return p;
}

// In "kind counts most" the first row has exactly the wanted size, yet the smaller second row wins
// because its kind is the wanted one. In "nothing scores" the answer is -1 and not 0, so a row
// without any score is not taken merely for being first.
TEST(CapturePresetScore, TheHighestScoreWinsAndTheFirstOfEqualOnes) {
  const std::vector<ScoreCase> cases = {
      {"empty table", {}, kPresetKindJxv, 720, 576, -1},
      {"equal scores", {Preset(1024, 40, 720, 576, 25), Preset(1024, 41, 720, 576, 25)}, kPresetKindJxv, 720, 576, 0},
      {"kind counts most", {Preset(1024, 42, 720, 576, 25), Preset(0x2000000, 46, 352, 288, 12.5)}, kPresetKindMpegProxy,
       720, 576, 1},
      // 480 x 480 against 720 x 480: two thirds of the width, 30 + 3 + 10.
      {"two thirds", {Preset(1024, 38, 352, 240, 29.97), Preset(1024, 39, 480, 480, 29.97)}, kPresetKindJxv, 720, 480,
       1},
      {"nothing scores", {Preset(0, 1, 1000, 1000, -1)}, kPresetKindJxv, 720, 576, -1},
  };
  for (const ScoreCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new controller for each case keeps the table of one case out of the next. No device is
    // bound, since the score needs only the table.
    PresetController controller;
    controller.SetPresets(c.presets);
    // The wanted rate goes in as a fraction, 30000 / 1001, and the height comes before the width,
    // the reverse of the order in ScoreCase.
    EXPECT_EQ(controller.FindBestPreset(c.kind, 30000, 1001, c.height, c.width), c.best);
  }
}

TEST_F(CapturePresets, TheDialogAndTheRecorderKeepTheirOwnChoiceAndSettingsKeys) {
  std::string key;
  ASSERT_EQ(CDirectShowController::GetPresetSettingsKey(&key, 46), S_OK);
  EXPECT_TRUE(key.ends_with("\\Capture\\ACapture\\Preset0000002e")) << key;
  {
    // The flag decides between the ACapture and VCREngine branches. It is restored at the end of
    // the block, so the rest of the test works with the dialog's key again.
    jxtest::ScopedValue<int32_t> recorder(g_bVideoRecorderController, 1);
    // 0x12E differs from 46 (0x2e) only in the bit above the low byte, and the key name still ends
    // in 0000002e, so that bit does not reach the name.
    ASSERT_EQ(CDirectShowController::GetPresetSettingsKey(&key, 0x12E), S_OK);
    EXPECT_TRUE(key.ends_with("\\Capture\\VCREngine\\Preset0000002e")) << key;
  }
  PresetController* controller = Open(kScripted);
  controller->BuildPresetTable(FALSE);
  int32_t index = -1;
  ASSERT_EQ(controller->FindPresetById(36, &index), S_OK);
  // The device takes the size and rate; it has no RGB pictures to switch to.
  controller->SelectPreset(index);
  EXPECT_EQ(controller->SavePresetChoice(), S_OK);
  ASSERT_EQ(CDirectShowController::GetPresetRegistryKey(&key), S_OK);
  HKEY open = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &open), ERROR_SUCCESS);
  // RegQueryValueEx reads size as the room available and writes back the bytes stored. A DWORD
  // leaves it at 4, so the same variable serves the second query.
  DWORD type = 0, value = 0, size = sizeof value;
  ASSERT_EQ(RegQueryValueEx(open, "Setup", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  // The id is stored, not the table index, which is 1 here. An index would point to another row
  // once a device with other formats builds a different table.
  EXPECT_EQ(value, 36u);
  ASSERT_EQ(RegQueryValueEx(open, "Type", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
  EXPECT_EQ(value, 1024u);
  RegCloseKey(open);
  int32_t stored = -1;
  EXPECT_EQ(controller->LoadPresetChoice(&stored), S_OK);
  // LoadPresetChoice turns the stored id back into a position in the present table.
  EXPECT_EQ(stored, index);
  {
    // The recorder has stored nothing yet.
    jxtest::ScopedValue<int32_t> recorder(g_bVideoRecorderController, 1);
    // The answer 1 is S_FALSE, which SUCCEEDED would accept, so the exact value is compared. The
    // index is also reset to -1, although it held a valid one from the call before.
    EXPECT_EQ(controller->LoadPresetChoice(&stored), 1);
    EXPECT_EQ(stored, -1);
  }
  Close(controller);
  // The next controller starts with the stored choice; a choice this device
  // cannot deliver falls back to the start preset.
  controller = Open(kScripted);
  controller->BuildPresetTable(FALSE);
  ASSERT_EQ(controller->GetCurrentPreset(&index), S_OK);
  EXPECT_EQ(controller->Presets()[index].id, 36);
  Close(controller);
  // The key exists already, so this opens it with its values kept. Only Setup is overwritten
  // below; Type still holds 1024.
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &open, nullptr),
            ERROR_SUCCESS);
  value = 41;
  RegSetValueEx(open, "Setup", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(open);
  controller = Open(kScripted);
  EXPECT_EQ(controller->LoadPresetChoice(&stored), E_FAIL);
  // Registering the program's servers again forgets every capture choice.
  EXPECT_EQ(CDirectShowController::DeleteCaptureRegistryKey(), S_OK);
  // With the key gone the answer is 1 again, nothing stored, and no longer the E_FAIL that a
  // stored but unusable choice gives.
  EXPECT_EQ(controller->LoadPresetChoice(&stored), 1);
  EXPECT_NE(RegOpenKeyEx(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &open), ERROR_SUCCESS);
  EXPECT_EQ(CDirectShowController::DeleteCaptureRegistryKey(), S_OK);  // nothing left to delete
  Close(controller);
}

// The exporter's stored block is the user's file: only a block of the
// exporter's own size and version reaches it.
TEST_F(CapturePresets, AStoredSettingsBlockIsTakenOnlyWhenItIsTheExportersOwn) {
  // The block is first written by the exporter itself and read back from the registry, so the
  // spoiled variants below start from the real layout.
  PresetController* controller = Open(kScripted);
  controller->BuildPresetTable(FALSE);
  int32_t index = -1;
  ASSERT_EQ(controller->FindPresetById(42, &index), S_OK);
  controller->SelectPreset(index);
  // The settings are reachable only through the concrete class, so the cast also checks that
  // preset 42 brought the JXV exporter.
  auto* writer = dynamic_cast<CJpegVideoExport*>(controller->RecordExporter());
  ASSERT_NE(writer, nullptr);
  writer->GetSettings()->js_Quality = 61;
  ASSERT_EQ(controller->SavePresetSettings(), S_OK);
  std::string key;
  ASSERT_EQ(CDirectShowController::GetPresetSettingsKey(&key, 42), S_OK);
  HKEY open = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, key.c_str(), 0, KEY_ALL_ACCESS, &open), ERROR_SUCCESS);
  std::vector<BYTE> good(kJxvSettingsRecordSize);
  // Passes the buffer's capacity in and gets the stored length back, which must fill the buffer
  // exactly.
  DWORD type = 0, size = static_cast<DWORD>(good.size());
  ASSERT_EQ(RegQueryValueEx(open, nullptr, nullptr, &type, good.data(), &size), ERROR_SUCCESS);
  EXPECT_EQ(size, kJxvSettingsRecordSize);
  // Size word 136 and version 1 at the start, the quality at byte 32.
  EXPECT_EQ(good[0], 136);
  EXPECT_EQ(good[4], 1);
  EXPECT_EQ(good[32], 61);

  // A block to store, the answer expected from LoadPresetSettings and the quality the exporter
  // must hold afterwards.
  struct Case {
    const char* name;
    std::vector<BYTE> block;
    HRESULT answer;
    LONG quality;
  };
  // The first 100 bytes still carry the size word 136 and version 1, so only the length of the
  // registry value tells that the block is cut off.
  std::vector<BYTE> truncated(good.begin(), good.begin() + 100);
  std::vector<BYTE> foreign = good;
  foreign[4] = 7;  // another version of the exporter
  std::vector<BYTE> longer = good;
  // The reverse of the truncated case: the first 136 bytes are a valid block and only the 64 added
  // zero bytes make it too long.
  longer.resize(200);
  for (const Case& c : {Case{"its own", good, S_OK, 61}, Case{"truncated", truncated, 1, 85},
                        Case{"another version", foreign, 1, 85}, Case{"longer", longer, 1, 85}}) {
    SCOPED_TRACE(c.name);
    // Set anew in each round: without it the 61 loaded by the first case would stay, and a refused
    // block could not be told from an accepted one.
    writer->GetSettings()->js_Quality = 85;
    ASSERT_EQ(RegSetValueEx(open, nullptr, 0, REG_BINARY, c.block.data(), static_cast<DWORD>(c.block.size())),
              ERROR_SUCCESS);
    // A refused block gives 1, S_FALSE, and leaves the settings alone: quality stays at 85 and is
    // neither 61 nor cleared.
    EXPECT_EQ(controller->LoadPresetSettings(), c.answer);
    EXPECT_EQ(writer->GetSettings()->js_Quality, c.quality);
    EXPECT_EQ(writer->GetSettings()->js_Width, 720);  // the preset's own size stays
  }
  RegCloseKey(open);
  Close(controller);
}

TEST_F(CapturePresets, ARecordingWithoutSoundFlagsBuildsNoSoundPathAndOpensTheFileWithoutSound) {
  PresetController* controller = Open("Formats=160x120@30/yuy2\n");
  // Format and kind are set directly because this test builds no preset table. The rate comes
  // first, then width and height.
  controller->SetCurrentPresetFormat({30, capturefix::kWidth, capturefix::kHeight});
  controller->SetCurrentPresetKind(kPresetKindJxv);
  OpenRecorder exporter;
  controller->UseExporter(&exporter);
  RecordItem* item = new RecordItem();
  // This reference belongs to the test and is released only after Close, so the item outlives the
  // graph and its flags can be read after the build.
  item->AddRef();
  std::snprintf(item->rib_FileName, sizeof item->rib_FileName, "%s/take.avi", folder_.c_str());
  item->rib_CaptureFlags = 0;
  // A null item is refused before the exporter is touched: the count of opened files below is 1
  // and comes from the second call alone.
  EXPECT_EQ(controller->BuildRecordGraph(nullptr), E_POINTER);
  ASSERT_EQ(controller->BuildRecordGraph(item), S_OK);
  EXPECT_EQ(exporter.opened, 1);
  EXPECT_FALSE(exporter.withSound);
  EXPECT_EQ(exporter.openOptions, 0x800000u);
  // The item asks for take.avi, but the extension is replaced by the one the exporter reports,
  // jxv.
  EXPECT_EQ(exporter.file, folder_ + "/take.jxv");
  EXPECT_EQ(exporter.header.biCompression, MAKEFOURCC('Y', 'U', 'Y', '2'));
  EXPECT_EQ(exporter.header.biBitCount, 16);
  EXPECT_EQ(controller->SoundStatistics(), nullptr);
  EXPECT_NE(item->rib_StateFlags & kRecordItemStarted, 0u);
  // Without a file splitter only the video file is known.
  std::string name;
  EXPECT_EQ(controller->GetRecordFileName(0, &name), S_OK);
  EXPECT_EQ(name, folder_ + "/take.jxv");
  EXPECT_EQ(controller->GetRecordFileName(1, &name), E_FAIL);
  // A failed request empties the string, so the video file's name from the call before does not
  // remain in it.
  EXPECT_EQ(name, "");
  LONG count = 0;
  EXPECT_EQ(controller->GetRecordFileCount(&count), S_OK);
  EXPECT_EQ(count, 1);
  EXPECT_DOUBLE_EQ(controller->VideoFrameRate(), 30.0);
  // The graph is taken down before the output is ended. Only after both steps is the video file
  // name expected to be empty.
  controller->TearDownRecordGraph();
  EXPECT_EQ(controller->EndRecordOutput(), S_OK);
  EXPECT_EQ(controller->GetVideoFileName(), "");
  // Gives back the controller's reference to the exporter on the stack while both objects still
  // exist.
  controller->UseExporter(nullptr);
  Close(controller);
  item->Release();
}

TEST_F(CapturePresets, WithoutAFrameDurationTheStandardTellsTheFrameRate) {
  // Device, preset and exporter all say 30, so 25 or 29.97 can only come from the standard.
  for (const auto& [standard, rate] : {std::pair<const char*, double>{"0x10", 25.0}, {"0x1", 29.97}}) {
    PresetController* controller =
        Open(std::string("Formats=160x120@30/yuy2\nStandards=0x11\nStandard=") + standard + "\n");
    // Base 0 lets strtol read the 0x prefix, so "0x10" becomes 16. The standard is set again here
    // because binding the device may have put the country's one in place.
    controller->SetVideoStandard(static_cast<LONG>(std::strtol(standard, nullptr, 0)));
    controller->SetCurrentPresetFormat({30, capturefix::kWidth, capturefix::kHeight});
    controller->SetCurrentPresetKind(kPresetKindJxv);
    controller->GetVideoStandard();
    // Switched on only after the device is bound, so the binding still sees the real duration and
    // only the record graph meets the missing one.
    controller->noDuration = true;
    OpenRecorder exporter;
    controller->UseExporter(&exporter);
    RecordItem* item = new RecordItem();
    item->AddRef();
    std::snprintf(item->rib_FileName, sizeof item->rib_FileName, "%s/take.avi", folder_.c_str());
    ASSERT_EQ(controller->BuildRecordGraph(item), S_OK);
    EXPECT_DOUBLE_EQ(controller->VideoFrameRate(), rate) << standard;
    controller->TearDownRecordGraph();
    controller->EndRecordOutput();
    controller->UseExporter(nullptr);
    Close(controller);
    item->Release();
  }
}

// A card whose own sound pin offers 44100 and 32000 Hz only.
class TwoRateCard : public CJxBaseFilter {
 public:
  TwoRateCard() : CJxBaseFilter(GUID_NULL) {
    CJxPin* video = AddPin(PINDIR_OUTPUT, u"Capture");
    video->SetCategory(PIN_CATEGORY_CAPTURE);
    JxMediaType picture(MEDIATYPE_Video, MEDIASUBTYPE_YUY2, FORMAT_VideoInfo);
    VIDEOINFOHEADER info{};
    // In units of 100 ns this is about 33.3 ms, or 30 pictures a second.
    info.AvgTimePerFrame = 333333;
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = capturefix::kWidth;
    info.bmiHeader.biHeight = capturefix::kHeight;
    info.bmiHeader.biBitCount = 16;
    info.bmiHeader.biCompression = MAKEFOURCC('Y', 'U', 'Y', '2');
    picture.SetFormat(&info, sizeof info);
    video->AddMediaType(picture);
    CJxPin* sound = AddPin(PINDIR_OUTPUT, u"Audio");
    sound->SetCategory(KSCATEGORY_AUDIO);
    // Each rate is a media type of its own on the pin. Their order here is the order in which the
    // message lists them, "44100, 32000 Hz".
    for (const DWORD rate : {44100u, 32000u}) {
      JxMediaType type(MEDIATYPE_Audio, MEDIASUBTYPE_PCM, FORMAT_WaveFormatEx);
      WAVEFORMATEX wave{};
      wave.wFormatTag = 1;
      wave.nChannels = 2;
      wave.nSamplesPerSec = rate;
      wave.wBitsPerSample = 16;
      wave.nBlockAlign = 4;
      // Two channels of 16 bits make 4 bytes a block, so 44100 Hz gives 176400 bytes a second and
      // 32000 Hz gives 128000.
      wave.nAvgBytesPerSec = rate * 4;
      type.SetFormat(&wave, sizeof wave);
      sound->AddMediaType(type);
    }
  }
};

TEST_F(CapturePresets, ASoundPinWithoutTheWantedRateNamesTheRatesItOffers) {
  JxCaptureDevice card;
  card.category = CLSID_VideoInputDeviceCategory;
  card.displayName = "@device:sw:two-rate-card";
  card.friendlyName = "Two Rate Card";
  card.createFilter = [](IBaseFilter** filter) {
    *filter = new TwoRateCard();
    return S_OK;
  };
  JxAddCaptureDevice(card);
  auto* controller = new PresetController();
  capturefix::BindFirstVideoDevice(controller);
  // The constant is a marker cast to a moniker pointer, not an object: it selects the sound pin of
  // the video card itself, as the next check confirms.
  ASSERT_EQ(controller->SetAudioDevice(reinterpret_cast<IMoniker*>(kAudioFromVideoDevice)), S_OK);
  ASSERT_NE(controller->AudioCapturePin(), nullptr);
  controller->SetCurrentPresetFormat({30, capturefix::kWidth, capturefix::kHeight});
  controller->SetCurrentPresetKind(kPresetKindJxv);
  OpenRecorder exporter;  // wants 48000 Hz
  controller->UseExporter(&exporter);
  RecordItem* item = new RecordItem();
  item->AddRef();
  std::snprintf(item->rib_FileName, sizeof item->rib_FileName, "%s/take.avi", folder_.c_str());
  item->rib_CaptureFlags = kCaptureFlagRecordSound;
  // The same controller builds twice, so the first refusal must leave it in a state where the
  // second build gets as far as the rate check again. The flag changes only the error code, not
  // the text.
  for (const int32_t recorder : {0, 1}) {
    SCOPED_TRACE(recorder);
    jxtest::ScopedValue<int32_t> kind(g_bVideoRecorderController, recorder);
    // New requesters for each round, so the count of messages starts at zero and a single one is
    // expected both times.
    ScriptedRequesters requesters;
    EXPECT_EQ(controller->BuildRecordGraph(item),
              static_cast<HRESULT>(recorder ? 0x8007141Cu : 0x80071417u));
    ASSERT_EQ(requesters.Shown().size(), 1u);
    const std::string& text = requesters.Shown()[0].text;
    EXPECT_NE(text.find("At 48000 Hz"), std::string::npos) << text;
    EXPECT_NE(text.find("44100, 32000 Hz"), std::string::npos) << text;
    EXPECT_EQ(exporter.opened, 0);  // nothing was opened
  }
  controller->UseExporter(nullptr);
  controller->Shutdown();
  EXPECT_EQ(controller->Release(), 0u);
  item->Release();
  // The card was added to a list that outlives the test, so it is removed again; otherwise a later
  // BindFirstVideoDevice could find it.
  JxRemoveCaptureDevice(card.category, card.displayName);
}

// An exporter whose settings dialog proposes sizes in turn.
class DialogExporter : public OpenRecorder, public IJXExportSettings {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (riid == IID_IJXExportSettings) {
      *object = static_cast<IJXExportSettings*>(this);
      return S_OK;
    }
    return OpenRecorder::QueryInterface(riid, object);
  }
  // Both base interfaces declare AddRef and Release. One override for both keeps a single count,
  // whichever interface the caller holds.
  ULONG AddRef() override { return OpenRecorder::AddRef(); }
  ULONG Release() override { return OpenRecorder::Release(); }
  // The base fills in kind, extension and sound; the size and rate then come from the last dialog
  // or DoWithSettings call.
  HRESULT GetExportInfo(VideoStreamInfo* info, DWORD reserved) override {
    OpenRecorder::GetExportInfo(info, reserved);
    info->vsi_Frame = RECT{0, 0, width, height};
    info->vsi_FrameRate = rate;
    return S_OK;
  }
  // Takes over only the fields whose bit is set in the code and logs each call, so the test can
  // see how often and with what the controller wrote back.
  HRESULT DoWithSettings(ExportSettingsRecord* record, DWORD code) override {
    codes.push_back(code);
    if (code & ESK_SIZE) width = record->esr_Width, height = record->esr_Height;
    if (code & ESK_FRAMERATE) rate = record->esr_FrameRate;
    return S_OK;
  }
  HRESULT ShowSettingsDialog(HWND, void*, DWORD, DWORD) override {
    // The user first picks a size the card cannot deliver, then one it can.
    ++shown;
    width = shown == 1 ? 333 : capturefix::kWidth;
    height = shown == 1 ? 333 : capturefix::kHeight;
    rate = 30;
    return S_OK;
  }
  LONG width = 0, height = 0;
  double rate = 0;
  int shown = 0;
  std::vector<DWORD> codes;
};

TEST_F(CapturePresets, TheSettingsDialogComesBackUntilTheDeviceDeliversWhatWasChosen) {
  PresetController* controller = Open("Formats=160x120@30/yuy2\n");
  CCapturePresetData user;
  user.kind = kPresetKindJxv;
  user.id = 45;
  user.width = 640;
  user.height = 480;
  // At 640 x 480 the starting preset is neither of the dialog's proposals, so the size found in
  // the table at the end must have come from the accepted one.
  user.frameRate = 30;
  controller->SetPresets({user});
  controller->SetCurrentPresetKind(kPresetKindJxv);
  DialogExporter exporter;
  controller->UseExporter(&exporter);
  ScriptedRequesters requesters;
  EXPECT_EQ(controller->ShowExportSettingsDialog(nullptr), S_OK);
  EXPECT_EQ(exporter.shown, 2);
  ASSERT_EQ(requesters.Shown().size(), 1u);
  EXPECT_NE(requesters.Shown()[0].text.find("not supported by the current video driver"), std::string::npos);
  // The preset's own size went back into the exporter before the second round.
  EXPECT_EQ(exporter.codes, (std::vector<DWORD>{272, 528}));
  EXPECT_EQ(controller->Presets()[0].width, capturefix::kWidth);
  EXPECT_EQ(controller->Presets()[0].height, capturefix::kHeight);
  EXPECT_EQ(controller->QueryExporterSettingsState(), S_OK);  // JXV presets need no check
  controller->UseExporter(nullptr);
  // Without an exporter there is no dialog to show, which is an error, while the state query
  // answers 1, S_FALSE, instead of failing.
  EXPECT_EQ(controller->ShowExportSettingsDialog(nullptr), E_FAIL);
  EXPECT_EQ(controller->QueryExporterSettingsState(), 1);
  Close(controller);
}

}  // namespace

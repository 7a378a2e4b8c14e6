// The export module libraries of RegModule as the module pool makes their
// objects: the classes each answers, the optional interfaces, the settings
// block (refused unless it has its stated size), the MPEG presets and bit
// rates, the Windows Media module's disc and sound presets, and a target that
// cannot be written.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "export/commands/ExportCommands.h"
#include "export/support/BytesAtMemoryEnd.h"
#include "export/vidx/ModulePool.h"
#include "formats/jxv/ExportModuleInterfaces.h"
#include "formats/support/FfmpegTool.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

template <class I>
I* Query(IUnknown* object, REFIID iid) {
  void* out = nullptr;
  return SUCCEEDED(object->QueryInterface(iid, &out)) ? static_cast<I*>(out) : nullptr;
}

// States the structure's size and asks for every part. The mask that comes back tells which parts
// the module filled in, so callers test it as well as the values. The tests call this again after
// each change to see its effect.
VideoStreamInfo Info(IJXVideoExport* module) {
  VideoStreamInfo info{};
  info.vsi_Size = kVideoStreamInfoSize;
  info.vsi_Mask = VSI_ALL;
  EXPECT_EQ(module->GetExportInfo(&info, 0), S_OK);
  return info;
}

TEST(ExportModuleLibraries, EveryCreatorMakesItsFormatWithTheInterfacesItsOptionsNeed) {
  struct Case {
    CreateExporterFunc create;
    const char* extension;
    DWORD flags;  // of the answer
    // Whether the module is expected to offer the bit rate and the file splitter interfaces; a
    // null from Query is the right answer where these are false.
    bool bitrate, splitter;
  };
  const Case cases[] = {
      {&CreateJxExpExporter, "wmv", 0, true, false},
      {&CreateJxExpAviExporter, "avi", 0, false, false},
      {&CreateJxExpAviExporter2, "avi", 0, false, false},
      {&CreateJxExpRealExporter, "rm", 0, true, false},
      {&CreateJxExpBmpExporter, "bmp", EXPORT_FLAG_VIDEO_ONLY, false, true},
      {&CreateJxExpWaveExporter, "wav", EXPORT_FLAG_AUDIO_ONLY, false, false},
      {&CreateJxMp3sExporter, "mp3", EXPORT_FLAG_AUDIO_ONLY, true, false},
      {&CreateJxQtmExporter, "mov", 0, true, false},
      {&CreateJxMcMpegExporter, "mpg", 0, true, false},
      {&CreateJxMpeg4Exporter, "mp4", 0, true, false},
  };
  for (const Case& c : cases) {
    IJXVideoExport* module = c.create();
    ASSERT_NE(module, nullptr) << c.extension;
    const VideoStreamInfo info = Info(module);
    EXPECT_STREQ(info.vsi_Extension, c.extension);
    EXPECT_EQ(info.vsi_Flags, c.flags) << c.extension;
    EXPECT_TRUE(info.vsi_Mask & VSI_FLAGS);
    // The answered mask has to agree with the flags: the bitmap module leaves out the sound part,
    // the WAV and MP3 modules leave out the frame, and the others give both.
    EXPECT_EQ((info.vsi_Mask & VSI_AUDIO) != 0, !(c.flags & EXPORT_FLAG_VIDEO_ONLY)) << c.extension;
    EXPECT_EQ((info.vsi_Mask & VSI_FRAME) != 0, !(c.flags & EXPORT_FLAG_AUDIO_ONLY)) << c.extension;
    // These three interfaces are required of every module, unlike the two optional ones further
    // down.
    for (REFIID iid : {IID_IJXStatus, IID_IJXExportSettings, IID_IJXParameter}) {
      IUnknown* i = Query<IUnknown>(module, iid);
      EXPECT_NE(i, nullptr) << c.extension;
      if (i) i->Release();
    }
    // The media kind the quick export dialog shows: the format's own, fixed.
    auto* settings = Query<IJXExportSettings>(module, IID_IJXExportSettings);
    ASSERT_NE(settings, nullptr);
    ExportSettingsRecord record{};
    record.esr_Size = kExportSettingsRecordSize;
    // 9 is none of the media kinds 0 to 2, so a read that left the field alone would be noticed.
    record.esr_Mode = 9;
    ASSERT_EQ(settings->DoWithSettings(&record, ESK_MODE | ESO_READ), S_OK) << c.extension;
    EXPECT_TRUE(record.esr_Answered & ESK_MODE);
    // 1 stands for pictures only, 2 for sound only and 0 for both.
    const DWORD media = (c.flags & EXPORT_FLAG_VIDEO_ONLY) ? 1 : (c.flags & EXPORT_FLAG_AUDIO_ONLY) ? 2 : 0;
    EXPECT_EQ(record.esr_Mode, media) << c.extension;
    // Picks another valid kind: 0 becomes 1, 1 becomes 2 and 2 becomes 0. The refusals that follow
    // are therefore about the kind being fixed, not about a value out of range.
    record.esr_Mode = (media + 1) % 3;
    // A query answers 1 for a value it would not take, which still passes SUCCEEDED(); trying to
    // set the same value is a real error.
    EXPECT_EQ(settings->DoWithSettings(&record, ESK_MODE | ESO_QUERY), 1) << c.extension;
    EXPECT_EQ(settings->DoWithSettings(&record, ESK_MODE | ESO_SET), E_INVALIDARG) << c.extension;
    record.esr_Mode = media;
    EXPECT_EQ(settings->DoWithSettings(&record, ESK_MODE | ESO_QUERY), S_OK) << c.extension;
    ASSERT_EQ(settings->DoWithSettings(&record, ESK_CAPABILITIES | ESO_QUERY), S_OK);
    EXPECT_TRUE(record.esr_FixedSettings & ESF_FIXED_MEDIA_KIND);
    settings->Release();
    auto* bitrate = Query<IJXBitrateInfoAndControl>(module, IID_IJXBitrateInfoAndControl);
    EXPECT_EQ(bitrate != nullptr, c.bitrate) << c.extension;
    if (bitrate) bitrate->Release();
    auto* splitter = Query<IJXExportFileSplitter>(module, IID_IJXExportFileSplitter);
    EXPECT_EQ(splitter != nullptr, c.splitter) << c.extension;
    if (splitter) splitter->Release();
    // Release returns the references left. Zero shows that each interface obtained in this pass
    // was given back and that the module held no extra reference to itself.
    EXPECT_EQ(module->Release(), 0u);
  }
  // A class the library does not have.
  IJXVideoExport* none = nullptr;
  // The MP3 class is asked of a library that does not hold it. 0x80040111 is the COM code
  // CLASS_E_CLASSNOTAVAILABLE, and the output pointer must stay null.
  EXPECT_EQ(CreateModuleObject(kJxExpLibrary, CLSID_JxMp3sExporter, IID_IJXVideoExport,
                               reinterpret_cast<void**>(&none), MODULE_FLAG_POOLED | MODULE_FLAG_SET_HOST),
            static_cast<HRESULT>(0x80040111u));
  EXPECT_EQ(none, nullptr);
}

TEST(ExportModuleLibraries, ASettingsBlockIsTakenOnlyAtItsStatedSize) {
  IJXVideoExport* module = CreateJxExpAviExporter();
  ASSERT_NE(module, nullptr);
  auto* status = Query<IJXStatus>(module, IID_IJXStatus);
  auto* settings = Query<IJXExportSettings>(module, IID_IJXExportSettings);
  ASSERT_TRUE(status && settings);
  ExportSettingsRecord r{};
  r.esr_Size = kExportSettingsRecordSize;
  // 320 by 240 differs from the default width of 720, so it can be seen whether the block or the
  // defaults are in force.
  r.esr_Width = 320;
  r.esr_Height = 240;
  ASSERT_EQ(settings->DoWithSettings(&r, ESK_SIZE | ESO_SET), S_OK);
  // Only the size bit is reported as answered, the one key that was asked for.
  EXPECT_EQ(r.esr_Answered, ESK_SIZE);
  DWORD size[2] = {0, 0};
  // With no buffer the call only reports the size needed, low half first and high half second; the
  // second call then fills a buffer of that size.
  ASSERT_EQ(status->GetStatusData(nullptr, size, 0), S_OK);
  ASSERT_GT(size[0], 8u);
  EXPECT_EQ(size[1], 0u);
  std::vector<BYTE> block(size[0]);
  ASSERT_EQ(status->GetStatusData(block.data(), size, 0), S_OK);
  // The block's first word states its size.
  DWORD stated = 0;
  // Copied out with memcpy because a byte buffer should not be read through a DWORD pointer.
  std::memcpy(&stated, block.data(), 4);
  EXPECT_EQ(stated, size[0]);

  // Back to the defaults, then the block again.
  ASSERT_EQ(status->SetStatusData(nullptr, 0, 0, 0x100000), S_OK);
  EXPECT_EQ(Info(module).vsi_Frame.right, 720);
  ASSERT_EQ(status->SetStatusData(block.data(), size[0], 0, 0), S_OK);
  EXPECT_EQ(Info(module).vsi_Frame.right, 320);
  EXPECT_EQ(Info(module).vsi_Frame.bottom, 240);
  // A longer or shorter hand-over, a wrong stated size, a 64-bit size and
  // values outside their ranges are refused and change nothing.
  std::vector<BYTE> longer(block);
  // The copy still states the true size in its first word, so only the longer hand-over is at odds
  // with it.
  longer.resize(block.size() + 64);
  EXPECT_EQ(status->SetStatusData(longer.data(), static_cast<DWORD>(longer.size()), 0, 0), E_INVALIDARG);
  EXPECT_EQ(status->SetStatusData(block.data(), size[0] - 4, 0, 0), E_INVALIDARG);
  // The third argument is the high half of the size, so a 1 there means 4 GiB more than the buffer
  // holds.
  EXPECT_EQ(status->SetStatusData(block.data(), size[0], 1, 0), E_INVALIDARG);
  std::vector<BYTE> lying(block);
  // The opposite case to the longer block: the length handed over is right and the size stated
  // inside is 100 too large.
  const DWORD wrong = size[0] + 100;
  std::memcpy(lying.data(), &wrong, 4);
  EXPECT_EQ(status->SetStatusData(lying.data(), size[0], 0, 0), E_INVALIDARG);
  std::vector<BYTE> wide(block);
  const LONG huge = 100000;
  // Both sizes are right here, so only the check of the values themselves can refuse this block.
  std::memcpy(wide.data() + 12, &huge, 4);  // the width
  EXPECT_EQ(status->SetStatusData(wide.data(), size[0], 0, 0), E_INVALIDARG);
  // After five refusals the width is still 320, so nothing from the bad blocks was applied on the
  // way to the error.
  EXPECT_EQ(Info(module).vsi_Frame.right, 320);
  status->Release();
  settings->Release();
  module->Release();
}

TEST(ExportModuleLibraries, TheMpegModuleTakesItsPresetAndKeepsToItsBitRates) {
  IJXVideoExport* module = CreateJxMcMpegExporter();
  ASSERT_NE(module, nullptr);
  struct Case {
    DWORD moduleOptions;
    LONG width, height;
    DWORD videoBitrate;
  };
  // The DVD command's 0x11B, SVCD, VCD, and a preset the module does not
  // know, which keeps the DVD stream.
  for (const Case& c : {Case{0x11B, 720, 576, 6000000}, Case{0x11D, 480, 576, 2040000},
                        Case{0x11C, 352, 288, 1150000}, Case{0x105, 720, 576, 6000000}}) {
    // One module is used for all the presets, so each pass also shows that the one before is fully
    // replaced. The unknown 0x105 comes after VCD and yields 720 by 576, so it leads back to the
    // DVD stream and does not leave the 352 by 288 of the last pass.
    ASSERT_EQ(module->Configure(nullptr, 0, 1, c.moduleOptions, nullptr), S_OK);
    const VideoStreamInfo info = Info(module);
    EXPECT_EQ(info.vsi_Frame.right, c.width) << std::hex << c.moduleOptions;
    EXPECT_EQ(info.vsi_Frame.bottom, c.height);
    EXPECT_DOUBLE_EQ(info.vsi_FrameRate, 25.0);
    auto* bitrate = Query<IJXBitrateInfoAndControl>(module, IID_IJXBitrateInfoAndControl);
    ASSERT_NE(bitrate, nullptr);
    DWORD video = 0, total = 0;
    // The last argument chooses the rate: 2 gives the video's and 3 the total.
    EXPECT_EQ(bitrate->GetBitrate(&video, nullptr, nullptr, nullptr, 2), S_OK);
    EXPECT_EQ(video, c.videoBitrate);
    EXPECT_EQ(bitrate->GetBitrate(&total, nullptr, nullptr, nullptr, 3), S_OK);
    // The total is 224000 above the video rate for every preset: 6224000 for DVD and 1374000 for
    // VCD.
    EXPECT_EQ(total, c.videoBitrate + 224000);
    bitrate->Release();
  }
  // VCD keeps its one bit rate; DVD takes one within its range.
  auto* bitrate = Query<IJXBitrateInfoAndControl>(module, IID_IJXBitrateInfoAndControl);
  // The bit rate interface was fetched before this call and still follows the new preset, so it
  // need not be queried again after Configure.
  ASSERT_EQ(module->Configure(nullptr, 0, 1, 0x11C, nullptr), S_OK);
  // The same 2000000 is tried on both presets. VCD refuses it because its rate is fixed at
  // 1150000, and DVD takes it.
  DWORD rate = 2000000;
  EXPECT_EQ(bitrate->SetBitrate(&rate, 2), E_INVALIDARG);
  ASSERT_EQ(module->Configure(nullptr, 0, 1, 0x11B, nullptr), S_OK);
  EXPECT_EQ(bitrate->SetBitrate(&rate, 2), S_OK);
  // 20000000 is beyond what the DVD preset allows, so being adjustable does not mean any rate will
  // do.
  rate = 20000000;
  EXPECT_EQ(bitrate->SetBitrate(&rate, 2), E_INVALIDARG);
  bitrate->Release();
  // A content format by its code; the encoder parameters.
  auto* status = Query<IJXStatus>(module, IID_IJXStatus);
  // A null block with a plain code selects a content format; 28 gives a picture 352 wide. An
  // unknown code such as 99 is an error here, unlike an unknown preset given to Configure.
  ASSERT_EQ(status->SetStatusData(nullptr, 0, 0, 28), S_OK);
  EXPECT_EQ(Info(module).vsi_Frame.right, 352);
  EXPECT_EQ(status->SetStatusData(nullptr, 0, 0, 99), E_INVALIDARG);
  status->Release();
  auto* parameter = Query<IJXParameter>(module, IID_IJXParameter);
  DWORD type = 0, size = 0;
  // A null data pointer asks only for the type and size of the parameter, so a caller can learn
  // what to allocate.
  ASSERT_EQ(parameter->GetParameter(PAI_ENC_MPEG_DP4_GOP_COPY_SET, &type, nullptr, &size, 0), S_OK);
  EXPECT_EQ(type, PAI_TYPE_CODE);
  EXPECT_EQ(size, 4u);
  const DWORD on = 1;
  // Setting the parameter succeeds, yet the read below gives 0: the value is accepted but not put
  // into force, so S_OK is no sign that the setting is active.
  EXPECT_EQ(parameter->SetParameter(PAI_ENC_MPEG_DP4_GOP_COPY_SET, PAI_TYPE_CODE, &on, 4, 0), S_OK);
  // Starts at 7 so that the 0 checked afterwards must have been written by the call.
  DWORD active = 7;
  EXPECT_EQ(parameter->GetParameter(PAI_ENC_MPEG_DP4_GOP_COPY_SET, &type, &active, &size, 0), S_OK);
  EXPECT_EQ(active, 0u);  // groups of pictures are never copied
  active = 7;
  EXPECT_EQ(parameter->GetParameter(34, &type, &active, &size, 0), S_OK);
  EXPECT_EQ(active, 0u);  // nor is smart rendering bound to a bit rate
  // The right parameter and value under another type are refused, so the type has to match
  // exactly.
  EXPECT_EQ(parameter->SetParameter(PAI_ENC_MPEG_DP4_GOP_COPY_SET, PAI_TYPE_NUMBER, &on, 4, 0), E_INVALIDARG);
  // An unknown parameter answers E_FAIL on reading, while a wrong type on writing answers
  // E_INVALIDARG.
  EXPECT_EQ(parameter->GetParameter(99, &type, nullptr, &size, 0), E_FAIL);
  parameter->Release();
  module->Release();
}

TEST(ExportModuleLibraries, TheWindowsMediaModuleTakesTheDiscAndSoundPresetsByTheirCodes) {
  struct Case {
    const char* what;
    DWORD code;        // of the status change without data
    HRESULT answer;
    LONG width;        // 0: sound only
    const char* extension;
  };
  const Case cases[] = {
      {"WMV HD disc", 53, S_OK, 1280, "wmv"},
      {"WMV HD disc, the dialog's code", 32, S_OK, 1280, "wmv"},
      {"background sound", 20, S_OK, 0, "wma"},
      {"no preset of this module", 27, E_INVALIDARG, 720, "wmv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IJXVideoExport* module = CreateJxExpExporter();
    ASSERT_NE(module, nullptr);
    auto* status = Query<IJXStatus>(module, IID_IJXStatus);
    ASSERT_NE(status, nullptr);
    // The last case is refused and the module keeps its own format, 720 wide and wmv; the checks
    // below therefore hold for a refused code too.
    EXPECT_EQ(status->SetStatusData(nullptr, 0, 0, c.code), c.answer);
    // The engine's silent configuration keeps the preset.
    ASSERT_EQ(module->Configure(nullptr, 0, 1, 0x400, nullptr), S_OK);
    const VideoStreamInfo info = Info(module);
    // The kind is 32 for the picture and the sound presets alike, so only the flag and the
    // extension tell them apart.
    EXPECT_EQ(info.vsi_Kind, 32u);
    EXPECT_STREQ(info.vsi_Extension, c.extension);
    EXPECT_EQ((info.vsi_Flags & EXPORT_FLAG_AUDIO_ONLY) != 0, c.width == 0);
    // A sound-only preset has no picture width to compare.
    if (c.width) EXPECT_EQ(info.vsi_Frame.right, c.width);
    // The settings block brings the preset back in a new module.
    DWORD size[2] = {};
    ASSERT_EQ(status->GetStatusData(nullptr, size, 0), S_OK);
    std::vector<BYTE> block(size[0]);
    ASSERT_EQ(status->GetStatusData(block.data(), size, 0), S_OK);
    // The first module is let go before the second is made, so the preset can only come back
    // through the block.
    status->Release();
    module->Release();
    IJXVideoExport* again = CreateJxExpExporter();
    auto* restored = Query<IJXStatus>(again, IID_IJXStatus);
    ASSERT_EQ(restored->SetStatusData(block.data(), size[0], 0, 0), S_OK);
    restored->Release();
    EXPECT_STREQ(Info(again).vsi_Extension, c.extension);
    again->Release();
  }
  // The low byte of the module options names the preset too; a reset to a
  // target's defaults gives that target's preset, a plain reset the module's
  // own format.
  IJXVideoExport* module = CreateJxExpExporter();
  // 53 fits in the low byte and so names a preset, while the 0x400 used in the loop has a low byte
  // of 0 and leaves the preset as it was.
  ASSERT_EQ(module->Configure(nullptr, 0, 1, 53, nullptr), S_OK);
  EXPECT_EQ(Info(module).vsi_Frame.bottom, 720);
  auto* status = Query<IJXStatus>(module, IID_IJXStatus);
  // The reset code alone gives the module's own format, 720 wide. Combined with 53 it gives that
  // target's preset, 1280 wide.
  ASSERT_EQ(status->SetStatusData(nullptr, 0, 0, 0x100000), S_OK);
  EXPECT_EQ(Info(module).vsi_Frame.right, 720);
  ASSERT_EQ(status->SetStatusData(nullptr, 0, 0, 0x100000 | 53), S_OK);
  EXPECT_EQ(Info(module).vsi_Frame.right, 1280);
  // The sound-only option still gives the sound file.
  ASSERT_EQ(module->Configure(nullptr, 0, 1, 0x40, nullptr), S_OK);
  EXPECT_STREQ(Info(module).vsi_Extension, "wma");
  // Only the MPEG module offers the MPEG and AC-3 sound choice.
  auto* parameter = Query<IJXParameter>(module, IID_IJXParameter);
  const DWORD ac3 = 3;
  // The module knows the parameter interface, as all modules do, but refuses this choice.
  EXPECT_EQ(parameter->SetParameter(17, 8, &ac3, 4, 0), E_INVALIDARG);
  parameter->Release();
  status->Release();
  module->Release();
}

// The Windows Media module set for its 720p preset.
IJXVideoExport* WindowsMediaHdModule() {
  IJXVideoExport* module = CreateJxExpExporter();
  // A null is passed on to the caller, whose own ASSERT ends the test; ASSERT cannot be used in a
  // function that returns a value.
  if (!module) return nullptr;
  auto* status = Query<IJXStatus>(module, IID_IJXStatus);
  EXPECT_EQ(status->SetStatusData(nullptr, 0, 0, 53), S_OK);
  status->Release();
  // Repeats the silent configuration, which must not undo the preset just set. The caller owns the
  // module that is returned and has to release it.
  EXPECT_EQ(module->Configure(nullptr, 0, 1, 0x400, nullptr), S_OK);
  return module;
}

// A 1280 x 720 picture of 24 bits, bottom-up for a positive height.
BITMAPINFOHEADER HdPicture(LONG height = 720) {
  BITMAPINFOHEADER picture{};
  picture.biSize = sizeof picture;
  picture.biWidth = 1280;
  picture.biHeight = height;
  picture.biPlanes = 1;
  picture.biBitCount = 24;
  // A row is 1280 * 3 = 3840 bytes, a multiple of 4, so the rows need no padding and the image
  // takes 2764800 bytes. The size stays positive for a negative height too.
  picture.biSizeImage = 1280 * 720 * 3;
  return picture;
}

TEST(ExportModuleLibraries, AWindowsMediaHdFileIsA720pAsfWithItsSound) {
  IJXVideoExport* module = WindowsMediaHdModule();
  ASSERT_NE(module, nullptr);
  const BITMAPINFOHEADER picture = HdPicture();
  WAVEFORMATEX sound{};
  // Format 1 is PCM. Two channels of 2 bytes make a block of 4 bytes, and 48000 blocks a second
  // make 192000 bytes.
  sound.wFormatTag = 1;
  sound.nChannels = 2;
  sound.nSamplesPerSec = 48000;
  sound.wBitsPerSample = 16;
  sound.nBlockAlign = 4;
  sound.nAvgBytesPerSec = 192000;
  ASSERT_EQ(module->SetAudioFormat(&sound, 0), S_OK);
  const fs::path target = jxtest::HomeDir() / "disc.wmv";
  // The sound format is set before the writer is opened, and the same formats are announced here.
  // Writing follows, and EndWriting has to come before the file is examined.
  ASSERT_EQ(module->InitWriter(target.c_str(), &picture, 10, &sound, 0), S_OK);
  // A frame is handed over as one buffer, the header directly followed by the pixels.
  std::vector<BYTE> frame(sizeof picture + picture.biSizeImage);
  std::memcpy(frame.data(), &picture, sizeof picture);
  // 1920 stereo frames are a twenty-fifth of a second at 48000, so ten buffers hold 0.4 seconds of
  // sound.
  std::vector<int16_t> samples(1920 * 2);
  for (int i = 0; i < 10; ++i) {
    // The grey goes from 0 to 180 in steps of 20, so no two pictures are alike and the value stays
    // within a byte.
    std::memset(frame.data() + sizeof picture, 20 * i, picture.biSizeImage);
    DWORD written = 0;
    ASSERT_EQ(module->WriteVideoFrame(EXPORT_UNIT_FRAMES, i, reinterpret_cast<BITMAPINFOHEADER*>(frame.data()), &written, 0), S_OK);
    // Position and length count sample frames, not bytes or single values: buffer 3 starts at
    // 5760.
    ASSERT_EQ(module->WriteAudioBuffer(EXPORT_UNIT_SAMPLES, i * 1920, samples.data(), 1920, &written, 0), S_OK);
  }
  ASSERT_EQ(module->EndWriting(), S_OK);
  module->Release();
  EXPECT_EQ(readerfix::FfprobeStream(target.string(), "v:0", "stream=codec_name,width,height"),
            (std::vector<std::string>{"wmv2", "1280", "720"}));
  EXPECT_EQ(readerfix::FfprobeStream(target.string(), "a:0", "stream=codec_name,sample_rate"),
            (std::vector<std::string>{"wmav2", "48000"}));
}

// A 1280 x 720 picture of 24 bits fills whole pages: one whose last byte is
// the last of its memory is scaled and encoded without a read past its end,
// stored bottom-up or top-down.
TEST(ExportModuleLibraries, AFrameThatEndsWhereItsMemoryEndsIsWritten) {
  // The sign of the height decides which row comes first in memory, so the two passes reach the
  // end of the buffer at different picture rows.
  for (const LONG height : {720, -720}) {
    SCOPED_TRACE(height);
    IJXVideoExport* module = WindowsMediaHdModule();
    ASSERT_NE(module, nullptr);
    const BITMAPINFOHEADER picture = HdPicture(height);
    std::vector<BYTE> frame(sizeof picture + picture.biSizeImage, 200);
    std::memcpy(frame.data(), &picture, sizeof picture);
    // The header and pixels are copied to memory that ends with their last byte. The ordinary
    // vector could hide a read past the end, as more readable memory may follow it.
    exporttest::BytesAtMemoryEnd edge(frame.data(), frame.size());
    ASSERT_NE(edge.Data(), nullptr);
    const fs::path target = jxtest::HomeDir() / (height > 0 ? "edge-up.wmv" : "edge-down.wmv");
    // No sound format is given, so the file holds pictures only.
    ASSERT_EQ(module->InitWriter(target.c_str(), &picture, 2, nullptr, 0), S_OK);
    for (int i = 0; i < 2; ++i) {
      DWORD written = 0;
      ASSERT_EQ(module->WriteVideoFrame(EXPORT_UNIT_FRAMES, i, reinterpret_cast<BITMAPINFOHEADER*>(edge.Data()), &written, 0),
                S_OK);
    }
    ASSERT_EQ(module->EndWriting(), S_OK);
    module->Release();
    // The height comes out as 720 for both passes; the minus sign only describes the row order and
    // must not reach the file.
    EXPECT_EQ(readerfix::FfprobeStream(target.string(), "v:0", "stream=codec_name,width,height"),
              (std::vector<std::string>{"wmv2", "1280", "720"}));
  }
}

TEST(ExportModuleLibraries, ATargetThatCannotBeWrittenFailsAndLeavesNothing) {
  IJXVideoExport* module = CreateJxExpAviExporter2();
  ASSERT_NE(module, nullptr);
  ASSERT_EQ(module->Configure(nullptr, 0, 1, 0, nullptr), S_OK);
  BITMAPINFOHEADER picture{};
  picture.biSize = sizeof picture;
  picture.biWidth = 720;
  picture.biHeight = 576;
  picture.biPlanes = 1;
  picture.biBitCount = 24;
  // The parent folder does not exist, and the writer is expected to fail rather than create it.
  const fs::path missing = jxtest::HomeDir() / "no folder" / "x.avi";
  EXPECT_EQ(module->InitWriter(missing.c_str(), &picture, 10, nullptr, 0), E_FAIL);
  EXPECT_FALSE(fs::exists(missing));
  // Pictures of another size than announced are refused.
  picture.biWidth = 100;
  EXPECT_EQ(module->InitWriter((jxtest::HomeDir() / "y.avi").c_str(), &picture, 10, nullptr, 0), E_INVALIDARG);
  // Ending is allowed although neither attempt opened a writer, so a caller can clean up the same
  // way after a failed start.
  EXPECT_EQ(module->EndWriting(), S_OK);
  module->Release();
}

TEST(ExportModuleLibraries, TheWindowsMediaProxyBesideTheProgramLoadsAndIsFreed) {
  // The load state is shared by the whole process, so the test is only meaningful if nothing has
  // loaded the proxy before.
  ASSERT_FALSE(IsWindowsMediaProxyLoaded());
  LoadWindowsMediaProxy();
  EXPECT_TRUE(IsWindowsMediaProxyLoaded());
  // The second call must not add to a count: a single free afterwards is enough to unload the
  // proxy.
  LoadWindowsMediaProxy();  // once
  FreeWindowsMediaProxy();
  EXPECT_FALSE(IsWindowsMediaProxyLoaded());
}

}  // namespace

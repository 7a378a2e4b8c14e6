// The DV output module: the movie exported as DV AVI in PAL, NTSC and 16:9
// and read back by ffprobe and ffmpeg; a pipeline without one of its stages
// writes nothing; field pairs, the list of written files and the settings the
// module answers and takes.
#include <gtest/gtest.h>

#include "export/dv/DvExport.h"
#include "export/dv/DvTransfer.h"
#include "export/dv/DvMovieFixture.h"
#include "export/vidx_export/Export.h"
#include "export/vidx_export/ExportEngine.h"
#include "export/vidx_export/ExportParams.h"

namespace {

using dvtest::DvMovieTest;
using dvtest::RunTool;
namespace fs = std::filesystem;

// The module with exactly these flags, as a ready-made module is given.
C1394Export* MakeModule(DWORD flags, DWORD moduleOptions = 0) {
  // Two Configure calls set the module up. The first carries the module options, with an empty
  // extra record when they are zero and a null pointer otherwise; the second hands over the flags,
  // and the options again, inside a DvEncoderFormat. The caller gets the module to keep and ends
  // its use with Release.
  auto* module = static_cast<C1394Export*>(Create1394Export());
  DvConfigureExtra none{nullptr, 0};
  module->Configure(nullptr, 0, 1, moduleOptions, moduleOptions ? nullptr : &none);
  DvEncoderFormat format{0, 0, 0, moduleOptions, flags};
  DvConfigureExtra extra{&format, sizeof format};
  module->Configure(nullptr, 0, 1, 0, &extra);
  // The module drops DVF_REFERENCES unless DVF_SMART_RENDER is set too: DVF_REFERENCES | DVF_NTSC
  // is expected back as DVF_NTSC alone, while every other word comes back whole. A mismatch is
  // reported but the module is still returned.
  EXPECT_EQ(module->GetFlags(), flags & (flags & DVF_SMART_RENDER ? ~0u : ~DVF_REFERENCES));
  return module;
}

// Runs the whole export engine on a ready-made module and returns its result. The module is not
// released here, so a test can still ask it for its list of written files afterwards.
HRESULT ExportWith(ProjektInfo* movie, IJXVideoExport* module, const fs::path& target) {
  ExportParams p;
  InitExportParams(&p);
  p.ep_Project = movie;
  p.ep_Exporter = module;
  // The options are added to those InitExportParams set, so that call has to come first.
  p.ep_Options |= EXPORT_OPT_READY_MADE | EXPORT_OPT_SILENT;
  SetExportFileName(&p, target.string().c_str());
  CExport exporter;
  return exporter.Run(&p);
}

// One row of the norm test. Rate and aspect are kept as the text ffprobe prints, while frameRate
// is the same rate as a number for the arithmetic.
struct NormCase {
  const char* name;
  DWORD flags;
  int height;
  const char* rate;
  const char* aspect;
  double frameRate;
};

// Joins the movie fixture with a NormCase parameter, so each case builds its own movie and has its
// own module.
class DvNorms : public DvMovieTest, public ::testing::WithParamInterface<NormCase> {};

// The frame count is worked out from the module's own record and then demanded of ffprobe, so the
// record and the file must agree with each other as well as with the movie's length.
TEST_P(DvNorms, TheMovieBecomesADvAviThatFfprobeReadsWithItsSizeRateAspectAndFrames) {
  const NormCase& c = GetParam();
  // A failed ASSERT inside BuildMovie only leaves BuildMovie; the wrapper makes it end the test as
  // well. The movie's aspect follows DVF_WIDE so that the picture and the output share one shape.
  ASSERT_NO_FATAL_FAILURE(BuildMovie((c.flags & DVF_WIDE) ? 16.0 / 9.0 : 4.0 / 3.0));
  C1394Export* module = MakeModule(c.flags);
  const fs::path target = out_ / (std::string(c.name) + ".avi");
  ASSERT_EQ(ExportWith(movie_, module, target), S_OK);
  ASSERT_TRUE(fs::exists(target));
  DWORD count = 0;
  ASSERT_EQ(module->GetCount(0, &count), S_OK);
  ASSERT_EQ(count, 1u);
  SourceVideoStream record{};
  ASSERT_EQ(module->GetEntry(0, 0, &record), S_OK);
  EXPECT_EQ(fs::path(record.svs_FileName), target);
  // Milliseconds to frames, rounded because the end time is a double: 3000 ms at 25 gives 75, and
  // 3003 ms at 30000/1001 gives 90.
  const int frames = static_cast<int>(std::lround(record.svs_EndMs * c.frameRate / 1000.0));
  // Three seconds of the movie, to the frame.
  EXPECT_NEAR(frames, 3.0 * c.frameRate, 1.0);

  EXPECT_EQ(Probe(target, "format=format_name", "v:0"), "avi\n");
  char want[200];
  // For the PAL case with 75 frames this reads "dvvideo,720,576,4:3,25/1,75". The newline belongs
  // to the text because it is compared with the tool's output as it stands.
  std::snprintf(want, sizeof want, "dvvideo,720,%d,%s,%s,%d\n", c.height, c.aspect, c.rate, frames);
  EXPECT_EQ(Probe(target, "stream=codec_name,width,height,display_aspect_ratio,r_frame_rate,nb_read_frames"), want);
  // None of the cases sets DVF_NO_SOUND, so each file must have its sound track, at 48000 Hz in
  // NTSC as well.
  EXPECT_EQ(Probe(target, "stream=codec_name,sample_rate,channels", "a:0"), "pcm_s16le,48000,2\n");
  const double duration = std::atof(Probe(target, "format=duration").c_str());
  // One frame of tolerance, 0.04 s in PAL; 90 NTSC frames last 3.003 s and so pass too.
  EXPECT_NEAR(duration, 3.0, 1.0 / c.frameRate);
  module->Release();
}

// The last argument names each case after its row. Googletest wants such names unique and free of
// punctuation, and the test also uses the name for its output file.
INSTANTIATE_TEST_SUITE_P(
    Norms, DvNorms,
    ::testing::Values(NormCase{"pal", 0, 576, "25/1", "4:3", 25.0},
                      NormCase{"ntsc", DVF_NTSC, 480, "30000/1001", "4:3", 30000.0 / 1001},
                      NormCase{"wide", DVF_WIDE, 576, "25/1", "16:9", 25.0}),
    [](const ::testing::TestParamInfo<NormCase>& info) { return std::string(info.param.name); });

TEST_F(DvMovieTest, DvFramesInTheCrossFadeAndTheEffectMatchTheEnginesRender) {
  ASSERT_NO_FATAL_FAILURE(BuildMovie(4.0 / 3.0));
  C1394Export* module = MakeModule(0);
  const fs::path target = out_ / "psnr.avi";
  ASSERT_EQ(ExportWith(movie_, module, target), S_OK);
  module->Release();
  const fs::path raw = out_ / "psnr.bgr";
  ASSERT_TRUE(RunTool({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", target.string(), "-f", "rawvideo",
                       "-pix_fmt", "bgr24", raw.string()}));
  const std::vector<uint8_t> decoded = jxtest::ReadFileBytes(raw);
  // Raw bgr24 has no headers or row padding, so frame n begins at n * frameBytes; one frame is
  // 1,244,160 bytes.
  const size_t frameBytes = 720 * 576 * 3;
  ASSERT_EQ(decoded.size(), 75 * frameBytes);
  // Frame 37 lies in the middle of the cross-fade, frame 60 in the
  // brightened clip; DV keeps them above 33 dB (36.5 and 37.4 measured).
  for (int n : {37, 60}) {
    // The engine renders the same frame at the export's size and aspect, because Psnr compares the
    // two buffers byte by byte.
    const std::vector<uint8_t> want = EngineFrame(n * 1920, 960, 720, 576, 4.0 / 3.0);
    const double psnr = dvtest::Psnr(want.data(), decoded.data() + n * frameBytes, frameBytes);
    EXPECT_GE(psnr, 33.0) << "frame " << n;
    // Keeps the measured value in the test report, so a loss of quality can be seen even while the
    // result stays above the limit.
    RecordProperty("psnr_" + std::to_string(n), std::to_string(psnr));
  }
}

TEST_F(DvMovieTest, WithoutAnyOneStageOfThePipelineTheExportFailsAndLeavesNoFile) {
  ASSERT_NO_FATAL_FAILURE(BuildMovie(4.0 / 3.0));
  for (const char* stage : {CDvPipeline::kScaler, CDvPipeline::kEncoder, CDvPipeline::kPatcher,
                            CDvPipeline::kMultiplexer, CDvPipeline::kTee}) {
    // The withheld stage is set outside the module and outlasts its Release. Each pass replaces
    // the one before, and nullptr has to clear it in the end, or later exports would lack a stage.
    SetDvPipelineWithheldStage(stage);
    C1394Export* module = MakeModule(0);
    const fs::path target = out_ / (std::string("without-") + stage + ".avi");
    EXPECT_EQ(ExportWith(movie_, module, target), E_FAIL) << stage;
    EXPECT_FALSE(fs::exists(target)) << stage;
    // Starts at 7 so that the zero expected below must come from GetCount and cannot be the
    // variable's own starting value.
    DWORD count = 7;
    module->GetCount(0, &count);
    EXPECT_EQ(count, 0u) << stage;
    module->Release();
  }
  SetDvPipelineWithheldStage(nullptr);
  // The mixer is needed only when compressed frames are to come.
  SetDvPipelineWithheldStage(CDvPipeline::kMixer);
  C1394Export* module = MakeModule(0);
  BITMAPINFOHEADER picture{};
  picture.biSize = sizeof(BITMAPINFOHEADER);
  picture.biWidth = 720;
  picture.biHeight = 576;
  picture.biPlanes = 1;
  picture.biBitCount = 24;
  const fs::path plain = out_ / "without-mixer.avi";
  // With no reference source set, the writer opens although the mixer is withheld. EndWriting
  // closes this file before the same module opens another.
  EXPECT_EQ(module->InitWriter(plain.string().c_str(), &picture, 0, nullptr, 0), S_OK);
  EXPECT_EQ(module->EndWriting(), S_OK);
  // 144000 is the size in bytes of one PAL DV frame.
  DvFrameBufferInfo source{1, 144000, 1, 0};
  // Naming a reference source is what makes the next InitWriter need the mixer: the same call with
  // the same picture succeeded just before.
  ASSERT_EQ(module->SetReferenceSource(EXPORT_REFERENCE_DV_COPIER, &source, 4), S_OK);
  EXPECT_EQ(module->InitWriter((out_ / "mixed.avi").string().c_str(), &picture, 0, nullptr, 0), E_FAIL);
  SetDvPipelineWithheldStage(nullptr);
  module->Release();
}

// ffmpeg's framemd5 of a file's pictures, without its header lines.
std::vector<std::string> FrameMd5(const fs::path& file, const fs::path& scratch, const char* format = nullptr) {
  // With "-c copy" ffmpeg hashes the compressed frames without decoding them, so equal hashes mean
  // identical DV data and not merely similar pictures. "-map 0:v" leaves the sound out.
  std::vector<std::string> args = {"ffmpeg", "-nostdin", "-loglevel", "error"};
  // An input format counts for the "-i" that follows it, so it has to be added before the file
  // name. A raw DV stream is read with "dv"; for an AVI ffmpeg finds the format itself.
  if (format) args.insert(args.end(), {"-f", format});
  args.insert(args.end(), {"-i", file.string(), "-map", "0:v", "-c", "copy", "-f", "framemd5", "-"});
  const fs::path text = scratch / "framemd5.txt";
  std::vector<std::string> lines;
  // A failed run gives an empty list. Two failures would compare equal, so a caller should check
  // the number of lines first.
  if (!RunTool(args, text.string())) return lines;
  std::string all = jxtest::ReadFileText(text), line;
  for (size_t at = 0; at < all.size();) {
    const size_t end = all.find('\n', at);
    line = all.substr(at, end == std::string::npos ? std::string::npos : end - at);
    // A last line without a newline is still taken, and the position then moves to the end so that
    // the loop stops.
    at = end == std::string::npos ? all.size() : end + 1;
    if (line.empty() || line[0] == '#') continue;
    // Stream, dts, pts, duration, size, hash: the size and the hash count.
    const size_t comma = line.rfind(',', line.rfind(',') - 1);
    // The inner search finds the last comma and the outer one the comma before it: "0, 5, 5, 1,
    // 144000, ab" leaves " 144000, ab". The time stamps are dropped, since the two files compared
    // are of different formats.
    lines.push_back(line.substr(comma + 1));
  }
  return lines;
}

TEST_F(DvMovieTest, OutputAfterRenderingSendsTheWrittenDvToTheDeviceAndWithoutOneKeepsTheFile) {
  ASSERT_NO_FATAL_FAILURE(BuildMovie(4.0 / 3.0));
  const fs::path sent = out_ / "camcorder.dv";
  // Removes what an earlier run may have left, so that finding the file later proves this export
  // sent it.
  fs::remove(sent);
  // Puts a transmitter that writes to a file in the device's place and keeps the former services,
  // which the end of the test puts back.
  const DvTransmitServices saved = InstallDvFileTransmitter(sent.string());
  C1394Export* module = MakeModule(0);
  const DWORD on = 1;
  ASSERT_EQ(static_cast<IJXParameter*>(module)->SetParameter(PAI_DV_PLAYOUT, PAI_TYPE_BOOL, &on, 4, 0), S_OK);
  const fs::path target = out_ / "output.avi";
  // An older file of the name is replaced; the device gets the new one.
  jxtest::WriteFileText(target, "old");
  ASSERT_EQ(ExportWith(movie_, module, target), S_OK);
  module->Release();
  ASSERT_TRUE(fs::exists(sent));
  const std::vector<std::string> written = FrameMd5(target, out_);
  // The count is checked before the comparison, so two empty lists cannot pass as equal.
  ASSERT_EQ(written.size(), 75u);
  EXPECT_EQ(FrameMd5(sent, out_, "dv"), written);
  // The device receives bare DV frames with nothing around them: 75 * 144000 = 10,800,000 bytes.
  EXPECT_EQ(fs::file_size(sent), 75u * 144000);

  // No device: the export stands and its file stays.
  DvTransmitServiceSlot().Exchange(DvTransmitServices{});
  module = MakeModule(0);
  ASSERT_EQ(static_cast<IJXParameter*>(module)->SetParameter(PAI_DV_PLAYOUT, PAI_TYPE_BOOL, &on, 4, 0), S_OK);
  const fs::path kept = out_ / "kept.avi";
  // Play-out is still switched on here, so S_OK shows that a missing device does not turn a
  // finished export into a failure.
  EXPECT_EQ(ExportWith(movie_, module, kept), S_OK);
  EXPECT_TRUE(fs::exists(kept));
  module->Release();
  // The slot is shared beyond this test; without this, later tests would find it empty.
  DvTransmitServiceSlot().Exchange(saved);
}

// A picture of one colour, bottom-up BGR.
std::vector<BYTE> Solid(BYTE blue, BYTE green, BYTE red, LONG height = 576) {
  // Header and pixels lie in one block, so its start can be passed as a BITMAPINFOHEADER with the
  // picture right behind. A row is 720 * 3 = 2160 bytes, a multiple of four, so a DIB needs no
  // padding here.
  std::vector<BYTE> block(sizeof(BITMAPINFOHEADER) + 720 * 3 * height);
  auto* h = reinterpret_cast<BITMAPINFOHEADER*>(block.data());
  *h = BITMAPINFOHEADER{};
  h->biSize = sizeof(BITMAPINFOHEADER);
  h->biWidth = 720;
  h->biHeight = height;
  h->biPlanes = 1;
  h->biBitCount = 24;
  h->biSizeImage = 720 * 3 * height;
  for (size_t i = sizeof(BITMAPINFOHEADER); i + 2 < block.size(); i += 3) {
    block[i] = blue;
    block[i + 1] = green;
    block[i + 2] = red;
  }
  return block;
}

TEST(DvExportModule, FieldPairsMakeOneFrameOfTwoPicturesAndTheOddLastPictureStillBecomesAFrame) {
  const fs::path out = jxtest::ScratchDir("export-dv-pairs");
  C1394Export* module = MakeModule(0, DV_OPTION_FIELD_PAIRS | 0x01);
  // The last Configure call passes 0 as options and carries them only in the format record; the
  // flag must have survived that.
  ASSERT_EQ(module->GetModuleOptions() & DV_OPTION_FIELD_PAIRS, DV_OPTION_FIELD_PAIRS);
  VideoStreamInfo info{};
  info.vsi_Size = kVideoStreamInfoSize;
  info.vsi_Mask = VSI_FRAMERATE;
  ASSERT_EQ(module->GetExportInfo(&info, 0), S_OK);
  // Two pictures make one frame of 1/25 s, so the module asks for 50 pictures a second.
  EXPECT_DOUBLE_EQ(info.vsi_FrameRate, 50.0);
  const std::vector<BYTE> red = Solid(0, 0, 255), blue = Solid(255, 0, 0);
  WAVEFORMATEX pcm{1, 2, 48000, 192000, 4, 16, 0};
  const fs::path target = out / "pairs.avi";
  ASSERT_EQ(module->InitWriter(target.string().c_str(), reinterpret_cast<const BITMAPINFOHEADER*>(red.data()), 0, &pcm, 0),
            S_OK);
  // 960 samples are one picture's share of the sound, 48000 / 50, with two channels for each
  // sample.
  std::vector<int16_t> sound(2 * 960, 1000);
  for (int i = 0; i < 5; ++i) {
    DWORD written = 0;
    // Only the fifth picture is blue, so the colour of the last frame tells which picture it was
    // made from.
    const std::vector<BYTE>& picture = i == 4 ? blue : red;
    ASSERT_EQ(module->WriteVideoFrame(EXPORT_UNIT_FRAMES, i, reinterpret_cast<const BITMAPINFOHEADER*>(picture.data()),
                                      &written, 0),
              S_OK);
    ASSERT_EQ(module->WriteAudioBuffer(EXPORT_UNIT_SAMPLES, i * 960, sound.data(), 960, &written, 0), S_OK);
    // Sound is handed over in samples but reported in bytes: 960 * 4 = 3840.
    EXPECT_EQ(written, 960u * 4);
  }
  ASSERT_EQ(module->EndWriting(), S_OK);
  module->Release();
  const std::string probe = (out / "probe.txt").string();
  ASSERT_TRUE(RunTool({"ffprobe", "-v", "error", "-count_frames", "-show_entries", "stream=nb_read_frames",
                       "-of", "csv=p=0", target.string()},
                      probe));
  // Three frames: two pairs and the fifth picture; all five pictures' sound.
  const std::string text = jxtest::ReadFileText(probe);
  // ffprobe prints a line for each stream, the sound's included; the first is the video's.
  EXPECT_EQ(text.substr(0, text.find('\n')), "3");
  const fs::path raw = out / "pairs.bgr";
  ASSERT_TRUE(RunTool({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", target.string(), "-f", "rawvideo",
                       "-pix_fmt", "bgr24", raw.string()}));
  const std::vector<uint8_t> frames = jxtest::ReadFileBytes(raw);
  ASSERT_EQ(frames.size(), 3u * 720 * 576 * 3);
  // The last frame is the blue picture.
  const uint8_t* last = frames.data() + 2 * 720 * 576 * 3 + (288 * 720 + 360) * 3;
  // The bytes run blue, green, red. The wide limits leave room for what DV coding does to the
  // colour; a red frame would fail both checks.
  EXPECT_GT(last[0], 200);
  EXPECT_LT(last[2], 60);
  const fs::path pcmOut = out / "pairs.pcm";
  ASSERT_TRUE(RunTool({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", target.string(), "-vn", "-f", "s16le",
                       pcmOut.string()}));
  // 19,200 bytes are 0.1 s, although three frames last 0.12 s: the sound is not padded to fill the
  // last frame.
  EXPECT_EQ(fs::file_size(pcmOut), 5u * 960 * 4);
}

TEST(DvExportModule, AHundredPalFramesAreListedAsOneFileOfFourSeconds) {
  const fs::path out = jxtest::ScratchDir("export-dv-list");
  C1394Export* module = MakeModule(0);
  const std::vector<BYTE> grey = Solid(128, 128, 128);
  const auto* picture = reinterpret_cast<const BITMAPINFOHEADER*>(grey.data());
  const fs::path target = out / "hundred.avi";
  // The null sound format makes this a file of pictures only.
  ASSERT_EQ(module->InitWriter(target.string().c_str(), picture, 100, nullptr, 0), S_OK);
  uint64_t reported = 0;
  for (int i = 0; i < 100; ++i) {
    DWORD written = 0;
    ASSERT_EQ(module->WriteVideoFrame(EXPORT_UNIT_FRAMES, i, picture, &written, 0), S_OK);
    reported += written;
  }
  ASSERT_EQ(module->EndWriting(), S_OK);
  // What the module reported is what went into the file, and a share a frame.
  EXPECT_GE(reported, 100u * 144000);
  EXPECT_LE(reported, fs::file_size(target) + 100 * 384);
  SourceVideoStream record{};
  // A pattern the module would hardly write, so that a single changed byte shows in the comparison
  // below.
  std::memset(&record, 0xEE, sizeof record);
  const SourceVideoStream untouched = record;
  // The first argument picks the list and the second the entry. An entry past the end gives S_OK
  // and leaves the record alone, while an unknown list gives E_FAIL; S_OK by itself therefore does
  // not mean that a record was filled, and GetCount has to tell how many there are.
  EXPECT_EQ(module->GetEntry(0, 1, &record), S_OK);
  EXPECT_EQ(std::memcmp(&record, &untouched, sizeof record), 0);
  EXPECT_EQ(module->GetEntry(1, 0, &record), E_FAIL);
  EXPECT_EQ(module->GetEntry(0, 0, nullptr), E_POINTER);
  ASSERT_EQ(module->GetEntry(0, 0, &record), S_OK);
  // The record's bytes at their documented offsets.
  const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
  // Read by offset and not by field name, so that a changed layout fails here even though the code
  // still compiles.
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 8), target.string().c_str());
  double start = -1, end = -1;
  DWORD kind = 0, flags = 0;
  std::memcpy(&start, bytes + 272, 8);
  std::memcpy(&end, bytes + 280, 8);
  std::memcpy(&kind, bytes + 288, 4);
  std::memcpy(&flags, bytes + 296, 4);
  EXPECT_EQ(start, 0.0);
  // 100 frames / 25 = 4 s, in milliseconds.
  EXPECT_DOUBLE_EQ(end, 4000.0);
  EXPECT_EQ(kind, 2u);
  EXPECT_EQ(flags, 10u);
  DWORD count = 0;
  EXPECT_EQ(module->GetCount(2, &count), E_FAIL);
  EXPECT_EQ(module->GetCount(0, nullptr), E_POINTER);
  module->Release();
}

TEST(DvExportModule, SettingsAnswersAndRefusals) {
  C1394Export* module = MakeModule(DVF_SMART_RENDER);
  IJXStatus* status = nullptr;
  // QueryInterface adds a reference of its own, so each interface is released separately and the
  // module lives on until its last Release.
  ASSERT_EQ(module->QueryInterface(IID_IJXStatus, reinterpret_cast<void**>(&status)), S_OK);
  DWORD size[2] = {99, 99};
  // Without a buffer the call only tells the sizes needed. The 99s show that both numbers are
  // written, the zero included.
  ASSERT_EQ(status->GetStatusData(nullptr, size, 0), S_OK);
  EXPECT_EQ(size[0], 12u);
  EXPECT_EQ(size[1], 0u);
  // A record of another kind or size is refused and changes nothing.
  const DvExportSettings otherKind{7, 12, DVF_NTSC}, otherSize{8, 16, DVF_NTSC};
  // A valid record begins with 8 and its size, 12. A wrong value in either gives E_FAIL; a wrong
  // length argument gives E_INVALIDARG even when the kind is wrong too, so the length counts
  // first.
  EXPECT_EQ(status->SetStatusData(&otherKind, 12, 0, 0), E_FAIL);
  EXPECT_EQ(status->SetStatusData(&otherSize, 12, 0, 0), E_FAIL);
  EXPECT_EQ(status->SetStatusData(&otherKind, 8, 0, 0), E_INVALIDARG);
  EXPECT_EQ(module->GetFlags(), DVF_SMART_RENDER);
  // References only with smart rendering.
  const DvExportSettings references{8, 12, DVF_REFERENCES};
  // Answered with S_OK although the bit is dropped, so a caller learns the real setting only by
  // reading the flags back. The record replaces the whole word: the earlier DVF_SMART_RENDER is
  // gone as well.
  EXPECT_EQ(status->SetStatusData(&references, 12, 0, 0), S_OK);
  EXPECT_EQ(module->GetFlags(), 0u);
  const DvExportSettings smart{8, 12, DVF_REFERENCES | DVF_SMART_RENDER | DVF_NO_SOUND};
  EXPECT_EQ(status->SetStatusData(&smart, 12, 0, 0), S_OK);
  DvExportSettings back{};
  size[0] = 12, size[1] = 0;
  ASSERT_EQ(status->GetStatusData(&back, size, 0), S_OK);
  EXPECT_EQ(back.des_Flags, DVF_REFERENCES | DVF_SMART_RENDER | DVF_NO_SOUND);
  status->Release();

  // Play-out through parameter 27 switches the sound on; video only is then
  // refused.
  IJXParameter* parameter = nullptr;
  ASSERT_EQ(module->QueryInterface(IID_IJXParameter, reinterpret_cast<void**>(&parameter)), S_OK);
  const DWORD on = 1;
  EXPECT_EQ(parameter->SetParameter(PAI_DV_PLAYOUT, PAI_TYPE_BOOL, &on, 4, 0), S_OK);
  // DVF_NO_SOUND was set by the record before, so this sees it really being cleared.
  EXPECT_EQ(module->GetFlags() & (DVF_OUTPUT | DVF_NO_SOUND), DVF_OUTPUT);
  DWORD type = 0, length = 0;
  BYTE value[4] = {};
  // Without a value buffer only the type and the length are answered; the next call passes that
  // length on with a buffer.
  EXPECT_EQ(parameter->GetParameter(PAI_DV_PLAYOUT, &type, nullptr, &length, 0), S_OK);
  EXPECT_EQ(type, 13u);
  EXPECT_EQ(parameter->GetParameter(PAI_DV_PLAYOUT, &type, value, &length, 0), S_OK);
  EXPECT_EQ(value[0], 1);
  const DWORD two = 2;
  // The switch takes 1 but not 2: a nonzero number is not simply read as true.
  EXPECT_EQ(parameter->SetParameter(PAI_DV_PLAYOUT, PAI_TYPE_BOOL, &two, 4, 0), E_FAIL);
  EXPECT_EQ(parameter->GetParameter(26, &type, value, &length, 0), E_FAIL);
  parameter->Release();

  IJXExportSettings* settings = nullptr;
  ASSERT_EQ(module->QueryInterface(IID_IJXExportSettings, reinterpret_cast<void**>(&settings)), S_OK);
  ExportSettingsRecord r{};
  r.esr_Size = kExportSettingsRecordSize;
  r.esr_Mode = 1;
  // The request joins what is asked for (ESK_) and what to do with it (ESO_) in one word. The
  // answer 1 is not S_OK but is no failure code either, so a caller has to compare with S_OK
  // itself.
  EXPECT_EQ(settings->DoWithSettings(&r, ESK_MODE | ESO_QUERY), 1);
  EXPECT_EQ(settings->DoWithSettings(&r, ESK_CAPABILITIES | ESO_QUERY), S_OK);
  EXPECT_EQ(r.esr_FixedSettings, 0x3600000u);
  // 1.5 is neither 4:3 nor 16:9. It is answered with 1 and not rounded to the nearer shape, and
  // DVF_WIDE stays clear.
  r.esr_AspectRatio = 1.5;
  EXPECT_EQ(settings->DoWithSettings(&r, ESK_ASPECT | ESO_SET), 1);
  EXPECT_EQ(module->GetFlags() & DVF_WIDE, 0u);
  r.esr_AspectRatio = 16.0 / 9.0;
  EXPECT_EQ(settings->DoWithSettings(&r, ESK_ASPECT | ESO_SET), S_OK);
  EXPECT_EQ(module->GetFlags() & DVF_WIDE, DVF_WIDE);
  EXPECT_EQ(settings->DoWithSettings(&r, ESK_SIZE | ESO_READ), S_OK);
  EXPECT_EQ(r.esr_Height, 576);
  // The answered bits gather in the record over several calls, the mode's too, although its query
  // returned 1.
  EXPECT_EQ(r.esr_Answered & (ESK_SIZE | ESK_ASPECT | ESK_MODE | ESK_CAPABILITIES),
            ESK_SIZE | ESK_ASPECT | ESK_MODE | ESK_CAPABILITIES);
  EXPECT_EQ(settings->DoWithSettings(&r, ESK_NORM | ESO_READ), E_FAIL);
  EXPECT_EQ(settings->DoWithSettings(&r, ESK_SIZE | ESO_CORRECT), E_FAIL);
  settings->Release();

  // The stream information: mask 0 fills the usual set, mask 1 the kind only.
  VideoStreamInfo info{};
  info.vsi_Size = kVideoStreamInfoSize;
  ASSERT_EQ(module->GetExportInfo(&info, 0), S_OK);
  EXPECT_EQ(info.vsi_Mask, VSI_KIND | VSI_FLAGS | VSI_FRAME | VSI_FRAMERATE | VSI_FIELDORDER | VSI_AUDIO);
  EXPECT_EQ(info.vsi_Kind, EXPORT_KIND_DV);
  EXPECT_EQ(info.vsi_FieldOrder, 2);
  EXPECT_EQ(info.vsi_AudioSampleRate, 48000u);
  // A fresh record, so that nothing from the call before can pass for an answer; the flags must
  // stay zero because only the kind was asked for.
  info = VideoStreamInfo{};
  info.vsi_Mask = VSI_KIND;
  ASSERT_EQ(module->GetExportInfo(&info, 0), S_OK);
  EXPECT_EQ(info.vsi_Mask, VSI_KIND);
  EXPECT_EQ(info.vsi_Flags, 0u);
  info = VideoStreamInfo{};
  info.vsi_Mask = VSI_NAME;
  ASSERT_EQ(module->GetExportInfo(&info, 0), S_OK);
  // The text shows what the steps above left behind: 16:9 from the aspect setting and the sound
  // that play-out switched back on. Changing or reordering those steps changes this line.
  EXPECT_STREQ(info.vsi_Name, "DV Export:\r\nVideo: 720x576, PAL, 25.00 Frames/s, 16:9\r\nAudio: 48000 Hz");
  module->Release();
}

}  // namespace

// DV smart copy: an unchanged stretch of a DV source goes into the exported
// DV file as the source's own frames (ffmpeg's framemd5 of both agree), the
// rest is rendered; with references the copier lists the stretches and the
// sound goes into its own file first.
#include <gtest/gtest.h>

#include "export/dv/DvExport.h"
#include "export/dv/DvMovieFixture.h"
#include "export/dv/DvTransfer.h"
#include "export/dv/SmartCopier.h"
#include "export/vidx_export/Export.h"
#include "core/settings/ProgramProfile.h"
#include "core/system/Requesters.h"
#include "gui/legacy/requester/CReq.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiTest.h"
#include "export/vidx_export/ExportOperations.h"
#include "export/vidx_export/ExportParams.h"

namespace {

using dvtest::RunTool;
namespace fs = std::filesystem;

// Size and hash of each picture packet, from ffmpeg's framemd5.
std::vector<std::string> PacketHashes(const fs::path& file, const fs::path& scratch) {
  const fs::path text = scratch / "framemd5.txt";
  std::vector<std::string> lines;
  // With -c copy the packets are hashed as stored, without decoding, so equal hashes mean equal
  // compressed frames. A failed run gives an empty list.
  if (!RunTool({"ffmpeg", "-nostdin", "-loglevel", "error", "-i", file.string(), "-map", "0:v", "-c", "copy", "-f",
                "framemd5", "-"},
               text.string()))
    return lines;
  const std::string all = jxtest::ReadFileText(text);
  size_t at = 0;
  while (at < all.size()) {
    // A last line without a newline ends at the text's end; at then passes all.size() and the loop
    // stops.
    const size_t end = std::min(all.find('\n', at), all.size());
    const std::string line = all.substr(at, end - at);
    at = end + 1;
    if (line.empty() || line[0] == '#') continue;
    // Keeps the last two fields: "0, 50, 50, 1, 144000, abc" gives " 144000, abc". The timestamps
    // are left out because the same frame may stand at another time in another file.
    const size_t last = line.rfind(',');
    lines.push_back(line.substr(line.rfind(',', last - 1) + 1));
  }
  return lines;
}

// Replaces the cross-fade of the base fixture with two entries that touch but do not overlap, so
// one stretch is an untouched DV source and the other needs rendering.
class DvSmartCopy : public dvtest::DvMovieTest {
 protected:
  // A two-second DV clip of the norm, as a camcorder's file.
  bool MakeDvClip(const fs::path& file) {
    return RunTool({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                    "testsrc2=size=720x576:rate=25", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000", "-t",
                    "2", "-c:v", "dvvideo", "-pix_fmt", "yuv420p", "-c:a", "pcm_s16le", "-f", "avi", file.string()});
  }
  // The DV clip over [0, 2 s), the second clip brightened over [2 s, 3 s).
  void BuildCopyMovie() {
    std::vector<int16_t> sound;
    ASSERT_TRUE(MakeClip("b", "smptebars", 880, &sound));
    dvSource_ = out_ / "camera.avi";
    ASSERT_TRUE(MakeDvClip(dvSource_));
    // MakeClip has already listed the second clip, so the DV file is put in front to become index
    // 0, matching sizes[0] and the entry at position 0.
    clips_.insert(clips_.begin(), dvSource_.string());
    ASSERT_TRUE(NewMovie(2, 3 * dvtest::kSecond));
    movie_->pi_AspectRatio = 4.0 / 3.0;
    movie_->pi_FrameRate = 25.0;
    const LONG sizes[2][2] = {{720, 576}, {dvtest::kClipW, dvtest::kClipH}};
    for (int i = 0; i < 2; ++i) {
      media_[i].pi_Type = PROJEKT_MEDIA;
      media_[i].pi_Res[0] = sizes[i][0];
      media_[i].pi_Res[1] = sizes[i][1];
      media_[i].pi_AspectRatio = 4.0 / 3.0;
      // Unlike BuildMovie, this also gives the media project its file name and, below, its stream,
      // so the source file can be found from the project itself.
      std::snprintf(media_[i].pi_FileName, sizeof media_[i].pi_FileName, "%s", clips_[i].c_str());
      IJXVideoImportPlugIn* module = CreateDllAviReader();
      IJXVideoStream* stream = nullptr;
      module->QueryInterface(IID_IJXVideoStream, reinterpret_cast<void**>(&stream));
      module->Release();
      ASSERT_TRUE(stream);
      ASSERT_EQ(stream->Open(clips_[i].c_str(), &MEDIASUBTYPE_RGB24, 0), S_OK);
      dvtest::Streams()[&media_[i]] = stream;
      media_[i].pi_MediaReader = stream;
      SampleParams sp;
      InitSampleParams(&sp);
      sp.sp_Flags = SF_MOVIE_TRACK;
      sp.sp_Length = 10;
      videoSources_[i] = CreateSample(nullptr, &sp, nullptr, false);
      videoSources_[i]->si_Kind = MEDIA_KIND_VIDEO;
      videoSources_[i]->si_Length = 1000000;
      // For i = 0 this is start 0 and length 2 s; for i = 1 it is start 2 s and length 1 s.
      PlayListEntry* o = AddObject(0, i * 2 * dvtest::kSecond, (2 - i) * dvtest::kSecond, videoSources_[i], 0);
      o->ple_SourceProjekt = &media_[i];
      o->ple_VideoMixFlags = VMF_STAMP;
      ResetPLESizePosition(o);
      if (i == 1) {
        o->ple_EffectValues[RFX_BRIGHTNESS] = 6000;
        SFXSetActive(o, RFX_BRIGHTNESS);
      }
      video_[i] = o;
    }
  }
  void TearDown() override {
    // These pointers hold no reference of their own. They are cleared before the base class
    // releases the streams, so none is left dangling while the movie is deleted.
    for (ProjektInfo& media : media_) media.pi_MediaReader = nullptr;
    DvMovieTest::TearDown();
  }
  fs::path dvSource_;
};

// Runs one export to its end with the caller's module. The module is not released here; each test
// does that after checking the result.
HRESULT Export(ProjektInfo* movie, IJXVideoExport* module, const fs::path& target) {
  ExportParams p;
  InitExportParams(&p);
  p.ep_Project = movie;
  p.ep_Exporter = module;
  p.ep_Options |= EXPORT_OPT_READY_MADE | EXPORT_OPT_SILENT;
  SetExportFileName(&p, target.string().c_str());
  CExport exporter;
  return exporter.Run(&p);
}

// Returns a module that the caller must release. The flags are the only nonzero part of the
// format, and extra points to locals, so it is valid only during the Configure call.
C1394Export* Module(DWORD flags) {
  auto* module = static_cast<C1394Export*>(Create1394Export());
  DvEncoderFormat format{0, 0, 0, 0, flags};
  DvConfigureExtra extra{&format, sizeof format};
  module->Configure(nullptr, 0, 1, 0, &extra);
  return module;
}

TEST_F(DvSmartCopy, TheUnchangedDvStretchIsCopiedWithTheSourcesOwnPacketsAndTheRestRendered) {
  ASSERT_NO_FATAL_FAILURE(BuildCopyMovie());
  C1394Export* module = Module(DVF_SMART_RENDER);
  const fs::path target = out_ / "smart.avi";
  ASSERT_EQ(Export(movie_, module, target), S_OK);
  module->Release();
  const std::vector<std::string> source = PacketHashes(dvSource_, out_);
  const std::vector<std::string> written = PacketHashes(target, out_);
  // Two seconds at 25 frames a second are 50 packets and the whole movie has 75; the size checks
  // also keep the indexing below in range.
  ASSERT_EQ(source.size(), 50u);
  ASSERT_EQ(written.size(), 75u);
  size_t copied = 0;
  // The DV clip starts at position 0, so source frame i has to be written as frame i.
  for (size_t i = 0; i < 50; ++i) copied += written[i] == source[i];
  EXPECT_EQ(copied, 50u);
  // The brightened second clip is rendered: none of its frames is a source frame.
  for (size_t i = 50; i < 75; ++i) EXPECT_EQ(std::count(source.begin(), source.end(), written[i]), 0) << i;
  EXPECT_EQ(Probe(target, "stream=codec_name,width,height,nb_read_frames"), "dvvideo,720,576,75\n");
}

TEST_F(DvSmartCopy, TheCopierTakesItsFrameSizeFromTheNormsDefaultFileAndCopiesNothingWithoutIt) {
  // The program's default files: one DV frame of each norm.
  for (DWORD flags : {DWORD{0}, DWORD{DVF_NTSC}}) {
    C1394Export* module = Module(flags);
    CSmartCopier copier(module);
    void* reference = nullptr;
    ASSERT_EQ(copier.GetReferenceSource(&reference), 1);
    // A DV frame is made of 12000-byte sequences: 10 of them for NTSC, 120000 bytes, and 12 for
    // PAL, 144000 bytes.
    EXPECT_EQ(static_cast<DvFrameBufferInfo*>(reference)->dfb_BufferSize, flags ? 120000 : 144000);
    module->Release();
  }
  // Without the file the stretch that could be copied is rendered.
  ASSERT_NO_FATAL_FAILURE(BuildCopyMovie());
  // The scratch folder holds no default file. The setter returns the folder used before, which has
  // to be put back for later tests.
  const std::string saved = SetSmartCopierDefaultFolder(out_.string().c_str());
  C1394Export* module = Module(DVF_SMART_RENDER);
  {
    CSmartCopier copier(module);
    void* reference = nullptr;
    EXPECT_EQ(copier.GetReferenceSource(&reference), 0);
  }
  const fs::path target = out_ / "nodefault.avi";
  // The result is kept and checked only after the folder is restored and the module released,
  // because a failing ASSERT would leave the test at once.
  const HRESULT hr = Export(movie_, module, target);
  SetSmartCopierDefaultFolder(saved.c_str());
  module->Release();
  ASSERT_EQ(hr, S_OK);
  const std::vector<std::string> source = PacketHashes(dvSource_, out_);
  const std::vector<std::string> written = PacketHashes(target, out_);
  ASSERT_EQ(written.size(), 75u);
  for (size_t i = 0; i < 75; ++i) EXPECT_EQ(std::count(source.begin(), source.end(), written[i]), 0) << i;
}

TEST_F(DvSmartCopy, WithoutSmartRenderingEveryFrameIsRendered) {
  ASSERT_NO_FATAL_FAILURE(BuildCopyMovie());
  C1394Export* module = Module(0);
  const fs::path target = out_ / "rendered.avi";
  ASSERT_EQ(Export(movie_, module, target), S_OK);
  module->Release();
  const std::vector<std::string> source = PacketHashes(dvSource_, out_);
  const std::vector<std::string> written = PacketHashes(target, out_);
  ASSERT_EQ(written.size(), 75u);
  size_t copied = 0;
  for (size_t i = 0; i < 50; ++i) copied += written[i] == source[i];
  // Asks only that not all 50 frames match, so a rendered frame that happens to equal its source
  // does not fail the test.
  EXPECT_LT(copied, 50u);
}

TEST_F(DvSmartCopy, WithReferencesOnlyTheChangedPartIsWrittenAndTheDeviceGetsTheSourceStretchAndIt) {
  ASSERT_NO_FATAL_FAILURE(BuildCopyMovie());
  const fs::path sent = out_ / "camcorder.dv";
  // Sends the device's data to a file instead; the services in place before are kept and exchanged
  // back after the export.
  const DvTransmitServices saved = InstallDvFileTransmitter(sent.string());
  C1394Export* module = Module(DVF_SMART_RENDER | DVF_REFERENCES | DVF_OUTPUT);
  const fs::path target = out_ / "refs.avi";
  ASSERT_EQ(Export(movie_, module, target), S_OK);
  module->Release();
  DvTransmitServiceSlot().Exchange(saved);
  // The file holds the rendered second only, pictures without sound: the
  // sound went into its own file first.
  EXPECT_EQ(Probe(target, "stream=codec_name,nb_read_frames", "v:0"), "dvvideo,25\n");
  EXPECT_EQ(Probe(target, "stream=codec_name", "a"), "");
  // The device gets the source's two seconds, then the rendered one.
  const std::vector<std::string> source = PacketHashes(dvSource_, out_);
  const std::vector<std::string> rendered = PacketHashes(target, out_);
  const fs::path asDv = out_ / "sent.avi";
  // The raw DV stream is only rewrapped as AVI, with its packets unchanged, so their hashes
  // compare with those of the other files.
  ASSERT_TRUE(RunTool({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "dv", "-i", sent.string(), "-map", "0:v",
                       "-c", "copy", "-f", "avi", asDv.string()}));
  std::vector<std::string> want = source;
  want.insert(want.end(), rendered.begin(), rendered.end());
  // Comparing whole lists checks number, order and content at once: 50 source frames, then the 25
  // rendered ones.
  EXPECT_EQ(PacketHashes(asDv, out_), want);
}

}  // namespace

namespace {

// The question before a DV export with references that may not fit one
// file: asked only above the volume's limit at 4 MiB a second; "Output"
// keeps the references, as its text offers output without a single file.
// The requester is answered as the user does, by its buttons and keys.
class DvSmartCopyQuestion : public testing::Test {
 protected:
  void SetUp() override {
    // Starts from an empty ini file, so an answer remembered by an earlier test cannot suppress
    // the question.
    jxtest::WriteFileText(jxtest::HomeDir() / kProgramIniName, "");
    profile_ = std::make_unique<CProgramProfile>();
    before_ = SetProgramProfile(profile_.get());
    // Runs for each requester that opens: its text is recorded first, then the test's act, if set,
    // answers it.
    SetCReqOpenedHook([this](CReq& req) {
      char text[4096] = {};
      GetWindowText(GetDlgItem(req.GetSafeHwnd(), 371), text, sizeof text);
      asked.push_back(text);
      if (act) act(req);
    });
    target = (jxtest::ScratchDir("export-dv-question") / "big.avi").string();
    // Length that just fits at 4194304 bytes a second; a limit of 4 GiB would give 1024 seconds.
    limitSeconds = static_cast<double>(GetMaxFileSize(target.c_str()) / 4194304);
  }
  void TearDown() override {
    // The hook captures this and the profile belongs to this fixture, so both are taken out before
    // the object goes.
    SetCReqOpenedHook(nullptr);
    SetProgramProfile(before_);
    JxDestroyThreadWindows();
  }
  static void Click(CReq& req, int id) {
    HWND item = GetDlgItem(req.GetSafeHwnd(), id);
    RECT r{};
    GetClientRect(item, &r);
    const LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
    // Posted, not sent: the click waits in the queue until the requester handles its messages,
    // after the hook has returned. The point is the middle of the control, in client coordinates.
    PostMessage(item, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessage(item, WM_LBUTTONUP, 0, at);
  }
  static void Key(int vk) {
    JxInputKey(vk, true);
    JxInputKey(vk, false);
  }
  HRESULT Ask(double seconds) { return AskSplitDvAndReferences(EXPORT_OPT_DV_SEPARATE_REFERENCES, seconds, target.c_str()); }

  std::vector<std::string> asked;
  std::function<void(CReq&)> act;
  std::string target;
  double limitSeconds = 0;

 private:
  std::unique_ptr<CProgramProfile> profile_;
  CProgramProfile* before_ = nullptr;
};

// The requester's buttons (Proceed, Output, Abort) and its check box.
constexpr int kProceed = 197, kOutput = 399, kAbort = 834, kDontShowAgain = 1026;

TEST_F(DvSmartCopyQuestion, AskedAboveTheVolumesLimitAndAnsweredAsItsButtonsAndKeysSay) {
  EXPECT_EQ(AskSplitDvAndReferences(EXPORT_OPT_DV_SEPARATE_REFERENCES, 10, nullptr), E_FAIL);
  // Without the references option there is no question to ask, even for a length above the limit.
  EXPECT_EQ(AskSplitDvAndReferences(0, limitSeconds + 10, target.c_str()), E_FAIL);
  // A length of exactly the limit still fits: the answer is S_OK and no requester opens.
  EXPECT_EQ(Ask(limitSeconds), S_OK);
  EXPECT_TRUE(asked.empty());
  const struct {
    const char* what;
    std::function<void(CReq&)> act;
    HRESULT answer;
  } cases[] = {
      {"Proceed", [](CReq& r) { Click(r, kProceed); }, S_OK},
      {"Output", [](CReq& r) { Click(r, kOutput); }, 1},
      {"Abort", [](CReq& r) { Click(r, kAbort); }, VID_E_EXP_USER_CANCEL},
      {"Enter is Output", [](CReq&) { Key(VK_RETURN); }, 1},
      {"Escape is Abort", [](CReq&) { Key(VK_ESCAPE); }, VID_E_EXP_USER_CANCEL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    asked.clear();
    // Has to be set before Ask, because the hook calls it while Ask is still running.
    act = c.act;
    EXPECT_EQ(Ask(limitSeconds + 1), c.answer);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("without exporting it to a single file"), std::string::npos);
  }
  // Nothing was ticked: nothing is remembered.
  EXPECT_EQ(jxtest::ReadFileText(jxtest::HomeDir() / kProgramIniName).find("SPLIT_DV_AND_REFERENCES"),
            std::string::npos);
}

TEST_F(DvSmartCopyQuestion, AnAnswerNotToBeAskedAgainStandsInsteadOfTheQuestion) {
  act = [](CReq& r) {
    // Posted messages are handled in order, so the box is ticked before Output closes the
    // requester.
    Click(r, kDontShowAgain);
    Click(r, kOutput);
  };
  EXPECT_EQ(Ask(limitSeconds + 1), 1);
  ASSERT_EQ(asked.size(), 1u);
  // If the question came again, this would answer with a cancel. The result 1 and the unchanged
  // count show that the stored answer was used, for another length too.
  act = [](CReq& r) { Click(r, kAbort); };
  EXPECT_EQ(Ask(limitSeconds + 100), 1);
  EXPECT_EQ(asked.size(), 1u);
  const std::string ini = jxtest::ReadFileText(jxtest::HomeDir() / kProgramIniName);
  EXPECT_NE(ini.find("[Hidden Dialogs]"), std::string::npos);
  EXPECT_NE(ini.find("SPLIT_DV_AND_REFERENCES="), std::string::npos);
}

}  // namespace

// The engine's MPEG copy steps: a stretch of an MPEG-2 source goes to the
// module frame by frame as the source's own frames, with its sound; a disc
// module that takes whole files gets the movie as its list of source
// stretches, and a failed stretch fails the export as a smart render error;
// before such an export, copies in Dolby Digital sound ask whether the sound
// is copied too.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "audio/MovieFixture.h"
#include "export/support/FakeModules.h"
#include "export/vidx_export/Export.h"
#include "export/vidx_export/ExportHelpers.h"
#include "export/vidx_export/ExportParams.h"
#include "formats/audio/AudioReader.h"
#include "core/settings/ProgramProfile.h"
#include "gui/legacy/requester/CFlexReq.h"
#include "gui/legacy/requester/CReq.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/UiTest.h"
#include "support/TestSupport.h"

namespace {

using exporttest::FakeReader;

// An MPEG-2 source whose sound the disc copy can take over.
class MpegReader : public FakeReader, public IJXVovorAudioReader {
 public:
  // The picture size matches the one MpegCopyModule reports, 720 x 576.
  MpegReader() {
    info.vsi_Kind = VIDS_KIND_MPEG | VIDS_KIND_MPEG2;
    info.vsi_Frame = RECT{0, 0, 720, 576};
  }
  // The sound interface is answered here because FakeReader doesn't know it; every other interface
  // goes on to the base.
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (IsEqualGUID(iid, IID_IJXVovorAudioReader)) {
      *out = static_cast<IJXVovorAudioReader*>(this);
      AddRef();
      return S_OK;
    }
    return FakeReader::QueryInterface(iid, out);
  }
  // Both interface bases share FakeReader's one reference count, so a reference taken through one
  // may be released through the other.
  ULONG AddRef() override { return FakeReader::AddRef(); }
  ULONG Release() override { return FakeReader::Release(); }
  HRESULT SetReaderOptions(DWORD) override { return S_OK; }
  HRESULT Open(LPCSTR, DWORD, DWORD, void*) override { return S_OK; }
  HRESULT Close() override { return S_OK; }
  // The type is read from the field at each call, so a test can change audioType between two
  // checks of the same reader.
  HRESULT GetAudioInfo(JXAudioInfo* audio) override {
    audio->dwAudioType = audioType;
    audio->dwSampleRate = 48000;
    audio->dwChannels = 2;
    return S_OK;
  }
  HRESULT BeginAudioRead(DWORD, DWORD) override { return S_OK; }
  HRESULT EndAudioRead() override { return S_OK; }
  // Always fails, so the sample counts the tests expect in the module don't rest on data read
  // here.
  HRESULT GetAudioBuffer(LONGLONG, void*, DWORD, DWORD*) override { return E_FAIL; }
  DWORD audioType = 7;  // MPEG audio; 12 Dolby Digital
};

// An MPEG-2 disc module that takes the source's frames, or whole stretches
// of its files when it also takes those (group copy on for a DVD).
class MpegCopyModule : public IJXVideoExport,
                       public IJXCompressedVideoExport,
                       public IJXDp4SmartCopyVideoExport,
                       public IJXParameter {
 public:
  // The audio fields must agree with each other: 2 channels of 16 bits make a 4-byte block, and
  // 48000 blocks a second make 192000 bytes. The frame rate and aspect ratio equal those
  // BuildMovie gives the movie.
  MpegCopyModule() {
    info.vsi_Kind = EXPORT_KIND_MPEG2_DISC;
    info.vsi_Frame = RECT{0, 0, 720, 576};
    info.vsi_FrameRate = 25.0;
    info.vsi_AspectRatio = 4.0 / 3.0;
    info.vsi_AudioFormatTag = 1;
    info.vsi_AudioChannels = 2;
    info.vsi_AudioSampleRate = 48000;
    info.vsi_AudioBytesPerSec = 192000;
    info.vsi_AudioBlockAlign = 4;
    info.vsi_AudioBits = 16;
  }
  // wholeFiles decides whether the last two interfaces exist, so it must be set before the module
  // is handed to Export. With it off, the engine can copy only frame by frame through
  // WriteCompressed.
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IJXVideoExport))
      *out = static_cast<IJXVideoExport*>(this);
    else if (IsEqualGUID(iid, IID_IJXCompressedVideoExport))
      *out = static_cast<IJXCompressedVideoExport*>(this);
    else if (IsEqualGUID(iid, IID_IJXDp4SmartCopyVideoExport) && wholeFiles)
      *out = static_cast<IJXDp4SmartCopyVideoExport*>(this);
    else if (IsEqualGUID(iid, IID_IJXParameter) && wholeFiles)
      *out = static_cast<IJXParameter*>(this);
    else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    return S_OK;
  }
  // Fixed counts: the tests keep the module on the stack, so releasing it must never delete it.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT Configure(void*, DWORD, DWORD, DWORD, void*) override { return S_OK; }
  HRESULT SetAudioFormat(const WAVEFORMATEX*, DWORD) override { return S_OK; }
  HRESULT GetExportInfo(VideoStreamInfo* out, DWORD) override {
    *out = info;
    out->vsi_Size = kVideoStreamInfoSize;
    out->vsi_Flags = 0x08;  // copies of its sources wanted
    out->vsi_Mask = VSI_KIND | VSI_FLAGS | VSI_FRAME | VSI_FRAMERATE | VSI_FIELDORDER | VSI_AUDIO | VSI_ASPECT;
    return S_OK;
  }
  HRESULT InitWriter(LPCSTR, const BITMAPINFOHEADER* picture, LONGLONG frames, const WAVEFORMATEX*, DWORD) override {
    // The word "picture" is logged only when a picture header is passed; the whole-file test
    // expects "InitWriter 75", that is, no header.
    calls.push_back(std::string("InitWriter ") + (picture ? "picture " : "") + std::to_string(frames));
    return S_OK;
  }
  HRESULT EndWriting() override {
    calls.push_back("EndWriting");
    return S_OK;
  }
  HRESULT WriteVideoFrame(DWORD, LONGLONG, const BITMAPINFOHEADER*, DWORD*, DWORD) override {
    ++rendered;
    return S_OK;
  }
  HRESULT WriteAudioBuffer(DWORD, LONGLONG, const void*, DWORD count, DWORD*, DWORD) override {
    // The unit is one sample for both channels together: three seconds add up to 144000, not to
    // the 576000 bytes they take.
    sound += count;
    return S_OK;
  }
  HRESULT WriteProprietaryData(DWORD, LONGLONG, const void*, DWORD, DWORD) override { return S_OK; }
  HRESULT PreviewResult() override { return S_OK; }
  // Each call must carry exactly one frame. Its number and file name are noted before the answer
  // is chosen, so a refused frame is in the lists too.
  HRESULT WriteCompressed(const CompressedSegmentRecord* segment, DWORD* written) override {
    EXPECT_EQ(segment->csr_Kind, CSR_KIND_MPEG2_COPY);
    EXPECT_EQ(segment->csr_FirstFrame, segment->csr_LastFrame);
    frames.push_back(segment->csr_FirstFrame);
    // A null name is kept as an empty string, which lets the tests tell frames that name their
    // file from those that don't.
    names.push_back(segment->csr_FileName ? segment->csr_FileName : "");
    *written = 1000;
    // The list already holds the current frame: with takeFrames at 10 the tenth call compares 10 >
    // 10 and is taken, the eleventh 11 > 10 and is refused.
    return static_cast<LONGLONG>(frames.size()) > takeFrames ? EXPORT_S_NOT_TAKEN : S_OK;
  }
  HRESULT CheckReaderCompatibility(IUnknown*, DWORD) override { return S_OK; }
  HRESULT SetReferenceSource(DWORD, void*, DWORD) override { return E_NOTIMPL; }
  HRESULT EndCompressed() override { return S_OK; }
  HRESULT OpenDp4SmartCopy(DWORD audioType, DWORD) override {
    calls.push_back("Open " + std::to_string(audioType));
    return S_OK;
  }
  // Logged before addResult is returned, so a failing stretch shows up in calls as well.
  HRESULT AddDp4SmartCopySegment(LPCSTR file, LONG first, DWORD, LONG last, DWORD, DWORD) override {
    calls.push_back(std::string("Add ") + file + " " + std::to_string(first) + "-" + std::to_string(last));
    return addResult;
  }
  HRESULT CloseDp4SmartCopy() override {
    calls.push_back("Close");
    return S_OK;
  }
  // Parameters 35 and 16 read as 1, all others as 0. The value is written as a LONG whatever size
  // the caller gives.
  HRESULT GetParameter(DWORD id, DWORD*, void* value, DWORD*, DWORD) override {
    *static_cast<LONG*>(value) = id == 35 ? 1 : id == 16 ? 1 : 0;
    return S_OK;
  }
  HRESULT SetParameter(DWORD, DWORD, const void*, DWORD, DWORD) override { return S_OK; }

  VideoStreamInfo info{};
  bool wholeFiles = false;
  // Far above the 75 frames of the test movie, so nothing is refused unless a test lowers it.
  LONGLONG takeFrames = 1000000;
  HRESULT addResult = S_OK;
  // Holds the writer's start and end and the whole-file steps in the order they came; frames and
  // sound are counted apart.
  std::vector<std::string> calls;
  std::vector<LONGLONG> frames;
  std::vector<std::string> names;
  int rendered = 0;
  DWORD sound = 0;
};

// Builds a movie of one MPEG clip and exports it through a given module. The movie's object points
// to media_, and media_ to reader_, so both are members and outlive the movie that TearDown
// deletes.
class ExportCopySteps : public audiotest::MovieTest {
 protected:
  // Three seconds at 25 frames a second give the 75 frames the tests count. A failed ASSERT only
  // leaves this method, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
  void BuildMovie() {
    ASSERT_TRUE(NewMovie(1, 3 * audiotest::kRate));
    movie_->pi_AspectRatio = 4.0 / 3.0;
    movie_->pi_FrameRate = 25.0;
    media_.pi_Type = PROJEKT_MEDIA;
    // The reader has two interface bases; the cast picks the video one.
    media_.pi_MediaReader = static_cast<IJXVideoStream*>(&reader_);
    media_.pi_AspectRatio = 4.0 / 3.0;
    // Directory and name reach the module joined with a slash, as "/clips/clip.mpg".
    std::strcpy(media_.pi_DirName, "/clips");
    std::strcpy(media_.pi_FileName, "clip.mpg");
    SampleParams sp;
    InitSampleParams(&sp);
    sp.sp_Flags = SF_MOVIE_TRACK;
    sp.sp_Length = 10;
    video_ = CreateSample(nullptr, &sp, nullptr, false);
    video_->si_Kind = 0x10;
    video_->si_Length = 1000000;
    PlayListEntry* o = AddObject(0, 0, 3 * audiotest::kRate, video_, 0);
    o->ple_SourceProjekt = &media_;
    o->ple_Volume = 65535;
  }
  // The mixer goes before the movie it belongs to, and the sample after the movie whose object
  // uses it. The pointer is cleared so that the base class doesn't meet a deleted movie.
  void TearDown() override {
    if (movie_) {
      FreeProjectMixer(movie_);
      audiotest::DeleteProjektAndTexts(movie_);
      movie_ = nullptr;
    }
    if (video_) DeleteSample(nullptr, video_);
    MovieTest::TearDown();
  }
  HRESULT Export(IJXVideoExport* module) {
    ExportParams p;
    InitExportParams(&p);
    p.ep_Project = movie_;
    p.ep_Exporter = module;
    // Added to the defaults from InitExportParams rather than replacing them.
    p.ep_Options |= EXPORT_OPT_READY_MADE | EXPORT_OPT_SILENT;
    SetExportFileName(&p, (jxtest::ScratchDir("export-copy") / "movie.mpg").string().c_str());
    CExport exporter;
    return exporter.Run(&p);
  }
  MpegReader reader_;
  ProjektInfo media_{};
  SampleInfo* video_ = nullptr;
};

TEST_F(ExportCopySteps, AnMpegStretchGoesToTheModuleAsTheSourcesFramesWithItsSound) {
  ASSERT_NO_FATAL_FAILURE(BuildMovie());
  MpegCopyModule module;
  ASSERT_EQ(Export(&module), S_OK);
  // The copy's head and tail are rendered; every frame between is the
  // source's frame of its position.
  ASSERT_GE(module.frames.size(), 70u);
  // Each frame arrives exactly once, copied or rendered; with at least 70 copied, at most 5 are
  // left for the rendered ends.
  EXPECT_EQ(module.frames.size() + module.rendered, 75u);
  for (size_t i = 1; i < module.frames.size(); ++i) EXPECT_EQ(module.frames[i], module.frames[0] + static_cast<LONGLONG>(i));
  EXPECT_LE(module.frames[0], 2);
  // The source's file with the first frame of the stretch only.
  EXPECT_EQ(module.names[0], "/clips/clip.mpg");
  EXPECT_EQ(module.names[1], "");
  // The sound covers all three seconds, so it is also written for the stretch whose pictures are
  // copied.
  EXPECT_EQ(module.sound, 3u * 48000);
}

TEST_F(ExportCopySteps, AFrameTheModuleDoesNotTakeIsRenderedWithTheRestOfItsStretch) {
  ASSERT_NO_FATAL_FAILURE(BuildMovie());
  MpegCopyModule module;
  module.takeFrames = 10;
  ASSERT_EQ(Export(&module), S_OK);
  // Ten frames taken, the eleventh refused: it and the rest are rendered.
  EXPECT_EQ(module.frames.size(), 11u);
  // 75 frames less the 10 taken. The refused one is in both counts, so here they add up to 76.
  EXPECT_EQ(module.rendered, 65);
  EXPECT_EQ(module.sound, 3u * 48000);
}

TEST_F(ExportCopySteps, ADiscModuleTakingWholeFilesGetsTheMovieAsStretchesOfItsSources) {
  ASSERT_NO_FATAL_FAILURE(BuildMovie());
  MpegCopyModule module;
  module.wholeFiles = true;
  ASSERT_EQ(Export(&module), S_OK);
  // The stretch's end is one past its last frame: 0-75 stands for frames 0 to 74.
  const std::vector<std::string> want = {"InitWriter 75", "Open 1", "Add /clips/clip.mpg 0-75", "Close", "EndWriting"};
  EXPECT_EQ(module.calls, want);
  EXPECT_TRUE(module.frames.empty());
  EXPECT_EQ(module.rendered, 0);

  MpegCopyModule failing;
  failing.wholeFiles = true;
  failing.addResult = E_OUTOFMEMORY;
  // The caller gets the smart render error, not the module's own E_OUTOFMEMORY.
  EXPECT_EQ(Export(&failing), VID_E_EXP_SMART_RENDER);
  const std::vector<std::string> closed = {"InitWriter 75", "Open 1", "Add /clips/clip.mpg 0-75", "Close",
                                           "EndWriting"};
  // After the failed stretch the copy is still closed and the writer still ended, in the same
  // order as on success.
  EXPECT_EQ(failing.calls, closed);
}

// A disc module that copies groups of pictures and re-encodes the sound
// unless told to copy it too (parameter 35).
class GopCopyModule : public MpegCopyModule {
 public:
  // Without this QueryInterface would deny IJXParameter, and the values below could not be asked
  // for.
  GopCopyModule() { wholeFiles = true; }
  HRESULT GetParameter(DWORD id, DWORD*, void* value, DWORD*, DWORD) override {
    // Fails without touching the value, unlike a soundCopy of 0, which is a successful answer of
    // "off".
    if (id == PAI_ENC_MPEG_DP4_GOP_COPY_SET && soundCopy < 0) return E_NOTIMPL;
    // A DVD (disc type 1).
    *static_cast<LONG*>(value) = id == PAI_ENC_ACTIVE_MPEG_GOP_COPY_TEMP ? gopCopy
                                 : id == PAI_ENC_MPEG_DP4_GOP_COPY_SET  ? soundCopy
                                 : id == 16                             ? 1
                                                                        : 0;
    return S_OK;
  }
  LONG gopCopy = 1;
  LONG soundCopy = 0;  // negative: the module has no such parameter
};

// The requester is run by a message to the main window, so the test's window must pass that
// message on; without this no question would open.
LRESULT FlexReqMain(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kFlexReqMessage) return RunFlexReqMessage(wParam, lParam);
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// The check before a disc export of copied groups of pictures, with the
// question answered as the user does through the main window.
class SmartRenderCheck : public ExportCopySteps {
 protected:
  void SetUp() override {
    ExportCopySteps::SetUp();
    // The empty settings file has to be there before the profile is made, so that no earlier
    // answer or setting plays a part.
    jxtest::WriteFileText(jxtest::HomeDir() / kProgramIniName, "");
    profile_ = std::make_unique<CProgramProfile>();
    savedProfile_ = SetProgramProfile(profile_.get());
    WNDCLASS wc{};
    wc.lpfnWndProc = FlexReqMain;
    wc.lpszClassName = "SmartRenderCheckMain";
    RegisterClass(&wc);
    main_ = CreateWindowEx(0, "SmartRenderCheckMain", "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                           nullptr, nullptr, nullptr, nullptr);
    app_ = std::make_unique<CWinApp>("SmartRenderCheckTest");
    // The wrapper only borrows the window made above; TearDown detaches it before destroying the
    // window.
    mainWnd_.Attach(main_);
    app_->m_pMainWnd = &mainWnd_;
    // Runs when a requester opens: it keeps the question's text and clicks the middle of the
    // chosen button. The clicks are posted, not sent, so they are handled only after the hook has
    // returned. The button is read at that moment, so a test can change it between questions.
    SetCReqOpenedHook([this](CReq& req) {
      char text[4096] = {};
      GetWindowText(GetDlgItem(req.GetSafeHwnd(), 371), text, sizeof text);
      asked.push_back(text);
      HWND item = GetDlgItem(req.GetSafeHwnd(), button);
      RECT r{};
      GetClientRect(item, &r);
      const LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
      PostMessage(item, WM_LBUTTONDOWN, MK_LBUTTON, at);
      PostMessage(item, WM_LBUTTONUP, 0, at);
    });
  }
  void TearDown() override {
    // The hook captures this fixture, so it goes first.
    SetCReqOpenedHook(nullptr);
    app_->m_pMainWnd = nullptr;
    mainWnd_.Detach();
    DestroyWindow(main_);
    app_.reset();
    JxDestroyThreadWindows();
    SetProgramProfile(savedProfile_);
    // The view may be a local variable of a test that has already ended; the pointer is cleared
    // before the movie is torn down.
    if (movie_) movie_->pi_BexView = nullptr;
    ExportCopySteps::TearDown();
  }
  std::vector<std::string> asked;
  int button = 399;  // "Copy mode"; 834 "Continue"

 private:
  std::unique_ptr<CProgramProfile> profile_;
  CProgramProfile* savedProfile_ = nullptr;
  std::unique_ptr<CWinApp> app_;
  CWnd mainWnd_;
  HWND main_ = nullptr;
};

TEST_F(SmartRenderCheck, CopiesInDolbyDigitalAskWhetherTheSoundIsCopiedToo) {
  ASSERT_NO_FATAL_FAILURE(BuildMovie());
  // The last three fields are the expected results. A module without the sound switch gets copy
  // mode unasked, so copyMode is true while chosen stays false; only a click on "Copy mode" sets
  // both.
  const struct {
    const char* what;
    DWORD audioType;
    LONG gopCopy, soundCopy;
    int button;
    bool asks, copyMode, chosen;
  } cases[] = {
      {"Copy mode", 12, 1, 0, 399, true, true, true},
      {"Continue", 12, 1, 0, 834, true, false, false},
      {"the module copies the sound already", 12, 1, 1, 399, false, false, false},
      {"a module without the sound switch", 12, 1, -1, 399, false, true, false},
      {"no group copy", 12, 0, 0, 399, false, false, false},
      {"MPEG sound", 7, 1, 0, 399, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    asked.clear();
    reader_.audioType = c.audioType;
    GopCopyModule module;
    module.gopCopy = c.gopCopy;
    module.soundCopy = c.soundCopy;
    button = c.button;
    // Both start as the opposite of what is expected, so a check that leaves them unwritten fails
    // the test.
    bool copyMode = !c.copyMode, chosen = !c.chosen;
    EXPECT_EQ(CheckProjectSmartRenderMode(movie_, &module, &copyMode, &chosen, false), S_OK);
    EXPECT_EQ(copyMode, c.copyMode);
    EXPECT_EQ(chosen, c.chosen);
    // An ASSERT, as the next line reads the first question and needs it to exist.
    ASSERT_EQ(asked.size(), c.asks ? 1u : 0u);
    if (c.asks) EXPECT_NE(asked[0].find("Dolby Digital"), std::string::npos);
  }
  // Both start true to show that the failing call without a module clears them.
  bool copyMode = true, chosen = true;
  EXPECT_EQ(CheckProjectSmartRenderMode(movie_, nullptr, &copyMode, &chosen, false), E_FAIL);
  EXPECT_FALSE(copyMode || chosen);
}

TEST_F(SmartRenderCheck, WithoutAMovieEveryMovieOfTheDiscProjectShownInAViewIsChecked) {
  ASSERT_NO_FATAL_FAILURE(BuildMovie());
  // Dolby Digital is needed for a question; with the reader's default of MPEG sound the second
  // check would stay silent too.
  reader_.audioType = 12;
  GopCopyModule module;
  bool copyMode = false, chosen = false;
  // Not shown in a view: not one of the disc project's movies.
  EXPECT_EQ(CheckProjectSmartRenderMode(nullptr, &module, &copyMode, &chosen, true), S_OK);
  EXPECT_TRUE(asked.empty());
  EXPECT_FALSE(IsDiscMovieInView(movie_));
  int view = 0;
  // Here the address of any variable does as a view: the movie counts as shown once the pointer is
  // set.
  movie_->pi_BexView = &view;
  ASSERT_TRUE(IsDiscMovieInView(movie_));
  EXPECT_EQ(CheckProjectSmartRenderMode(nullptr, &module, &copyMode, &chosen, true), S_OK);
  EXPECT_EQ(asked.size(), 1u);
  // The fixture's default button, "Copy mode", answered the one question.
  EXPECT_TRUE(copyMode && chosen);
}

}  // namespace

// What the media pages set up before they play: the playback movie's render
// size and the video mode the window shows it through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "model/services/NewMovies.h"
#include "monitor/videomode/CJxVideoModeOwner.h"
#include "records/Projekt.h"
#include "tv/recorder/RecorderFixture.h"
#include "video/engine/RenderTypes.h"

namespace {

using namespace recordertest;

JX_DEFINE_GUID(kSomeDeinterlacing, 0x5A1C3B7E, 0x0D2F, 0x4E61, 0x9B, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77);

// A mode that answers its parameters and nothing else.
class FakeMode : public IJxVideoMode {
 public:
  explicit FakeMode(const VideoModeParams& params) : params_(params) {}
  HRESULT QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (riid != IID_IUnknown && riid != IID_IJxVideoMode) return E_NOINTERFACE;
    *out = static_cast<IJxVideoMode*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT Initialize(const VideoModeParams*, DWORD, IJxVideoModeLock*) override { return S_OK; }
  HRESULT Close(DWORD) override { return S_OK; }
  HRESULT Command(DWORD) override { return S_OK; }
  HRESULT GetCapabilities(VideoModeCapabilities*) override { return E_NOTIMPL; }
  HRESULT GetParams(VideoModeParams* params) override {
    if (!params || params->cbSize != VIDEOMODE_PARAMS_SIZE) return E_INVALIDARG;
    *params = params_;
    return S_OK;
  }
  HRESULT SetParams(const VideoModeParams*) override { return S_OK; }
  HRESULT GetDeinterlaceModeName(REFGUID, char*, DWORD) override { return E_NOTIMPL; }

 private:
  VideoModeParams params_;
  ULONG refs_ = 1;
};

// The window that shows video: its mode is the fake one, and it notes what
// it is asked to make.
class FakeOwner : public CJxVideoModeOwner {
 public:
  ~FakeOwner() override { ReleaseVideoMode(); }
  void Give(const VideoModeParams& params) {
    ReleaseVideoMode();
    mode_ = new FakeMode(params);
  }
  HRESULT CreateVideoMode(LONG kind) override {
    created.push_back(kind);
    VideoModeParams params{};
    params.cbSize = VIDEOMODE_PARAMS_SIZE;
    params.nKind = kind;
    params.nUsage = 2;
    Give(params);
    return S_OK;
  }
  HRESULT ReleaseVideoMode() override {
    if (mode_) mode_->Release();
    mode_ = nullptr;
    return S_OK;
  }
  HRESULT GetVideoModeParams(VideoModeParams*, VideoModeCreationData*, LONG) override { return E_NOTIMPL; }
  IJxVideoMode** GetVideoModeSlot() override { return &mode_; }
  int GetOwnerKind() override { return 2; }

  std::vector<LONG> created;

 private:
  IJxVideoMode* mode_ = nullptr;
};

class RecorderMediaPlayback : public RecorderTest {};

// The mode stays when it is the media pages' own ("VideoOptimizationModeMRC",
// used for playback, without deinterlacing, uncropped); any other is made
// anew in that kind, and so is a missing one.
TEST_F(RecorderMediaPlayback, TheMediaPagesPlayThroughTheirOwnVideoMode) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  const int32_t savedKind = ProgramSettings.VideoOptimizationModeMRC;
  ProgramSettings.VideoOptimizationModeMRC = 4;
  auto params = [](LONG kind, LONG usage, bool deinterlaced, bool cropped) {
    VideoModeParams p{};
    p.cbSize = VIDEOMODE_PARAMS_SIZE;
    p.nKind = kind;
    p.nUsage = usage;
    if (deinterlaced) p.guidDeinterlaceMode = kSomeDeinterlacing;
    p.rcSource = RECT{0, 0, 720, 576};
    p.rcSourceCrop = cropped ? RECT{8, 0, 712, 576} : p.rcSource;
    return p;
  };
  const struct {
    const char* what;
    bool hasMode;
    VideoModeParams mode;
    bool remade;
  } cases[] = {
      {"its own mode", true, params(4, 2, false, false), false},
      {"another kind", true, params(3, 2, false, false), true},
      {"another use", true, params(4, 1, false, false), true},
      {"deinterlacing", true, params(4, 2, true, false), true},
      {"a crop", true, params(4, 2, false, true), true},
      {"no mode", false, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeOwner owner;
    if (c.hasMode) owner.Give(c.mode);
    ASSERT_EQ(S_OK, owner.Activate());
    recorder->EnsureVideoMode();
    EXPECT_EQ(c.remade ? std::vector<LONG>{4} : std::vector<LONG>{}, owner.created);
    EXPECT_FALSE(recorder->IsSwitchingVideoMode());
    if (c.remade) {
      // Made anew, it is the media pages' own and stays.
      owner.created.clear();
      recorder->EnsureVideoMode();
      EXPECT_TRUE(owner.created.empty());
    }
    owner.Deactivate();
  }
  ProgramSettings.VideoOptimizationModeMRC = savedKind;
}

// After pictures the playback movie renders at the television size of the
// user's country again.
TEST_F(RecorderMediaPlayback, ThePlaybackMovieGoesBackToTheTelevisionSize) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  recorder->ResetPlaybackRenderSize();  // without a playback movie nothing happens
  ProjektInfo* movie = CreateNewProjekt(nullptr, 4);
  ASSERT_NE(movie, nullptr);
  movie->pi_Res[0] = 640;
  movie->pi_Res[1] = 360;
  recorder->SetPlaybackProject(movie);
  recorder->ResetPlaybackRenderSize();
  EXPECT_EQ(720, movie->pi_Res[0]);
  EXPECT_EQ(ProgramBaseIsNtscCountry() ? 480 : 576, movie->pi_Res[1]);
  recorder->SetPlaybackProject(nullptr);
}

}  // namespace

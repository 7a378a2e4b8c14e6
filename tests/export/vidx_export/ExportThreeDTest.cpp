// An export of a movie that holds a 3D transition asks, before anything is
// written, whether graphics memory suffices at the export's frame size: the
// 3D effects manager's stand-in is set short of memory, and the question is
// answered by a click on one of its buttons.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <vector>

#include "audio/ThreeObjectMovie.h"
#include "core/memory/MinList.h"
#include "export/support/RawModule.h"
#include "export/vidx_export/Export.h"
#include "export/vidx_export/ExportOperations.h"
#include "gui/legacy/requester/CReq.h"
#include "platform/ui/UiTest.h"
#include "platform/win/Folders.h"
#include "records/Projekt.h"
#include "support/TestSupport.h"
#include "videofx/transitions/TransitionFiles.h"
#include "videofx/vfx/VFX.h"

namespace {

namespace fs = std::filesystem;
using SetState = void (*)(int64_t, int32_t);
using exporttest::RawModule;

constexpr int kIgnore = 197, kCancel = 399;  // the requester's two buttons

class ExportThreeDTest : public audiotest::ThreeObjectMovieTest {
 protected:
  void SetUp() override {
    ThreeObjectMovieTest::SetUp();
    vfx::RegisterVfxAttachments();
    out_ = jxtest::ScratchDir("export3d");
    transitions_ = jxtest::HomeDir() / "Transitions";
    fs::create_directories(transitions_ / "3D");
    SetTransitionFoldersForTest(transitions_.string() + "/", (jxtest::HomeDir() / "Series").string() + "/");
    SetCReqOpenedHook([this](CReq& req) {
      char text[4096] = {};
      GetWindowText(GetDlgItem(req.GetSafeHwnd(), 371), text, sizeof text);
      shown_.emplace_back(text);
      HWND item = GetDlgItem(req.GetSafeHwnd(), button_);
      RECT r{};
      GetClientRect(item, &r);
      const LPARAM at = MAKELPARAM((r.right - r.left) / 2, (r.bottom - r.top) / 2);
      PostMessage(item, WM_LBUTTONDOWN, MK_LBUTTON, at);
      PostMessage(item, WM_LBUTTONUP, 0, at);
    });
    // Held open for the test, so that the state set stays while the host
    // loads and unloads the manager around each question.
    manager_ = dlopen((JxProgramDir() + "/Plugins/JX3dVfx_Manager.dll").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(manager_, nullptr);
    setState_ = reinterpret_cast<SetState>(dlsym(manager_, "jxSetManagerState"));
    ASSERT_NE(setState_, nullptr);
  }
  void TearDown() override {
    if (manager_) {
      setState_(int64_t{4096} * 4096 * 12, 1);
      dlclose(manager_);
    }
    SetCReqOpenedHook(nullptr);
    JxDestroyThreadWindows();
    SetTransitionFoldersForTest("", "");
    ThreeObjectMovieTest::TearDown();
  }

  // The movie with a 3D transition object on its first track.
  void BuildMovieWithThreeDTransition() {
    BuildMovie();
    ProjektInfo* media = vfx::CreatePluginMediaProject((transitions_ / "3D" / "cube.t3d").string().c_str(), movie_);
    ASSERT_NE(media, nullptr);
    media_.push_back(media);  // goes with its plug-in data when the test ends
    SampleInfo* source = reinterpret_cast<SampleInfo*>(GetHead(&media->pi_SampleInfoList));
    ASSERT_NE(source, nullptr);
    PlayListEntry* fx = AddObject(0, 21000, 2000, source, 0);
    fx->ple_SourceProjekt = media;
    fx->ple_Flags2 |= PLE2_TRANSITION;
    ASSERT_TRUE(vfx::ProjektHas3DTransitions(movie_));
  }

  HRESULT Export(const char* name, ULONGLONG options) {
    RawModule module(64, 48, 25.0, audiotest::kRate, 2);
    module.info.vsi_Flags = EXPORT_FLAG_AUDIO_ONLY;
    ExportParams p;
    InitExportParams(&p);
    p.ep_Project = movie_;
    p.ep_Exporter = &module;
    p.ep_Options |= options;
    SetExportFileName(&p, (out_ / name).string().c_str());
    CExport exporter;
    return exporter.Run(&p);
  }

  fs::path out_, transitions_;
  std::vector<std::string> shown_;
  int button_ = kIgnore;
  void* manager_ = nullptr;
  SetState setState_ = nullptr;
};

TEST_F(ExportThreeDTest, ShortGraphicsMemoryAsksFirstAndCancelWritesNothing) {
  BuildMovieWithThreeDTransition();
  struct Case {
    const char* what;
    int64_t memory;
    ULONGLONG options;
    int button;
    HRESULT expected;
    size_t questions;
  };
  const int64_t enough = int64_t{64} * 48 * 12, short_ = 1000;
  const Case cases[] = {
      {"enough memory: no question", enough, 0, kIgnore, S_OK, 0},
      {"short: Ignore exports", short_, 0, kIgnore, S_OK, 1},
      {"short: Cancel ends the export", short_, 0, kCancel, E_ABORT, 1},
      {"short but silent: no question", short_, EXPORT_OPT_SILENT, kCancel, S_OK, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shown_.clear();
    button_ = c.button;
    setState_(c.memory, 1);
    const std::string name = "out" + std::to_string(n++) + ".raw";
    EXPECT_EQ(Export(name.c_str(), c.options), c.expected);
    ASSERT_EQ(shown_.size(), c.questions);
    if (c.questions) EXPECT_EQ(shown_[0].rfind("There is not enough graphics card memory", 0), 0u) << shown_[0];
    EXPECT_EQ(fs::exists(out_ / name), SUCCEEDED(c.expected));
  }
}

TEST_F(ExportThreeDTest, AMovieWithoutThreeDTransitionsIsNotAsked) {
  BuildMovie();
  setState_(1000, 1);
  button_ = kCancel;
  EXPECT_EQ(Export("plain.raw", 0), S_OK);
  EXPECT_TRUE(shown_.empty());
}

}  // namespace

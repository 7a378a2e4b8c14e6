// A file clicked or reached with the arrow keys in the explorer's list plays
// in the program's preview: an effect file of the effects folder by its
// preview picture, a click on the same row once more only once, and an
// arrow held on the last row never again.
#include "EasyExplorerFixture.h"
#include "audio/preview/PreviewServices.h"
#include "audio/preview/PreviewStates.h"
#include "formats/import/ImportController.h"
#include "formats/services/FormatServices.h"
#include "video/engine/EngineServices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using easy_test::EasyExplorerTest;

std::vector<std::string>* g_previews = nullptr;
bool g_monitorPreviews = false;  // the monitor plays a file's preview
int g_endedPreviews = 0;

class ListPreviewTest : public EasyExplorerTest {
 protected:
  void SetUp() override {
    EasyExplorerTest::SetUp();
    savedPreview_ = PreviewServiceSlot().Get();
    g_previews = &previews_;
    PreviewServiceSlot().Update([](PreviewServices& s) {
      s.playFilePreview = [](const char* name) {
        if (g_previews) g_previews->push_back(name ? name : "");
      };
      s.endFilePreview = [] {
        g_monitorPreviews = false;
        ++g_endedPreviews;
      };
    });
    VideoOutputServices output = GetVideoOutputServices();
    output.isFilePreviewActive = [] { return g_monitorPreviews; };
    savedOutput_ = SetVideoOutputServices(output);
    g_monitorPreviews = false;
    g_endedPreviews = 0;
    ResetPreviewGlobals();
    std::filesystem::create_directories(dir_ / "IFX" / "preview");
    jxtest::WriteFileText(dir_ / "IFX" / "Blur.ifx", "effect");
    jxtest::WriteFileText(dir_ / "IFX" / "Glow.ifx", "effect");
    jxtest::WriteFileText(dir_ / "IFX" / "preview" / "Blur.jpg", "picture");
    std::strncpy(ProgramSettings.IFXDirectory, Plain("IFX").c_str(), MAX_PATH - 1);
    // The explorer reads its standard folders as it is made.
    config_.reset();
    Make();
  }
  void TearDown() override {
    g_previews = nullptr;
    SetVideoOutputServices(savedOutput_);
    PreviewServiceSlot().Update([this](PreviewServices& s) { s = savedPreview_; });
    ResetPreviewGlobals();
    EasyExplorerTest::TearDown();
  }
  // A click on the row, as a person gives it.
  void ClickRow(const std::string& name) {
    CJX_JXTLCViewItem* row = Row(name);
    ASSERT_NE(row, nullptr) << name;
    RECT r{};
    ASSERT_TRUE(list_->GetView()->GetItemRect(row, &r));
    JxAdvanceClock(1000);
    JxClickClient(list_->GetView()->GetControlWindow(), POINT{r.left + 20, (r.top + r.bottom) / 2});
    JxPumpMessages();
  }
  void Key(int vk) {
    JxInputKey(vk, true);
    JxInputKey(vk, false);
    JxPumpMessages();
  }
  PreviewServices savedPreview_;
  VideoOutputServices savedOutput_;
  std::vector<std::string> previews_;
};

TEST_F(ListPreviewTest, AClickPreviewsTheFileAndTheSameRowAgainAsksOnlyOnce) {
  Browse("Holiday");
  ClickRow("Holiday/beach.tak");
  // A new row while nothing plays: the request goes twice.
  EXPECT_EQ(previews_, (std::vector<std::string>{Plain("Holiday/beach.tak"), Plain("Holiday/beach.tak")}));
  previews_.clear();
  ClickRow("Holiday/beach.tak");
  EXPECT_EQ(previews_, std::vector<std::string>{Plain("Holiday/beach.tak")});
  previews_.clear();
  // A folder is no file to preview.
  ClickRow("Holiday/Empty");
  EXPECT_TRUE(previews_.empty());
}

TEST_F(ListPreviewTest, AnEffectFileOfTheEffectsFolderPreviewsItsPictureWhenItHasOne) {
  Browse("IFX");
  ClickRow("IFX/Blur.ifx");
  ASSERT_FALSE(previews_.empty());
  EXPECT_EQ(previews_.back(), Plain("IFX/preview/Blur.jpg"));
  previews_.clear();
  // Without its picture the effect file itself.
  ClickRow("IFX/Glow.ifx");
  ASSERT_FALSE(previews_.empty());
  EXPECT_EQ(previews_.back(), Plain("IFX/Glow.ifx"));
}

TEST_F(ListPreviewTest, AnArrowPreviewsTheNewlySelectedFileOnceAndNotAgainAtTheEnd) {
  Browse("Holiday");
  ClickRow("Holiday/Empty");
  previews_.clear();
  Key(VK_DOWN);
  EXPECT_EQ(previews_, std::vector<std::string>{Plain("Holiday/beach.tak")});
  previews_.clear();
  Key(VK_DOWN);
  EXPECT_EQ(previews_, std::vector<std::string>{Plain("Holiday/sea.tak")});
  previews_.clear();
  // Held on the last row: the selection stays, nothing starts again.
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_TRUE(previews_.empty());
  // Back up to the folder row: no preview of a folder.
  Key(VK_UP);
  previews_.clear();
  Key(VK_UP);
  EXPECT_TRUE(previews_.empty()) << "a folder row is no preview";
}

// A sound of a tenth of a second, 16-bit mono at 48000 Hz.
void WriteSound(const std::filesystem::path& path) {
  const uint32_t frames = 4800, data = frames * 2;
  std::string bytes;
  auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(v >> (8 * i))); };
  auto put16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) bytes.push_back(static_cast<char>(v >> (8 * i))); };
  bytes += "RIFF";
  put32(36 + data);
  bytes += "WAVEfmt ";
  put32(16);
  put16(1);
  put16(1);
  put32(48000);
  put32(96000);
  put16(2);
  put16(16);
  bytes += "data";
  put32(data);
  bytes.append(data, '\0');
  jxtest::WriteFileText(path, bytes);
}

// A click on the row whose file the arrow keys left waiting in the preview
// asks once: that request starts it, a second would make it wait again.
TEST_F(ListPreviewTest, AClickOnTheFileWaitingInThePreviewStartsIt) {
  std::filesystem::create_directories(dir_ / "Sounds");
  WriteSound(dir_ / "Sounds" / "a.wav");
  WriteSound(dir_ / "Sounds" / "b.wav");
  // Sounds play as smart previews: a file's first request makes it wait.
  InstallFormatServices();
  CreateImportController();
  ProgramSettings.PreviewParameter[0] |= 0x2;
  GetExplorerSettings().showAllFiles = true;
  config_.reset();
  Make();
  Browse("Sounds");
  ClickRow("Sounds/a.wav");
  Key(VK_DOWN);
  ASSERT_EQ(GetPreviewState(), PREVIEW_STATE_PREVIEW_PENDING);
  ASSERT_EQ(GetCurrentPreviewFile(), Plain("Sounds/b.wav"));
  ClickRow("Sounds/b.wav");
  EXPECT_NE(GetPreviewState(), PREVIEW_STATE_PREVIEW_PENDING) << "the click started the waiting preview";
  EXPECT_EQ(GetCurrentPreviewFile(), Plain("Sounds/b.wav"));
}

std::vector<bool>* g_shuttles = nullptr;  // true: wound back (Left)

TEST_F(ListPreviewTest, WhileAPreviewPlaysTheArrowKeysWindItInsteadOfPreviewingTheRow) {
  std::vector<bool> shuttles;
  g_shuttles = &shuttles;
  PreviewServiceSlot().Update([](PreviewServices& s) {
    s.beginKeyShuttle = [](bool left) {
      if (g_shuttles) g_shuttles->push_back(left);
      return true;
    };
  });
  Browse("Holiday");
  ClickRow("Holiday/beach.tak");
  previews_.clear();
  // Each key finds the preview playing (the transport pauses it as it winds).
  for (int key : {VK_RIGHT, VK_LEFT}) {
    g_monitorPreviews = true;
    Key(key);
  }
  EXPECT_EQ(shuttles, (std::vector<bool>{false, true}));
  EXPECT_TRUE(previews_.empty()) << "the transport took the keys";
  // Nothing plays: the arrow is the list's again and previews the row it
  // moves to.
  g_monitorPreviews = false;
  ResetPreviewGlobals();
  shuttles.clear();
  Key(VK_RIGHT);
  EXPECT_TRUE(shuttles.empty());
  ASSERT_FALSE(previews_.empty());
  EXPECT_EQ(previews_.back(), Plain("Holiday/sea.tak"));
  g_shuttles = nullptr;
}

TEST_F(ListPreviewTest, SpaceEndsTheFilePreviewThatPlays) {
  Browse("Holiday");
  ClickRow("Holiday/beach.tak");
  g_endedPreviews = 0;
  // Nothing plays: Space is no preview's end (the movie's playback toggles).
  Key(VK_SPACE);
  EXPECT_EQ(g_endedPreviews, 0);
  g_monitorPreviews = true;
  ASSERT_TRUE(IsPreviewClassActive(GetPreviewState()));
  Key(VK_SPACE);
  EXPECT_GE(g_endedPreviews, 1);
  EXPECT_FALSE(g_monitorPreviews) << "the monitor's preview ended";
}

}  // namespace

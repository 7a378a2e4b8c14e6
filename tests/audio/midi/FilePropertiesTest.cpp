// The file properties dialog shows a generated wave file's facts (and a
// project's), a right click closes it as OK does; the studio buffer size
// follows the output style and the offline processing.
#include "audio/midi/FileProperties.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/MovieFixture.h"
#include "audio/midi/StudioBuffer.h"
#include "audio/playback/PlayUnit.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "support/ByteWriter.h"
#include "support/TestSupport.h"

namespace audiotest {
namespace {

class FilePropertiesTest : public MovieTest {
 protected:
  void SetUp() override {
    MovieTest::SetUp();
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1280, 1024}});
  }
  void TearDown() override {
    JxDestroyThreadWindows();
    CWnd::DeleteTempMap();
    MovieTest::TearDown();
  }

  // A second of 16-bit stereo at 48000 Hz, with INFO texts when given.
  std::string Wave(const char* name, const std::vector<std::pair<const char*, const char*>>& info) {
    jxtest::ByteWriter w;
    w.Id("RIFF").U32(0).Id("WAVE");
    w.Id("fmt ").U32(16).U16(1).U16(2).U32(48000).U32(48000 * 4).U16(4).U16(16);
    w.Id("data").U32(48000 * 4).Zeros(48000 * 4);
    if (!info.empty()) {
      jxtest::ByteWriter list;
      list.Id("INFO");
      for (const auto& [id, text] : info) {
        const uint32_t size = static_cast<uint32_t>(std::strlen(text) + 1);
        list.Id(id).U32(size).Text(text);
        if (size & 1) list.U8(0);
      }
      w.Id("LIST").U32(static_cast<uint32_t>(list.size())).Raw(list.bytes());
    }
    std::vector<uint8_t> bytes = w.bytes();
    const uint32_t riff = static_cast<uint32_t>(bytes.size() - 8);
    for (int i = 0; i < 4; ++i) bytes[4 + static_cast<size_t>(i)] = static_cast<uint8_t>(riff >> (8 * i));
    const std::filesystem::path path = folder_ / name;
    jxtest::WriteFileBytes(path, bytes);
    return path.string();
  }

  static std::string Text(CWnd& dialog, int id) {
    char text[512] = {};
    ::GetWindowText(dialog.GetDlgItem(id)->m_hWnd, text, sizeof text);
    return text;
  }
};

TEST_F(FilePropertiesTest, AWaveFileShowsItsFormatLengthAndTexts) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> info;
    const char* comment;
    const char* copyright;
    const char* software;
  };
  const Case cases[] = {
      {"without INFO chunk", {}, "", "---", "---"},
      {"the name shows in the comment box",
       {{"INAM", "Morning take"}, {"ICMT", "first try"}, {"ICOP", "(c) us"}, {"ISFT", "Recorder"}},
       "Morning take",
       "(c) us",
       "Recorder"},
      {"a comment without a name", {{"ICMT", "first try"}}, "first try", "---", "---"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Wave("facts.wav", c.info);
    CWaveInfo dialog(nullptr);
    FillFileProperties(dialog, nullptr, path.c_str());
    ASSERT_TRUE(dialog.Create(CWaveInfo::kTemplateId, nullptr));
    EXPECT_EQ(Text(dialog, 334), path);
    EXPECT_EQ(Text(dialog, 469), "48000 Hz; 16 Bit; Stereo");
    EXPECT_EQ(Text(dialog, 941), "1.000 sec.");
    EXPECT_EQ(Text(dialog, 338), c.comment);
    EXPECT_EQ(Text(dialog, 335), c.copyright);
    EXPECT_EQ(Text(dialog, 337), c.software);
    EXPECT_EQ(Text(dialog, 245), "---");
    EXPECT_EQ(Text(dialog, 244), "---");
    EXPECT_EQ(Text(dialog, 333), "");
    dialog.DestroyWindow();
  }
}

TEST_F(FilePropertiesTest, AProjectShowsItsTempoAndARightClickClosesTheDialog) {
  ASSERT_TRUE(NewMovie(1, 48000));
  movie_->pi_PiRv.pirv_BPM_Integer = 98;
  movie_->pi_PiRv.pirv_BPM_Fraction = 50000000;
  CWaveInfo dialog(nullptr);
  FillFileProperties(dialog, movie_, "/media/movie.vip");
  ASSERT_TRUE(dialog.Create(CWaveInfo::kTemplateId, nullptr));
  dialog.ShowWindow(SW_SHOW);
  EXPECT_EQ(Text(dialog, 244), " 98.50");
  EXPECT_EQ(Text(dialog, 469), "");
  EXPECT_EQ(Text(dialog, 941), "");
  RECT rect{};
  dialog.GetWindowRect(&rect);
  EXPECT_GT(rect.right - rect.left, 223);  // 223 x 174 dialog units
  EXPECT_GT(rect.bottom - rect.top, 174);
  RECT control{};
  ASSERT_TRUE(GetCtrlRectInClient(&dialog, 338, &control));
  EXPECT_GT(control.bottom - control.top, 3 * 8);  // four lines high
  EXPECT_FALSE(GetCtrlRectInClient(&dialog, 9999, &control));
  EXPECT_FALSE(GetCtrlRectInClient(nullptr, 338, &control));
  ::SendMessage(dialog.m_hWnd, WM_RBUTTONUP, 0, MAKELPARAM(20, 20));
  EXPECT_FALSE(::IsWindowVisible(dialog.m_hWnd));
  dialog.DestroyWindow();
  // Modally, as command 33149 shows it.
  std::string shown;
  FilePropertiesOpenedHook before = SetFilePropertiesOpenedHook([&shown](CWaveInfo& open) {
    shown = Text(open, 244);
    ::SendMessage(open.m_hWnd, WM_RBUTTONUP, 0, 0);
    ::PostMessage(open.m_hWnd, WM_COMMAND, IDCANCEL, 0);
  });
  ShowFileProperties(movie_, "/media/movie.vip", 0, 0);
  SetFilePropertiesOpenedHook(before);
  EXPECT_EQ(shown, " 98.50");
}

TEST_F(FilePropertiesTest, TheStudioBufferFollowsTheOutputStyle) {
  const int32_t savedStudio = InitialSettings.studioBuffer;
  const int32_t savedDirect = ProgramSettings.StudioBufferDirectSound;
  const bool savedStyle = PlayUnits[0].pu_UseDirectSound;
  struct Case {
    const char* what;
    int32_t studio, direct;
    bool looping, offline;
    int32_t size;
  };
  const Case cases[] = {
      {"defaults, wave-out", 0, 0, false, false, 65536},
      {"defaults, looping output", 0, 0, true, false, 16384},
      {"looping output during offline processing", 0, 0, true, true, 65536},
      {"set sizes, wave-out", 10000, 4096, false, false, 20000},
      {"set sizes, looping output", 10000, 4096, true, false, 8192},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InitialSettings.studioBuffer = c.studio;
    ProgramSettings.StudioBufferDirectSound = c.direct;
    PlayUnits[0].pu_UseDirectSound = c.looping;
    SetOfflineProcessing(c.offline);
    EXPECT_EQ(GetStudioBufferSize(), c.size);
  }
  SetOfflineProcessing(false);
  InitialSettings.studioBuffer = savedStudio;
  ProgramSettings.StudioBufferDirectSound = savedDirect;
  PlayUnits[0].pu_UseDirectSound = savedStyle;
}

}  // namespace
}  // namespace audiotest

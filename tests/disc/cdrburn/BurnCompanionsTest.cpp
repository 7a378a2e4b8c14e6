// The program's own files that go with burned media files: a sound file's HD
// project and index file, a video's description file and the HD project of
// its sound with that sound and its index file. Real media files made with
// ffmpeg, the question answered by clicking its buttons, and what the burner
// finally receives in its exchange file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/services/InstallServices.h"
#include "core/files/ProgramFolders.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramProfile.h"
#include "core/settings/ProgramSettings.h"
#include "disc/cdrburn/BurnFileList.h"
#include "disc/cdrburn/Burner.h"
#include "export/support/TwoClipMovie.h"
#include "gui/legacy/requester/CReq.h"
#include "model/media/ImportFileInfo.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "support/ByteWriter.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace jx::disc;
using Args = std::vector<std::string>;
using exporttest::RunTool;

// An HD project: RIFF "ZYLO" with an "SHDP" chunk whose first bytes are the
// three name fields of 260 bytes (the sound, the media source, the video).
void WriteHDProject(const fs::path& file, const std::vector<std::string>& names) {
  jxtest::ByteWriter chunk(812);
  for (size_t i = 0; i < names.size(); ++i) chunk.TextAt(i * 260, names[i].c_str());
  jxtest::ByteWriter bytes;
  const size_t form = bytes.BeginList("RIFF", "ZYLO");
  bytes.Chunk("SHDP", chunk.bytes());
  bytes.End(form);
  jxtest::WriteFileBytes(file, bytes.bytes());
}

// An object file: RIFF "ZYLO" whose first chunk is the object's "SOBJ" header
// (116 bytes), with the media reference of its media file in a "phys" list:
// the record of 2296 bytes with the folder at 1520 and the name at 1780.
void WriteObjectFile(const fs::path& file, const std::string& folder, const std::string& name) {
  jxtest::ByteWriter reference(2296);
  reference.TextAt(1520, folder.c_str());
  reference.TextAt(1780, name.c_str());
  jxtest::ByteWriter bytes;
  const size_t form = bytes.BeginList("RIFF", "ZYLO");
  bytes.Chunk("SOBJ", std::vector<uint8_t>(116, 0));
  const size_t media = bytes.BeginList("LIST", "phys");
  bytes.Chunk("file", reference.bytes());
  bytes.End(media);
  bytes.End(form);
  jxtest::WriteFileBytes(file, bytes.bytes());
}

// Answers the question by clicking a button (197 the first, 399 the second)
// and counts the questions.
struct ClickRequester {
  explicit ClickRequester(int button) {
    s_button = button;
    s_asked = 0;
    SetCReqOpenedHook([](CReq& req) {
      char text[4096] = {};
      GetWindowText(GetDlgItem(req.GetSafeHwnd(), 371), text, sizeof text);
      s_text = text;
      ++s_asked;
      HWND item = GetDlgItem(req.GetSafeHwnd(), s_button);
      RECT r{};
      GetClientRect(item, &r);
      const LPARAM at = MAKELPARAM((r.right - r.left) / 2, (r.bottom - r.top) / 2);
      PostMessage(item, WM_LBUTTONDOWN, MK_LBUTTON, at);
      PostMessage(item, WM_LBUTTONUP, 0, at);
    });
  }
  ~ClickRequester() { SetCReqOpenedHook(nullptr); }
  static inline int s_button = 0;
  static inline int s_asked = 0;
  static inline std::string s_text;
};
constexpr int kYes = 197, kOnlySelected = 399, kDontShowAgainBox = 1026;

class BurnCompanionsTest : public testing::Test {
 protected:
  void SetUp() override {
    // The media are made in the test's own home folder, which goes with the test.
    dir_ = jxtest::ScratchDir("burn-companions");
    const std::string d = dir_.string();
    auto ffmpeg = [](std::vector<std::string> args) {
      Args all{"ffmpeg", "-nostdin", "-loglevel", "error", "-y"};
      all.insert(all.end(), args.begin(), args.end());
      return RunTool(all);
    };
    const bool made =
        ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=0.3", d + "/Trip.wav"}) &&
        ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=0.3", d + "/Song.mp3"}) &&
        ffmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=25:duration=0.4", "-f", "lavfi", "-i",
                "sine=duration=0.4", "-shortest", "-c:v", "mpeg4", d + "/Clip.avi"}) &&
        ffmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=25:duration=0.4", "-c:v", "mpeg4", d + "/Bare.avi"});
    ASSERT_TRUE(made) << "ffmpeg could not make the media files";
    ASSERT_EQ(1, InitProgramBase());
    JxUsePresenter(JxPresenterKind::Null);
    InstallServices(kFormatServices | kProjectFileReaders);
    previousProfile_ = SetProgramProfile(&profile_);
    for (int type = kFolderMovie; type <= kFolderExport; ++type) SetProgramFolder(type, nullptr, "");
    ForgetFileTypeCache();
  }
  void TearDown() override {
    SetProgramProfile(previousProfile_);
    JxDestroyThreadWindows();
    FreeProgramBase();
  }

  std::string P(const std::string& name) const { return (dir_ / name).string(); }
  void Write(const std::string& name) const { jxtest::WriteFileText(dir_ / name, "x"); }
  void Remove(const std::string& name) const { fs::remove(dir_ / name); }

  fs::path dir_;
  CProgramProfile profile_;
  CProgramProfile* previousProfile_ = nullptr;
};

TEST_F(BurnCompanionsTest, MediaFilesTakeTheirProjectFilesThatExistAndTheQuestionComesOnce) {
  // The sound file: its HD project and index file. The compressed sound: an
  // HD project without an index file. The video: its description file and
  // the HD project of its sound, with that sound and its index file.
  Write("Trip.HDP");
  Write("Trip.H0");
  Write("Song.HDP");
  Write("Clip.AVD");
  Write("Clip sound.WAV");
  Write("Clip sound.H0");
  WriteHDProject(dir_ / "Clip.HDP", {P("Clip sound.WAV"), P("Clip.avi"), ""});
  Write("Notes.txt");
  ASSERT_EQ(GetFileType(P("Trip.wav").c_str()), 40);
  ASSERT_EQ(GetFileType(P("Song.mp3").c_str()), 53);
  ASSERT_EQ(GetFileType(P("Clip.avi").c_str()), 45);

  const Args selected{P("Trip.wav"), P("Song.mp3"), P("Clip.avi"), P("Bare.avi"), P("Notes.txt")};
  {
    ClickRequester click(kYes);
    BurnFileList list;
    for (const std::string& path : selected) list.AddBack(path.c_str());
    AddCompanionFiles(&list, true);
    EXPECT_EQ(ClickRequester::s_asked, 1);
    EXPECT_NE(ClickRequester::s_text.find("internal project files"), std::string::npos);
    // Each companion goes to the front, in the order it was found.
    Args expected{P("Clip sound.H0"), P("Clip.HDP"), P("Clip sound.WAV"), P("Clip.AVD"), P("Song.HDP"),
                  P("Trip.H0"),       P("Trip.HDP")};
    expected.insert(expected.end(), selected.begin(), selected.end());
    EXPECT_EQ(list.Entries(), expected);
  }
  {
    // "Only selected files.": the list stays as chosen.
    ClickRequester click(kOnlySelected);
    BurnFileList list;
    for (const std::string& path : selected) list.AddBack(path.c_str());
    AddCompanionFiles(&list, true);
    EXPECT_EQ(ClickRequester::s_asked, 1);
    EXPECT_EQ(list.Entries(), selected);
  }
  {
    // Without asking, every companion goes; a sound file without its HD
    // project has none, and a missing index file is left out.
    ClickRequester click(kOnlySelected);
    Remove("Trip.H0");
    Remove("Song.HDP");
    BurnFileList list;
    for (const std::string& path : {P("Trip.wav"), P("Song.mp3")}) list.AddBack(path.c_str());
    AddCompanionFiles(&list, false);
    EXPECT_EQ(ClickRequester::s_asked, 0);
    EXPECT_EQ(list.Entries(), (Args{P("Trip.HDP"), P("Trip.wav"), P("Song.mp3")}));
  }
  {
    // Files without companions ask nothing.
    ClickRequester click(kYes);
    BurnFileList list;
    for (const std::string& path : {P("Bare.avi"), P("Notes.txt"), P("Song.mp3")}) list.AddBack(path.c_str());
    AddCompanionFiles(&list, true);
    EXPECT_EQ(ClickRequester::s_asked, 0);
    EXPECT_EQ(list.Count(), 3u);
  }
}

TEST_F(BurnCompanionsTest, AnObjectFileTakesItsMediaAndTheMediasProjectFilesWithoutAsking) {
  Write("Clip sound.WAV");
  Write("Clip sound.H0");
  WriteHDProject(dir_ / "Clip.HDP", {P("Clip sound.WAV"), P("Clip.avi"), ""});
  WriteObjectFile(dir_ / "Beach.obj", dir_.string() + "/", "Clip.avi");
  WriteObjectFile(dir_ / "Trip.obj", dir_.string() + "/", "Trip.wav");
  WriteObjectFile(dir_ / "Gone.obj", dir_.string() + "/", "Gone.avi");
  ASSERT_EQ(FindProjectChunkType(P("Beach.obj").c_str()), mmioFOURCC('S', 'O', 'B', 'J'));

  ClickRequester click(kOnlySelected);
  struct Case {
    const char* what;
    std::string entry;
    Args front;  // what goes before the entry, in the list's order
  } const cases[] = {
      {"a video with the HD project of its sound", P("Beach.obj"),
       {P("Clip sound.H0"), P("Clip.HDP"), P("Clip sound.WAV"), P("Clip.avi")}},
      {"a sound without an HD project", P("Trip.obj"), {P("Trip.wav")}},
      {"a media file that is gone", P("Gone.obj"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BurnFileList list;
    list.AddBack(c.entry.c_str());
    AddCompanionFiles(&list, true);
    Args expected = c.front;
    expected.push_back(c.entry);
    EXPECT_EQ(list.Entries(), expected);
  }
  EXPECT_EQ(ClickRequester::s_asked, 0) << "an object file's companions go without the question";
}

TEST_F(BurnCompanionsTest, TheSilencedAnswerHoldsAndTheBurnerReceivesTheCompanions) {
  Write("Trip.HDP");
  Write("Trip.H0");
  // The user ticks "don't show again" with "Only selected files.".
  SetCReqOpenedHook([](CReq& req) {
    CheckDlgButton(req.GetSafeHwnd(), kDontShowAgainBox, BST_CHECKED);
    HWND item = GetDlgItem(req.GetSafeHwnd(), kOnlySelected);
    PostMessage(item, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    PostMessage(item, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  });
  EXPECT_FALSE(AskIncludeProjectFiles());
  int asked = 0;
  SetCReqOpenedHook([&asked](CReq&) { ++asked; });
  EXPECT_FALSE(AskIncludeProjectFiles());
  EXPECT_EQ(asked, 0);
  SetCReqOpenedHook(nullptr);
  profile_.WriteIniInt("Hidden Dialogs", "BurnProjectFiles", 0, nullptr);

  // The explorer's burn: the selection with its companions, one line each in
  // the burner's exchange file.
  fs::create_directories(dir_ / "usertmp");
  const std::string savedTmp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
  setenv("TMPDIR", P("usertmp").c_str(), 1);
  std::vector<Args> launched;
  BurnerLauncher previous = SetBurnerLauncher([&launched](const Args& argv) {
    launched.push_back(argv);
    return true;
  });
  ClickRequester click(kYes);
  BurnFileList list;
  list.AddBack(P("Trip.wav").c_str());
  AddCompanionFiles(&list, true);
  EXPECT_TRUE(BurnFileListWithSwitches(&list, 0));
  SetBurnerLauncher(previous);
  if (savedTmp.empty()) unsetenv("TMPDIR");
  else setenv("TMPDIR", savedTmp.c_str(), 1);
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(jxtest::ReadFileText(LastExchangeFile()),
            P("Trip.H0") + "\r\n" + P("Trip.HDP") + "\r\n" + P("Trip.wav") + "\r\n");
  fs::remove_all(dir_ / "usertmp");
}

}  // namespace

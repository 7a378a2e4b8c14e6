// Opening an exported file, with stand-in programs that write down what they
// were started with (their arguments and their open descriptors), and the
// bounce performance log of a movie exported frame by frame.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../../model/objects/ArrangementFixture.h"
#include "core/settings/ProgramProfile.h"
#include "core/settings/SettingsStore.h"
#include "export/vidx_export/ExportPreview.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"

namespace {

// A program that writes its arguments, one a line, then "fds:" and its open
// descriptors into `out`.
std::string StandIn(const std::filesystem::path& dir, const std::string& name, const std::filesystem::path& out) {
  const std::filesystem::path script = dir / name;
  // The script writes to a ".part" file and renames it at the end. The tests wait for the final
  // name to appear, so they would otherwise be able to read half a list.
  jxtest::WriteFileText(script, "#!/bin/sh\n{ for a in \"$@\"; do printf '%s\\n' \"$a\"; done; echo fds:; ls /proc/$$/fd; } > '" +
                                    out.string() + ".part'\nmv '" + out.string() + ".part' '" + out.string() + "'\n");
  chmod(script.c_str(), 0755);
  return script.string();
}

std::vector<std::string> Lines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::istringstream in(jxtest::ReadFileText(file));
  // Empty lines are kept, while the newline that ends the last line adds none. The log test relies
  // on both when it looks at the first and last line.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class PreviewTest : public testing::Test {
 protected:
  void TearDown() override {
    WriteProgramIniString("Install", "PhotoManagerPath", "");
    WriteProgramIniString("Install", "MusicPlayerPath", "");
    SetExportShellOpener(nullptr);
    // Comes after the settings are cleared, so that the next lookup starts from the empty values.
    // The tests keep the same order: write the setting, then reset.
    ResetExportViewer();
  }
};

TEST_F(PreviewTest, TheViewerGetsTheFileAsItsOneArgumentAndNoDescriptorOfOurs) {
  const std::filesystem::path dir = jxtest::ScratchDir();
  const std::filesystem::path out = dir / "viewer.txt";
  WriteProgramIniString("Install", "MusicPlayerPath", StandIn(dir, "viewer", out).c_str());
  ResetExportViewer();
  // A descriptor of the program that a started process must not get.
  const int ours = fcntl(open("/dev/null", O_RDONLY), F_DUPFD, 77);
  ASSERT_GE(ours, 77);
  // Quotes, spaces and a semicolon in the name would split it or run a second command if the path
  // went through a shell. The viewer has to receive it whole, as one argument.
  const std::string file = (dir / "my \"movie\"; rm -rf x.wav").string();
  EXPECT_EQ(ExternalPreview(file.c_str(), FALSE, FALSE), S_OK);
  ASSERT_TRUE(jxtest::WaitFor("the viewer to start", [&] { return std::filesystem::exists(out); }));
  const std::vector<std::string> lines = Lines(out);
  // One line for the argument, one for the "fds:" mark and at least one descriptor; with fewer the
  // loop below would check nothing.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], file);
  EXPECT_EQ(lines[1], "fds:");
  // The child has low descriptors of its own, so the test doesn't ask for an empty list, only for
  // none from 77 up.
  for (size_t i = 2; i < lines.size(); ++i) EXPECT_LT(std::stoi(lines[i]), 77) << "inherited descriptor " << lines[i];
  close(ours);
}

TEST_F(PreviewTest, MovieFormatsTheViewerCannotShowGoToTheDesktopsOpener) {
  const std::filesystem::path dir = jxtest::ScratchDir();
  // This test uses the other of the two settings: a viewer can come from PhotoManagerPath or from
  // MusicPlayerPath.
  WriteProgramIniString("Install", "PhotoManagerPath", StandIn(dir, "viewer", dir / "viewer.txt").c_str());
  ResetExportViewer();
  SetExportShellOpener(StandIn(dir, "opener", dir / "opener.txt").c_str());
  // The extension is in capitals on purpose, as the choice of the opener must not depend on case.
  const std::string file = (dir / "clip.MOV").string();
  // The last argument allows the desktop's opener. Without it a format the viewer can't show ends
  // in E_FAIL, even though a viewer is configured.
  EXPECT_EQ(ExternalPreview(file.c_str(), FALSE, FALSE), E_FAIL);
  EXPECT_EQ(ExternalPreview(file.c_str(), FALSE, TRUE), S_OK);
  ASSERT_TRUE(jxtest::WaitFor("the opener to start", [&] { return std::filesystem::exists(dir / "opener.txt"); }));
  EXPECT_EQ(Lines(dir / "opener.txt")[0], file);
  EXPECT_FALSE(std::filesystem::exists(dir / "viewer.txt"));
  EXPECT_EQ(ExternalPreview(nullptr, FALSE, TRUE), E_INVALIDARG);
}

TEST_F(PreviewTest, WithoutAnExecutableViewerOnlyTheOpenerIsLeft) {
  const std::filesystem::path dir = jxtest::ScratchDir();
  jxtest::WriteFileText(dir / "plain.txt", "not a program");
  // The file exists but has no execute bit, so the viewer command stays empty and the call fails
  // as if nothing were configured.
  WriteProgramIniString("Install", "PhotoManagerPath", (dir / "plain.txt").c_str());
  ResetExportViewer();
  EXPECT_STREQ(GetExportViewerCommand(), "");
  const std::string file = (dir / "movie.wav").string();
  EXPECT_EQ(ExternalPreview(file.c_str(), FALSE, FALSE), E_FAIL);
  // A program that can't be started must be reported to the caller, not lost in the child process.
  SetExportShellOpener((dir / "missing-opener").c_str());
  EXPECT_EQ(OpenExportedFile(file.c_str()), E_FAIL);
  SetExportShellOpener(StandIn(dir, "opener", dir / "opener.txt").c_str());
  EXPECT_EQ(OpenExportedFile(file.c_str()), S_OK);
  ASSERT_TRUE(jxtest::WaitFor("the opener to start", [&] { return std::filesystem::exists(dir / "opener.txt"); }));
}

class BounceLogTest : public ArrangementTest {};

TEST_F(BounceLogTest, NothingIsWrittenWhileTheSettingIsOff) {
  ProjektInfo* movie = NewMovie(1);
  WriteProgramIniInt("Special", "BouncingPerformanceLog", 0);
  StartBouncePerformanceLog(movie);
  LogBouncePosition(movie, 0);
  EndBouncePerformanceLog(movie);
  // Holds only if no earlier log lies in the program folder.
  EXPECT_FALSE(std::filesystem::exists(SettingsProgramFolder() + "performance.log"));
}

TEST_F(BounceLogTest, TheMovieAndEachObjectOfTheFirstTrackAreTimed) {
  ProjektInfo* movie = NewMovie(2);
  // At 48000 samples a second the positions below read as times: 96000 is 2 s, 192000 is 4 s, and
  // the step of 1920 is one frame at 25 a second.
  movie->pi_Periods = 48000;
  SampleInfo* source = NewSource(SF_MEMORY | SF_WAVE, 1000000);
  PlayListEntry* a = AddObject(Track(movie, 0), 0, 96000, source);
  PlayListEntry* b = AddObject(Track(movie, 0), 96000, 96500, source);  // shorter than a frame
  PlayListEntry* beside = AddObject(Track(movie, 1), 96000, 192000, source);
  std::strcpy(a->ple_Name, "first");
  // The percent sign checks that a name is written as data. Used as a format string, "%s" would
  // read an argument that isn't there.
  std::strcpy(b->ple_Name, "short %s");
  std::strcpy(beside->ple_Name, "beside");
  std::strcpy(movie->pi_FileName, "holiday.vip");
  WriteProgramIniInt("Special", "BouncingPerformanceLog", 1);
  StartBouncePerformanceLog(movie);
  // Position 96000 is the 51st call and falls exactly on the start of the short object, which ends
  // at 96500, before the next call at 97920.
  for (LONGLONG position = 0; position < 192000; position += 1920) LogBouncePosition(movie, position);
  EndBouncePerformanceLog(movie);
  WriteProgramIniInt("Special", "BouncingPerformanceLog", 0);

  const std::vector<std::string> lines = Lines(SettingsProgramFolder() + "performance.log");
  ASSERT_GE(lines.size(), 10u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], std::string(102, '-'));
  // rfind with position 0 tests for a prefix; the start time that follows changes from run to run
  // and is left out.
  EXPECT_EQ(lines[2].rfind("bounce performance logging of 'holiday.vip' started ", 0), 0u) << lines[2];
  // The first three lines are the empty line, the rule and the heading. The rest mixes fixed texts
  // with measured times, so only the parts that don't depend on speed are picked out below.
  std::vector<std::string> body(lines.begin() + 3, lines.end());
  const std::vector<std::string> expectedStarts = {"\tstarted obj #001 @ position 00:00:00", "\t\ttrack 01: 'first'",
                                                   "\tstarted obj #002 @ position 00:00:02",
                                                   "\t\ttrack 01: 'short %s'", "\t\ttrack 02: 'beside'",
                                                   // the short object's start window still holds the next frame
                                                   "\tstarted obj #003 @ position 00:00:02"};
  std::vector<std::string> starts, finished;
  for (const std::string& l : body) {
    if (l.find("started obj") != std::string::npos || l.find("\t\ttrack") == 0) starts.push_back(l);
    if (l.find("\tfinished") == 0) finished.push_back(l);
  }
  EXPECT_EQ(starts, expectedStarts);
  ASSERT_EQ(finished.size(), 2u);
  EXPECT_NE(finished[0].find("object length 2.000 ms"), std::string::npos) << finished[0];
  // 500 samples at 48000 a second last 10.4 ms, and the fraction is dropped. In the longer values
  // the dot separates thousands: "2.000 ms" is two seconds.
  EXPECT_NE(finished[1].find("object length 10 ms"), std::string::npos) << finished[1];
  ASSERT_EQ(lines.back(), "");
  std::string closed;
  for (const std::string& l : lines)
    if (l.find("properly closed") != std::string::npos) closed = l;
  EXPECT_EQ(closed.rfind("bounce performance logging properly closed: ", 0), 0u) << closed;
  EXPECT_NE(closed.find("proj length 4.000 ms"), std::string::npos) << closed;
}

}  // namespace

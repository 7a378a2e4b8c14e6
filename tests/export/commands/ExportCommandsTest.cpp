// The export command table, and the transfer targets a command's files go
// to: the Send To folder's desktop entries, the mail client (a recording
// stand-in for xdg-email on the PATH) and the full-screen play-out.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "audio/MovieFixture.h"
#include "core/log/Logger.h"
#include "core/system/Requesters.h"
#include "export/commands/ExportCommands.h"
#include "export/commands/PlayOut.h"
#include "export/commands/PlayOutServices.h"
#include "export/dv/DvExport.h"
#include "export/vidx/ModulePool.h"
#include "export/vidx_export/ExportLog.h"
#include "export/wav/WavExport.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "records/Projekt.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// The expected rows are written out by hand, so a change to the table has to be made here too. An
// index is the command id less kExportCommandBase: 34898 and 34903 become 53 and 58, the MP4 rows
// that the next test tries to run.
TEST(ExportCommandTable, RowsNameTheirCommandKindFilterExtensionAndCreator) {
  struct Case {
    UINT id;
    DWORD kind;
    DWORD filter;
    const char* extension;
    CreateExporterFunc creator;
  };
  const Case cases[] = {
      {34847, EXPORT_ROW_SOUND, 1518, ".WAV", &CreateWAVExport},
      {34848, EXPORT_ROW_SOUND, 1518, ".WAV", &CreateJxExpWaveExporter},
      {34852, EXPORT_ROW_SOUND, 714, ".MP3", &CreateJxMp3sExporter},
      {34853, EXPORT_ROW_SOUND, 714, ".MP3", &CreateJxMp3sExporter},
      {34851, EXPORT_ROW_SOUND, 265, nullptr, &CreateJxExpExporter},
      {34854, EXPORT_ROW_SOUND, 2777, ".OGG", nullptr},
      {34880, EXPORT_ROW_PICTURE, 266, ".BMP", nullptr},
      {34881, EXPORT_ROW_PICTURE, 266, ".BMP", &CreateJxExpBmpExporter},
      {34882, EXPORT_ROW_PICTURE, 267, ".JPG", nullptr},
      {34883, EXPORT_ROW_VIDEO, 259, ".AVI", &CreateJxExpAviExporter},
      {34884, EXPORT_ROW_VIDEO, 259, ".AVI", &Create1394Export},
      {34885, EXPORT_ROW_VIDEO, 259, ".AVI", &CreateJxExpAviExporter2},
      {34886, EXPORT_ROW_VIDEO, 1784, nullptr, &CreateJxQtmExporter},
      {34887, EXPORT_ROW_VIDEO, 265, nullptr, &CreateJxExpExporter},
      {34888, EXPORT_ROW_VIDEO, 260, nullptr, &CreateJxExpRealExporter},
      {34890, EXPORT_ROW_VIDEO, 1785, ".JXV", nullptr},
      {34891, EXPORT_ROW_VIDEO, 1635, nullptr, &CreateJxMcMpegExporter},
      {34892, EXPORT_ROW_VIDEO, 1635, nullptr, &CreateJxMcMpegExporter},
      {34893, EXPORT_ROW_VIDEO, 1635, nullptr, &CreateJxMcMpegExporter},
      {34894, EXPORT_ROW_VIDEO, 1635, nullptr, &CreateJxMcMpegExporter},
      {34895, EXPORT_ROW_VIDEO, 1635, nullptr, &CreateJxMcMpegExporter},
      {34896, EXPORT_ROW_VIDEO, 263, ".3GP", nullptr},
      {34897, EXPORT_ROW_VIDEO, 268, ".3G2", nullptr},
      {34898, EXPORT_ROW_VIDEO, 6104, ".MP4", nullptr},
      {34903, EXPORT_ROW_VIDEO, 6104, nullptr, &CreateJxMpeg4Exporter},
      {34900, EXPORT_ROW_OTHER, 0, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    const ExportCommandRow* row = FindExportCommandRow(static_cast<int>(c.id - kExportCommandBase));
    // An assertion that ends the test, because the checks below read through the pointer.
    ASSERT_NE(row, nullptr) << c.id;
    EXPECT_EQ(row->kind, c.kind) << c.id;
    EXPECT_EQ(row->filterStringId, c.filter) << c.id;
    // EXPECT_STREQ takes a null string and an empty one as different, so both sides are mapped to
    // "" first and a row without an extension matches either form.
    EXPECT_STREQ(row->extension ? row->extension : "", c.extension ? c.extension : "") << c.id;
    // The function pointers themselves are compared. A null creator is a valid entry: those rows
    // are in the table but name no exporter to make.
    EXPECT_EQ(row->creator, c.creator) << c.id;
  }
  // Every index once, the table ended by index 0, every id in the range.
  std::set<int> seen;
  size_t rows = 0;
  // The walk stops at the first index 0, so a zero index in the middle would hide every row after
  // it; the total checked below would then come out short.
  for (const ExportCommandRow* row = ExportCommandTable(); row->index; ++row, ++rows) {
    // insert() gives false in its second member when the index was there already, which is how a
    // duplicate shows up.
    EXPECT_TRUE(seen.insert(row->index).second) << row->index;
    EXPECT_GE(kExportCommandBase + row->index, kFirstExportCommand);
    EXPECT_LE(kExportCommandBase + row->index, kLastExportCommand);
  }
  // The list above spells out 26 rows. The total also covers the 12 others, so adding or dropping
  // a row means changing this number.
  EXPECT_EQ(rows, 38u);
  // 13 is a gap among the indexes, and 0 is the end mark. The lookup must not hand out the end
  // mark as if it were a row.
  EXPECT_EQ(FindExportCommandRow(13), nullptr);
  EXPECT_EQ(FindExportCommandRow(0), nullptr);
}

class ExportCommandRun : public ::testing::Test {};

// The movie is a bare struct on the stack with only its type set. That is enough for the table
// checks, and the last lines use it as a movie that was never loaded.
TEST_F(ExportCommandRun, CommandsWhoseRowFailsDoNothing) {
  ProjektInfo movie{};
  movie.pi_Type = PROJEKT_MOVIE;
  // AIFF, the MP4 rows, Ogg Vorbis, the online community and an unknown
  // index fail before anything is exported; none of them can run.
  for (int index : {5, 53, 58, 9, 56, 13}) {
    ExportParams p;
    InitExportParams(&p);
    // A usable file name is set, so the failure cannot be put down to a missing one, and the check
    // after the loop can show that no file appeared.
    SetExportFileName(&p, (jxtest::HomeDir() / "out.mp4").string().c_str());
    // ExecuteExportCommand takes the table index, while CanRunExportCommand takes the full command
    // id, hence the base added in the next check.
    EXPECT_EQ(ExecuteExportCommand(index, &movie, &p), E_FAIL) << index;
    EXPECT_FALSE(CanRunExportCommand(kExportCommandBase + index, &movie)) << index;
  }
  EXPECT_FALSE(fs::exists(jxtest::HomeDir() / "out.mp4"));
  // The same movie can run these two commands, so the refusals in the loop come from the rows and
  // not from the movie.
  EXPECT_TRUE(CanRunExportCommand(34883, &movie));
  EXPECT_TRUE(CanRunExportCommand(34892, &movie));
  // Without a movie even a command that could run is refused.
  EXPECT_FALSE(CanRunExportCommand(34883, nullptr));
  EXPECT_FALSE(CanRunExportCommand(34845, &movie));
  // A movie that is not one of the loaded ones.
  ExportParams p;
  InitExportParams(&p);
  // RunExportCommand wants a movie from the loaded list and answers E_POINTER for this one,
  // although CanRunExportCommand accepted it: that query does not look at the list.
  EXPECT_EQ(RunExportCommand(&movie, 38, &p), E_POINTER);
  EXPECT_EQ(OnExportCommand(&movie, 34923, 0), E_FAIL);
}

// ---- transfer targets

class TransferTargets : public ::testing::Test {
 protected:
  void SetUp() override {
    ::testing::Test::SetUp();
    bin_ = jxtest::HomeDir() / "bin";
    fs::create_directories(bin_);
    const char* path = std::getenv("PATH");
    // getenv returns null for a variable that is not set, and a std::string must not be built from
    // null.
    savedPath_ = path ? path : "";
    setenv("PATH", (bin_.string() + ":" + savedPath_).c_str(), 1);
    // The blank in the name is deliberate: a path split into words on its way to the program would
    // show as two lines in the record.
    file_ = jxtest::HomeDir() / "movie one.avi";
    std::ofstream(file_) << "x";
  }
  void TearDown() override {
    // The environment belongs to the whole process, so without this later tests would go on
    // searching this test's folder.
    setenv("PATH", savedPath_.c_str(), 1);
    ::testing::Test::TearDown();
  }
  // A program that writes its arguments, one a line, into `record`.
  fs::path Recorder(const std::string& name, const fs::path& record) {
    const fs::path program = bin_ / name;
    // The script writes to a ".part" file and renames it when done. WaitForRecord only looks for
    // the final name, so it cannot read a half-written record. The quoted "$@" keeps each argument
    // whole, blanks included. The stream is a temporary, closed at the end of the statement and so
    // before the program can be started.
    std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << record.string()
                           << ".part'\nmv '" << record.string() << ".part' '" << record.string() << "'\n";
    // A new file has no execute permission, and without it the script could not be started as a
    // program.
    chmod(program.c_str(), 0755);
    return program;
  }
  void Entry(const fs::path& file, const std::string& name, const std::string& exec) {
    // Makes the parent folders as needed, which lets a test put an entry into a subfolder.
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=" << exec << "\n";
  }
  std::string WaitForRecord(const fs::path& record) {
    std::string text;
    // The started program may still be running when the play-out call has returned, so the record
    // is waited for. EXPECT is used because a gtest ASSERT cannot stand in a function that returns
    // a value.
    EXPECT_TRUE(jxtest::WaitFor(
        "the stand-in's record", [&] { return fs::exists(record); }, [&] { return record.string(); }));
    text = jxtest::ReadFileText(record.string());
    return text;
  }

  fs::path bin_, file_;
  std::string savedPath_;
};

TEST_F(TransferTargets, MailHandsTheFirstFileToXdgEmailAsOneArgument) {
  const fs::path record = jxtest::HomeDir() / "mail.txt";
  Recorder("xdg-email", record);
  CExportEngineParams p;
  p.TransferTarget = kPlayOutMail;
  // The count is static and may include mails from other tests in the same process, so only its
  // change is checked.
  const LONG before = CPlayOutEngine::MailedFileCount();
  // Two files go in and only the first comes out, so the second path need not exist.
  EXPECT_EQ(CPlayOutEngine::PlayOut(&p, {file_.string(), "/second/file.avi"}), S_OK);
  // Two lines mean two arguments: the option, and the whole path with its blank.
  EXPECT_EQ(WaitForRecord(record), "--attach\n" + file_.string() + "\n");
  EXPECT_EQ(CPlayOutEngine::MailedFileCount(), before + 1);
  // No files, no parameters, a target without a transfer.
  EXPECT_EQ(CPlayOutEngine::PlayOut(&p, {}), E_FAIL);
  // The three refused calls, with no files, no parameters and a target that cannot be served, must
  // leave the mail count alone, as the last check shows.
  EXPECT_EQ(CPlayOutEngine::PlayOut(nullptr, {file_.string()}), E_FAIL);
  p.TransferTarget = kPlayOutBluetooth;
  EXPECT_EQ(CPlayOutEngine::PlayOut(&p, {file_.string()}), E_FAIL);
  EXPECT_EQ(CPlayOutEngine::MailedFileCount(), before + 1);
}

TEST_F(TransferTargets, ASendToEntryRunsItsExecLineWithTheFilesAsArgumentsWithoutAShell) {
  const fs::path record = jxtest::HomeDir() / "sendto.txt";
  Recorder("send-files", record);
  const fs::path entry = fs::path(SendToFolder()) / "send.desktop";
  // A file name with a blank, a quote and a semicolon stays one argument.
  const fs::path odd = jxtest::HomeDir() / "a \"b\"; touch x.avi";
  std::ofstream(odd) << "y";
  // %F stands for all the files, one argument each, and the double quotes group words and are then
  // dropped. With two files the program gets four arguments: --to, my device, and the two paths.
  Entry(entry, "Send files", "send-files --to \"my device\" %F");
  SendToTarget target;
  ASSERT_TRUE(ReadSendToTarget(entry.string(), &target));
  EXPECT_EQ(target.name, "Send files");
  ASSERT_EQ(RunSendToTarget(target, {file_.string(), odd.string()}), S_OK);
  EXPECT_EQ(WaitForRecord(record), "--to\nmy device\n" + file_.string() + "\n" + odd.string() + "\n");
  // Through a shell, the semicolon in the odd name would have ended the command and started "touch
  // x.avi" as a second one.
  EXPECT_FALSE(fs::exists(jxtest::HomeDir() / "x.avi"));

  // %f takes the first file, %% is a percent sign; other field codes are
  // not run.
  std::vector<std::string> args;
  // The exec member holds the line already split into words, so it can be set without an entry
  // file. With /a.avi and /b.avi, "--name=%f" becomes "--name=/a.avi", the second file is left
  // out, and "100%%" becomes "100%".
  target.exec = {"send-files", "--name=%f", "100%%"};
  ASSERT_TRUE(SendToArguments(target, {"/a.avi", "/b.avi"}, &args));
  EXPECT_EQ(args, (std::vector<std::string>{"send-files", "--name=/a.avi", "100%"}));
  // "x%F" is in the list because %F grows into several arguments and so has to be a word of its
  // own, unlike %f, which may sit inside a word.
  for (const char* code : {"%u", "%U", "%i", "%c", "%k", "x%F"}) {
    target.exec = {"send-files", code};
    EXPECT_FALSE(SendToArguments(target, {"/a.avi"}, &args)) << code;
    EXPECT_EQ(RunSendToTarget(target, {"/a.avi"}), E_INVALIDARG) << code;
  }
  // Only the one entry file was written; the targets changed in memory above do not add to the
  // folder.
  EXPECT_EQ(ReadSendToTargets(SendToFolder()).size(), 1u);
}

TEST_F(TransferTargets, WirelessLinksAreEntriesNamedForThemWhoseProgramExists) {
  EXPECT_FALSE(IsBluetoothAvailable());
  EXPECT_FALSE(IsInfraredAvailable());
  const fs::path folder = SendToFolder();
  // A link whose program is missing does not count.
  Entry(folder / "bt.desktop", "Bluetooth device", "no-such-program %F");
  // The name fits, but the program is not found on the PATH, so the link counts as absent.
  EXPECT_FALSE(IsBluetoothAvailable());
  // This program only has to exist and be executable; the test never starts it.
  Recorder("bt-send", jxtest::HomeDir() / "bt.txt");
  // This entry lies in a subfolder and spells its name in lower case, so the search has to go down
  // into folders and ignore case to find it.
  Entry(folder / "Bluetooth" / "wizard.desktop", "bluetooth file transfer wizard", "bt-send %F");
  SendToTarget found;
  ASSERT_TRUE(FindBluetoothLink(&found));
  // Shows that the search passed over the entry with the missing program and did not stop at the
  // first fitting name.
  EXPECT_EQ(found.exec.front(), "bt-send");
  EXPECT_FALSE(IsInfraredAvailable());
  // Here the program is given by its full path, so the check must accept that as well as a bare
  // name from the PATH.
  Entry(folder / "ir.desktop", "A nearby computer (IrDA)", (bin_ / "bt-send").string() + " %f");
  EXPECT_TRUE(IsInfraredAvailable());
  EXPECT_TRUE(IsTransferKind(16) && IsTransferKind(32) && IsTransferKind(64));
  EXPECT_FALSE(IsTransferKind(8) || IsTransferKind(256) || IsTransferKind(1));
}

// A video monitor that records what the play-out does with it.
struct FakeMonitor {
  // All state is static because the service lambdas capture nothing, and so that tests can read it
  // directly. It therefore outlives a test, and a fixture has to reset what its tests rely on.
  static inline bool fullScreen = false;
  // 3 and 4 differ from the 0 and 1 that the play-out sets, so a missing restore is visible.
  static inline int32_t output[2] = {3, 4};
  static inline bool spacePressed = true;
  static inline int previews = 0;
  // The play-out gets this object's address and sets a flag in it, so it has to live on after the
  // service call returns.
  static inline ProjektInfo previewed{};
  static PlayOutServices Services() {
    PlayOutServices s;
    s.monitorReady = [] { return true; };
    s.isMonitorFullScreen = [] { return fullScreen; };
    s.setMonitorFullScreen = [](bool on) { fullScreen = on; };
    s.isMonitorMaximised = [] { return false; };
    s.isDrawSurfaceReady = [] { return false; };
    s.videoOutputValues = [](int32_t* a, int32_t* b) { *a = output[0], *b = output[1]; };
    s.setVideoOutputValues = [](int32_t a, int32_t b) { output[0] = a, output[1] = b; };
    s.waitForSpaceOrEscape = [] { return spacePressed; };
    // The path is ignored: the call is counted and a movie is handed back, with no file opened.
    s.startFilePreview = [](const char*) {
      ++previews;
      return &previewed;
    };
    return s;
  }
};

class FullScreenPlayOut : public ::testing::Test {
 protected:
  void SetUp() override {
    ::testing::Test::SetUp();
    // Exchange installs the new services and returns the earlier ones, which TearDown puts back.
    saved_ = PlayOutServiceSlot().Exchange(FakeMonitor::Services());
    // The fake's state is reset for each test, except spacePressed: a test that changes it has to
    // set it back itself.
    FakeMonitor::fullScreen = false;
    FakeMonitor::output[0] = 3, FakeMonitor::output[1] = 4;
    FakeMonitor::previews = 0;
    FakeMonitor::previewed = ProjektInfo{};
    file_ = jxtest::HomeDir() / "movie.avi";
    // The file must really exist, because the play-out refuses a missing one.
    std::ofstream(file_) << "x";
    params_.TransferTarget = kPlayOutFullScreen;
  }
  void TearDown() override {
    PlayOutServiceSlot().Exchange(saved_);
    // The presenters set by these tests capture locals by reference, and those are gone once the
    // test body ends, so none may stay installed.
    SetRequesterPresenter(nullptr);
    ::testing::Test::TearDown();
  }
  PlayOutServices saved_;
  fs::path file_;
  CExportEngineParams params_;
};

TEST_F(FullScreenPlayOut, TwoFilesAreRefusedWithOnlyOneFileSupported) {
  const std::string log = (jxtest::HomeDir() / "playout.log").string();
  GetGlobalLogger()->SetFileName(log.c_str());
  // The category's level and the global one are both set before the call, so that the refusal is
  // written to the log.
  PlayoutEngineLogCategory().SetLevel(1);
  SetLogLevel(1);
  EXPECT_EQ(CPlayOutEngine::PlayOut(&params_, {file_.string(), file_.string()}), E_FAIL);
  SetLogLevel(0);
  std::string text;
  // The line may reach the file after PlayOut has returned, so the log is read again until the
  // text turns up.
  EXPECT_TRUE(jxtest::WaitFor(
      "the refusal in the log",
      [&] {
        text = jxtest::ReadFileText(log);
        return text.find("CPlayOutEngine::PlayOutShowFullScreen: Only 1 file supported!") != std::string::npos;
      },
      [&] { return text; }));
  // Sends the logger back to its default file, so later tests do not write into this one's log.
  GetGlobalLogger()->SetFileName(GetDefaultLogFileName().c_str());
  // The monitor was not touched; a missing file is refused as well.
  EXPECT_FALSE(FakeMonitor::fullScreen);
  EXPECT_EQ(FakeMonitor::previews, 0);
  EXPECT_EQ(CPlayOutEngine::PlayOut(&params_, {(jxtest::HomeDir() / "gone.avi").string()}), E_FAIL);
  EXPECT_FALSE(FakeMonitor::fullScreen);
}

TEST_F(FullScreenPlayOut, SpaceStartsThePreviewAndItsStopRestoresTheMonitor) {
  int asked = 0;
  // The presenter's answer is the number of the button counted from 1, so 1 is Start and 2 is
  // Cancel.
  SetRequesterPresenter([&](const RequesterRequest& r) {
    ++asked;
    EXPECT_EQ(r.buttons.size(), 2u);
    return 1;  // Start
  });
  // The call returns once the preview has started. The monitor then stays in full screen until a
  // stop event arrives, so the checks up to that event see the state while playing.
  EXPECT_EQ(CPlayOutEngine::PlayOut(&params_, {file_.string()}), S_OK);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(FakeMonitor::fullScreen);
  // The output values go from 3 and 4 to 0 and 1 for the showing, and back to 3 and 4 at the stop.
  EXPECT_EQ(FakeMonitor::output[0], 0);
  EXPECT_EQ(FakeMonitor::output[1], 1);
  EXPECT_EQ(FakeMonitor::previews, 1);
  EXPECT_TRUE(FakeMonitor::previewed.pi_Flags & kPlayOutPreviewFlag);
  // The phase is 1 while the preview runs and 2 after its stop.
  EXPECT_EQ(GetPlayOutPhase(), 1);
  // Other events do not end it; the preview's stop does.
  OnPlayOutPreviewEvent(7, nullptr);
  EXPECT_TRUE(FakeMonitor::fullScreen);
  OnPlayOutPreviewEvent(6, nullptr);
  EXPECT_EQ(GetPlayOutPhase(), 2);
  EXPECT_FALSE(FakeMonitor::fullScreen);
  EXPECT_EQ(FakeMonitor::output[0], 3);
  EXPECT_EQ(FakeMonitor::output[1], 4);
}

TEST_F(FullScreenPlayOut, EscapeOrCancelEndsWithOneAndRestoresTheFullScreenState) {
  // The two passes leave at different points. With Cancel the prompt answers 2 and the play-out
  // ends there; with Start it goes on to the key wait, which reports Escape because spacePressed
  // is false.
  for (bool cancelAtPrompt : {true, false}) {
    FakeMonitor::fullScreen = false;
    FakeMonitor::spacePressed = false;
    SetRequesterPresenter([&](const RequesterRequest&) { return cancelAtPrompt ? 2 : 1; });
    // The result 1 is a success code to SUCCEEDED(), so a caller that must tell a cancelled
    // showing from a finished one has to compare with S_OK.
    EXPECT_EQ(CPlayOutEngine::PlayOut(&params_, {file_.string()}), 1);
    EXPECT_FALSE(FakeMonitor::fullScreen);
    EXPECT_EQ(FakeMonitor::output[0], 3);
    EXPECT_EQ(FakeMonitor::previews, 0);
  }
  // Put back by hand, since the fixture's SetUp does not reset this static.
  FakeMonitor::spacePressed = true;
  // Without a monitor the play-out fails.
  PlayOutServiceSlot().Exchange(PlayOutServices{});
  // A default PlayOutServices has no monitor to offer. TearDown still restores the right services,
  // because saved_ was taken before this second exchange.
  EXPECT_EQ(CPlayOutEngine::PlayOut(&params_, {file_.string()}), E_FAIL);
}

// A ready-made export of a command hands its file to the transfer target
// after the export, which itself runs without one.
class ReadyMadeTransfer : public audiotest::MovieTest {
 protected:
  void SetUp() override {
    MovieTest::SetUp();
    saved_ = PlayOutServiceSlot().Exchange(FakeMonitor::Services());
    FakeMonitor::fullScreen = false;
    FakeMonitor::spacePressed = true;
    FakeMonitor::previews = 0;
    bin_ = jxtest::HomeDir() / "bin";
    fs::create_directories(bin_);
    const char* path = std::getenv("PATH");
    savedPath_ = path ? path : "";
    setenv("PATH", (bin_.string() + ":" + savedPath_).c_str(), 1);
    // Two interleaved channels, so 2 * kRate values are kRate sample frames, the length given to
    // the movie.
    std::vector<int16_t> tone(2 * audiotest::kRate);
    // i / 2 is the frame number, so both channels get the same value. It climbs in steps of 100
    // from 0 to 9900 and starts again, well inside 16 bits.
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<int16_t>((i / 2) % 100 * 100);
    ASSERT_TRUE(NewMovie(1, audiotest::kRate));
    SampleInfo* source = NewSource("tone", tone, 2);
    ASSERT_TRUE(source);
    AddObject(0, 0, audiotest::kRate, source, 0);
  }
  void TearDown() override {
    setenv("PATH", savedPath_.c_str(), 1);
    PlayOutServiceSlot().Exchange(saved_);
    SetRequesterPresenter(nullptr);
    MovieTest::TearDown();
  }
  // Runs index 2, the command whose table row names CreateWAVExport, with a module made here. The
  // caller keeps its reference: RunExportCommand does not take it over, so it is released on
  // success and failure alike.
  HRESULT Run(DWORD target, const fs::path& file) {
    IJXVideoExport* module = CreateWAVExport();
    ExportParams p;
    InitExportParams(&p);
    p.ep_Exporter = module;
    p.ep_Options = EXPORT_OPT_READY_MADE | EXPORT_OPT_SILENT;
    p.ep_TransferTarget = target;
    SetExportFileName(&p, file.string().c_str());
    const HRESULT hr = RunExportCommand(movie_, 2, &p);
    module->Release();
    // The export itself runs without a target, so this checks that the caller's parameters hold
    // the target again after a successful run.
    if (SUCCEEDED(hr)) EXPECT_EQ(p.ep_TransferTarget, target);
    return hr;
  }
  PlayOutServices saved_;
  fs::path bin_;
  std::string savedPath_;
};

TEST_F(ReadyMadeTransfer, TheWrittenFileGoesToTheMailClientOrFullScreen) {
  // RunExportCommand refuses a movie that is not loaded, so this is settled first and a later
  // failure points to the export or the transfer.
  ASSERT_TRUE(IsLoadedProjekt(movie_));
  const fs::path record = jxtest::HomeDir() / "mail.txt";
  // The shell's printf repeats its format for each argument, which gives one line per argument
  // without a loop.
  std::ofstream(bin_ / "xdg-email") << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << record.string() << "'\n";
  chmod((bin_ / "xdg-email").c_str(), 0755);
  const fs::path mailed = jxtest::HomeDir() / "mailed.wav";
  ASSERT_EQ(Run(kPlayOutMail, mailed), S_OK);
  EXPECT_TRUE(fs::exists(mailed));
  EXPECT_EQ(jxtest::ReadFileText(record), "--attach\n" + mailed.string() + "\n");
  EXPECT_EQ(FakeMonitor::previews, 0);

  // Answering Start, together with spacePressed from SetUp, leads all the way to the preview.
  SetRequesterPresenter([](const RequesterRequest&) { return 1; });
  const fs::path shown = jxtest::HomeDir() / "shown.wav";
  ASSERT_EQ(Run(kPlayOutFullScreen, shown), S_OK);
  EXPECT_TRUE(fs::exists(shown));
  EXPECT_EQ(FakeMonitor::previews, 1);
  // 28 ends the showing just as 6 does in the full-screen test.
  OnPlayOutPreviewEvent(28, nullptr);
  EXPECT_FALSE(FakeMonitor::fullScreen);
  // A target without a transfer fails the command after the export.
  EXPECT_EQ(Run(kPlayOutInfrared, jxtest::HomeDir() / "ir.wav"), E_FAIL);
}

// The audio mixdown command needs sound, and asks whether the range or the
// whole movie goes when objects lie outside the markers.
class MixdownCommandRun : public audiotest::MovieTest {
 protected:
  void TearDown() override {
    // The presenter writes into a vector local to the test body, which no longer exists here.
    SetRequesterPresenter(nullptr);
    MovieTest::TearDown();
  }
};

TEST_F(MixdownCommandRun, AMovieWithoutSoundIsRefusedAndARangeIsAskedFor) {
  std::vector<RequesterRequest> asked;
  SetRequesterPresenter([&](const RequesterRequest& r) {
    // The whole request is copied, so its kind, text and buttons can be checked after the command
    // has returned.
    asked.push_back(r);
    return 3;  // Cancel
  });
  ASSERT_TRUE(NewMovie(1, 2 * audiotest::kRate));
  ExportParams p;
  InitExportParams(&p);
  // The movie has no objects yet. One plain message is shown and the command fails without asking
  // about a range.
  EXPECT_EQ(RunExportCommand(movie_, 55, &p), E_FAIL);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].kind, RequesterKind::Message);

  // 4 * kRate values are 2 * kRate stereo frames, so the sound fills the whole movie.
  std::vector<int16_t> tone(4 * audiotest::kRate, 1000);
  SampleInfo* source = NewSource("tone", tone, 2);
  ASSERT_TRUE(source);
  AddObject(0, 0, 2 * audiotest::kRate, source, 0);
  // The range runs from kRate / 2 to kRate while the object covers 0 to 2 * kRate. Sound therefore
  // lies outside on both sides, which is what brings up the question.
  movie_->pi_RangeInfo.ri_Left = audiotest::kRate / 2;
  movie_->pi_RangeInfo.ri_Right = audiotest::kRate;
  AddStartEndMarkersAtRange(movie_);
  ASSERT_EQ(GetStartMarkerPos(movie_), audiotest::kRate / 2);
  ASSERT_EQ(GetEndMarkerPos(movie_), audiotest::kRate);
  // Cleared so that the next count belongs to the second run alone.
  asked.clear();
  // The presenter answers 3, the last of the three buttons, and a cancelled question ends the
  // command with E_FAIL.
  EXPECT_EQ(RunExportCommand(movie_, 55, &p), E_FAIL);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].kind, RequesterKind::ThreeChoices);
  EXPECT_NE(asked[0].text.find("Start and end marker contain only a range"), std::string::npos) << asked[0].text;
  EXPECT_EQ(asked[0].buttons, (std::vector<std::string>{"Range only", "All", "Cancel"}));
}

}  // namespace

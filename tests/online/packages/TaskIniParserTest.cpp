// Content packages: archives made here with libzip, installed through their
// task files; placeholders, product choice, every task kind, and what a
// package may not do (leave the content folder, start programs, write
// registry keys not the program's own).

#include "core/files/ProgramFolders.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramProfile.h"
#include "core/settings/ProgramSettings.h"
#include "model/insert/InsertServices.h"
#include "online/contentlib/CatalogueSession.h"
#include "online/http/OnlineProgress.h"
#include "online/packages/TaskIniParser.h"
#include "platform/win/Profile.h"
#include "platform/win/Registry.h"
#include "online/support/ZipFixture.h"
#include "support/TestSupport.h"

#include <sys/stat.h>
#include <zip.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Entry = jxtest::ZipEntry;
using jxtest::MakeZip;

// The folder the program asks for by number.
std::string FolderOfType(int type) {
  // The buffer starts zeroed, so a call that writes nothing gives an empty string instead of stray
  // bytes.
  char folder[MAX_PATH] = {};
  GetProgramFolder(type, nullptr, folder, sizeof folder, 0);
  return folder;
}

// Every file below a folder, as relative names.
std::vector<std::string> FilesBelow(const fs::path& folder) {
  // The iterator throws when the folder does not exist, so the caller has to have it made first.
  // Links to folders are not followed, and such a link counts as a directory here, so it does not
  // appear in the list.
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    if (!e.is_directory()) out.push_back(fs::relative(e.path(), folder).string());
  }
  // Directory order is unspecified. Sorting lets a test compare the result with a fixed list.
  std::sort(out.begin(), out.end());
  return out;
}

// Gives each test a content folder and a sibling tree the parser must leave alone. The content
// folder is root/content/Backup disc, two levels below the root, so "../../outside" from there
// lands exactly in outside_. Its name holds a blank, which puts paths with blanks through the
// placeholders and task values as well.
class TaskIni : public testing::Test {
 protected:
  void SetUp() override {
    root_ = jxtest::ScratchDir("pkgtest");
    content_ = root_ / "content" / "Backup disc";
    fs::create_directories(content_);
    outside_ = root_ / "outside";
    fs::create_directories(outside_);
  }
  // A package holding `taskIni` as "task.ini" and the given files.
  std::string MakePackage(const std::string& taskIni, std::vector<Entry> files, const char* name = "pack.MTP") {
    // The list is taken by value, so adding task.ini in front leaves the caller's list as it was.
    // The file counts as an archive member like the others: an unpack without a source filter
    // writes it out too.
    files.insert(files.begin(), {"task.ini", taskIni});
    // With the default name, repeated calls within one test aim at the same file, as the loop over
    // the refused tasks does.
    fs::path file = content_ / name;
    MakeZip(file, files);
    return file.string();
  }
  fs::path root_, content_, outside_;
};

TEST_F(TaskIni, PlaceholdersExpand) {
  CTaskIniParser parser;
  parser.SetValue("name", "Value");
  // The cases fix the rules of expansion. A known name gives its value, and two hex digits give
  // that character, so 0d and 0a become CR and LF. R, N and T in either case give CR, LF and tab.
  // An empty name, an unknown name or a bad hex pair such as 0G gives nothing. A placeholder that
  // is never closed swallows the rest of the text.
  struct Case {
    const char* text;
    std::string expected;
  } cases[] = {
      {"a#name#b", "aValueb"},
      {"##x", "x"},
      {"#0d##0a#", "\r\n"},
      {"#0G#", ""},
      {"#R##n##T#", "\r\n\t"},
      {"open #name", "open "},
      {"#unknown#", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(parser.ExpandPlaceholders(c.text), c.expected) << c.text;
  // The star form leaves off the separator at the end, and the backslash form below ends in one.
  // Task files join names onto these values, so the difference decides whether a path gets a
  // separator of its own.
  std::string installDir = parser.ExpandPlaceholders("#*installdir#");
  EXPECT_FALSE(installDir.empty());
  EXPECT_NE(installDir.back(), '/');
  std::string temp = parser.ExpandPlaceholders("#\\tempdir#");
  // This has to stop the test on failure, because the lines below index the last character and the
  // one before it.
  ASSERT_GE(temp.size(), 2u);
  // Exactly one separator at the end ("/" is this system's own).
  EXPECT_TRUE(temp.back() == '\\' || temp.back() == '/');
  // A folder that already ends in a separator must not get a second one. Both kinds are checked,
  // since either may be the one in use.
  EXPECT_NE(temp[temp.size() - 2], '\\');
  EXPECT_NE(temp[temp.size() - 2], '/');
  // The number after tempfile picks a name that stays the same for the life of the parser. That
  // lets one task write the file and a later one read it, while another number gives another name.
  std::string first = parser.ExpandPlaceholders("#tempfile1#");
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(parser.ExpandPlaceholders("#tempfile1#"), first);
  EXPECT_NE(parser.ExpandPlaceholders("#tempfile2#"), first);
  fs::remove(first);
  // Expanding again works for the clean-up because the parser hands back the same name. Removing a
  // file that is not there is no error.
  fs::remove(parser.ExpandPlaceholders("#tempfile2#"));
}

TEST_F(TaskIni, TheSettingNamesReadAndWriteTheSettingsTheyName) {
  // Pairs a task file's name with the global field it must reach. Names ignore case, as
  // SSB_HDDIRECTORY shows. ssb_MediaAndMovieDirectory and ssb_PlayListDirectory share one field,
  // and the import numbers start at 0 in the names but at 1 in the fields, so ssb_ImportDirectory0
  // is importDirectory1.
  struct Case {
    const char* name;
    char* field;
  } cases[] = {{"ssb_ExportDirectory", InitialSettings.exportDirectory},
               {"SSB_HDDIRECTORY", InitialSettings.hdDirectory},
               {"ssb_MediaAndMovieDirectory", InitialSettings.vipDirectory},
               {"ssb_TakeDirectory", InitialSettings.takeDirectory},
               {"ssb_ImportDirectory0", InitialSettings.importDirectory1},
               {"ssb_ImportDirectory2", ProgramSettings.ImportDirectory3},
               {"ssb_CustomImportDirectory1", InitialSettings.userImportDirectory[1]},
               {"ssb_PlayListDirectory", InitialSettings.vipDirectory},
               {"ssb_MyPictureDirectory", ProgramSettings.ContentPath[2]},
               {"ssb_DefaultFilesDirectory", ProgramSettings.DefaultPresetDirectory},
               {"ssb_ExternAVIEncoderPath", ProgramSettings.ExternAVIEncoderPath}};
  for (const Case& c : cases) {
    // The fields are globals shared with the rest of the test program. Each value is copied before
    // it is overwritten and written back at the end of the pass. The checks in between are
    // EXPECTs, so a failed one still reaches that write.
    std::string saved = c.field;
    // The value is written with a slash at its end, and the star form must return it without one:
    // "/media/x/" reads back as "/media/x".
    std::snprintf(c.field, 260, "/media/%s/", c.name);
    CTaskIniParser parser;
    parser.SetContentFolder(content_.string());
    EXPECT_EQ(parser.ExpandPlaceholders(std::string("#*") + c.name + "#"), std::string("/media/") + c.name) << c.name;
    // A folder setting may point into the content folder; a program's path
    // stays as it is.
    parser.LoadEntryList({"start|count|1", "|item1|p", "p|count|1", "|task1|t", "t|task|SsbModify",
                          std::string("|field|") + c.name, "|value|" + (content_ / "in").string()});
    // The encoder path names something to start, so a package may not set it. Parse must then fail
    // and leave the field at the value written above. The folder settings must take the new value.
    const bool program = std::strcmp(c.name, "ssb_ExternAVIEncoderPath") == 0;
    EXPECT_EQ(parser.Parse(), !program) << c.name;
    if (program)
      EXPECT_EQ(std::string(c.field), std::string("/media/") + c.name + "/");
    else
      EXPECT_EQ(fs::weakly_canonical(c.field), fs::weakly_canonical(content_ / "in")) << c.name;
    std::snprintf(c.field, 260, "%s", saved.c_str());
  }
}

// Every name a task file may use stands for a setting, and a task's value
// reaches the copy the rest of the program works with.
TEST_F(TaskIni, EverySettingNameIsKnownAndAWrittenFolderIsTheOneTheProgramUses) {
  const char* const names[] = {
      "ssb_ExportDirectory", "ssb_AlternateImportDirectory", "ssb_HDDirectory", "ssb_AlternateHDDirectory",
      "ssb_InternetDirectory", "ssb_CaptureDirectory", "ssb_MediaAndMovieDirectory", "ssb_SoundPoolHDDirectory",
      "ssb_SoundPoolCurrentDirectory", "ssb_PlayListDirectory", "ssb_RecordDirectory", "ssb_SessionDirectory",
      "ssb_ProjektName", "ssb_PPIRecordName", "ssb_VPIRecordName", "ssb_FileNameForExternBitmapEditor",
      "ssb_FileNameForExternCoverEditor", "ssb_FileNameForExternWaveEditor", "ssb_FileNameForQuivrorJukeBox",
      "ssb_OutputProjektName", "ssb_OutputDirectoryName", "ssb_MixToFilePath", "ssb_ExternAVIEncoderPath",
      "ssb_AudioFXDirectory", "ssb_ImageFXDirectory", "ssb_SynthDirectory", "ssb_TakeDirectory", "ssb_TitleDirectory",
      "ssb_SlideDirectory", "ssb_VisualsDirectory", "ssb_BorderDirectory", "ssb_MyVideoDirectory",
      "ssb_MyAudioDirectory", "ssb_MyPictureDirectory", "ssb_StyleDirectory", "ssb_MyAudioDirectoryForStyles",
      "ssb_DVDBackupDirectory", "ssb_DVDRestoreDirectory", "ssb_DownloadDiretory", "ssb_DefaultFilesDirectory",
      "ssb_OclPreferredAudioFormat", "ssb_OclPreferredVideoFormat", "ssb_OclPreferredBitmapFormat",
      "ssb_OclLastDownloadDirectory", "ssb_TempDirectory", "ssb_RubberPresetDirectory", "ssb_ImportDirectory0",
      "ssb_ImportDirectory1", "ssb_ImportDirectory2", "ssb_CustomImportDirectory0", "ssb_CustomImportDirectory1",
      "ssb_CustomImportDirectory2"};
  // Ties the list to its expected length, so a name dropped or added by accident shows up here.
  EXPECT_EQ(sizeof names / sizeof names[0], 52u);
  // The folders as the other tests of this program find them.
  const ProgramSettingsRecord settings = ProgramSettings;
  const InitialProgramSettings initial = InitialSettings;
  // These folders are read through their own getters because copies of the two settings records do
  // not cover them for certain. They are put back through the matching setters.
  const std::string movie = FolderOfType(kFolderMovie), capture = FolderOfType(kFolderCapture),
                    temp = FolderOfType(kFolderTemp), exports = FolderOfType(kFolderExport),
                    videos = GetMyVideoFolder(), borders = GetBorderFolder();
  // The destructor puts the settings back however the test ends, including at a failed ASSERT,
  // which returns early. The saved values must stay declared before this object: the function
  // holds references to them, and locals are destroyed in reverse order.
  struct Restore {
    std::function<void()> run;
    ~Restore() { run(); }
  } restore{[&] {
    ProgramSettings = settings;
    InitialSettings = initial;
    SetProgramFolder(kFolderMovie, nullptr, movie.c_str());
    SetProgramFolder(kFolderCapture, nullptr, capture.c_str());
    SetProgramFolder(kFolderTemp, nullptr, temp.c_str());
    SetProgramFolder(kFolderExport, nullptr, exports.c_str());
    SetMyVideoFolder(videos.c_str());
    SetBorderFolder(borders.c_str());
  }};
  CTaskIniParser parser;
  for (const char* name : names) {
    char* buffer = nullptr;
    int size = 0;
    // The name must resolve to a buffer of 260 characters. That size is the limit behind the
    // refusal of the long value at the end of this test.
    EXPECT_TRUE(parser.ResolveSettingName(name, &buffer, &size)) << name;
    EXPECT_EQ(size, 260) << name;
  }
  // Runs a one-task package with a parser of its own. Whatever is seen afterwards has therefore
  // gone through the program's settings and not through values kept in a parser. An entry reads
  // section|key|value, and an empty section continues the last one named.
  auto modify = [&](const std::string& field, const std::string& value) {
    CTaskIniParser p;
    p.SetContentFolder(content_.string());
    p.LoadEntryList({"start|count|1", "|item1|p", "p|count|1", "|task1|t", "t|task|SsbModify", "|field|" + field,
                     "|value|" + value});
    return p.Parse();
  };
  // Folders the program asks for by number, and those of the explorer's buttons.
  const std::string in = (content_ / "in").string();
  // Pairs a setting name with the getter the rest of the program calls. Writing the record alone
  // would not pass: the value must also arrive at the place the getter reads.
  const struct {
    const char* name;
    std::string (*live)();
  } folders[] = {{"ssb_PlayListDirectory", [] { return FolderOfType(kFolderMovie); }},
                 {"ssb_CaptureDirectory", [] { return FolderOfType(kFolderCapture); }},
                 {"ssb_TempDirectory", [] { return FolderOfType(kFolderTemp); }},
                 {"ssb_ExportDirectory", [] { return FolderOfType(kFolderExport); }},
                 {"ssb_MyVideoDirectory", [] { return std::string(GetMyVideoFolder()); }},
                 {"ssb_BorderDirectory", [] { return std::string(GetBorderFolder()); }}};
  for (const auto& f : folders) {
    SCOPED_TRACE(f.name);
    ASSERT_TRUE(modify(f.name, in));
    EXPECT_EQ(fs::weakly_canonical(f.live()), fs::weakly_canonical(in));
    // This parser was made before the change, so it must look up the setting when it expands and
    // not keep an earlier value.
    EXPECT_EQ(fs::weakly_canonical(parser.ExpandPlaceholders(std::string("#") + f.name + "#")), fs::weakly_canonical(in));
  }
  // The settings nobody else keeps last in the program INI from one parser to the next.
  ASSERT_TRUE(modify("ssb_SynthDirectory", in));
  ASSERT_TRUE(modify("ssb_PPIRecordName", "Take 7"));
  // The INI key is the setting's name without its ssb_ prefix, under TaskSettings.
  EXPECT_EQ(fs::weakly_canonical(std::string(ReadProgramIniString("TaskSettings", "SynthDirectory", "").GetString())),
            fs::weakly_canonical(in));
  // A new parser has seen none of the tasks above, so the text can reach it only through what was
  // stored outside the earlier one.
  CTaskIniParser later;
  EXPECT_EQ(later.ExpandPlaceholders("#ssb_PPIRecordName#"), "Take 7");
  // A name stays a plain name, a path stays in the content folder, and a
  // value longer than the setting is refused rather than cut.
  const std::string saved = InitialSettings.name;
  // A project name may not hold a separator. Both a climb and a simple "a/b" are refused, and the
  // old name must still stand after the two failures.
  EXPECT_FALSE(modify("ssb_ProjektName", "../../evil"));
  EXPECT_FALSE(modify("ssb_OutputProjektName", "a/b"));
  EXPECT_EQ(std::string(InitialSettings.name), saved);
  EXPECT_TRUE(modify("ssb_ProjektName", "Holiday"));
  EXPECT_STREQ(InitialSettings.name, "Holiday");
  EXPECT_FALSE(modify("ssb_MixToFilePath", (outside_ / "mix.wav").string()));
  // 300 characters cannot fit the 260 of the buffer. Cutting them would store a value the package
  // never named.
  EXPECT_FALSE(modify("ssb_OclPreferredAudioFormat", std::string(300, 'x')));
}

TEST_F(TaskIni, OnlyTheFirstFittingProductRuns) {
  CTaskIniParser parser;
  parser.SetContentFolder(content_.string());
  // The version packs four 16-bit parts, highest first: 0001, 0002, 0000, 0000.
  parser.SetProgramIdentity("JXStudio/2026/de", 0x0001000200000000ULL);  // 1.2.0.0
  parser.LoadEntryList({"start|count|3", "|item1|old", "|item2|new", "|item3|other",
                        "old|versionend|1.1", "|count|1", "|task1|t1",
                        "new|id|jxstudio/2026", "|versionstart|1.2", "|versionend|1.2.0.0", "|count|2",
                        "|task1|t2", "|task2|end",
                        "other|count|1", "|task1|t1",
                        "t1|task|define", "|name|ran", "|value|old",
                        "t2|task|define", "|name|ran", "|value|new"});
  EXPECT_TRUE(parser.Parse());
  EXPECT_EQ(parser.ExpandPlaceholders("#ran#"), "new");
  // An unknown task type fails the product but the next tasks still run.
  CTaskIniParser second;
  second.LoadEntryList({"start|count|1", "|item1|p", "p|count|2", "|task1|a", "|task2|b", "a|task|bogus",
                        "b|task|define", "|name|after", "|value|1"});
  // The failure of the first task is remembered while the second runs, so a later success does not
  // turn the result back to true.
  EXPECT_FALSE(second.Parse());
  EXPECT_EQ(second.ExpandPlaceholders("#after#"), "1");
}

TEST_F(TaskIni, APackageInstallsThroughItsTaskFile) {
  // The tasks build on each other and must run in this order: the copy reads a file that the
  // unpack has just written, and the style folder is the unpack's target. The paths use
  // backslashes, which must work on a system whose separator is "/".
  std::string taskIni =
      "[start]\ncount=1\nitem1=product\n"
      "[product]\ncount=7\ntask1=unpack\ntask2=copy\ntask3=list\ntask4=list2\ntask5=reg\ntask6=style\n"
      "task7=close\n"
      "[unpack]\ntask=Deflate\nzipfile=#mtpname#\ntarget=#contentdir#\\installed\\\n"
      "[copy]\ntask=Fileop\nop=copy\nfile=#contentdir#\\installed\\media\\a.txt\n"
      "targetfile=#contentdir#\\copy.txt\n"
      "[list]\ntask=IniModify\nfile=#contentdir#\\list.ini\nop=addlist\nsection=Files\nkey=File%ld\n"
      "counterIdx=1\nvalue=third\n"
      "[list2]\ntask=IniModify\nfile=#contentdir#\\list.ini\nop=add\nsection=Files\nkey=Name\nvalue=x\n"
      "[reg]\ntask=RegModify\nop=adddword\nkeyname=HKEY_LOCAL_MACHINE\\Software\\Korva\\jxstudio\\Content\n"
      "valname=Count\nvalue=1f\n"
      "[style]\ntask=SsbModify\nfield=ssb_StyleDirectory\nvalue=#contentdir#\\installed\n"
      "[close]\ntask=CloseOCL\n";
  jxtest::WriteFileText(content_ / "list.ini", "[Files]\nFile1=a\nFile2=b\n");
  // The package lies in the content folder, which is what #contentdir# is expected to mean in the
  // task text.
  std::string package = MakePackage(taskIni, {{"media/a.txt", "hello"}, {"media/b.txt", "world"}});
  // The style task writes to a global, so the old path is kept as raw bytes and put back after the
  // check.
  char savedStyle[MAX_PATH];
  std::memcpy(savedStyle, ProgramSettings.StyleDirectory, MAX_PATH);
  bool close = false;
  ASSERT_TRUE(RunContentPackage(package, false, &close));
  // The flag started as false, so the CloseOCL task must have set it.
  EXPECT_TRUE(close);
  EXPECT_EQ(jxtest::ReadFileText(content_ / "installed" / "media" / "b.txt"), "world");
  EXPECT_EQ(jxtest::ReadFileText(content_ / "copy.txt"), "hello");
  char value[64] = {};
  // The list began with File1 and File2. The task adds under the next free number, so "third" must
  // land in File3 and not replace an entry.
  GetPrivateProfileString("Files", "File3", "", value, sizeof value, (content_ / "list.ini").c_str());
  EXPECT_STREQ(value, "third");
  GetPrivateProfileString("Files", "Name", "", value, sizeof value, (content_ / "list.ini").c_str());
  EXPECT_STREQ(value, "x");
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Korva\\jxstudio\\Content", 0, KEY_READ, &key), ERROR_SUCCESS);
  // The size goes in as the room available and comes back as the bytes stored, so it has to be set
  // before the query.
  DWORD number = 0, size = sizeof number, type = 0;
  EXPECT_EQ(RegQueryValueEx(key, "Count", nullptr, &type, reinterpret_cast<BYTE*>(&number), &size), ERROR_SUCCESS);
  RegCloseKey(key);
  // The value "1f" is read as hexadecimal: 1 * 16 + 15 = 31.
  EXPECT_EQ(number, 31u);
  EXPECT_EQ(fs::weakly_canonical(ProgramSettings.StyleDirectory), fs::weakly_canonical(content_ / "installed"));
  std::memcpy(ProgramSettings.StyleDirectory, savedStyle, MAX_PATH);
  // The package itself stays.
  EXPECT_TRUE(fs::exists(package));
}

TEST_F(TaskIni, WhatAPackageMayNotDoIsRefused) {
  // The Execute case would create this file with touch, so its absence shows that the command was
  // not run.
  const fs::path marker = outside_ / "ran";
  // Each task is refused for a reason of its own. The climb goes two levels up from the content
  // folder and would end in outside_. The key jxstudioX begins with the same letters as the
  // program's own key, so comparing the beginning is not enough: the name must end there or go on
  // with a separator.
  struct Case {
    const char* name;
    std::string task;
  } cases[] = {
      {"a program", "task=Execute\nfile=/bin/sh -c \"touch " + marker.string() + "\"\nwait=1\n"},
      {"a file outside", "task=Fileop\nop=copy\nfile=#mtpname#\ntargetfile=" + (outside_ / "copy").string() + "\n"},
      {"a climb out", "task=Fileop\nop=copy\nfile=#mtpname#\ntargetfile=#contentdir#\\..\\..\\outside\\copy\n"},
      {"the program folder", "task=Fileop\nop=mkdir\nfile=#installdir#\\evil\n"},
      {"an unpack outside", "task=Deflate\nzipfile=#mtpname#\ntarget=" + outside_.string() + "\n"},
      {"an INI file outside", "task=IniModify\nfile=" + (outside_ / "x.ini").string() +
                                  "\nop=add\nsection=s\nkey=k\nvalue=v\n"},
      {"another registry key", "task=RegModify\nop=addstring\nkeyname=HKEY_CURRENT_USER\\Software\\Other\n"
                               "valname=v\nvalue=x\n"},
      {"a key beside the program's", "task=RegModify\nop=addstring\nkeyname=Software\\Korva\\jxstudioX\n"
                                     "valname=v\nvalue=x\n"},
      {"a program setting", "task=SsbModify\nfield=ssb_FileNameForExternBitmapEditor\nvalue=/bin/sh\n"},
      {"a folder setting outside", "task=SsbModify\nfield=ssb_StyleDirectory\nvalue=" + outside_.string() + "\n"},
  };
  for (const Case& c : cases) {
    std::string taskIni = "[start]\ncount=1\nitem1=p\n[p]\ncount=1\ntask1=t\n[t]\n" + c.task;
    std::string package = MakePackage(taskIni, {{"media/a.txt", "hello"}});
    COCLTaskIniParser parser;
    parser.SetContentFolder(content_.string());
    // The task texts refer to #contentdir# and #mtpname#. Both must be set before Parse, because
    // an unknown placeholder expands to nothing and the task could then fail for a reason the case
    // is not about.
    parser.SetValue("contentdir", content_.string());
    parser.SetValue("mtpname", package);
    parser.LoadTaskIni((content_ / "task.ini").string());
    jxtest::WriteFileText(content_ / "task.ini", taskIni);
    parser.LoadTaskIni((content_ / "task.ini").string());
    // A false result alone would not do, since a task could act first and report failure
    // afterwards. The outside folder is therefore checked for files as well.
    EXPECT_FALSE(parser.Parse()) << c.name;
    EXPECT_TRUE(FilesBelow(outside_).empty()) << c.name;
    EXPECT_FALSE(fs::exists(marker)) << c.name;
  }
  HKEY key = nullptr;
  // Opening must fail, which means the refusal has to come before the key is created and not just
  // before the value is written.
  EXPECT_NE(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Other", 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_STRNE(ProgramSettings.PhotoEditorPath, "/bin/sh");
}

TEST_F(TaskIni, AnUnpackWithoutFoldersPutsEveryFileIntoTheTarget) {
  // The flat task has no source filter and drops the folders, so media/pics/b.jpg becomes
  // flat/b.jpg and task.ini comes along. The deep task takes *.txt with folders kept: the pattern
  // matches media/a.txt although the name has a folder in front, and it leaves out b.jpg and
  // task.ini. One target ends in a backslash and the other does not, and both must work.
  std::string taskIni =
      "[start]\ncount=1\nitem1=p\n[p]\ncount=2\ntask1=flat\ntask2=deep\n"
      "[flat]\ntask=Deflate\nzipfile=#mtpname#\ntarget=#contentdir#\\flat\\\ncreatedirs=0\n"
      "[deep]\ntask=Deflate\nzipfile=#mtpname#\nsource=*.txt\ntarget=#contentdir#\\deep\ncreatedirs=1\n";
  std::string package = MakePackage(taskIni, {{"media/a.txt", "hello"}, {"media/pics/b.jpg", "JPG"}});
  COCLTaskIniParser parser;
  parser.SetContentFolder(content_.string());
  parser.SetValue("contentdir", content_.string());
  parser.SetValue("mtpname", package);
  jxtest::WriteFileText(content_ / "task.ini", taskIni);
  parser.LoadTaskIni((content_ / "task.ini").string());
  ASSERT_TRUE(parser.Parse());
  EXPECT_EQ(FilesBelow(content_ / "flat"), (std::vector<std::string>{"a.txt", "b.jpg", "task.ini"}));
  EXPECT_EQ(jxtest::ReadFileText(content_ / "flat" / "b.jpg"), "JPG");
  EXPECT_EQ(FilesBelow(content_ / "deep"), std::vector<std::string>{"media/a.txt"});
}

// The program's progress window as the unpacking sees it.
struct UnpackProgress : CUserInterfaceCallback {
  void SetStatusText(const char*) override {}
  void StartProgress(const char* text, int64_t from, int64_t to) override {
    started = text;
    range = {from, to};
  }
  // Each position is kept, not just the last, so that the bar's return to 0 can be seen.
  void SetProgress(int64_t position) override { steps.push_back(position); }
  // The unpacking asks here whether to go on, and with 1 it must run through to the last file.
  int ContinueCheck() override { return 1; }
  void ShowError(const char*) override {}
  // The starting values are the opposite of what the test expects, so a window that is never
  // opened or closed fails the checks.
  UINT title = 0;
  bool withParent = true;
  bool closed = false;
  std::string started;
  std::pair<int64_t, int64_t> range{0, 0};
  std::vector<int64_t> steps;
};
// Lets the two service functions reach the object on the test's stack without a capture. It must
// be set before an unpack opens its window, and it is cleared before that object goes away.
UnpackProgress* g_unpack = nullptr;

TEST_F(TaskIni, UnpackingShowsUnzippingFilesAndStepsItsBarOncePerFileRoundTo99) {
  OnlineProgressServices services;
  services.openProgressWindow = [](UINT title, HWND parent) -> CUserInterfaceCallback* {
    g_unpack->title = title;
    g_unpack->withParent = parent != nullptr;
    return g_unpack;
  };
  // The window belongs to the test's stack, so closing it sets a mark and must not delete it.
  services.closeProgressWindow = [](CUserInterfaceCallback* window) {
    static_cast<UnpackProgress*>(window)->closed = true;
  };
  // Exchange installs the test's services and hands back the former ones, which go back into the
  // slot at the end. The slot is shared with other tests.
  const OnlineProgressServices old = OnlineProgressServiceSlot().Exchange(services);
  UnpackProgress shown;
  g_unpack = &shown;
  const std::string taskIni =
      "[start]\ncount=1\nitem1=p\n[p]\ncount=1\ntask1=unpack\n"
      "[unpack]\ntask=Deflate\nzipfile=#mtpname#\ntarget=#contentdir#\\many\n";
  std::vector<Entry> files;
  // 101 media files and the task.ini that MakePackage adds make 102 members, enough to take the
  // bar past its end at 99.
  for (int i = 0; i < 101; ++i) files.push_back({"media/f" + std::to_string(i) + ".txt", "x"});
  const std::string package = MakePackage(taskIni, files);
  COCLTaskIniParser parser;
  parser.SetContentFolder(content_.string());
  parser.SetValue("contentdir", content_.string());
  parser.SetValue("mtpname", package);
  jxtest::WriteFileText(content_ / "task.ini", taskIni);
  parser.LoadTaskIni((content_ / "task.ini").string());
  ASSERT_TRUE(parser.Parse());
  EXPECT_EQ(FilesBelow(content_ / "many").size(), 102u);
  EXPECT_EQ(shown.title, 7297u);
  EXPECT_FALSE(shown.withParent);
  EXPECT_EQ(shown.started, "Unzipping files...");
  EXPECT_EQ(shown.range, (std::pair<int64_t, int64_t>{0, 99}));
  // 102 files: 1 to 99, then 0, 1, 2.
  ASSERT_EQ(shown.steps.size(), 102u);
  // After file k the bar stands at k modulo 100. Index 98 is file 99 and shows 99, file 100 shows
  // 0, and file 102 shows 2.
  EXPECT_EQ(shown.steps[0], 1);
  EXPECT_EQ(shown.steps[98], 99);
  EXPECT_EQ(shown.steps[99], 0);
  EXPECT_EQ(shown.steps.back(), 2);
  EXPECT_TRUE(shown.closed);
  g_unpack = nullptr;
  OnlineProgressServiceSlot().Exchange(old);
}

TEST_F(TaskIni, ArchivesWithEntriesPointingOutsideExtractNothingOutside) {
  // The three entries try different ways out: a relative climb, a full path, and a link whose
  // target is the outside folder.
  struct Case {
    const char* name;
    Entry entry;
  } cases[] = {
      {"a climb", {"../../outside/climbed.txt", "x"}},
      {"an absolute name", {(outside_ / "absolute.txt").string(), "x"}},
      {"a link", {"link", outside_.string(), true}},
  };
  for (const Case& c : cases) {
    fs::path archive = content_ / "media.ZIP";
    // The last member matters for the link case. If the link were created, link/inside.txt would
    // be written through it into outside_. In the other two cases it is an ordinary file in a
    // folder called link.
    MakeZip(archive, {{"good.txt", "fine"}, c.entry, {"link/inside.txt", "through the link"}});
    CatalogueDialogSide side;
    side.UnpackArchive(archive.string(), content_.string());
    EXPECT_TRUE(FilesBelow(outside_).empty()) << c.name;
    // FilesBelow would not list a link to a folder, so links are looked for separately. The
    // iterator does not follow them, and is_symlink looks at the entry itself and not at its
    // target.
    for (const auto& e : fs::recursive_directory_iterator(content_)) {
      EXPECT_FALSE(e.is_symlink()) << c.name << ": " << e.path();
    }
  }
}

TEST_F(TaskIni, TheBuiltInUnpackingRunsOnceAndTheMoveNumbersItsTarget) {
  // There is no Deflate task here, yet the move finds task.ini in the content folder, so
  // RunContentPackage must have put it there. The counting task keeps its total under n: running
  // the tasks twice would leave n=2 and a Run2.
  std::string taskIni =
      "[start]\ncount=1\nitem1=p\n[p]\ncount=2\ntask1=count\ntask2=mv\n"
      "[count]\ntask=IniModify\nfile=#contentdir#\\runs.ini\nop=addlist\nsection=r\nkey=Run%ld\ncountername=n\n"
      "counterIdx=1\nvalue=x\n"
      "[mv]\ntask=Fileop\nop=move\nfile=#contentdir#\\task.ini\ntargetfile=#contentdir#\\moved\noverride=0\n";
  fs::create_directories(content_ / "moved");
  std::string package = MakePackage(taskIni, {});
  // Starts as true so that the check below proves the call writes the flag even when no task asks
  // for closing.
  bool close = true;
  ASSERT_TRUE(RunContentPackage(package, false, &close));
  EXPECT_FALSE(close);
  char value[16] = {};
  GetPrivateProfileString("r", "n", "", value, sizeof value, (content_ / "runs.ini").c_str());
  EXPECT_STREQ(value, "1");
  GetPrivateProfileString("r", "Run1", "", value, sizeof value, (content_ / "runs.ini").c_str());
  EXPECT_STREQ(value, "x");
  // The folder of that name exists: the move goes to the first free number.
  EXPECT_TRUE(fs::exists(content_ / "moved000"));
  // The source must be gone, which tells a move from a copy.
  EXPECT_FALSE(fs::exists(content_ / "task.ini"));
}

TEST_F(TaskIni, AProjectOpensFromWhereTheMoveTookIt) {
  // Static, so the function below can reach it without a capture. It outlives the test and is
  // cleared in case the test runs again in the same process.
  static std::vector<std::string> opened;
  opened.clear();
  // Starts from the current services and replaces one function, so the others keep working as
  // before.
  InsertServices services = GetInsertServices();
  services.openProjekt = [](const char* path, bool replace) {
    opened.push_back(std::string(path) + (replace ? " replacing" : ""));
    return true;
  };
  InsertServices old = SetInsertServices(services);
  // The unpack names no zipfile and must then take the package itself. The open task still gives
  // the old path, MyFilm\film.VIP, although the move before it has taken the folder elsewhere. The
  // parser has to remember the move and translate later paths, here to Projects000/film.VIP.
  std::string taskIni =
      "[start]\ncount=1\nitem1=p\n[p]\ncount=3\ntask1=unpack\ntask2=mv\ntask3=open\n"
      "[unpack]\ntask=Deflate\nsource=MyFilm/*\ntarget=#contentdir#\n"
      "[mv]\ntask=Fileop\nop=move\nfile=#contentdir#\\MyFilm\ntargetfile=#contentdir#\\Projects\noverride=0\n"
      "[open]\ntask=OpenProject\nfile=#contentdir#\\MyFilm\\film.VIP\n";
  // A folder of the target's name is there: the project folder moves to the
  // first free number, and the project opens from there.
  fs::create_directories(content_ / "Projects");
  std::string package = MakePackage(taskIni, {{"MyFilm/film.VIP", "movie"}});
  bool close = false;
  ASSERT_TRUE(RunContentPackage(package, false, &close));
  SetInsertServices(old);
  // No CloseOCL task is in the list: opening a project has to set the flag by itself.
  EXPECT_TRUE(close);
  ASSERT_EQ(opened.size(), 1u);
  // The recorded text ends in " replacing", ten characters with the blank. Cutting them off leaves
  // the path, and the line below checks that the suffix was there.
  EXPECT_EQ(fs::weakly_canonical(opened[0].substr(0, opened[0].size() - 10)),
            fs::weakly_canonical(content_ / "Projects000" / "film.VIP"));
  EXPECT_EQ(opened[0].substr(opened[0].size() - 10), " replacing");
}

TEST_F(TaskIni, ADeleteSparesContentPackages) {
  std::string package = MakePackage("", {});
  jxtest::WriteFileText(content_ / "old.txt", "x");
  CTaskIniParser parser;
  parser.SetContentFolder(content_.string());
  // Both tasks are plain deletes inside the content folder. The one aimed at the package is passed
  // over without counting as a failure, so Parse stays true, and the deletion of old.txt shows
  // that the operation does work.
  parser.LoadEntryList({"start|count|1", "|item1|p", "p|count|2", "|task1|a", "|task2|b",
                        "a|task|Fileop", "|op|delete", "|file|" + package,
                        "b|task|Fileop", "|op|delete", "|file|" + (content_ / "old.txt").string()});
  EXPECT_TRUE(parser.Parse());
  EXPECT_TRUE(fs::exists(package));
  EXPECT_FALSE(fs::exists(content_ / "old.txt"));
}

}  // namespace

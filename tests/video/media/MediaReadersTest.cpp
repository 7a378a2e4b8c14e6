// Media projects of video files: opened through the import controller's
// reader, refused cleanly for missing and damaged files, their aspect ratio
// and frame rate as the reader tells them, and the reopening of a movie's
// readers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/files/Paths.h"
#include "core/memory/ProgramBase.h"
#include "model/insert/ImportMedia.h"
#include "model/media/ImportFileInfo.h"
#include "project/avd/ProjektDescription.h"
#include "project/names/SideFileNames.h"
#include "project/avd/VideoDescription.h"
#include "support/TestSupport.h"
#include "video/engine/EngineFixture.h"
#include "video/geometry/AspectRatio.h"
#include "video/media/MediaFixtures.h"
#include "video/media/MediaReaderServices.h"

namespace {

using mediatest::MediaTest;
using mediatest::ScriptedReader;

// Drives the functions that open, describe, measure and reopen media readers, partly with scripted
// readers whose answers a test sets beforehand, partly with a real clip written by ffmpeg. Capture
// and the file type lookup are reached through replaceable service tables, so a test swaps in its
// own functions, runs the opening and then looks at what reached the reader, the project and the
// description file beside the media. Those service functions capture nothing and leave their notes
// in static variables, which have to be reset before a test counts on them. The service tables and
// the recorder state outlive a single test, so whatever replaces them has to put the earlier
// values back.
class MediaReaders : public MediaTest {};

// Files of the description module keep no description of their own; the
// tests' ".dmod" files are of that module.
JX_DEFINE_GUID(kDescriptionModule, 0xD42AB085, 0x7E24, 0x460F, 0x9B, 0xFB, 0x9A, 0xDE, 0x54, 0x2A, 0x81, 0xB9);

// Capture as these tests stand it in: a record made for a reader holds the
// reader's stream kind at byte 324; a record that exists gets nothing new.
// What a reader is handed (the private block, the project) is kept.
struct FakeCapture {
  // Counts records made and settings handed over. The service functions capture nothing, so the
  // counts are static; InstallReaders sets them to zero, which lets a test expect an exact number
  // after Install.
  static inline int made = 0;
  static inline int applied = 0;
  static inline ProjektInfo* appliedFor = nullptr;
  // Kept as an address to compare with null or with the project's own record. It is not read
  // through later, since a record loaded for one opening may be gone by then.
  static inline const void* appliedRecord = nullptr;
  // The bytes themselves and not the pointer to them, so that a test can still compare them after
  // the opening has returned.
  static inline std::vector<uint8_t> appliedPrivate;

  // Installs the stand-in and the file types of the import controller;
  // the destructor puts back what was there.
  struct Installed {
    // The services that were in force before Install, held by value until the destructor hands
    // them back.
    MediaReaderServices readers;
    ImportControllerServices types;
    ~Installed() {
      MediaReaderServiceSlot().Exchange(readers);
      SetImportControllerServices(types);
      ForgetFileTypeCache();
    }
  };
  // Answers for ".dmod" files itself, with type 7 and the description module, and passes other
  // paths on to the real import controller. "clip.avi" therefore gets its usual type, while
  // "module.dmod" is a known type whose module keeps no description.
  static ImportControllerServices FileTypes() {
    ImportControllerServices types;
    types.findModuleForFile = [](const char* path, uint8_t module[16], uint32_t mode) -> int32_t {
      if (std::string(path).ends_with(".dmod")) {
        // A caller that wants just the type passes no module buffer, so null is checked before
        // each copy.
        if (module) std::memcpy(module, &kDescriptionModule, 16);
        return 7;
      }
      // The service hands over 16 plain bytes while the controller takes a GUID. The bytes go
      // through a local one, which also carries the caller's incoming value to the controller.
      GUID id{};
      if (module) std::memcpy(&id, module, sizeof id);
      const LONG type = JxGetImportController()->FindModuleForFile(path, &id, mode);
      // Written back for a positive type only; for zero or a negative answer the caller's 16 bytes
      // stay as they were.
      if (module && type > 0) std::memcpy(module, &id, sizeof id);
      return type;
    };
    return types;
  }
  // Clears the notes of an earlier test before the new functions go in, then replaces two services
  // and leaves the others as they are. The result is the earlier set, which Installed keeps for
  // its destructor.
  static MediaReaderServices InstallReaders() {
    made = applied = 0;
    appliedFor = nullptr;
    appliedRecord = nullptr;
    appliedPrivate.clear();
    return MediaReaderServiceSlot().Update([](MediaReaderServices& s) {
      s.createExportSettingsFromStream = [](void** record, IJXVideoStream* reader) {
        // False means that nothing new was made. This is how a second opening of a project that
        // already has its record ends without a description being written.
        if (*record) return false;
        // Zeroed memory matters: the size and the pointer of the private block read as none until
        // something fills them, so applying a fresh record copies no bytes.
        auto* bytes = static_cast<uint8_t*>(std::calloc(1, kStreamSettingsRecordSize));
        VideoStreamInfo info{};
        info.vsi_Size = JX_VIDEOSTREAMINFO_SIZE;
        // If the reader cannot describe its stream, the kind stays 0 but the record is still made
        // and counted.
        if (reader->GetStreamInfo(&info) == S_OK) std::memcpy(bytes + 324, &info.vsi_Kind, 4);
        *record = bytes;
        ++made;
        return true;
      };
      // Notes the project and the record it was given and always succeeds, so the outcome of an
      // opening depends on the scripted reader alone.
      s.applyStreamSettingsBlob = [](IUnknown*, ProjektInfo* project, const void* record) -> HRESULT {
        ++applied;
        appliedFor = project;
        appliedRecord = record;
        appliedPrivate.clear();
        // A null record is an ordinary call meaning that there are no settings; it counts as
        // applied and leaves the private bytes empty.
        if (record) {
          const auto* bytes = static_cast<const uint8_t*>(record);
          uint64_t size = 0;
          uint8_t* block = nullptr;
          // Size and block address lie at byte offsets inside a plain buffer, so they are copied
          // out and not read through a cast pointer. A description with private data 1, 2, 3, 4
          // arrives here as size 4 and the address of those four bytes.
          std::memcpy(&size, bytes + kStreamSettingsPrivateSizeOffset, 8);
          std::memcpy(&block, bytes + 1464, sizeof block);
          if (block) appliedPrivate.assign(block, block + size);
        }
        return S_OK;
      };
    });
  }
  // The result must be kept in a named variable: its destructor undoes the installation, so a
  // dropped result would undo it at once. It is built directly in the caller's variable, which
  // makes the destructor run once. The braces are evaluated from left to right, readers first and
  // types second.
  [[nodiscard]] static Installed Install() {
    ForgetFileTypeCache();
    return Installed{InstallReaders(), SetImportControllerServices(FileTypes())};
  }
};

// A copy of the test clip in a folder of its own, so that description
// files written beside it stay the test's.
std::string ClipCopy(const char* folder, const char* name) {
  const std::filesystem::path dir = jxtest::HomeDir() / folder;
  std::filesystem::create_directories(dir);
  const std::filesystem::path copy = dir / name;
  // Without the overwrite option a copy left in the folder by an earlier run would make this
  // throw.
  std::filesystem::copy_file(mediatest::ClipPath(), copy, std::filesystem::copy_options::overwrite_existing);
  return copy.string();
}

// Gives the path of the description file that belongs to a media file, or an empty string when no
// such name can be formed.
std::string DescriptionPathOf(const std::string& media) {
  char path[MAX_PATH] = {};
  return GetAVDFileName(path, media.c_str(), 1) ? path : "";
}

bool ReadDescription(const std::string& media, VideoDescription* out) {
  return ReadVideoDescriptionFile(DescriptionPathOf(media).c_str(), out);
}

// The kind fills bytes 324 to 327, hence the length check against 328. A shorter record reads as
// kind 0, the same as a record in which no kind was set.
uint32_t StoredKind(const VideoDescription& d) {
  uint32_t kind = 0;
  if (d.StreamSettings.size() >= 328) std::memcpy(&kind, d.StreamSettings.data() + 324, 4);
  return kind;
}

TEST_F(MediaReaders, WithoutCaptureReadersOpenAndNoDescriptionIsWritten) {
  ASSERT_FALSE(mediatest::ClipPath().empty());
  const std::string clip = ClipCopy("no-capture", "clip.avi");
  ForgetFileTypeCache();
  // Just the file types are replaced here. The capture services stay as the fixture leaves them,
  // so a missing description cannot be put down to an unknown file type.
  const ImportControllerServices types = SetImportControllerServices(FakeCapture::FileTypes());
  auto* reader = new ScriptedReader();
  ProjektInfo* media = MediaWithReader(reader);
  EXPECT_EQ(InitReaderWithDescription(media, clip.c_str(), 0, nullptr), S_OK);
  EXPECT_EQ(OpenReaderWithSettings(reader, nullptr, clip.c_str(), nullptr, 0, nullptr, 0, true), S_OK);
  EXPECT_EQ(InitReaderForProject(reader, clip.c_str(), media, 0, nullptr), S_OK);
  EXPECT_TRUE(RecreateFrameTable(VideoObject(Track(NewMovie(1), 0), media, 0, 48000)));
  // This probe takes a path and no reader, so the clip's real reader answers. A failed probe gives
  // -1, which is why any value from 0 up will do.
  EXPECT_GE(GetMediaFileDuration(clip.c_str(), 0, nullptr), 0);
  EXPECT_FALSE(std::filesystem::exists(DescriptionPathOf(clip)));
  EXPECT_EQ(media->pi_ExifData, nullptr);
  // Put back by hand, since this test holds no Installed object to do it.
  SetImportControllerServices(types);
}

TEST_F(MediaReaders, AReadersStreamSettingsAreKeptInItsFilesDescription) {
  ASSERT_FALSE(mediatest::ClipPath().empty());
  // Declared ahead of the openings and held to the end of the test, so the services also return
  // when an ASSERT leaves early.
  const FakeCapture::Installed capture = FakeCapture::Install();
  const std::string clip = ClipCopy("described", "clip.avi");
  auto* reader = new ScriptedReader();
  reader->info.vsi_Kind = VIDS_KIND_DV;
  ProjektInfo* media = MediaWithReader(reader);
  // The project gets the same path that is passed to the opening, so both name the copied clip and
  // the description belongs beside that copy.
  SafeStrCopy(media->pi_SourceFileName, clip.c_str(), kProjektPathSize);

  // A project without settings: the reader is handed none, the record made
  // from it goes into the project and its description.
  EXPECT_EQ(InitReaderWithDescription(media, clip.c_str(), 0, nullptr), S_OK);
  EXPECT_EQ(FakeCapture::appliedFor, media);
  EXPECT_EQ(FakeCapture::appliedRecord, nullptr);
  ASSERT_NE(media->pi_ExifData, nullptr);
  VideoDescription d;
  ASSERT_TRUE(ReadDescription(clip, &d));
  EXPECT_EQ(StoredKind(d), VIDS_KIND_DV);
  // Opened again, the reader gets the project's record and nothing new is
  // written.
  std::filesystem::remove(DescriptionPathOf(clip));
  EXPECT_EQ(InitReaderWithDescription(media, clip.c_str(), 0, nullptr), S_OK);
  EXPECT_EQ(FakeCapture::appliedRecord, media->pi_ExifData);
  EXPECT_FALSE(std::filesystem::exists(DescriptionPathOf(clip)));

  // Without a project the file's own description is completed and keeps
  // what it held; only when asked, for files of a known type, once opened.
  const std::string kept = ClipCopy("described", "kept.avi");
  // Holds a marker but no stream settings, so the opening has something to add and something to
  // preserve.
  VideoDescription before;
  VideoDescriptionMarker scene;
  scene.StartSample = 4800;
  std::strcpy(scene.Name, "Scene 1");
  before.Markers.push_back(scene);
  ASSERT_TRUE(WriteVideoDescriptionFile(DescriptionPathOf(kept).c_str(), before));
  const std::filesystem::path unknown = jxtest::HomeDir() / "described" / "notes.xyz";
  std::ofstream(unknown) << "no media";
  // Each row after the first takes away one condition: the request itself, a successful open, a
  // known type, or a module that lets a description be written. The file may gain stream settings
  // in the first row only.
  struct Case {
    std::string file;
    bool ask;
    HRESULT open;
    bool written;
  } cases[] = {
      {kept, true, S_OK, true},
      {ClipCopy("described", "unasked.avi"), false, S_OK, false},
      {ClipCopy("described", "failed.avi"), true, E_FAIL, false},
      {unknown.string(), true, S_OK, false},
      {ClipCopy("described", "module.dmod"), true, S_OK, false},
  };
  // These openings get no project, so none may be left behind in the program's list; the count is
  // compared after the last case.
  const int32_t listed = SampleBase->sb_ProjektCount;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto* loose = new ScriptedReader();
    loose->info.vsi_Kind = VIDS_KIND_MPEG;
    loose->openResult = c.open;
    EXPECT_EQ(OpenReaderWithSettings(loose, nullptr, c.file.c_str(), nullptr, 0, nullptr, 0, c.ask), c.open);
    VideoDescription after;
    // The second half is not looked at when no description can be read, so a missing file and a
    // description without stream settings both count as not written.
    EXPECT_EQ(ReadDescription(c.file, &after) && after.HasStreamSettings, c.written);
    if (c.written) {
      EXPECT_EQ(StoredKind(after), VIDS_KIND_MPEG);
      ASSERT_EQ(after.Markers.size(), 1u);
      EXPECT_EQ(after.Markers[0].StartSample, 4800);
      EXPECT_STREQ(after.Markers[0].Name, "Scene 1");
    }
    // Nothing else owns this reader, as no project was given, so the test lets go of it itself.
    loose->Release();
  }
  EXPECT_EQ(SampleBase->sb_ProjektCount, listed);
  // The record made at the first opening has stayed with the project until here; the later cases
  // had no project to keep one.
  FreeProjektStreamSettings(media);
}

TEST_F(MediaReaders, AProjectWithoutSettingsReadsAsItsFilesDescriptionSays) {
  ASSERT_FALSE(mediatest::ClipPath().empty());
  const FakeCapture::Installed capture = FakeCapture::Install();
  const std::string clip = ClipCopy("read-as-described", "clip.avi");
  VideoDescription stored;
  stored.HasStreamSettings = true;
  // A record of full size, zero but for one byte. That byte is the lowest of the stored kind on a
  // little-endian machine, so the kind reads as 8.
  stored.StreamSettings.assign(kStreamSettingsRecordSize, 0);
  stored.StreamSettings[324] = 8;
  stored.PrivateData = {1, 2, 3, 4};
  ASSERT_TRUE(WriteVideoDescriptionFile(DescriptionPathOf(clip).c_str(), stored));
  auto* reader = new ScriptedReader();
  ProjektInfo* media = MediaWithReader(reader);
  EXPECT_EQ(InitReaderForProject(reader, clip.c_str(), media, 0, nullptr), S_OK);
  EXPECT_EQ(FakeCapture::applied, 1);
  EXPECT_EQ(FakeCapture::appliedFor, media);
  EXPECT_EQ(FakeCapture::appliedPrivate, (std::vector<uint8_t>{1, 2, 3, 4}));
  // The loaded record was the reader's for the opening only; the file keeps
  // its description.
  EXPECT_EQ(media->pi_ExifData, nullptr);
  VideoDescription after;
  ASSERT_TRUE(ReadDescription(clip, &after));
  EXPECT_EQ(after.PrivateData, stored.PrivateData);
  // A loaded record takes the place of a new one, so none was made from the reader's stream.
  EXPECT_EQ(FakeCapture::made, 0);

  // No description yet: the reader's settings make one; a reader that does
  // not open makes none.
  const std::string bare = ClipCopy("read-as-described", "bare.avi");
  // The project still has no record of its own after the first opening, so this one turns to the
  // file again, finds no description and makes the settings from the reader.
  EXPECT_EQ(InitReaderForProject(reader, bare.c_str(), media, 0, nullptr), S_OK);
  EXPECT_TRUE(ReadDescription(bare, &after) && after.HasStreamSettings);
  const std::string refused = ClipCopy("read-as-described", "refused.avi");
  // Stays set for the rest of the test. The probes below are unaffected, because they take a path
  // and open a reader of their own.
  reader->openResult = E_FAIL;
  EXPECT_EQ(InitReaderForProject(reader, refused.c_str(), media, 0, nullptr), E_FAIL);
  EXPECT_FALSE(std::filesystem::exists(DescriptionPathOf(refused)));

  // The duration probe reads a file as described and describes a new one,
  // with the global user interface in mode 1 meanwhile.
  FakeCapture::applied = 0;
  static std::vector<int32_t> modes;
  modes.clear();
  // Changes one more service on top of the installed ones. No separate restore is needed, since
  // the Installed object puts back the whole earlier set.
  MediaReaderServiceSlot().Update([](MediaReaderServices& s) {
    s.setGlobalUserInterfaceMode = [](int32_t mode) { modes.push_back(mode); };
  });
  // The clip has 100 frames at 25 a second, which makes 4000 milliseconds.
  EXPECT_EQ(GetMediaFileDuration(clip.c_str(), 0, nullptr), 4000);
  // Exactly two calls in this order: mode 1 before the file is read and mode 0 afterwards.
  EXPECT_EQ(modes, (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(FakeCapture::applied, 1);
  EXPECT_EQ(FakeCapture::appliedPrivate, (std::vector<uint8_t>{1, 2, 3, 4}));
  const std::string probed = ClipCopy("read-as-described", "probed.avi");
  EXPECT_EQ(GetMediaFileDuration(probed.c_str(), 0, nullptr), 4000);
  EXPECT_TRUE(ReadDescription(probed, &after) && after.HasStreamSettings);
}

// The reopen flags that the stored settings' option words choose.
TEST_F(MediaReaders, ReopeningWithSettingsTakesTheFlagsTheOptionWordsChoose) {
  struct Case {
    const char* name;
    bool capture;
    bool record;
    uint32_t first, second;
    DWORD flags;
    // Bit 0x10 in the flags lets the option words act. With it, words 0x2 and 0x4 give 0x10 + 0x80
    // + 0x400 = 0x490; with 0x20 in its place the flags come out as 0x20. A first word of 0xA
    // gives 0x210 and not 0x290, because 0x8 is looked at before 0x2.
    DWORD expected;
  } cases[] = {
      {"0x8 keeps 0x10, second 0x2 adds 0x200", true, true, 0x8, 0x2, 0x10, 0x210},
      {"0x2 adds 0x80, second 0x4 adds 0x400", true, true, 0x2, 0x4, 0x10, 0x490},
      {"0x4 adds 0x100, no second bit clears all three", true, true, 0x4, 0x0, 0x10, 0x0},
      {"the first word's 0x8 goes before its 0x2", true, true, 0xA, 0x2, 0x10, 0x210},
      {"no first bit, second 0x2", true, true, 0x0, 0x2, 0x10, 0x210},
      {"without the settings flag nothing changes", true, true, 0x2, 0x4, 0x20, 0x20},
      {"a project without a record keeps its flags", true, false, 0x2, 0x4, 0x10, 0x10},
      {"without capture the record is not read", false, true, 0x2, 0x4, 0x10, 0x10},
  };
  // Static, as the service function below captures nothing and has to find the current case's
  // words by itself.
  static uint32_t words[2];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    words[0] = c.first;
    words[1] = c.second;
    const MediaReaderServices saved = MediaReaderServiceSlot().Update([&c](MediaReaderServices& s) {
      // Without capture the services pass through unchanged, yet the earlier set is still
      // returned, so the restore at the end of the loop is the same for both kinds of case.
      if (c.capture)
        s.streamSettingsOptionWords = [](const void*, uint32_t out[2]) {
          out[0] = words[0];
          out[1] = words[1];
          return true;
        };
    });
    ProjektInfo* movie = NewMovie(1);
    auto* reader = new ScriptedReader();
    // The folder matters: readers of media in a plugin folder are skipped when a movie is
    // reopened, and the flags would then never arrive.
    ProjektInfo* media = MediaWithReader(reader, SF_VIDEO, "/media/clips", "a.avi");
    // Option words in the first bytes too: only capture knows where they are.
    if (c.record) {
      auto* record = static_cast<uint32_t*>(std::calloc(1, kStreamSettingsRecordSize));
      record[0] = c.first;
      record[1] = c.second;
      media->pi_ExifData = record;
    }
    // Reopening finds its readers through the movie's objects, so the media has to stand on a
    // track.
    VideoObject(Track(movie, 0), media, 0, 48000);
    EXPECT_TRUE(ReopenReadersOfVIP(movie, c.flags, 0xFFFFFFFFu));
    EXPECT_EQ(reader->lastOpenFlags, c.expected);
    FreeProjektStreamSettings(media);
    // Restored within the loop, so that the last case really runs without the service the earlier
    // cases installed.
    MediaReaderServiceSlot().Exchange(saved);
  }
}

// A reader that can follow the file a time-shift recording writes.
class InvitedReader : public ScriptedReader, public IJXInviteVideoExport {
 public:
  // Offers the extra interface and leaves other requests to the scripted reader. The cast selects
  // the right base part of the object, whose address differs from that of the stream interface.
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (ppv && riid == IID_IJXInviteVideoExport) {
      *ppv = static_cast<IJXInviteVideoExport*>(this);
      ScriptedReader::AddRef();
      return S_OK;
    }
    return ScriptedReader::QueryInterface(riid, ppv);
  }
  // Both base interfaces bring their own AddRef and Release. These overrides serve the two of them
  // and lead to one count, so a reference taken through either interface can be given back through
  // the other.
  ULONG AddRef() override { return ScriptedReader::AddRef(); }
  ULONG Release() override { return ScriptedReader::Release(); }
  HRESULT SetExportModul(IUnknown* module) override {
    given = module;
    // A success code other than S_OK, so that the logged "hr = 0x1" can only come from this answer
    // being passed on.
    return S_FALSE;
  }
  // Remembers the address for comparison and takes no reference to the module.
  IUnknown* given = nullptr;
};

TEST_F(MediaReaders, ATimeShiftRecordingHandsTheRecordersExportModuleToTheReader) {
  static int exportModuleAsked;
  static InvitedReader moduleStandIn;  // any object will do as the module
  exportModuleAsked = 0;
  const MediaReaderServices saved = MediaReaderServiceSlot().Update([](MediaReaderServices& s) {
    s.recorderExportModule = []() -> IUnknown* {
      ++exportModuleAsked;
      // The class reaches IUnknown by two bases, so a direct conversion would be ambiguous. The
      // comparison below goes through the same base to get the same address.
      return static_cast<IJXVideoStream*>(&moduleStandIn);
    };
  });
  const char* kState = "SampleBase->sb_nVideoRecorderState == VRS_RECORD_TIMESHIFT";
  // The 0x1 is the S_FALSE that InvitedReader returns.
  const char* kHanded = "pIJXInviteVideoExport->SetExportModul -> hr = 0x1\n";
  struct Case {
    const char* name;
    int32_t state;
    bool invited;
    bool logged;
    bool handed;
  } cases[] = {
      {"not recording", 0, true, false, false},
      {"a plain recording", 3, true, false, false},
      {"time shift", VRS_RECORD_TIMESHIFT, true, true, true},
      {"time shift, a reader that cannot follow", VRS_RECORD_TIMESHIFT, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SampleBase->sb_nVideoRecorderState = c.state;
    exportModuleAsked = 0;
    auto* reader = c.invited ? new InvitedReader() : new ScriptedReader();
    // Removed before each case, so that lines written for an earlier one cannot be found again.
    std::filesystem::remove(jxtest::HomeDir() / "engine.log");
    LogCapture log;
    PassRecorderExportToReader(reader);
    const std::string text = log.Text();
    EXPECT_EQ(text.find(kState) != std::string::npos, c.logged);
    EXPECT_EQ(text.find(kHanded) != std::string::npos, c.handed);
    // The module is asked for only when the reader has the invitation interface; a reader that
    // cannot follow costs no call, although the recording state is logged for it.
    EXPECT_EQ(exportModuleAsked, c.handed ? 1 : 0);
    if (c.invited)
      EXPECT_EQ(static_cast<InvitedReader*>(reader)->given, c.handed ? static_cast<IJXVideoStream*>(&moduleStandIn)
                                                                     : nullptr);
    reader->Release();
  }
  // The real road: a clip opened during a time-shift recording.
  const std::string clip = mediatest::ClipPath();
  ASSERT_FALSE(clip.empty());
  LogCapture log;
  // The recorder state is still the time shift set by the last case of the loop, and this opening
  // relies on that.
  ProjektInfo* media = OpenMediaFileProject(clip.c_str(), nullptr, 0, 0, nullptr);
  ASSERT_NE(media, nullptr);
  projekts_.push_back(media);
  EXPECT_NE(log.Text().find(kState), std::string::npos);
  SampleBase->sb_nVideoRecorderState = 0;
  MediaReaderServiceSlot().Exchange(saved);
}

TEST_F(MediaReaders, AReaderMarksItsProjectAsHoldingPictures) {
  // The case without flags shows that the picture bit comes from the reader's stream and is not
  // added to every video.
  for (const DWORD flags : {DWORD{0}, DWORD{SF_PICTURE}}) {
    SCOPED_TRACE(flags);
    auto* reader = new ScriptedReader();
    reader->info.vsi_Flags = flags;
    ProjektInfo* media = MediaWithReader(reader);
    ASSERT_TRUE(OpenProjectReader(nullptr, media, "scripted.avi", 0, &MEDIASUBTYPE_RGB24, nullptr));
    EXPECT_EQ(MediaKindOf(media), SF_VIDEO | flags);
  }
}

TEST_F(MediaReaders, AVideoFileBecomesAMediaProjectWithItsSizeLengthAndFrameTable) {
  const std::string clip = mediatest::ClipPath();
  ASSERT_FALSE(clip.empty()) << "ffmpeg could not write the clip";
  ProjektInfo* movie = NewMovie(2);
  ASSERT_NE(movie, nullptr);
  const int32_t listed = SampleBase->sb_ProjektCount;
  ProjektInfo* media = OpenMediaFileProject(clip.c_str(), movie, 0, 0, nullptr);
  ASSERT_NE(media, nullptr);
  projekts_.push_back(media);
  EXPECT_EQ(SampleBase->sb_ProjektCount, listed + 1);
  EXPECT_EQ(media->pi_Type, PROJEKT_MEDIA);
  EXPECT_EQ(media->pi_Res[0], mediatest::kClipWidth);
  EXPECT_EQ(media->pi_Res[1], mediatest::kClipHeight);
  EXPECT_NE(media->pi_ddVideo, nullptr);
  // Four seconds at the movie's rate.
  EXPECT_EQ(media->pi_Periods, movie->pi_Periods);
  // Lengths are counted in samples at the movie's rate, pi_Periods being the samples of one
  // second.
  EXPECT_EQ(media->pi_Size, 4 * movie->pi_Periods);
  EXPECT_DOUBLE_EQ(GetProjectFrameRate(media), 25.0);
  // Square pixels, reported directly by the reader.
  EXPECT_DOUBLE_EQ(GetProjectAspectRatio(media), 1.5);
  // The frame table: 0, 19 steps of duration / 19 (ruler-less: the step
  // itself) one millisecond past their frames' times, the last at the end.
  const FrameTableSlot* table = GetFrameTable(media);
  // Whole-number division: 4000 / 19 gives 210, and the rest is dropped.
  const int64_t step = 4000 / 19;
  EXPECT_EQ(table[0].fts_Position, 0);
  EXPECT_EQ(table[0].fts_FrameNumber, 0);
  for (int i = 1; i < 19; ++i) {
    SCOPED_TRACE(i);
    // For i = 1 the position is 211 ms, which lies in frame 211 * 25 / 1000 = 5; for i = 18 it is
    // 3781 ms in frame 94.
    EXPECT_EQ(table[i].fts_Position, i * step + 1);
    EXPECT_EQ(table[i].fts_FrameNumber, static_cast<int32_t>((i * step + 1) * 25 / 1000));
    EXPECT_EQ(table[i].fts_Bitmap, nullptr);
  }
  // The last entry does not follow the step, which would give 19 * 210 + 1 = 3991. It is set close
  // to the end, and 3998 * 25 / 1000 gives frame 99, the last of 100.
  EXPECT_EQ(table[19].fts_Position, 3998);
  EXPECT_EQ(table[19].fts_FrameNumber, 99);
}

TEST_F(MediaReaders, MissingAndDamagedFilesAreRefusedWithNothingLeftOpen) {
  const std::filesystem::path folder = jxtest::ScratchDir("media-readers");
  const std::string damaged = (folder / "damaged.avi").string();
  {
    // The inner block closes the stream, so the bytes are on disk before a reader looks at the
    // file.
    std::ofstream out(damaged, std::ios::binary);
    out << "RIFF\x10\x00\x00\x00" "AVI LIST not really a movie";
  }
  // The head of a real clip cut short: the container opens, its pictures do not.
  const std::string clip = mediatest::ClipPath();
  ASSERT_FALSE(clip.empty());
  const std::string cut = (folder / "cut.avi").string();
  {
    std::ifstream in(clip, std::ios::binary);
    std::vector<char> head(600);
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    std::ofstream out(cut, std::ios::binary);
    // Writes as many bytes as were really read, in case the clip is shorter than the buffer.
    out.write(head.data(), in.gcount());
  }
  const int32_t listed = SampleBase->sb_ProjektCount;
  for (const std::string& path : {(folder / "missing.avi").string(), damaged, cut, std::string()}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(OpenMediaFileProject(path.c_str(), nullptr, 0, 0, nullptr), nullptr);
    // The count shows that a refused file leaves no half-made project in the program's list.
    EXPECT_EQ(SampleBase->sb_ProjektCount, listed);
  }
  // The two functions report failure differently: the duration is -1, while the length in samples
  // is 0.
  EXPECT_EQ(GetMediaFileDuration((folder / "missing.avi").string().c_str(), 0, nullptr), -1);
  EXPECT_EQ(GetMediaFileLengthSamples(damaged.c_str(), nullptr, 0), 0);
}

TEST_F(MediaReaders, DurationAndLengthOfAFile) {
  const std::string clip = mediatest::ClipPath();
  ASSERT_FALSE(clip.empty());
  // Filled by the probe with the frame rate first and the aspect ratio second.
  double info[2] = {0, 0};
  EXPECT_EQ(GetMediaFileDuration(clip.c_str(), 0, info), 4000);
  EXPECT_DOUBLE_EQ(info[0], 25.0);
  EXPECT_DOUBLE_EQ(info[1], 1.5);
  ProjektInfo* movie = NewMovie(1);
  // A rate other than 48000 shows that the length follows the movie: four seconds become 176400
  // samples.
  movie->pi_Periods = 44100;
  EXPECT_EQ(GetMediaFileLengthSamples(clip.c_str(), movie, 0), 4 * 44100);
  EXPECT_EQ(GetMediaFileLength(clip.c_str(), movie), 4 * 44100);
}

// Aspect ratios as readers report them, and as the resolution table corrects
// them.
TEST_F(MediaReaders, AspectRatioFromTheReadersFacts) {
  struct Case {
    const char* name;
    // Says which of the reader's facts count. Values whose bit is missing are ignored, which is
    // why the case with mask 0 expects 0.0 although its source rectangle is filled in.
    DWORD mask;
    RECT source;
    RECT display;
    double direct;
    double expected;
  } cases[] = {
      {"PAL source rectangle only: 4/3, not 1.25", VSI_FRAME, {0, 0, 720, 576}, {}, 0, 4.0 / 3.0},
      {"NTSC source", VSI_FRAME, {0, 0, 720, 480}, {}, 0, 4.0 / 3.0},
      {"CIF", VSI_FRAME, {0, 0, 352, 288}, {}, 0, 4.0 / 3.0},
      {"half PAL", VSI_FRAME, {0, 0, 360, 288}, {}, 0, 4.0 / 3.0},
      {"other sizes divide", VSI_FRAME, {0, 0, 1920, 1080}, {}, 0, 1920.0 / 1080.0},
      {"the display rectangle goes first", VSI_FRAME | VSI_FRAME2, {0, 0, 720, 576}, {0, 0, 1024, 576}, 0,
       1024.0 / 576.0},
      {"a direct ratio whatever the rectangles", VSI_FRAME | VSI_FRAME2 | VSI_ASPECT, {0, 0, 720, 576},
       {0, 0, 720, 576}, 1.7777, 1.7777},
      {"nothing known", 0, {0, 0, 720, 576}, {}, 0, 0.0},
      {"a NaN ratio is no ratio", VSI_ASPECT, {}, {}, std::nan(""), 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* reader = new ScriptedReader();
    reader->info.vsi_Mask = c.mask;
    reader->info.vsi_Frame = c.source;
    reader->info.vsi_Frame2 = c.display;
    reader->info.vsi_AspectRatio = c.direct;
    ProjektInfo* media = MediaWithReader(reader);
    ASSERT_NE(media, nullptr);
    EXPECT_DOUBLE_EQ(GetProjectAspectRatio(media), c.expected);
    // A known ratio is kept and not asked again.
    const int asked = reader->infoCalls;
    GetProjectAspectRatio(media);
    // A ratio above 0 is answered from the project without another call. An unknown one is not
    // stored, so the second question costs exactly one more call to the reader.
    EXPECT_EQ(reader->infoCalls, c.expected > 0 ? asked : asked + 1);
  }
}

TEST_F(MediaReaders, FrameRateOnlyWithItsFlagAndAskedAgainUntilKnown) {
  auto* reader = new ScriptedReader();
  // The rate is there from the start but its mask bit is not, so the project must answer 0.0 and
  // go back to the reader each time, two calls for two questions.
  reader->info.vsi_FrameRate = 29.97;
  reader->info.vsi_Mask = VSI_FRAME;
  ProjektInfo* media = MediaWithReader(reader);
  ASSERT_NE(media, nullptr);
  EXPECT_EQ(GetProjectFrameRate(media), 0.0);
  EXPECT_EQ(GetProjectFrameRate(media), 0.0);
  EXPECT_EQ(reader->infoCalls, 2);
  reader->info.vsi_Mask |= VSI_FRAMERATE;
  EXPECT_DOUBLE_EQ(GetProjectFrameRate(media), 29.97);
  EXPECT_DOUBLE_EQ(GetProjectFrameRate(media), 29.97);
  // One more call than before, although the rate was asked for twice: the first known value is
  // kept.
  EXPECT_EQ(reader->infoCalls, 3);
  // A movie answers its own rate; pictures have none.
  ProjektInfo* movie = NewMovie(1);
  EXPECT_DOUBLE_EQ(GetProjectFrameRate(movie), movie->pi_FrameRate);
  ProjektInfo* picture = MediaWithReader(new ScriptedReader(), SF_PICTURE);
  EXPECT_EQ(GetProjectFrameRate(picture), 0.0);
}

TEST_F(MediaReaders, ReopeningAMoviesReadersSkipsPluginFoldersAndHonoursTheTypeMask) {
  ProjektInfo* movie = NewMovie(2);
  auto* plain = new ScriptedReader();
  plain->info.vsi_Kind = VIDS_KIND_MPEG;
  plain->info.vsi_Mask = VSI_FRAME | VSI_KIND;
  plain->info.vsi_Frame = {0, 0, 320, 240};
  auto* plugin = new ScriptedReader();
  plugin->info.vsi_Kind = VIDS_KIND_MPEG;
  ProjektInfo* a = MediaWithReader(plain, SF_VIDEO, "/media/clips", "a.mpg");
  ProjektInfo* b = MediaWithReader(plugin, SF_VIDEO, "/opt/jx/Plugins", "b.mpg");
  // Three objects but two media: one is used on both tracks, the other comes from a plugin folder.
  // A single opening of the first is therefore the right count for a full pass.
  VideoObject(Track(movie, 0), a, 0, 48000);
  VideoObject(Track(movie, 1), b, 0, 48000);
  VideoObject(Track(movie, 1), a, 48000, 96000);  // the same media once

  // Both readers deliver another kind than the mask asks for, so none is opened and the answer is
  // false.
  EXPECT_FALSE(ReopenReadersOfVIP(movie, 0, VIDS_KIND_DV));
  EXPECT_EQ(plain->opens + plugin->opens, 0);

  EXPECT_TRUE(ReopenReadersOfVIP(movie, 0x20, 0xFFFFFFFFu));
  EXPECT_EQ(plain->opens, 1);
  EXPECT_EQ(plain->lastOpenFlags, 0x20u);
  EXPECT_EQ(plugin->opens, 0);
  // Reopening takes the render size from the reader again.
  EXPECT_EQ(a->pi_Res[0], 320);
  EXPECT_EQ(a->pi_Res[1], 240);
  // Takes no movie, yet reaches the same reader; the mask names its kind this time.
  EXPECT_TRUE(ReopenAllMediaReaders(0, VIDS_KIND_MPEG));
  EXPECT_EQ(plain->opens, 2);
}

TEST_F(MediaReaders, AReaderThatCannotDescribeItselfIsClosedAgain) {
  auto* reader = new ScriptedReader();
  reader->infoResult = E_FAIL;
  ProjektInfo* media = MediaWithReader(reader);
  EXPECT_FALSE(OpenProjectReader(nullptr, media, "scripted.avi", 0, &MEDIASUBTYPE_RGB24, nullptr));
  // Opening succeeded and only the description of the stream failed, so the reader has to be
  // closed again, once.
  EXPECT_EQ(reader->closes, 1);
  EXPECT_EQ(media->pi_ddVideo, nullptr);
  reader->infoResult = S_OK;
  reader->openResult = E_FAIL;
  EXPECT_FALSE(OpenProjectReader(nullptr, media, "scripted.avi", 0, &MEDIASUBTYPE_RGB24, nullptr));
  // Released with its project: the member is cleared.
  ReleaseProjectReader(media);
  EXPECT_EQ(media->pi_MediaReader, nullptr);
}

}  // namespace

namespace {

// Counts the questions put to capture, including those answered with false, because it goes up
// before the answer is chosen.
int g_settingsMade = 0;
// Decides whether capture claims to have made settings; each case sets it before the reload.
bool g_settingsAnswer = false;

// A video object's source is read again from its file; only stream settings
// that capture makes of the reopened stream write the description file anew.
TEST_F(MediaReaders, AVideoObjectsSourceIsReopenedAndItsDescriptionFollowsNewStreamSettings) {
  const std::filesystem::path folder = jxtest::ScratchDir("reload");
  ProjektInfo* movie = NewMovie(1);
  auto* reader = new ScriptedReader();
  reader->info.vsi_Mask = VSI_FRAME;
  reader->info.vsi_Frame = {0, 0, 320, 240};
  ProjektInfo* media = MediaWithReader(reader, SF_VIDEO, (folder.string() + "/").c_str(), "trip.avi");
  PlayListEntry* object = VideoObject(Track(movie, 0), media, 0, 48000);
  // Read before the update, so that this is the set without the function installed below.
  const MediaReaderServices saved = MediaReaderServiceSlot().Get();
  MediaReaderServiceSlot().Update([](MediaReaderServices& capture) {
    // As capture does: a record of the reader's stream kept by the project.
    capture.createExportSettingsFromStream = [](void** record, IJXVideoStream* reader) {
      ++g_settingsMade;
      if (!reader || !g_settingsAnswer) return false;
      // An existing record is kept and the answer is still true, unlike FakeCapture, which says
      // false in that case. True alone is what should cause the description to be written.
      if (!*record) *record = std::calloc(1, kStreamSettingsRecordSize);
      return true;
    };
  });
  const std::filesystem::path description = GetProjektDescriptionPath(media);
  ASSERT_FALSE(description.empty());
  struct Case {
    bool madeSettings, written;
  };
  for (const Case& c : {Case{false, false}, Case{true, true}}) {
    // Cleared in each round, so that a file found afterwards was written by this reload.
    std::filesystem::remove(description);
    g_settingsAnswer = c.madeSettings;
    g_settingsMade = 0;
    const int opens = reader->opens;
    EXPECT_TRUE(ReloadVideoObjectSource(movie, object));
    EXPECT_EQ(reader->opens, opens + 1);
    // The reload reopens the reader without asking for the frame table flag.
    EXPECT_EQ(reader->lastOpenFlags & MEDIA_READER_REOPEN_TABLE, 0u);
    // Capture is asked once in both cases; its answer, not the question, decides about the file.
    EXPECT_EQ(g_settingsMade, 1);
    EXPECT_EQ(std::filesystem::exists(description), c.written) << c.madeSettings;
  }
  // Only video objects.
  object->ple_SourceSample->si_Kind = SF_PICTURE;
  g_settingsMade = 0;
  EXPECT_FALSE(ReloadVideoObjectSource(movie, object));
  EXPECT_FALSE(ReloadVideoObjectSource(movie, nullptr));
  // Neither the picture nor the null object got as far as capture.
  EXPECT_EQ(g_settingsMade, 0);
  // The object gets its kind back before the fixture clears the movie away.
  object->ple_SourceSample->si_Kind = SF_VIDEO;
  // Lets go of the record that the second case left with the project.
  FreeProjektStreamSettings(media);
  MediaReaderServiceSlot().Exchange(saved);
}

}  // namespace

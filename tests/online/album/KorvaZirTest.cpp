// The album connector against the engine's stand-in: its start-up and
// version check, the queue of files grouped into albums, the copy-out rule,
// uploads and print orders the engine records, the services update's times,
// the mandator records, the download into memory and the services overview.
#include "online/album/KorvaZir.h"
#include "online/album/AlbumUpload.h"
#include "online/album/OnlineCommands.h"
#include "online/album/ZirUnsupportedAudioDialog.h"

#include "core/memory/AskUserChoice.h"
#include "core/memory/MinList.h"
#include "core/settings/ProgramProfile.h"
#include "model/records/Markers.h"
#include "core/system/Requesters.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "platform/win/StringTable.h"
#include "support/ModalSteps.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "online/album/AlbumFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class KorvaZirTest : public jxtest::AlbumTest {};

// A movie made by hand: two tracks, objects whose media projects name their
// files, with the kind of their source.
class HandMovie {
 public:
  // The lists link nodes by raw pointer, so each list must be set up with NewList before anything
  // is added to it. The two tracks are owned by tracks_ and only linked into the movie.
  explicit HandMovie(const char* name) : movie_(std::make_unique<ProjektInfo>()) {
    std::snprintf(movie_->pi_FileName, sizeof(movie_->pi_FileName), "%s", name);
    movie_->pi_Type = PROJEKT_MOVIE;
    NewList(&movie_->pi_SampleInfoList, &movie_->pi_SampleInfos);
    NewList(&movie_->pi_CursorList, &movie_->pi_Cursors);
    NewList(&movie_->pi_RangeList, &movie_->pi_Ranges);
    NewList(&movie_->pi_MasterSampleInfoList, &movie_->pi_MasterSampleInfos);
    for (int i = 0; i < 2; ++i) {
      auto track = std::make_unique<SampleInfo>();
      NewList(&track->si_PlayListEntryList, &track->si_PlayListEntries);
      AddTail(&movie_->pi_SampleInfoList, &track->si_MinNode, &movie_->pi_SampleInfos);
      tracks_.push_back(std::move(track));
    }
  }
  // The track is 0 or 1 and is not checked. Objects are appended in call order and not sorted by
  // start, and the last time is an end, not a length. The source sample hangs on the object alone;
  // the media project's own sample list stays empty. The returned pointer stays valid as long as
  // the HandMovie lives, because growing the vectors moves only the owning pointers.
  PlayListEntry* Add(int track, const fs::path& file, uint32_t kind, int32_t start, int32_t end, bool selected) {
    auto media = std::make_unique<ProjektInfo>();
    media->pi_Type = PROJEKT_MEDIA;
    NewList(&media->pi_SampleInfoList, &media->pi_SampleInfos);
    std::snprintf(media->pi_SourceFileName, sizeof(media->pi_SourceFileName), "%s", file.c_str());
    auto source = std::make_unique<SampleInfo>();
    source->si_Kind = kind;
    auto object = std::make_unique<PlayListEntry>();
    object->ple_SourceProjekt = media.get();
    object->ple_SourceSample = source.get();
    object->ple_StartZeit = start;
    object->ple_EndZeit = end;
    if (selected) object->ple_Flags |= PLE_SELECTED;
    SampleInfo* t = tracks_[static_cast<size_t>(track)].get();
    AddTail(&t->si_PlayListEntryList, &object->ple_MinNode, &t->si_PlayListEntries);
    media_.push_back(std::move(media));
    sources_.push_back(std::move(source));
    objects_.push_back(std::move(object));
    return objects_.back().get();
  }
  // No vector here owns the cursors, such as markers a test adds, so they are released in the
  // destructor body, while movie_ still exists.
  ~HandMovie() { FreeCursorList(&movie_->pi_CursorList, &movie_->pi_Cursors); }
  ProjektInfo* get() { return movie_.get(); }

 private:
  std::unique_ptr<ProjektInfo> movie_;
  std::vector<std::unique_ptr<SampleInfo>> tracks_;
  std::vector<std::unique_ptr<ProjektInfo>> media_;
  std::vector<std::unique_ptr<SampleInfo>> sources_;
  std::vector<std::unique_ptr<PlayListEntry>> objects_;
};

TEST_F(KorvaZirTest, AnEngineOfVersionTwoOneOrLaterIsUsedAndOthersAreRefused) {
  const struct {
    int32_t v[4];
    bool used;
  } cases[] = {{{2, 1, 3, 4}, true}, {{2, 5, 0, 0}, true}, {{2, 0, 9, 9}, false}, {{1, 9, 0, 0}, false},
               {{3, 0, 0, 0}, false}};
  for (const auto& c : cases) {
    std::memcpy(config_.version, c.v, sizeof c.v);
    Configure();
    CKorvaZir zir(kZirModeAlbum);
    EXPECT_EQ(zir.IsAvailable(), c.used) << c.v[0] << "." << c.v[1];
    if (!c.used) {
      char expected[256];
      std::snprintf(expected, sizeof expected, "Installed version:\t%d.%d.%d.%d\nRequired version:\t2.1.x.x", c.v[0],
                    c.v[1], c.v[2], c.v[3]);
      EXPECT_NE(zir.ErrorText().find("cannot be used"), std::string::npos) << zir.ErrorText();
      EXPECT_NE(zir.ErrorText().find(expected), std::string::npos) << zir.ErrorText();
    }
  }
}

TEST_F(KorvaZirTest, WithoutItsInformationTheEngineIsNotInstalledAndATransferSaysSoOnce) {
  config_.failInformation = true;
  Configure();
  CKorvaZir zir(kZirModeAlbum);
  EXPECT_FALSE(zir.IsAvailable());
  EXPECT_EQ(zir.ErrorText(), "KORVA Online Album is not installed. ");
  std::vector<std::string> shown;
  // The presenter holds a reference to the local list, so the former one must be put back before
  // the list goes out of scope. Comparing the whole list afterwards proves that the failed
  // transfer brought one message and not several.
  RequesterPresenter before = SetRequesterPresenter([&shown](const RequesterRequest& request) {
    shown.push_back(request.text);
    return IDOK;
  });
  EXPECT_EQ(zir.StartTransfer(kZirUploadParameter), E_FAIL);
  SetRequesterPresenter(before);
  EXPECT_EQ(shown, std::vector<std::string>{"KORVA Online Album is not installed. "});
  EXPECT_FALSE(zir.IsMediaTypeSupported(kZirTypePicture));
  EXPECT_EQ(zir.UpdateServices(true), E_FAIL);
}

TEST_F(KorvaZirTest, TheServiceInformationSaysWhichTypesAreAccepted) {
  CKorvaZir zir(kZirModeAlbum);
  ASSERT_TRUE(zir.IsAvailable());
  EXPECT_TRUE(zir.IsMediaTypeSupported(kZirTypePicture));
  EXPECT_TRUE(zir.IsMediaTypeSupported(kZirTypeMovieVideo));
  EXPECT_FALSE(zir.IsMediaTypeSupported(kZirTypeWma));
  BYTE menu[kZirMenuBlockSize] = {};
  EXPECT_EQ(zir.GetMenuInfo(menu), S_OK);
  // The two captions are read at fixed places in the block, bytes 4 and 260, which leaves 256
  // bytes from the start of one to the start of the other.
  EXPECT_STREQ(reinterpret_cast<const char*>(menu + 4), "Online album services");
  EXPECT_STREQ(reinterpret_cast<const char*>(menu + 260), "Print service");
}

TEST_F(KorvaZirTest, FilesAreGroupedIntoAlbumsByTheirFolderWithoutRegardToCase) {
  const fs::path files = jxtest::ScratchDir("files");
  const auto a = Picture(files / "Trip" / "a.jpg", 64, 48);
  const auto b = Picture(files / "trip" / "b.jpg", 64, 48);
  const auto c = Picture(files / "Home" / "c.jpg", 64, 48);
  CKorvaZir zir(kZirModeAlbum);
  for (const auto& f : {a, b, c}) zir.AddFileByPath(f.c_str());
  // This file is named but never created. It must not open a group, or the count below would be 3.
  zir.AddFileByPath((files / "notes.txt").c_str());
  ASSERT_EQ(zir.AlbumGroupCount(), 2);
  // Groups and the files in them keep the order of adding. "Trip" came first, so b.jpg from "trip"
  // becomes file 1 of group 0 and "Home" becomes group 1. An index past the end of either gives a
  // null pointer.
  EXPECT_EQ(zir.GetQueuedFile(0, 0)->uploadFile, a.string());
  EXPECT_EQ(zir.GetQueuedFile(0, 1)->uploadFile, b.string());
  EXPECT_EQ(zir.GetQueuedFile(1, 0)->uploadFile, c.string());
  EXPECT_EQ(zir.GetQueuedFile(1, 1), nullptr);
  EXPECT_EQ(zir.GetQueuedFile(2, 0), nullptr);

  // The name is fetched in two calls. A null buffer only asks for the size, 4 letters and a
  // terminator making 5. A buffer of 4 is refused and the size is set to 5 again, so a caller can
  // allocate and repeat the call.
  int size = 0;
  EXPECT_EQ(zir.GetAlbumName(0, nullptr, &size), S_OK);
  EXPECT_EQ(size, 5) << "Trip and its terminator";
  char name[8] = {};
  size = 4;
  EXPECT_EQ(zir.GetAlbumName(0, name, &size), kZirBufferTooSmall);
  EXPECT_EQ(size, 5);
  size = 5;
  EXPECT_EQ(zir.GetAlbumName(0, name, &size), S_OK);
  EXPECT_STREQ(name, "Trip");
  EXPECT_EQ(zir.GetAlbumName(2, name, &size), E_INVALIDARG);
  int count = 0;
  EXPECT_EQ(zir.GetFileCount(2, &count), E_INVALIDARG);
  // Even the base interface is refused, and the out pointer is left null, so callers cannot reach
  // the connector by COM queries.
  void* object = nullptr;
  EXPECT_EQ(zir.QueryInterface(IID_IUnknown, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
}

TEST_F(KorvaZirTest, APictureUploadArrivesInTheAlbumAndCountsItsFiles) {
  const auto a = Picture(jxtest::ScratchDir("files") / "Summer" / "beach.jpg", 320, 240);
  CKorvaZir zir(kZirModeAlbum);
  zir.AddFileByPath(a.c_str());
  // Any non-negative HRESULT counts as success, so this does not insist on S_OK.
  EXPECT_GE(zir.StartTransfer(kZirUploadParameter), 0);
  const fs::path arrived = album_ / "Uploads" / "Summer" / "beach.jpg";
  ASSERT_TRUE(fs::exists(arrived)) << Journal();
  EXPECT_EQ(jxtest::CompareFiles(arrived, a), "") << "a JPEG inside the engine's limits is sent unchanged";
  EXPECT_EQ(GetUsageCounter("ZIRExports"), 1);
  const std::string journal = Journal();
  EXPECT_NE(journal.find("run 0 3145728\n"), std::string::npos) << journal;
  EXPECT_NE(journal.find("prepare Summer/beach.jpg type 1 result 0 bytes"), std::string::npos) << journal;
  EXPECT_NE(journal.find("320x240"), std::string::npos) << journal;
  // The upload is followed by the services update (never made before).
  EXPECT_NE(journal.find("run 3 65536\nrun 3 0\n"), std::string::npos) << journal;
}

// The command needs no movie, hence the null pointer. An upload is followed by lines starting with
// "run 3" for the services update; their absence here tells the overview apart from a transfer.
TEST_F(KorvaZirTest, TheServicesOverviewCommandRunsTheEngineInItsServiceMode) {
  ASSERT_TRUE(CanRunOnlineCommand(kCmdOnlineServicesOverview, nullptr));
  EXPECT_TRUE(RunOnlineCommand(kCmdOnlineServicesOverview, nullptr, 0));
  const std::string journal = Journal();
  EXPECT_NE(journal.find("run 2 0\n"), std::string::npos) << journal;
  EXPECT_EQ(journal.find("run 3"), std::string::npos) << "the overview updates no services";
  EXPECT_EQ(GetUsageCounter("ZIRExports"), 0);
}

TEST_F(KorvaZirTest, TheServicesMenuTakesItsCaptionsOverviewAndPartnersFromTheEngine) {
  std::string first, second;
  ASSERT_TRUE(ReadServicesMenuTexts(&first, &second));
  EXPECT_EQ(first, "Online album services");
  EXPECT_EQ(second, "Print service");
  // The request's flag reaches the engine as the second number of the journal line: 0x10000 is
  // 65536.
  EXPECT_TRUE(IsOnlineServicesRequestAllowed(0x10000));
  EXPECT_NE(Journal().find("run 2 65536\n"), std::string::npos) << Journal();
  // The partners come from the album service's list; an entry without a
  // name shows its identifier.
  std::vector<OnlineMandator> mandators = ReadOnlineMandators();
  ASSERT_EQ(mandators.size(), 2u);
  EXPECT_EQ(mandators[0].id, "first mandator");
  EXPECT_EQ(mandators[0].name, "first mandator");
  EXPECT_EQ(mandators[1].id, "second mandator");
}

TEST_F(KorvaZirTest, TheSelectedPicturesAndMp3SoundOfAMovieGoToTheAlbum) {
  const fs::path files = jxtest::ScratchDir("movie-files");
  HandMovie movie("Holiday.VIP");
  PlayListEntry* a = movie.Add(0, Picture(files / "a.jpg", 320, 240), 0x2000, 0, 100, true);
  movie.Add(0, Picture(files / "skipped.jpg", 320, 240), 0x2000, 100, 200, false);
  PlayListEntry* b = movie.Add(1, Picture(files / "b.jpg", 200, 100), 0x2000, 0, 100, true);
  PlayListEntry* wave = movie.Add(1, Bytes(files / "talk.wav", 100), 0x1, 100, 200, true);
  PlayListEntry* song = movie.Add(1, Bytes(files / "song.mp3", 100), 0x1, 200, 300, true);
  // The notice about the wave file has its own test.
  WriteProgramIniInt("Hidden Dialogs", CZirUnsupportedAudioDialog::HiddenKey().c_str(), 1);
  std::vector<PlayListEntry*> list;
  bool unsupported = false;
  // The result counts only the objects taken. Of four selected ones the wave file is left out and
  // raises the flag instead, leaving 3. The list runs through track 0 first and then track 1, in
  // the order the objects were added.
  EXPECT_EQ(CollectSelectedUploadObjects(movie.get(), &list, &unsupported), 3);
  EXPECT_EQ(list, (std::vector<PlayListEntry*>{a, b, song}));
  EXPECT_TRUE(unsupported) << "the wave file is sound the album does not take";
  ASSERT_TRUE(CanRunOnlineCommand(kCmdUploadSelectedPictures, movie.get()));
  EXPECT_TRUE(RunOnlineCommand(kCmdUploadSelectedPictures, movie.get(), 0));
  // The album folder is named after the movie without its extension, "Holiday" from "Holiday.VIP",
  // and not after the folder the files lie in.
  for (const char* name : {"a.jpg", "b.jpg", "song.mp3"})
    EXPECT_TRUE(fs::exists(album_ / "Uploads" / "Holiday" / name)) << name << "\n" << Journal();
  EXPECT_FALSE(fs::exists(album_ / "Uploads" / "Holiday" / "skipped.jpg"));
  EXPECT_FALSE(fs::exists(album_ / "Uploads" / "Holiday" / "talk.wav"));
  // The selection is cleared after the transfer; nothing is selected now.
  EXPECT_EQ(wave->ple_Flags & PLE_SELECTED, 0u);
  EXPECT_FALSE(CanRunOnlineCommand(kCmdUploadSelectedPictures, movie.get()));
}

TEST_F(KorvaZirTest, SelectedSoundThatIsNoMp3BringsItsNoticeUntilTheUserHidesIt) {
  CWinApp app("KorvaZirNoticeTest");
  JxSetScreens({RECT{0, 0, 1920, 1080}});
  const fs::path files = jxtest::ScratchDir("notice-files");
  HandMovie movie("Notice.VIP");
  PlayListEntry* picture = movie.Add(0, Picture(files / "a.jpg", 320, 240), 0x2000, 0, 100, true);
  PlayListEntry* wave = movie.Add(1, Bytes(files / "talk.wav", 100), 0x1, 0, 100, true);
  // The counter is static so that the step can change it without capturing it. A static keeps its
  // value if the test is repeated in one process, so it is set back to 0 before the runs.
  static int shown = 0;
  auto press = [](bool tick) {
    return std::vector<jxtest::ModalSteps::Step>{[tick](HWND window) {
      ++shown;
      if (tick) JxClickClient(GetDlgItem(window, CZirUnsupportedAudioDialog::kDontShowId), POINT{4, 4});
      SendMessage(window, WM_COMMAND, IDOK, 0);
    }};
  };
  const std::string key = CZirUnsupportedAudioDialog::HiddenKey();
  // The user's choice is stored under this text. With another key, a notice hidden earlier would
  // come up again.
  EXPECT_EQ(key, "0x0f18");
  // Shown, left unticked; shown, ticked; then never again.
  const struct {
    bool tick;
    int shownAfter;
    int stored;
  } runs[] = {{false, 1, 0}, {true, 2, 1}, {false, 2, 1}};
  shown = 0;
  for (const auto& r : runs) {
    // Each upload clears the selection, so both objects have to be selected again or the next run
    // would have nothing to send.
    picture->ple_Flags |= PLE_SELECTED;
    wave->ple_Flags |= PLE_SELECTED;
    jxtest::ModalSteps::Arm(press(r.tick));
    EXPECT_TRUE(RunOnlineCommand(kCmdUploadSelectedPictures, movie.get(), 0));
    jxtest::ModalSteps::Disarm();
    EXPECT_EQ(shown, r.shownAfter);
    // The default of -1 tells a missing entry from a stored 0, so the first run proves that
    // leaving the box unticked is written down as well.
    EXPECT_EQ(ReadProgramIniInt("Hidden Dialogs", key.c_str(), -1), r.stored);
    // The picture went all the same.
    EXPECT_TRUE(fs::exists(album_ / "Uploads" / "Notice" / "a.jpg"));
  }
  JxDestroyThreadWindows();
}

// The sound notice and the notice for files of no kind the album takes name
// the album and what it takes alike: pictures, MP3 sound and video files.
TEST_F(KorvaZirTest, BothAlbumNoticesSayAlikeWhatTheAlbumTakes) {
  CWinApp app("KorvaZirNoticeTextTest");
  JxSetScreens({RECT{0, 0, 1920, 1080}});
  // The notice must not be hidden, or the armed step would never meet a window and the text would
  // stay empty.
  WriteProgramIniInt("Hidden Dialogs", CZirUnsupportedAudioDialog::HiddenKey().c_str(), 0);
  std::string sound;
  // The text is read before OK is sent, because OK ends the dialog and its controls go with it.
  jxtest::ModalSteps::Arm({[&](HWND window) {
    char text[512] = {};
    GetWindowText(GetDlgItem(window, 3865), text, sizeof text);
    sound = text;
    SendMessage(window, WM_COMMAND, IDOK, 0);
  }});
  ShowUnsupportedAudioNotice();
  jxtest::ModalSteps::Disarm();
  std::string media;
  ASSERT_TRUE(JxLoadString(kIdsUnsupportedMedia, media));
  const std::string takes = "KORVA Online Album takes pictures, MP3 sound and video files.";
  EXPECT_NE(sound.find(takes), std::string::npos) << sound;
  // The resource text uses "takes" twice, once ending a sentence and once before the list of
  // kinds, so the two places are looked for separately.
  EXPECT_NE(media.find("KORVA Online Album takes."), std::string::npos) << media;
  EXPECT_NE(media.find("takes pictures, MP3 sound and video files."), std::string::npos) << media;
  JxDestroyThreadWindows();
}

// The notice starts on OK, as the program's message boxes do: the space bar
// answers it and leaves "Don't show this message again" unticked.
TEST_F(KorvaZirTest, TheSoundNoticeStartsOnOkSoTheSpaceBarAnswersIt) {
  CWinApp app("KorvaZirNoticeFocusTest");
  JxSetScreens({RECT{0, 0, 1920, 1080}});
  WriteProgramIniInt("Hidden Dialogs", CZirUnsupportedAudioDialog::HiddenKey().c_str(), 0);
  bool onOk = false, stillOpen = false;
  // The focus is read before the key goes down, since the key may close the window. If the space
  // bar fails, the second step closes the notice with OK, so the test reports a failure and does
  // not hang in the dialog.
  jxtest::ModalSteps::Arm({[&](HWND window) {
                             onOk = GetFocus() == GetDlgItem(window, IDOK);
                             JxInputKey(VK_SPACE, true, ' ');
                             JxInputKey(VK_SPACE, false);
                           },
                           [&](HWND window) {
                             // Runs only while the notice is still open.
                             stillOpen = IsWindow(window);
                             if (stillOpen) SendMessage(window, WM_COMMAND, IDOK, 0);
                           }});
  ShowUnsupportedAudioNotice();
  jxtest::ModalSteps::Disarm();
  EXPECT_TRUE(onOk);
  EXPECT_FALSE(stillOpen) << "the space bar left the notice open";
  // The entry was 0 before the notice opened. A space bar that reached the tick box would have
  // left 1 here.
  EXPECT_EQ(ReadProgramIniInt("Hidden Dialogs", CZirUnsupportedAudioDialog::HiddenKey().c_str(), -1), 0);
  JxDestroyThreadWindows();
}

// No object is selected, which shows that this command does not depend on the selection.
// overlay.jpg lies on the second track and must not appear in any order.
TEST_F(KorvaZirTest, APrintOrderOfTheWholeMovieTakesThePicturesOfItsFirstTrackAndAsksAboutTheRange) {
  const fs::path files = jxtest::ScratchDir("print-files");
  HandMovie movie("Prints.VIP");
  movie.Add(0, Picture(files / "one.jpg", 200, 100), 0x2000, 0, 100, false);
  movie.Add(0, Picture(files / "two.jpg", 100, 200), 0x2000, 100, 200, false);
  movie.Add(1, Picture(files / "overlay.jpg", 100, 100), 0x2000, 0, 100, false);
  ASSERT_TRUE(CanRunOnlineCommand(kCmdPrintMoviePictures, movie.get()));
  // The markers around the first picture only: the range question comes up.
  movie.get()->pi_RangeInfo.ri_Left = 0;
  // The range 0 to 50 touches one.jpg, which runs from 0 to 100, but not two.jpg, which starts at
  // 100. The two answers therefore give different orders.
  movie.get()->pi_RangeInfo.ri_Right = 50;
  AddStartEndMarkersAtRange(movie.get());
  ASSERT_EQ(GetStartMarkerPos(movie.get()), 0);
  ASSERT_EQ(GetEndMarkerPos(movie.get()), 50);
  // The replacement function captures nothing, so the answer and the list of titles are static for
  // it to reach them.
  static int answer = 0;
  static std::vector<std::string> asked;
  AskOnceSkinnedFunction old = SetAskOnceSkinnedFunction(
      [](const char* title, const char*, const char*, const char*, int) {
        asked.push_back(title);
        return answer;
      });
  struct Case {
    int answer;
    std::vector<std::string> printed;
  } cases[] = {{2, {"one.jpg", "two.jpg"}}, {1, {"one.jpg"}}};
  for (const Case& c : cases) {
    answer = c.answer;
    asked.clear();
    // Each case must read only its own lines. On the first pass there is no file yet, which remove
    // accepts without an error.
    fs::remove(album_ / "orders.txt");
    EXPECT_TRUE(RunOnlineCommand(kCmdPrintMoviePictures, movie.get(), 0));
    EXPECT_EQ(asked, std::vector<std::string>{"Range check"});
    std::string expected;
    for (const std::string& name : c.printed)
      expected += "Prints\t" + name + "\t" + std::to_string(fs::file_size(files / name)) + "\n";
    EXPECT_EQ(jxtest::ReadFileText(album_ / "orders.txt"), expected) << c.answer;
  }
  SetAskOnceSkinnedFunction(old);
  // Two pictures from the first order and one from the second.
  EXPECT_EQ(GetUsageCounter("ODEExports"), 3);
  // A movie without pictures has nothing to print.
  HandMovie empty("Empty.VIP");
  EXPECT_FALSE(CanRunOnlineCommand(kCmdPrintMoviePictures, empty.get()));
}

TEST_F(KorvaZirTest, APrintOrderIsRecordedByTheEngineAndCountedAsPrints) {
  // The two pictures lie in different folders that share the name "Prints", and both are ordered
  // under that one name.
  const auto a = Picture(jxtest::ScratchDir("files") / "Prints" / "one.jpg", 200, 100);
  const auto b = Picture(jxtest::ScratchDir("more") / "Prints" / "two.jpg", 100, 200);
  CKorvaZir zir(kZirModePrint);
  zir.AddFileByPath(a.c_str());
  zir.AddFileByPath(b.c_str());
  EXPECT_GE(zir.StartTransfer(0), 0);
  const std::string orders = jxtest::ReadFileText(album_ / "orders.txt");
  EXPECT_EQ(orders, "Prints\tone.jpg\t" + std::to_string(fs::file_size(a)) + "\nPrints\ttwo.jpg\t" +
                        std::to_string(fs::file_size(b)) + "\n");
  EXPECT_EQ(GetUsageCounter("ODEExports"), 2);
  EXPECT_EQ(GetUsageCounter("ZIRExports"), 0);
  EXPECT_EQ(Journal().find("run 3"), std::string::npos) << "prints update no services";
}

TEST_F(KorvaZirTest, ThePictureIsScaledIntoTheBoxTheEngineAsksFor) {
  const auto a = Picture(jxtest::ScratchDir("files") / "Big" / "wide.png", 400, 300);
  CKorvaZir zir(kZirModeAlbum);
  zir.AddFileByPath(a.c_str());
  ASSERT_EQ(zir.AlbumGroupCount(), 1);
  const struct {
    int sizeClass, maxWidth, maxHeight, width, height;
  } cases[] = {{1, 0, 0, 120, 90},    {2, 0, 0, 800, 600},    {0, 202, 0, 204, 152},
               {0, 121, 0, 120, 91},  {0, 122, 0, 124, 92},   {0, 0, 100, 132, 100}};
  for (const auto& c : cases) {
    ZirConversionSettings settings;
    settings.kind = 1;
    settings.sizeClass = c.sizeClass;
    settings.maxWidth = c.maxWidth;
    settings.maxHeight = c.maxHeight;
    ZirFileDataResult result;
    ASSERT_EQ(zir.PreparePicture(0, 0, &settings, &result), S_OK);
    EXPECT_EQ(result.width, c.width) << c.sizeClass << " " << c.maxWidth << " " << c.maxHeight;
    EXPECT_EQ(result.height, c.height) << c.sizeClass << " " << c.maxWidth << " " << c.maxHeight;
    QImage delivered;
    // The source is a PNG, yet the engine is handed a JPEG.
    ASSERT_TRUE(delivered.loadFromData(result.data, static_cast<int>(result.dataSize), "JPEG"));
    EXPECT_EQ(delivered.size(), QSize(c.width, c.height));
    // The buffer comes from the connector and goes back to it before the next case overwrites the
    // result.
    zir.FreeFileData(result.data, 0);
  }
  ZirFileDataResult result;
  ZirConversionSettings settings;
  EXPECT_EQ(zir.PreparePicture(0, 1, &settings, &result), E_INVALIDARG);
}

TEST_F(KorvaZirTest, AJpegFileAskedForWithoutQualityInSizeClassThreeGoesAsItIs) {
  const fs::path files = jxtest::ScratchDir("files");
  // The capital extension shows that a JPEG file is recognised without regard to case.
  const auto jpeg = Picture(files / "Big" / "photo.JPG", 400, 300);
  const auto png = Picture(files / "Big" / "photo.png", 400, 300);
  CKorvaZir zir(kZirModeAlbum);
  zir.AddFileByPath(jpeg.c_str());
  zir.AddFileByPath(png.c_str());
  ASSERT_EQ(zir.QueuedFileCount(), 2);
  ZirConversionSettings settings;
  settings.kind = 1;
  settings.sizeClass = 3;
  settings.jpegQuality = 0;
  // The limit of 200 is there to be ignored for the JPEG, which still reports 400 wide, and to be
  // obeyed for the PNG, which comes out at 200.
  settings.maxWidth = 200;
  ZirFileDataResult result;
  ASSERT_EQ(zir.PreparePicture(0, 0, &settings, &result), S_OK);
  EXPECT_EQ(result.dataSize, static_cast<int64_t>(fs::file_size(jpeg))) << "the file itself";
  EXPECT_EQ(result.width, 400);
  zir.FreeFileData(result.data, 0);
  // Another kind of file is scaled.
  ASSERT_EQ(zir.PreparePicture(0, 1, &settings, &result), S_OK);
  EXPECT_EQ(result.width, 200);
  zir.FreeFileData(result.data, 0);
}

TEST_F(KorvaZirTest, TheServicesUpdateWaitsItsTimeAfterASuccessAndAFailure) {
  const long now = static_cast<long>(time(nullptr));
  const struct {
    long lastOk, lastFailed;
    bool forced;
    HRESULT result;
    bool runs;
  } cases[] = {{now - 600, 0, false, 1, false},
               {now - 13 * 3600, 0, false, S_OK, true},
               {now - 13 * 3600, now - 60, false, 1, false},
               {now - 600, 0, true, S_OK, true}};
  for (const auto& c : cases) {
    Configure();
    WriteProgramIniInt("Services", "LastUpdateOk", static_cast<int>(c.lastOk));
    WriteProgramIniInt("Services", "LastUpdateFailed", static_cast<int>(c.lastFailed));
    CKorvaZir zir(kZirModeServices);
    EXPECT_EQ(zir.UpdateServices(c.forced), c.result) << c.lastOk << " " << c.forced;
    // The whole journal is compared, not searched, so every case depends on a journal that holds
    // its own runs alone.
    EXPECT_EQ(Journal() == "run 3 65536\nrun 3 0\n", c.runs) << Journal();
    // The time was taken before the loop, so a success stored by this run cannot be earlier than
    // it.
    if (c.runs) EXPECT_GE(ReadProgramIniInt("Services", "LastUpdateOk", 0), now);
  }
}

TEST_F(KorvaZirTest, TheMandatorRecordsAreCutToTheirSizeAndReadOneAfterTheOther) {
  CKorvaZir zir(kZirModeAlbum);
  // The list starts with room for three and must be cut to the two records the engine delivers, or
  // an empty third one would remain.
  std::vector<_TMandatorInfo> list(3);
  EXPECT_EQ(zir.FetchMandators(&list), S_OK);
  ASSERT_EQ(list.size(), 2u);
  int32_t size = 0;
  // Each record starts with its own size in 4 bytes, and the text follows at byte 4. Copying the
  // bytes avoids reading an integer through a byte pointer.
  std::memcpy(&size, list[0].record, 4);
  EXPECT_EQ(size, kZirMenuBlockSize);
  EXPECT_STREQ(reinterpret_cast<const char*>(list[0].record + 4), "first mandator");
  EXPECT_STREQ(reinterpret_cast<const char*>(list[1].record + 4), "second mandator");
  EXPECT_EQ(zir.SetMandators(nullptr, 0), E_FAIL) << "outside the fetch there is no list";
}

TEST_F(KorvaZirTest, ADownloadIntoMemoryCollectsWhatTheEngineWrites) {
  config_.memoryText = "<result>catalogue</result>";
  Configure();
  CKorvaZir zir(kZirModeServices);
  // The old bytes are there to prove that a download replaces the buffer's contents and does not
  // append to them.
  std::vector<BYTE> buffer = {1, 2, 3};
  EXPECT_EQ(zir.DownloadToMemory("https://album.korva.invalid/cat", &buffer, nullptr, false), S_OK);
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "<result>catalogue</result>");
  EXPECT_NE(Journal().find("run 4 6"), std::string::npos);
  EXPECT_EQ(zir.WriteData(reinterpret_cast<const BYTE*>("x"), 1), E_FAIL) << "the sink is gone after the call";
}

TEST_F(KorvaZirTest, TheCallbacksAnswerBySize) {
  CKorvaZir zir(kZirModeAlbum);
  BYTE languages[kZirLanguageListSize] = {};
  int32_t sixteen = 16;
  // The number of languages stands at byte 64 of the list, and 16 is full. Adding to a full list
  // still answers S_OK but must not raise the count, which would point past the entries.
  std::memcpy(languages + 64, &sixteen, 4);
  EXPECT_EQ(zir.AddDesiredLanguage(languages), S_OK);
  int32_t count = 0;
  std::memcpy(&count, languages + 64, 4);
  EXPECT_EQ(count, 16) << "a full list stays as it is";
  int w = 0, h = 0;
  // Until a size has been set there is none to report, so the call fails.
  EXPECT_EQ(zir.GetBrowserSize(&w, &h), E_FAIL);
  zir.SetBrowserSize(700, 800);
  EXPECT_EQ(zir.GetBrowserSize(&w, &h), S_OK);
  // One number checks both values and their order: 700 * 10000 + 800 is 7000800, while swapped
  // values would give 8000700.
  EXPECT_EQ(w * 10000 + h, 7000800);
  EXPECT_EQ(zir.GetPodcastInfo(nullptr), 1);
  BYTE product[kZirVersionRecordSize] = {};
  EXPECT_EQ(zir.GetProductInfo(product), S_OK);
  EXPECT_STREQ(reinterpret_cast<const char*>(product), "/video/pelli/std");
}

}  // namespace

// The album connector against the engine's stand-in: its start-up and
// version check, the queue of files grouped into albums, the copy-out rule,
// uploads and print orders the engine records, the services update's times,
// the mandator records, the download into memory and the services overview.
#include "online/album/KorvaZir.h"
#include "online/album/OnlineCommands.h"

#include "core/settings/ProgramProfile.h"
#include "core/system/Requesters.h"
#include "platform/ui/User.h"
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
  zir.AddFileByPath((files / "notes.txt").c_str());
  ASSERT_EQ(zir.AlbumGroupCount(), 2);
  EXPECT_EQ(zir.GetQueuedFile(0, 0)->uploadFile, a.string());
  EXPECT_EQ(zir.GetQueuedFile(0, 1)->uploadFile, b.string());
  EXPECT_EQ(zir.GetQueuedFile(1, 0)->uploadFile, c.string());
  EXPECT_EQ(zir.GetQueuedFile(1, 1), nullptr);
  EXPECT_EQ(zir.GetQueuedFile(2, 0), nullptr);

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
  void* object = nullptr;
  EXPECT_EQ(zir.QueryInterface(IID_IUnknown, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
}

TEST_F(KorvaZirTest, APictureUploadArrivesInTheAlbumAndCountsItsFiles) {
  const auto a = Picture(jxtest::ScratchDir("files") / "Summer" / "beach.jpg", 320, 240);
  CKorvaZir zir(kZirModeAlbum);
  zir.AddFileByPath(a.c_str());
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

TEST_F(KorvaZirTest, APrintOrderIsRecordedByTheEngineAndCountedAsPrints) {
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
    ASSERT_TRUE(delivered.loadFromData(result.data, static_cast<int>(result.dataSize), "JPEG"));
    EXPECT_EQ(delivered.size(), QSize(c.width, c.height));
    zir.FreeFileData(result.data, 0);
  }
  ZirFileDataResult result;
  ZirConversionSettings settings;
  EXPECT_EQ(zir.PreparePicture(0, 1, &settings, &result), E_INVALIDARG);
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
    EXPECT_EQ(Journal() == "run 3 65536\nrun 3 0\n", c.runs) << Journal();
    if (c.runs) EXPECT_GE(ReadProgramIniInt("Services", "LastUpdateOk", 0), now);
  }
}

TEST_F(KorvaZirTest, TheMandatorRecordsAreCutToTheirSizeAndReadOneAfterTheOther) {
  CKorvaZir zir(kZirModeAlbum);
  std::vector<_TMandatorInfo> list(3);
  EXPECT_EQ(zir.FetchMandators(&list), S_OK);
  ASSERT_EQ(list.size(), 2u);
  int32_t size = 0;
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
  std::memcpy(languages + 64, &sixteen, 4);
  EXPECT_EQ(zir.AddDesiredLanguage(languages), S_OK);
  int32_t count = 0;
  std::memcpy(&count, languages + 64, 4);
  EXPECT_EQ(count, 16) << "a full list stays as it is";
  int w = 0, h = 0;
  EXPECT_EQ(zir.GetBrowserSize(&w, &h), E_FAIL);
  zir.SetBrowserSize(700, 800);
  EXPECT_EQ(zir.GetBrowserSize(&w, &h), S_OK);
  EXPECT_EQ(w * 10000 + h, 7000800);
  EXPECT_EQ(zir.GetPodcastInfo(nullptr), 1);
  BYTE product[kZirVersionRecordSize] = {};
  EXPECT_EQ(zir.GetProductInfo(product), S_OK);
  EXPECT_STREQ(reinterpret_cast<const char*>(product), "/video/pelli/std");
}

}  // namespace

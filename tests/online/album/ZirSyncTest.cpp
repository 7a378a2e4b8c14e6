// The album's media copied to the local disk: the tree read from the
// stand-in's album service, the selected media put below the download
// folder in folder and album sub-folders, the question about existing files
// asked once a run, and the status texts of a transfer.
#include "online/album/ZirSync.h"

#include "core/system/Requesters.h"
#include "online/album/AlbumFixture.h"
#include "online/album/KorvaZir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class ZirSync : public jxtest::AlbumTest {
 protected:
  void SetUp() override {
    AlbumTest::SetUp();
    a_ = Picture(album_ / "Holidays" / "Beach 2020" / "a.jpg", 160, 120);
    clip_ = Bytes(album_ / "Holidays" / "Beach 2020" / "clip.wmv", 5000);
    Bytes(album_ / "Holidays" / "Music" / "song.mp3", 3000);
    zir_ = std::make_unique<CKorvaZir>(kZirModeAlbum);
    ASSERT_TRUE(zir_->IsAvailable());
    ASSERT_GE(zir_->Engine()->QueryInterface(IID_IZirAlbumService, reinterpret_cast<void**>(&service_)), 0);
    session_ = std::make_unique<CJxZIRSyncSession>(service_);
    ASSERT_EQ(service_->Login(session_.get(), "https://album.korva.invalid/sync.xml", config_.user, config_.password),
              S_OK);
    download_ = jxtest::ScratchDir("downloads");
    session_->SetDownloadFolder(download_.string() + "/");
  }
  void TearDown() override {
    session_.reset();
    if (service_) service_->Release();
    zir_.reset();
    AlbumTest::TearDown();
  }
  std::vector<ZirSyncItem*> MediaOf(size_t folder, size_t album) {
    ZirSyncItem* item = session_->Roots().at(folder)->children.at(album).get();
    std::vector<ZirSyncItem*> media;
    CJxZIRSyncSession::CollectMedia(item, &media);
    return media;
  }

  fs::path a_, clip_, download_;
  std::unique_ptr<CKorvaZir> zir_;
  IZirAlbumService* service_ = nullptr;
  std::unique_ptr<CJxZIRSyncSession> session_;
};

TEST_F(ZirSync, TheTreeHoldsFoldersTheirAlbumsAndTheAlbumsMedia) {
  session_->BuildRemoteTree();
  ASSERT_EQ(session_->Roots().size(), 1u);
  const ZirSyncItem& holidays = *session_->Roots()[0];
  EXPECT_EQ(holidays.Name(), "Holidays");
  ASSERT_EQ(holidays.children.size(), 2u);
  EXPECT_EQ(holidays.children[0]->Name(), "Beach 2020");
  EXPECT_EQ(holidays.children[1]->Name(), "Music");
  ASSERT_EQ(holidays.children[0]->children.size(), 2u);
  EXPECT_EQ(holidays.children[0]->children[1]->Name(), "clip");
  EXPECT_EQ(holidays.children[0]->children[0]->parent, holidays.children[0].get());
}

TEST_F(ZirSync, AnAlbumIsCopiedIntoItsFolderAndAlbumBelowTheDownloadFolder) {
  session_->BuildRemoteTree();
  auto media = MediaOf(0, 0);
  ASSERT_EQ(media.size(), 2u);
  EXPECT_TRUE(session_->DownloadSelectedMedia(media, session_->Roots()[0]->children[0].get()));
  const fs::path album = download_ / "Holidays" / "Beach 2020";
  EXPECT_EQ(jxtest::CompareFiles(album / "a.jpg", a_), "");
  EXPECT_EQ(jxtest::CompareFiles(album / "clip.wmv", clip_), "");
  EXPECT_EQ(GetUsageCounter("ZIRFileDownloads"), 2);
  EXPECT_EQ(ReadProgramIniString("ofva", "type", "").GetString(), std::string("album"));
  EXPECT_EQ(ReadProgramIniInt("ofva", "id", 0), session_->Roots()[0]->children[0]->Id());
}

TEST_F(ZirSync, ExistingFilesAreAskedAboutOnceARun) {
  session_->BuildRemoteTree();
  auto media = MediaOf(0, 0);
  ASSERT_TRUE(session_->DownloadSelectedMedia(media, nullptr));
  const fs::path picture = download_ / "Holidays" / "Beach 2020" / "a.jpg";
  jxtest::WriteFileText(picture, "local edit");
  std::vector<std::string> asked;
  int answer = 1;  // "Only download new media"
  RequesterPresenter before = SetRequesterPresenter([&](const RequesterRequest& request) {
    asked.push_back(request.text);
    return answer;
  });
  EXPECT_TRUE(session_->DownloadSelectedMedia(media, nullptr));
  EXPECT_EQ(asked.size(), 1u) << "one question for both existing files";
  EXPECT_EQ(jxtest::ReadFileText(picture), "local edit");
  answer = 2;  // "Overwrite"
  EXPECT_TRUE(session_->DownloadSelectedMedia(media, nullptr));
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_EQ(jxtest::CompareFiles(picture, a_), "");
  SetRequesterPresenter(before);
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked[0].rfind("Files to be downloaded already exist.", 0), 0u) << asked[0];
}

TEST_F(ZirSync, TheSessionAnswersOnlyTheSyncInterface) {
  void* object = nullptr;
  EXPECT_EQ(session_->QueryInterface(IID_IJxOFACB_SyncInfo, &object), S_OK);
  EXPECT_EQ(object, static_cast<IJxOFACB_SyncInfo*>(session_.get()));
  EXPECT_EQ(session_->QueryInterface(IID_IUnknown, &object), E_FAIL);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(session_->GetMandant(nullptr, 10), E_INVALIDARG);
  EXPECT_EQ(session_->ContinueCheck(0, 0), E_FAIL) << "no run keeps going";
}

TEST(ZirSyncTexts, SizesAndTheTransferStatus) {
  const struct {
    int64_t bytes;
    const char* text;
  } sizes[] = {{0, "0"}, {1023, "1023"}, {1024, "1.00 KB"}, {1536, "1.50 KB"}, {5 * 1048576LL, "5.00 MB"},
               {3LL << 30, "3.00 GB"}, {2LL << 40, "2.00 TB"}};
  for (const auto& s : sizes) EXPECT_EQ(FormatByteSize(s.bytes), s.text) << s.bytes;
  EXPECT_EQ(FormatTransferStatus("clip.wmv", 64, 256, 4096, 2), "clip.wmv 1.00 KB of 4.00 KB; 00:00:06 remaining");
  EXPECT_EQ(FormatTransferStatus("clip.wmv", 0, 256, 4096, 2), "");
  EXPECT_EQ(FormatTransferStatus("clip.wmv", 64, 256, 4096, 0), "");
}

}  // namespace

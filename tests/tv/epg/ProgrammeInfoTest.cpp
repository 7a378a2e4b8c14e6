/*
 * Checks how the programme data of an EPG event is attached to a recording's project, saved in its
 * description file and read back. The tests store an event with StoreProjectEpgInfo and look at
 * the resulting block through GetProjectEpgInfo. Pictures come from BMP files written here, so
 * their sizes are known in advance. The fixture sets up the program base and the model services
 * before any project exists, and takes them down in reverse once the projects are deleted.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/memory/ProgramBase.h"
#include "model/records/ProjektFunctions.h"
#include "platform/gdi/Gdi.h"
#include "project/avd/ProjektDescription.h"
#include "support/ModelServiceSets.h"
#include "support/TestSupport.h"
#include "tv/epg/EpgDataManager.h"
#include "tv/epg/ProgrammeInfo.h"

namespace fs = std::filesystem;

namespace {

// A 24-bit bottom-up BMP of one colour.
void WriteBmp(const fs::path& file, int width, int height) {
  // Rows of a BMP are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes
  // 16, while 120 needs 360 and takes no padding.
  const int stride = (width * 3 + 3) & ~3;
  const uint32_t image = static_cast<uint32_t>(stride * height);
  // 54 is the 14-byte file header plus the 40-byte info header. The pixels keep the fill value, so
  // only the headers are written below.
  std::vector<uint8_t> b(54 + image, 0x40);
  // Writes the low n bytes of v, lowest first, as the format demands: put(26, 1, 2) stores 01 00.
  auto put = [&](size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  b[0] = 'B', b[1] = 'M';
  put(2, 54 + image, 4);
  put(6, 0, 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, static_cast<uint32_t>(width), 4);
  put(22, static_cast<uint32_t>(height), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  put(30, 0, 4);
  put(34, image, 4);
  put(38, 2835, 4);
  put(42, 2835, 4);
  put(46, 0, 4);
  put(50, 0, 4);
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
}

class ProgrammeInfo : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(1, InitProgramBase());
    dir_ = jxtest::ScratchDir();
    // Starting from an empty set leaves only the description services, installed next, in place.
    // The former set is kept for TearDown.
    saved_ = ExchangeModelServiceSets(ModelServiceSets{});
    InstallVideoDescriptionServices();
  }
  void TearDown() override {
    // Deleting a project also frees its programme block, so this comes while the services and the
    // program base still stand.
    for (ProjektInfo* p : projects_) DeleteProjekt(p);
    ExchangeModelServiceSets(saved_);
    FreeProgramBase();
  }
  ProjektInfo* NewRecording() {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_Type = PROJEKT_MEDIA;
    params.npp_FileName = "recording.HDP";
    params.npp_DirName = "";
    params.npp_Sample.sp_Flags = SF_MEMORY;
    params.npp_Sample.sp_Length = 48000;
    ProjektInfo* p = CreateProjekt(&params, CPF_NO_OVERVIEWS);
    // ASSERT_NE can't be used in a function that returns a value, hence the separate check for
    // null.
    EXPECT_NE(p, nullptr);
    if (!p) return nullptr;
    // Noted at once, so that TearDown deletes the project even if the test stops early.
    projects_.push_back(p);
    std::snprintf(p->pi_SourceFileName, sizeof p->pi_SourceFileName, "%s/recording.mpg", dir_.c_str());
    return p;
  }
  static TJXEvent Event() {
    TJXEvent e;
    e.start = 1173294900;
    e.end = 1173297600;
    e.text[EPG_TEXT_TITLE] = "Evening News";
    e.text[EPG_TEXT_SHORT] = "Short text";
    e.text[EPG_TEXT_CATEGORY] = "Film";
    e.text[EPG_TEXT_GENRE] = "Drama";
    e.text[EPG_TEXT_COUNTRY] = "DE";
    e.text[EPG_TEXT_YEAR] = "2006";
    e.text[EPG_TEXT_ACTORS] = "Bo Act";
    e.word[EPG_WORD_AGE_RATING] = 12;
    // Has bits in both of its bytes, so a lost or swapped byte would show when it is read back.
    e.word[EPG_WORD_FLAGS] = 0x840;
    e.word[EPG_WORD_EPISODE] = 5;
    e.word[EPG_WORD_EXTRA] = 3;
    return e;
  }

  fs::path dir_;
  ModelServiceSets saved_;
  std::vector<ProjektInfo*> projects_;
};

TEST_F(ProgrammeInfo, JoinsItsTextsAndTakesTheShortTextWhenTheLongOneIsEmpty) {
  struct Case {
    const char* category;
    const char* genre;
    const char* joined;
  };
  // The colon appears only between two texts; a single one stands alone, and two empty ones give
  // an empty text.
  const Case cases[] = {{"Film", "Drama", "Film: Drama"}, {"Film", "", "Film"}, {"", "Drama", "Drama"}, {"", "", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.joined);
    ProjektInfo* p = NewRecording();
    TJXEvent e = Event();
    e.text[EPG_TEXT_CATEGORY] = c.category;
    e.text[EPG_TEXT_GENRE] = c.genre;
    StoreProjectEpgInfo(p, e, nullptr);
    const EpgProgrammeInfo* info = GetProjectEpgInfo(p);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Texts[PROGRAMME_CATEGORY_GENRE], c.joined);
    EXPECT_EQ(info->Texts[PROGRAMME_DESCRIPTION], "Short text");
    EXPECT_EQ(info->Texts[PROGRAMME_COUNTRY_YEAR], "DE 2006");
    EXPECT_EQ(info->Texts[PROGRAMME_CHANNEL], "");
    EXPECT_TRUE(info->Picture.empty());  // no picture file
  }
  // Null is allowed for both calls. A result of 0 means that nothing was freed, against 1 for a
  // block that was there.
  EXPECT_EQ(GetProjectEpgInfo(nullptr), nullptr);
  EXPECT_EQ(FreeProjectEpgInfo(nullptr), 0);
}

TEST_F(ProgrammeInfo, IsKeptThroughTheRecordingsDescriptionFileAndFreedWithItsProject) {
  ProjektInfo* p = NewRecording();
  TJXEvent e = Event();
  e.text[EPG_TEXT_LONG] = "The long text";
  // Twice as wide and high as the 120 by 90 picture that is kept unchanged in the next test, so
  // this one has to be scaled down.
  WriteBmp(dir_ / "picture.bmp", 240, 180);
  std::snprintf(e.name, sizeof e.name, "%s", (dir_ / "picture.bmp").c_str());
  StoreProjectEpgInfo(p, e, "Sim One");
  const EpgProgrammeInfo* info = GetProjectEpgInfo(p);
  ASSERT_NE(info, nullptr);
  ASSERT_GE(info->Picture.size(), 40u);
  BITMAPINFOHEADER header;
  // Copied out because the bytes of the vector need not be aligned for the structure. The size
  // check above ensures that there are enough of them.
  std::memcpy(&header, info->Picture.data(), sizeof header);
  EXPECT_EQ(header.biWidth, kProgrammePictureWidth);
  // The sign of the height tells only the direction of the rows, so it is left out of the
  // comparison.
  EXPECT_EQ(std::abs(header.biHeight), kProgrammePictureHeight);

  SaveVideoDescriptionFile(p, nullptr, nullptr);
  // A second project with the same file names, so that it finds the description file just saved
  // for the first.
  ProjektInfo* back = NewRecording();
  LoadVideoDescriptionFile(back);
  const EpgProgrammeInfo* read = GetProjectEpgInfo(back);
  ASSERT_NE(read, nullptr);
  // The short text is in none of these places: it only fills in for a missing long text, and here
  // there is one.
  const char* texts[kEpgTextCount] = {"Evening News", "", "The long text", "", "Film: Drama", "DE 2006",
                                      "Bo Act",       "", "",              "", "Sim One"};
  for (int i = 0; i < kEpgTextCount; ++i) EXPECT_EQ(read->Texts[i], texts[i]) << "text " << i;
  const ProgrammeInfoNumbers n = GetProgrammeInfoNumbers(*read);
  EXPECT_EQ(n.AgeRating, 12u);
  EXPECT_EQ(n.Flags, 0x840u);
  EXPECT_EQ(n.Episode, 5u);
  EXPECT_EQ(n.Extra, 3u);
  EXPECT_EQ(n.Start, 1173294900);
  EXPECT_EQ(n.End, 1173297600);
  // The time fields at their documented offsets.
  EXPECT_EQ(read->Time[0], 12);
  // The flags 0x840 are stored low byte first, 0x40 and then 0x08.
  EXPECT_EQ(read->Time[4], 0x40);
  EXPECT_EQ(read->Time[5], 0x08);
  EXPECT_EQ(read->Time[8], 5);

  EXPECT_EQ(FreeProjectEpgInfo(back), 1);
  EXPECT_EQ(GetProjectEpgInfo(back), nullptr);
  // `p` keeps its block; deleting the project frees it (checked builds).
}

TEST_F(ProgrammeInfo, APictureOfTheRightSizeIsKeptAsItIsAndAMissingOneLeavesNone) {
  ProjektInfo* p = NewRecording();
  TJXEvent e = Event();
  WriteBmp(dir_ / "small.bmp", 120, 90);
  std::snprintf(e.name, sizeof e.name, "%s", (dir_ / "small.bmp").c_str());
  StoreProjectEpgInfo(p, e, nullptr);
  ASSERT_NE(GetProjectEpgInfo(p), nullptr);
  // The info header of 40 bytes and 90 rows of 360 bytes make 32440; the file header isn't kept.
  EXPECT_EQ(GetProjectEpgInfo(p)->Picture.size(), 40u + 120u * 3u * 90u);

  ProjektInfo* q = NewRecording();
  std::snprintf(e.name, sizeof e.name, "%s", (dir_ / "missing.bmp").c_str());
  StoreProjectEpgInfo(q, e, nullptr);
  EXPECT_TRUE(GetProjectEpgInfo(q)->Picture.empty());
  // Begins with the right two letters but ends before its headers do. As with the missing file,
  // only the picture is lost and the block itself is still there.
  jxtest::WriteFileText(dir_ / "broken.bmp", "BM not really");
  std::snprintf(e.name, sizeof e.name, "%s", (dir_ / "broken.bmp").c_str());
  StoreProjectEpgInfo(q, e, nullptr);
  EXPECT_TRUE(GetProjectEpgInfo(q)->Picture.empty());
}

}  // namespace

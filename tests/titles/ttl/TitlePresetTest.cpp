// Title preset archives of versions 1 to 21 (written byte by byte by
// tools/titles/make_title_presets.py) with the conversions of the older
// versions, and styles carried between presets and title objects.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "titles/ttl/TitleFixture.h"
#include "titles/ttl/TitlePreset.h"

namespace {

class TitlePresetTest : public TitleTest {};

std::string FixturePath(const char* name) { return jxtest::Fixture(std::string("titles/") + name).string(); }

TEST_F(TitlePresetTest, ArchivesOfEachVersionLoadWithTheirConversions) {
  struct Case {
    const char* file;
    uint32_t version, motion;
    COLORREF background;
    int32_t shadowX, shadowY, outlineWidth, depthX, depthY;
    uint32_t highQuality;
    const char* name;
    const char* text;
  };
  const Case cases[] = {
      {"v10.tpt", 10, 0x10, 0xFFFFFF, 10, 10, 2, 5, 5, 0x800, "Ten", ""},
      {"v11.tpt", 11, 0x10, 0xFFFFFF, 10, 10, 2, 5, 5, 0x800, "Eleven", ""},  // motion bit 0x08 dropped
      {"v21.tpt", 21, 0x20, 0x000000, 3, 4, 7, 1, 2, 0x800, "Twenty-one", "{\\rtf1 Hello}"},
      {"v20.tpt", 20, 0, 0xFFFFFF, 3, 4, 7, 1, 2, 0x800, "Twenty", ""},
      {"v12.tpt", 0, 0, 0xFFFFFF, 0, 0, 0, 0, 0, 0, "Twelve", ""},  // read as version 0
      {"v1.tpt", 1, 0, 0xFFFFFF, 0, 0, 0, 0, 0, 0, "One", ""},      // ends after the name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    CTitlePreset& p = LoadTitlePresetFile(FixturePath(c.file).c_str());
    EXPECT_EQ(p.m_nVersion, c.version);
    EXPECT_EQ(p.m_nMotion, c.motion);
    EXPECT_EQ(p.m_crBackground, c.background);
    EXPECT_EQ(p.m_nShadowX, c.shadowX);
    EXPECT_EQ(p.m_nShadowY, c.shadowY);
    EXPECT_EQ(p.m_nOutlineWidth, c.outlineWidth);
    EXPECT_EQ(p.m_n3DX, c.depthX);
    EXPECT_EQ(p.m_n3DY, c.depthY);
    EXPECT_EQ(p.m_bHighQuality, c.highQuality);
    EXPECT_EQ(p.GetName(), c.name);
    EXPECT_EQ(p.m_text, c.text);
    EXPECT_EQ(p.m_strFilePath, FixturePath(c.file));
  }
}

TEST_F(TitlePresetTest, ACurrentArchiveStoresBackByteForByte) {
  std::ifstream file(FixturePath("v21.tpt"), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  CTitlePreset p;
  ASSERT_TRUE(p.Load(bytes.data(), bytes.size()));
  EXPECT_EQ(p.Store(), bytes);
  EXPECT_DOUBLE_EQ(p.m_dPosX, 0.4);
}

TEST_F(TitlePresetTest, MissingAndEmptyPathsThrowTheirCause) {
  try {
    LoadTitlePresetFile("");
    FAIL();
  } catch (const TitlePresetFileError& e) {
    EXPECT_EQ(e.cause, TitlePresetFileError::InvalidFile);
  }
  try {
    LoadTitlePresetFile((jxtest::HomeDir() / "none.tpt").string().c_str());
    FAIL();
  } catch (const TitlePresetFileError& e) {
    EXPECT_EQ(e.cause, TitlePresetFileError::FileNotFound);
  }
  // An open file that cannot be read is an invalid file; a readable one is
  // read into the same program-wide preset.
  std::ifstream closed;
  try {
    LoadTitlePresetFromFile(closed, "closed.tpt");
    FAIL();
  } catch (const TitlePresetFileError& e) {
    EXPECT_EQ(e.cause, TitlePresetFileError::InvalidFile);
  }
  std::ifstream open(FixturePath("v21.tpt"), std::ios::binary);
  CTitlePreset& read = LoadTitlePresetFromFile(open, "v21.tpt");
  EXPECT_EQ(read.m_nVersion, 21u);
  EXPECT_EQ(read.m_strFilePath, "v21.tpt");
  EXPECT_EQ(&read, &LoadTitlePresetFile(FixturePath("v21.tpt").c_str()));
}

// The setters a preset is filled with keep the fixes of its version: the
// effect values of versions 10 to 19 are their fixed ones, versions below
// 10 have no high resolution, a version ending in 0 has a white background,
// and the motion loses bit 0x08 and every bit above 0xFF.
TEST_F(TitlePresetTest, TheSettersKeepTheirVersionsFixes) {
  struct Case {
    uint32_t version;
    int32_t shadow, outline, depth;
    uint32_t highQuality;
    COLORREF black, grey;  // what 0 and 0x808080 become
  };
  for (const Case& c : {Case{21, 3, 4, -2, 1, 0x000000, 0xFFFFFF}, Case{15, 10, 2, 5, 1, 0x000000, 0xFFFFFF},
                        Case{10, 10, 2, 5, 1, 0xFFFFFF, 0xFFFFFF}, Case{1, 3, 4, -2, 0, 0x000000, 0xFFFFFF},
                        Case{20, 3, 4, -2, 1, 0xFFFFFF, 0xFFFFFF}}) {
    SCOPED_TRACE(c.version);
    CTitlePreset p;
    p.m_nVersion = c.version;
    p.SetShadow(1);
    p.SetShadowOffsetX(3);
    p.SetShadowOffsetY(3);
    p.SetOutline(1);
    p.SetOutlineWidth(4);
    p.Set3D(1);
    p.Set3DOffsetX(-2);
    p.Set3DOffsetY(-2);
    p.SetHighQuality(1);
    p.SetMotion(0x1FF);
    EXPECT_EQ(p.m_nShadowX, c.shadow);
    EXPECT_EQ(p.m_nShadowY, c.shadow);
    EXPECT_EQ(p.m_nOutlineWidth, c.outline);
    EXPECT_EQ(p.m_n3DX, c.depth);
    EXPECT_EQ(p.m_n3DY, c.depth);
    EXPECT_EQ(p.m_bHighQuality, c.highQuality);
    EXPECT_EQ(p.m_nMotion, 0xF7u);
    p.SetBackground(0);
    EXPECT_EQ(p.m_crBackground, c.black);
    p.SetBackground(0x808080);
    EXPECT_EQ(p.m_crBackground, c.grey);
  }
}

TEST_F(TitlePresetTest, AStyleGoesFromATitleToAPresetAndOntoAnother) {
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* from = NewTitle(movie);
  SetText(from, "Style");
  TitleObjectRecord* r = GetTitleRecord(from);
  r->tr_Flags = kTitle3D | kTitleShadow;
  r->tr_3DOffsetX = 4;
  r->tr_3DOffsetY = -2;
  r->tr_ShadowOffsetX = 6;
  from->ple_VideoMixFlags |= kTitleWhiteBackground;
  from->ple_TitleScrollFlags = 0x10;
  SetTitlePosY(from, 0.8f);
  CTitlePreset preset;
  ASSERT_EQ(StoreTitleStyle(from, &preset), 1);
  EXPECT_EQ(preset.m_n3DX, 4);
  EXPECT_EQ(preset.m_n3DY, -2);
  EXPECT_EQ(preset.m_b3D, kTitle3D);  // the masked bit, not 1
  EXPECT_EQ(preset.m_bShadow, kTitleShadow);
  EXPECT_EQ(preset.m_crBackground, 0xFFFFFFu);
  EXPECT_EQ(preset.m_text, std::string(r->tr_Text, r->tr_TextLength));
  PlayListEntry* to = NewTitle(movie, 2000, 3000);
  to->ple_VideoMixFlags |= kTitleBlackBackground;
  ASSERT_EQ(ApplyTitleStyle(to, preset, true, true), 1);
  const TitleObjectRecord* t = GetTitleRecord(to);
  EXPECT_EQ(t->tr_Flags, kTitle3D | kTitleShadow | kTitleHighResolution);
  EXPECT_EQ(t->tr_3DOffsetY, -2);
  EXPECT_EQ(to->ple_TitleScrollFlags, 0x10);
  EXPECT_NEAR(GetTitlePosY(to), 0.8, 1e-4);
  EXPECT_EQ(to->ple_VideoMixFlags & (kTitleWhiteBackground | kTitleBlackBackground), kTitleWhiteBackground);
  EXPECT_EQ(std::string(t->tr_Text, t->tr_TextLength), preset.m_text);
  EXPECT_EQ(StoreTitleStyle(nullptr, &preset), 0);
}

}  // namespace

// The title record: its "titl" chunk at the documented offsets (the pointer
// slot a 32-bit zero), a short chunk keeping the creation defaults, the
// position in the static effect values and the text streamed out of the
// rich edit control.
#include <gtest/gtest.h>

#include <cstring>

#include "titles/ttl/TitleFixture.h"
#include "videofx/pointlist/EffectValues.h"

namespace {

// Pins the binary layout of the title record and the way a title's text and position are kept. The
// layout tests turn a record into a chunk with WriteTitleChunk and read single little-endian words
// back through WordAt, whose offset must leave four bytes in the chunk. The other tests save text
// from the shared rich edit control into a title object and look at the result through
// GetTitleRecord. The text is not part of the chunk, and the position lies in the object's effect
// values, so both are checked apart from the record's plain fields.
uint32_t WordAt(const std::string& bytes, size_t offset) {
  uint32_t v = 0;
  // Goes from the highest byte down, so the first byte ends up lowest. The cast keeps a byte of
  // 0x80 or more from being sign-extended over the bits above it.
  for (int b = 3; b >= 0; --b) v = v << 8 | static_cast<uint8_t>(bytes[offset + static_cast<size_t>(b)]);
  return v;
}

class TitleRecordTest : public TitleTest {};

TEST_F(TitleRecordTest, IsThirtyFourWordsWithItsFlagBits) {
  // 34 words of 4 bytes each.
  EXPECT_EQ(kTitleRecordSize, 136u);
  EXPECT_EQ(kTitleShadow | kTitleOutline | kTitle3D | kTitleHighResolution, 0xF00u);
}

TEST_F(TitleRecordTest, TheChunkHoldsEachFieldAtItsOffsetAndRoundTrips) {
  TitleObjectRecord r;
  // The length counts the RTF bytes without a terminating zero: "{\rtf1 x}" has 9.
  SetTitleText(&r, "{\\rtf1 x}", 9);
  r.tr_CreateHeight = 576;
  r.tr_CreateWidth = 720;
  r.tr_Flags = kTitleShadow | kTitleUserText;
  r.tr_MotionStepX = -3;
  r.tr_OldPosX = 0.25f;
  // The array starts at offset 68, so its element 7 lies at 68 + 7 × 4 = 96.
  r.tr_Reserved68[7] = 0xABCD;
  r.tr_ShadowColor = 0x112233;
  r.tr_ShadowOffsetY = 4;
  r.tr_ShadowOffsetX = -5;
  r.tr_OutlineWidth = 2;
  r.tr_3DOffsetX = 7;
  const std::string chunk = WriteTitleChunk(r);
  ASSERT_EQ(chunk.size(), 136u);
  struct Case {
    size_t offset;
    uint32_t value;
  };
  // Offset 4 is the pointer slot and stays 0 although a text is set; its length 9 follows at 8.
  // Negative values appear in two's complement, −3 as 0xFFFFFFFD, and floats as their bits, 0.25
  // as 0x3E800000. The 0x3F000000 at 64 is 0.5, a default, as the test does not set it. The
  // vertical shadow offset (104) comes before the horizontal one (108).
  for (const Case& c : {Case{0, 136}, Case{4, 0}, Case{8, 9}, Case{24, 576}, Case{28, 720},
                        Case{40, 0x10000100}, Case{52, 0xFFFFFFFD}, Case{60, 0x3E800000}, Case{64, 0x3F000000},
                        Case{96, 0xABCD}, Case{100, 0x112233}, Case{104, 4}, Case{108, 0xFFFFFFFB}, Case{116, 2},
                        Case{132, 7}})
    EXPECT_EQ(WordAt(chunk, c.offset), c.value) << c.offset;
  TitleObjectRecord back;
  ReadTitleChunk(chunk.data(), chunk.size(), &back);
  // The chunk cannot bring the text itself back, so it is set by hand before the record is written
  // again and compared.
  SetTitleText(&back, r.tr_Text, r.tr_TextLength);
  EXPECT_EQ(WriteTitleChunk(back), chunk);
  // Both records give up their text before they go out of scope.
  SetTitleText(&r, nullptr, 0);
  SetTitleText(&back, nullptr, 0);
}

TEST_F(TitleRecordTest, AShortChunkKeepsTheCreationDefaultsPastItsEnd) {
  TitleObjectRecord full;
  full.tr_Flags = kTitleOutline;
  full.tr_ShadowOffsetX = 9;
  full.tr_OutlineWidth = 3;
  full.tr_Reserved68[0] = 77;
  const std::string chunk = WriteTitleChunk(full);
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* title = NewTitle(movie);
  TitleObjectRecord* r = GetTitleRecord(title);
  // 100 bytes end just before the shadow colour. The flags at 40 and the first reserved word at 68
  // are read, while the shadow offset at 108 and the outline width at 116 lie past the end and
  // keep the title's 0.
  ReadTitleChunk(chunk.data(), 100, r);
  EXPECT_EQ(r->tr_Flags, kTitleOutline);
  EXPECT_EQ(r->tr_Reserved68[0], 77u);
  EXPECT_EQ(r->tr_ShadowOffsetX, 0);
  EXPECT_EQ(r->tr_OutlineWidth, 0);
  EXPECT_EQ(r->tr_CreateWidth, 320);
}

TEST_F(TitleRecordTest, PositionsRoundTripThroughStaticEffectsSixAndSeven) {
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* title = NewTitle(movie);
  SetTitlePosX(title, 0.25f);
  EXPECT_EQ(title->ple_EffectValues[kTitlePosXEffect], 16384);  // round(0.25 × 65534) = 16383.5 → 16384
  EXPECT_NEAR(GetTitlePosX(title), 0.25, 1e-4);
  SetTitlePosY(title, 0.75f);
  // X is stored as 0.5 − x and Y as y − 0.5, so 0.25 across and 0.75 down give the same number.
  EXPECT_EQ(title->ple_EffectValues[kTitlePosYEffect], 16384);
  EXPECT_NEAR(GetTitlePosY(title), 0.75, 1e-4);
  SetTitlePosX(title, 0.5f);
  // The middle is the resting value: setting it switches the effect off, and reading then gives
  // exactly 0.5, with no rounding from a stored number.
  EXPECT_FALSE(SFXIsActive(title, kTitlePosXEffect));
  EXPECT_EQ(GetTitlePosX(title), 0.5);
  EXPECT_EQ(GetTitlePosX(nullptr), 0.5);
}

TEST_F(TitleRecordTest, SavingTwiceKeepsOnlyTheSecondStream) {
  ProjektInfo* movie = NewMovie(1);
  // Made without NewTitle, which would already create the record this test expects the first save
  // to make.
  PlayListEntry* title = AddVideo(Track(movie, 0), 0, 1000, nullptr, VMF_STAMP, MEDIA_KIND_TITLE);
  ASSERT_EQ(GetTitleRecord(title), nullptr);
  HWND edit = GetMainTitleRichEdit();
  SetWindowText(edit, "first words");
  SaveRichEditToTitle(title, edit);
  ASSERT_NE(GetTitleRecord(title), nullptr);  // made by the save
  SetWindowText(edit, "second");
  const LONG written = SaveRichEditToTitle(title, edit);
  const TitleObjectRecord* r = GetTitleRecord(title);
  const std::string text(r->tr_Text, r->tr_TextLength);
  EXPECT_EQ(static_cast<LONG>(text.size()), written);
  // rfind from position 0 can match at the very start only, so this checks the prefix.
  EXPECT_EQ(text.rfind("{\\rtf", 0), 0u);
  EXPECT_NE(text.find("second"), std::string::npos);
  EXPECT_EQ(text.find("first"), std::string::npos);
  // The control is emptied first, so that "second" can come back from the record alone.
  SetWindowText(edit, "");
  LoadTitleIntoRichEdit(title, edit);
  char back[32] = {};
  GetWindowText(edit, back, sizeof back);
  EXPECT_STREQ(back, "second");
}

TEST_F(TitleRecordTest, ACopyHasItsOwnRecordAndTheSharedSourceStaysWhole) {
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* source = NewTitle(movie);
  SetText(source, "Copy");
  GetTitleRecord(source)->tr_OutlineWidth = 4;
  GetTitleRecord(source)->tr_MotionStepX = 3;
  SetTitlePosX(source, 0.3f);
  PlayListEntry* target = NewTitle(movie, 2000, 3000);
  CopyTitleRecord(target, source);
  const TitleObjectRecord* a = GetTitleRecord(source);
  const TitleObjectRecord* b = GetTitleRecord(target);
  ASSERT_NE(a, b);
  // Separate text buffers, so replacing the text of one title leaves the other's whole.
  EXPECT_NE(a->tr_Text, b->tr_Text);
  EXPECT_EQ(std::string(a->tr_Text, a->tr_TextLength), std::string(b->tr_Text, b->tr_TextLength));
  EXPECT_EQ(b->tr_OutlineWidth, 4);
  // The motion step is left out of the copy: the source has 3, the target keeps its own 0.
  EXPECT_EQ(b->tr_MotionStepX, 0);  // keeps the creation default
  // The position is not a field of the copied record but an effect value, and it is carried over
  // all the same.
  EXPECT_NEAR(GetTitlePosX(target), 0.3, 1e-4);
}

// What an upload is told of a title's text: its plain text, face, size,
// weight, shadow and colours; nothing for an object that is no title.
TEST_F(TitleRecordTest, TheTextInfoTellsTheTextItsFontAndItsShadow) {
  struct Case {
    bool bold, shadow;
    const char* weight;
    const char* shadowText;
  };
  for (const Case& c : {Case{true, true, "BOLD", "TRUE"}, Case{false, false, "NORMAL", "FALSE"}}) {
    SCOPED_TRACE(c.weight);
    ProjektInfo* movie = NewMovie(1);
    PlayListEntry* title = NewTitle(movie);
    SetText(title, "Two\nlines", 480, RGB(10, 20, 30));
    HWND edit = LoadTitleIntoMainRichEdit(title);
    CHARRANGE all{0, -1};
    SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
    CHARFORMAT cf{};
    cf.cbSize = kCharFormatSize;
    cf.dwMask = CFM_BOLD;
    // With CFM_BOLD in the mask, effects of 0 switch bold off instead of leaving it as it was.
    cf.dwEffects = c.bold ? CFE_BOLD : 0;
    SendMessage(edit, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&cf));
    SaveRichEditToTitle(title, edit);
    TitleObjectRecord* r = GetTitleRecord(title);
    // Assigned, not added, so no other flag from the title's creation can affect the answer.
    r->tr_Flags = c.shadow ? kTitleShadow : 0;
    r->tr_ShadowColor = RGB(1, 2, 3);
    TitleTextInfo info;
    ASSERT_EQ(GetTitleTextInfo(title, &info), 1);
    // The two lines are checked apart, so the test does not depend on which characters stand for
    // the break between them.
    EXPECT_EQ(info.text.substr(0, 3), "Two");
    EXPECT_NE(info.text.find("lines"), std::string::npos);
    EXPECT_EQ(info.faceName, "DejaVu Sans");
    // 480 twips are 24 points, and the size is given in half points: 48.
    EXPECT_EQ(info.fontSize, 48);
    EXPECT_EQ(info.weight, c.weight);
    EXPECT_EQ(info.shadow, c.shadowText);
    EXPECT_EQ(info.shadowColour, RGB(1, 2, 3));
    EXPECT_EQ(info.textColour, RGB(10, 20, 30));
  }
  ProjektInfo* movie = NewMovie(1);
  // This object has the title kind but no title record, and that is enough for the answer 0.
  PlayListEntry* video = AddVideo(Track(movie, 0), 0, 1000, nullptr, VMF_STAMP, MEDIA_KIND_TITLE);
  TitleTextInfo info;
  EXPECT_EQ(GetTitleTextInfo(video, &info), 0);
}

}  // namespace

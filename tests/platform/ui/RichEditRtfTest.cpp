// The RTF reader and writer of the rich edit control on their own: texts and
// formats from RTF, what is skipped, what is refused, and the bytes written.
#include "platform/ui/RichEditRtf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Joins the runs without separators and ignores their formats, so a text check does not depend on
// where the reader splits the runs.
std::string TextOf(const std::vector<JxRtfRun>& runs) {
  std::string text;
  for (const JxRtfRun& r : runs) text += r.text;
  return text;
}

TEST(RichEditRtf, ReadsTheText) {
  struct Case {
    std::string rtf, text;
  };
  const Case cases[] = {
      {"{\\rtf1 Hello}", "Hello"},
      {"{\\rtf1 a\\par b\\line c\\tab d}", "a\nb\nc\td"},
      {"{\\rtf1 \\{brace\\} \\\\ back}", "{brace} \\ back"},
      {"{\\rtf1 caf\\'e9 \\'80}", "caf\xC3\xA9 \xE2\x82\xAC"},           // Windows-1252 bytes
      {"{\\rtf1 \\u8364?x \\uc2\\u-4064??y}", "\xE2\x82\xAC" "x \xEF\x80\xA0y"},  // skip counts
      {"{\\rtf1 {\\*\\unknown hidden}shown}", "shown"},
      {"{\\rtf1 {\\stylesheet{\\s0 Normal;}}{\\info{\\title T}}body}", "body"},
      {"{\\rtf1 {\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt link}}}", "link"},
      {"{\\rtf1 \\emdash\\bullet\\ldblquote q\\rdblquote}", "\xE2\x80\x94\xE2\x80\xA2\xE2\x80\x9Cq\xE2\x80\x9D"},
      {"{\\rtf1 open group {never closed", "open group never closed"},
      {"{\\rtf1 a}trailing", "a"},
      {"{\\rtf1 \\verylongcontrolwordthatgoesonandonandonforeverandever1234567890123 x}", "x"},
      {"{\\rtf1 \\fs99999999999999999999 big}", "big"},
      {"{\\rtf1 end\\", "end"},
      {"{\\rtf1 \\'4", "\x04"},
  };
  for (const Case& c : cases) {
    std::vector<JxRtfRun> runs;
    ASSERT_EQ(JxReadRtf(c.rtf.data(), c.rtf.size(), &runs), JxRtfResult::Ok) << c.rtf;
    EXPECT_EQ(TextOf(runs), c.text) << c.rtf;
  }
}

TEST(RichEditRtf, ReadsTheFormats) {
  // \fs counts half points and yHeight twips, so \fs36 is 18 points or 360, and the first run's
  // 240 is RTF's default of 24. The empty entry before the first semicolon is colour 0, which
  // makes \cf1 the defined one. A closing brace restores the format outside its group.
  const std::string rtf =
      "{\\rtf1\\deff1{\\fonttbl{\\f0 Times;}{\\f1\\fswiss Arial;}}{\\colortbl;\\red0\\green128\\blue255;}"
      "a{\\b\\i b}{\\ul\\strike\\fs36\\cf1\\f0 c}\\b0 d}";
  std::vector<JxRtfRun> runs;
  ASSERT_EQ(JxReadRtf(rtf.data(), rtf.size(), &runs), JxRtfResult::Ok);
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0].text, "a");
  EXPECT_STREQ(runs[0].format.szFaceName, "Arial");
  EXPECT_EQ(runs[0].format.yHeight, 240);
  EXPECT_EQ(runs[1].format.dwEffects & (CFE_BOLD | CFE_ITALIC), CFE_BOLD | CFE_ITALIC);
  // CFE_AUTOCOLOR is in the mask because \cf1 must clear it for crTextColor to count.
  EXPECT_EQ(runs[2].format.dwEffects & (CFE_UNDERLINE | CFE_STRIKEOUT | CFE_AUTOCOLOR),
            CFE_UNDERLINE | CFE_STRIKEOUT);
  EXPECT_EQ(runs[2].format.crTextColor, RGB(0, 128, 255));
  EXPECT_EQ(runs[2].format.yHeight, 360);
  EXPECT_STREQ(runs[2].format.szFaceName, "Times");
  EXPECT_EQ(runs[3].text, "d");  // the blank ends the control word
  EXPECT_EQ(runs[3].format.dwEffects & CFE_BOLD, 0u);
}

TEST(RichEditRtf, RefusesWhatItCannotTake) {
  std::vector<JxRtfRun> runs{JxRtfRun{"kept", JxRtfDefaultFormat()}};
  std::string deep = "{\\rtf1 ";
  // The root brace counts too: kJxRtfMaxDepth + 2 open groups are refused here, while the loop
  // below reaches exactly kJxRtfMaxDepth and passes.
  for (int i = 0; i < kJxRtfMaxDepth + 1; ++i) deep += "{";
  EXPECT_EQ(JxReadRtf(deep.data(), deep.size(), &runs), JxRtfResult::Refused);
  std::string fine = "{\\rtf1 ";
  for (int i = 0; i < kJxRtfMaxDepth - 1; ++i) fine += "{";
  EXPECT_EQ(JxReadRtf(fine.data(), fine.size(), &runs), JxRtfResult::Ok);
  EXPECT_EQ(JxReadRtf("plain", 5, &runs), JxRtfResult::NotRtf);
  EXPECT_EQ(JxReadRtf("{\\rt", 4, &runs), JxRtfResult::NotRtf);
}

TEST(RichEditRtf, WritesFontsColoursAndEscapes) {
  JxRtfRun plain{"a{b}\\", JxRtfDefaultFormat()};
  JxRtfRun styled{"\xE2\x82\xAC\n\xF0\x9F\x98\x80", JxRtfDefaultFormat()};
  styled.format.dwEffects = CFE_BOLD | CFE_UNDERLINE;
  styled.format.crTextColor = RGB(1, 2, 3);
  styled.format.yHeight = 300;
  std::memcpy(styled.format.szFaceName, "Courier", 8);
  const std::string rtf = JxWriteRtf({plain, styled});
  // A yHeight of 300 twips becomes \fs30. U+1F600 leaves as the surrogates 0xD83D and 0xDE00 in
  // signed form: 55357 - 65536 = -10179 and 56832 - 65536 = -8704. The line break ends a
  // paragraph, and the styled run's format is written again in the next.
  EXPECT_EQ(rtf,
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fnil Courier;}}\n"
            "{\\colortbl ;\\red1\\green2\\blue3;}\n"
            "\\pard {\\plain\\fs24 a\\{b\\}\\\\}{\\plain\\f0\\fs30\\cf1\\b\\ul \\u8364?}\\par\n"
            "\\pard {\\plain\\f0\\fs30\\cf1\\b\\ul \\u-10179?\\u-8704?}}\n");
  std::vector<JxRtfRun> back;
  ASSERT_EQ(JxReadRtf(rtf.data(), rtf.size(), &back), JxRtfResult::Ok);
  EXPECT_EQ(TextOf(back), std::string("a{b}\\") + "\xE2\x82\xAC\n\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace

namespace {

TEST(RichEditRtf, ReadsPicturesOnceAndOnlyTheKindsItCanShow) {
  // A picture written both ways is taken from its shape group only; raw
  // bytes after \bin count as well as hex digits; metafiles are left out.
  const std::string rtf =
      "{\\rtf1 a{\\*\\shppict{\\pict{\\*\\picprop x}\\pngblip\\picw2\\pich1\\picwgoal30\\pichgoal15 0a0B\n0c}}"
      "{\\nonshppict{\\pict\\wmetafile8 0102}}b{\\pict\\jpegblip\\picscalex50\\picwgoal100\\bin3 \x01\x02\x03}"
      "{\\pict\\emfblip 0102}c}";
  std::vector<JxRtfRun> runs;
  ASSERT_EQ(JxReadRtf(rtf.data(), rtf.size(), &runs), JxRtfResult::Ok);
  // A # marks where a picture stands in the text. Of the four \pict groups, just the PNG and the
  // JPEG leave one.
  std::string shape;
  std::vector<JxRtfPicture> pictures;
  for (const JxRtfRun& r : runs) {
    if (r.kind == JxRtfRunKind::Picture) {
      shape += "#";
      pictures.push_back(r.picture);
    } else {
      shape += r.text;
    }
  }
  EXPECT_EQ(shape, "a#b#c");
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_EQ(pictures[0].format, JxRtfPictureFormat::Png);
  // Letter case and the line break within the hex digits make no difference: 0a0B, a break and 0c
  // are three bytes.
  EXPECT_EQ(pictures[0].bytes, std::string("\x0a\x0b\x0c"));
  EXPECT_EQ(pictures[0].width, 2);
  EXPECT_EQ(pictures[0].goalWidth, 30);
  EXPECT_EQ(pictures[0].goalHeight, 15);
  EXPECT_EQ(pictures[1].format, JxRtfPictureFormat::Jpeg);
  EXPECT_EQ(pictures[1].bytes, std::string("\x01\x02\x03"));
  EXPECT_EQ(pictures[1].goalWidth, 50);  // scaled to half
}

TEST(RichEditRtf, TableCellsAndRowsKeepTheirEdgesWithinBounds) {
  std::string rtf = "{\\rtf1\\trowd";
  // The loop sets 100 edges, at 100 to 10000, and the one at 99999999 makes 101. The row is not
  // refused for that; its list is cut to kJxRtfMaxCells.
  for (int i = 1; i <= 100; ++i) rtf += "\\cellx" + std::to_string(i * 100);
  rtf += "\\cellx99999999\\pard\\intbl\\qc x\\cell\\row\\pard y}";
  std::vector<JxRtfRun> runs;
  ASSERT_EQ(JxReadRtf(rtf.data(), rtf.size(), &runs), JxRtfResult::Ok);
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_TRUE(runs[0].para.inTable);
  EXPECT_EQ(runs[0].para.alignment, PFA_CENTER);
  EXPECT_EQ(runs[1].kind, JxRtfRunKind::CellEnd);
  EXPECT_EQ(runs[2].kind, JxRtfRunKind::RowEnd);
  EXPECT_EQ(runs[2].cellRights.size(), kJxRtfMaxCells);
  // The \pard before y resets the paragraph, which ends both \intbl and the centring.
  EXPECT_FALSE(runs[3].para.inTable);
  // Written out and read again: the same shape.
  const std::string out = JxWriteRtf(runs);
  std::vector<JxRtfRun> again;
  ASSERT_EQ(JxReadRtf(out.data(), out.size(), &again), JxRtfResult::Ok);
  ASSERT_EQ(again.size(), 4u);
  EXPECT_EQ(again[2].cellRights, runs[2].cellRights);
  EXPECT_EQ(again[0].para, runs[0].para);
}

}  // namespace

/*
 * Checks how long looked-up texts stay valid and what a missing entry gives. GetResString reuses
 * one buffer per thread, so its result holds only until that thread's next look-up, while
 * GetResStringOrDefault returns texts that stay in place. The last test follows such texts into
 * the message shortcuts through ScriptedRequesters.
 */
#include "core/text/ResString.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "core/system/Requesters.h"

TEST(ResStringTest, MissingEntryIsTheEmptyTextNeverNull) {
  const char* text = GetResString(999999);
  ASSERT_NE(nullptr, text);
  EXPECT_STREQ("", text);
  // A null default is turned into the empty text too, so the result can be used as a string
  // without a check.
  EXPECT_STREQ("", GetResStringOrDefault(999999, nullptr));
  EXPECT_STREQ("fallback", GetResStringOrDefault(999999, "fallback"));
  EXPECT_STREQ("", GetResString(-4));
}

TEST(ResStringTest, TableTextWinsOverTheDefault) {
  EXPECT_STREQ("Cannot open new project", GetResString(1499));
  EXPECT_STREQ("-- No active disc project --", GetResStringOrDefault(166, "-- NO DISC PROJECT --"));
}

TEST(ResStringTest, OneBufferSoTheNextLookUpReplacesTheText) {
  const char* first = GetResString(1499);
  // The copy has to be made before the next look-up, which overwrites the text that first points
  // to.
  std::string kept = first;
  const char* second = GetResString(1521);
  EXPECT_EQ(first, second);
  EXPECT_STREQ("Empty clip-board!", second);
  EXPECT_EQ("Cannot open new project", kept);
  // Another thread's look-up leaves this thread's text alone.
  std::thread other([] { GetResString(1629); });
  other.join();
  EXPECT_STREQ("Empty clip-board!", second);
}

// A caption taken with a default is kept while more texts are looked up, as
// a dialog does that names a tab and then builds the page's own labels.
TEST(ResStringTest, ATextWithADefaultStaysWhileLaterLookUpsRun) {
  const char* caption = GetResStringOrDefault(1499, "unused");
  const char* fallback = GetResStringOrDefault(999999, "A tab of its own");
  // These look-ups would overwrite caption and fallback if they lay in the buffer that
  // GetResString reuses.
  GetResString(1521);
  GetResStringOrDefault(1629, nullptr);
  GetResStringOrDefault(999998, "another default");
  std::thread other([] { GetResStringOrDefault(1522, "from another thread"); });
  other.join();
  EXPECT_STREQ("Cannot open new project", caption);
  EXPECT_STREQ("A tab of its own", fallback);
  // The same text is kept once.
  EXPECT_EQ(caption, GetResStringOrDefault(1499, nullptr));
  // The id is a different missing one, so the equal pointer shows that texts are kept by content
  // and not by id.
  EXPECT_EQ(fallback, GetResStringOrDefault(999997, "A tab of its own"));
}

TEST(ResStringTest, MessageShortcutsShowTheirNumbers) {
  // No answers are queued, so the shortcuts get default ones; only the text and type they pass on
  // matter here.
  ScriptedRequesters requesters;
  ShowCannotOpenNewProjekt();
  ShowEmptyClipboard();
  ShowNothingToPaste();
  ShowTooManyTracks();
  ASSERT_EQ(4u, requesters.Shown().size());
  EXPECT_EQ("Cannot open new project", requesters.Shown()[0].text);
  EXPECT_EQ("Empty clip-board!", requesters.Shown()[1].text);
  // Id 1522 has no entry in the table, so its number is shown in place of a text.
  EXPECT_EQ("Error #1522", requesters.Shown()[2].text);
  EXPECT_EQ("KORVA Reelcraft supports a maximum of 16 tracks.", requesters.Shown()[3].text);
  for (const RequesterRequest& shown : requesters.Shown()) EXPECT_EQ(0u, shown.type);
}

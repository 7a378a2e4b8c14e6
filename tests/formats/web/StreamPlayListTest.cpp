/*
 * Checks how a web address for streamed media is turned into a local play list and read back.
 * ResolveStreamedMediaPath gets a path buffer and, for a plain http address of a .wma or .wmv,
 * swaps its text for the path of pirv.xml in the home directory. JxReadStreamPlayList then takes
 * the address out of that file again. The second test feeds the reader hand-written files, to pin
 * down how narrow the accepted form is.
 */
#include "formats/web/StreamPlayList.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

TEST(StreamPlayList, StreamedWindowsMediaAddressesBecomeAPlayListOfTheirAddress) {
  const std::string list = (jxtest::HomeDir() / "pirv.xml").string();
  struct Case {
    const char* path;
    bool replaced;
  } cases[] = {
      {"http://radio.example/live.wma", true},
      {"HTTP://radio.example/Show.WMV", true},
      {"http://radio.example/x&y=\"2\"<3>'/a.wma", true},
      {"mms://radio.example/live.wma", false},  // no such streams are read
      {"https://radio.example/live.wma", false},
      {"http://radio.example/live.mp3", false},
      {"http://radio.example/a b.wma", false},
      {"/music/live.wma", false},
      {"http:/live.wma", false},
  };
  for (const Case& c : cases) {
    // A list left by an earlier case would make the exists check below fail for an address that
    // was rightly left alone.
    std::filesystem::remove(list);
    char path[MAX_PATH];
    // The call rewrites its argument in place, so it gets a writable copy with room for the path
    // of the list, which can be longer than the address.
    std::snprintf(path, sizeof path, "%s", c.path);
    EXPECT_EQ(ResolveStreamedMediaPath(path), c.replaced) << c.path;
    std::string url;
    if (c.replaced) {
      EXPECT_EQ(std::string(path), list);
      ASSERT_TRUE(JxReadStreamPlayList(path, url)) << c.path;
      // The case with &, quotes and angle brackets must come back letter for letter, so whatever
      // the XML needs escaped has to be undone on reading.
      EXPECT_EQ(url, c.path);
    } else {
      EXPECT_STREQ(path, c.path);
      EXPECT_FALSE(std::filesystem::exists(list)) << c.path;
    }
  }
  char tooSmall[8] = "http://";
  EXPECT_FALSE(ResolveStreamedMediaPath(tooSmall, sizeof tooSmall));
  EXPECT_FALSE(ResolveStreamedMediaPath(nullptr));
}

TEST(StreamPlayList, OnlyOurOwnFormWithAWebAddressIsRead) {
  const std::filesystem::path dir = jxtest::ScratchDir();
  // The head stops inside the open ref attribute and the tail closes it, so the middle of each
  // case lands in the address. The third case closes the quote itself and so makes a second entry.
  const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<jxplaylist version=\"1\">\n  <entry ref=\"";
  const std::string tail = "\"/>\n</jxplaylist>\n";
  struct Case {
    std::string text;
    bool ok;
  } cases[] = {
      {head + "http://h/a.wma" + tail, true},
      {head + "file:///etc/passwd" + tail, false},
      {head + "http://h/a.wma\"/>\n  <entry ref=\"file:///x" + tail, false},
      {head + "http://h/&unknown;" + tail, false},
      {head + "http://h/a.wma", false},
      {"<jxplaylist><entry ref=\"http://h/a.wma\"/></jxplaylist>", false},
      {head + "http://h/" + std::string(20000, 'a') + tail, false},
      {"", false},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string path = (dir / ("list" + std::to_string(n++) + ".xml")).string();
    jxtest::WriteFileText(path, c.text);
    // Starts non-empty, so that a refused read is seen to clear the caller's string.
    std::string url = "x";
    EXPECT_EQ(JxReadStreamPlayList(path.c_str(), url), c.ok) << c.text.substr(0, 120);
    if (!c.ok) {
      EXPECT_EQ(url, "");
    }
  }
  std::string url;
  EXPECT_FALSE(JxReadStreamPlayList((dir / "gone.xml").string().c_str(), url));
}

}  // namespace

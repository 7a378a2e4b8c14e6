// The news feed's text as the engine's news service delivers it for the
// feed's address; no text when the service has none.
#include "online/news/NewsFeedSource.h"

#include "online/album/AlbumFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class NewsFeedSource : public jxtest::AlbumTest {};

TEST_F(NewsFeedSource, TheEngineDeliversTheFeedTextOfTheAddress) {
  const std::string feed = std::string("<rss version=\"2.0\"><channel><item><title>Offer</title>") +
                           std::string(5000, ' ') + "</item></channel></rss>";
  config_.newsText = feed.c_str();
  Configure();
  std::string text;
  EXPECT_TRUE(ReadNewsFeedFromEngine("https://news.korva.invalid/feed", &text));
  EXPECT_EQ(text, feed);
  EXPECT_EQ(Journal(), "news https://news.korva.invalid/feed\n");
}

TEST_F(NewsFeedSource, WithoutNewsThereIsNoFeed) {
  std::string text = "before";
  EXPECT_FALSE(ReadNewsFeedFromEngine("https://news.korva.invalid/feed", &text));
  EXPECT_EQ(text, "before");
  EXPECT_FALSE(ReadNewsFeedFromEngine(nullptr, &text));
}

}  // namespace

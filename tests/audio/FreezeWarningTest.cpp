#include "audio/playback/FreezeWarning.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/system/Requesters.h"
#include "model/records/ShellServices.h"

namespace {
std::vector<std::pair<uint32_t, bool>> g_Flags2Changes;
void RecordFlags2(uint32_t bit, bool on) { g_Flags2Changes.emplace_back(bit, on); }
}  // namespace

TEST(FreezeWarning, OkSwitchesToWaveOutAndAnythingElseKeepsTheOutput) {
  ShellServices shell = ShellServiceSlot().Get();
  shell.setFlags2Bit = RecordFlags2;
  const ShellServices before = ShellServiceSlot().Exchange(shell);
  struct Case {
    int answer;
    bool switched;
  } cases[] = {{RequesterBox::kIdOk, true}, {RequesterBox::kIdCancel, false}, {0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    g_Flags2Changes.clear();
    ScriptedRequesters requesters;
    requesters.QueueAnswer(c.answer);
    EXPECT_EQ(c.switched, ShowDirectSoundFreezeWarning());
    ASSERT_EQ(1u, requesters.Shown().size());
    const RequesterRequest& shown = requesters.Shown()[0];
    EXPECT_EQ(RequesterBox::kOkCancel | RequesterBox::kIconWarning, shown.type);
    EXPECT_NE(std::string::npos, shown.text.find("wave-out"));
    if (c.switched) {
      ASSERT_EQ(1u, g_Flags2Changes.size());
      EXPECT_EQ(0x20u, g_Flags2Changes[0].first);
      EXPECT_FALSE(g_Flags2Changes[0].second);
    } else {
      EXPECT_TRUE(g_Flags2Changes.empty());
    }
  }
  ShellServiceSlot().Exchange(before);
}

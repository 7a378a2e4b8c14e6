// The capture dialogs' level meters (1200, 1201) with their "L:" and "R:"
// labels and the " 0 dB" under them: the labels stand just under the meters
// as the meters draw (their pictures' height), not under the room the
// template first gave the meters.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/ui/User.h"

namespace capturedlgtest {

inline void ExpectLevelLabelsJustUnderTheMeters(HWND w) {
  RECT meters[2]{};
  for (int i = 0; i < 2; ++i) {
    const HWND meter = GetDlgItem(w, i == 0 ? 1200 : 1201);
    ASSERT_NE(meter, nullptr);
    GetWindowRect(meter, &meters[i]);
  }
  ASSERT_EQ(meters[0].bottom, meters[1].bottom);
  ASSERT_GT(meters[0].bottom - meters[0].top, 40) << "the meters' pictures give their height";
  std::vector<std::pair<std::string, RECT>> labels;
  for (HWND child = GetWindow(w, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char text[32] = {};
    GetWindowText(child, text, sizeof text);
    const std::string label = text;
    if (label != "L:" && label != "R:" && label != " 0 dB") continue;
    RECT r{};
    GetWindowRect(child, &r);
    labels.emplace_back(label, r);
  }
  ASSERT_EQ(labels.size(), 3u);
  for (const auto& [label, r] : labels) {
    SCOPED_TRACE(label);
    EXPECT_GE(r.top, meters[0].bottom);
    EXPECT_LE(r.top, meters[0].bottom + (label == " 0 dB" ? 24 : 8));
    EXPECT_LT(r.left, meters[1].right);
    EXPECT_GT(r.right, meters[0].left);
  }
}

}  // namespace capturedlgtest

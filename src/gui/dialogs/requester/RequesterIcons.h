// The system icons the requester shows (hand, question, exclamation,
// asterisk), drawn once and shared for the life of the process, as system
// icons are.
#pragma once

#include "platform/gdi/Gdi.h"

namespace JxRequesterIcon {
constexpr int kHand = 32513;
constexpr int kQuestion = 32514;
constexpr int kExclamation = 32515;
constexpr int kAsterisk = 32516;
constexpr int kSize = 32;
}  // namespace JxRequesterIcon

// The icon of a system icon id; null for any other id.
HICON LoadRequesterSystemIcon(int iconId);

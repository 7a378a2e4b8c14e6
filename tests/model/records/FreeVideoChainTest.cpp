// The video freeing of several libraries, each a kind of project attachment:
// installing them again, in any order, keeps every kind once and the first
// one registered (the lowest library) freed last.
#include "model/records/RecordAttachments.h"

#include <gtest/gtest.h>

#include <string>

#include "records/Projekt.h"

namespace {

std::string g_calls;

void Base(ProjektInfo*) { g_calls += "base "; }
void HookA(ProjektInfo*) { g_calls += "a "; }
void HookB(ProjektInfo*) { g_calls += "b "; }

TEST(FreeVideoChain, InstallingTwiceKeepsEveryHookOnceAndReachesTheEnd) {
  const AttachmentKindTable<ProjektInfo> saved = ExchangeAttachmentKinds(AttachmentKindTable<ProjektInfo>{});
  RegisterAttachmentKind(AttachmentKind<ProjektInfo>{"base", nullptr, nullptr, Base});
  ProjektInfo project{};
  for (int round = 0; round < 3; ++round) {
    RegisterAttachmentKind(AttachmentKind<ProjektInfo>{"a", nullptr, nullptr, HookA});
    RegisterAttachmentKind(AttachmentKind<ProjektInfo>{"b", nullptr, nullptr, HookB});
    g_calls.clear();
    FreeAttachments(&project);
    EXPECT_EQ("b a base ", g_calls) << "round " << round;
  }
  // A table put back to one without the hooks takes them again.
  ExchangeAttachmentKinds(AttachmentKindTable<ProjektInfo>{});
  RegisterAttachmentKind(AttachmentKind<ProjektInfo>{"base", nullptr, nullptr, Base});
  RegisterAttachmentKind(AttachmentKind<ProjektInfo>{"a", nullptr, nullptr, HookA});
  g_calls.clear();
  FreeAttachments(&project);
  EXPECT_EQ("a base ", g_calls);
  ExchangeAttachmentKinds(saved);
}

}  // namespace

// The tracker owner's three events reach the listeners whose mask wants them,
// pass over listeners of other kinds, and the second tells whether anyone took it.
#include "gui/legacy/tracker/CTrackerOwnerListener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Recorder : public CTrackerOwnerListener {
 public:
  explicit Recorder(std::vector<std::string>* log, const char* name, int answer = 0)
      : log_(log), name_(name), answer_(answer) {}
  void OnTrackerOwnerEvent1(int a, int b, int c, int d) override {
    log_->push_back(name_ + ":1:" + std::to_string(a + b + c + d));
  }
  int OnTrackerOwnerEvent2(int a, int b, int c, int d, int e) override {
    log_->push_back(name_ + ":2:" + std::to_string(a + b + c + d + e));
    return answer_;
  }
  void OnTrackerOwnerEvent3(int a, int b, int c) override {
    log_->push_back(name_ + ":3:" + std::to_string(a + b + c));
  }

 private:
  std::vector<std::string>* log_;
  std::string name_;
  int answer_;
};

class Stranger : public CJX_Listener {};

TEST(CTrackerOwnerListenerTest, EventsReachTheListenersThatWantThem) {
  std::vector<std::string> log;
  Recorder all(&log, "all"), second(&log, "second", 1), firstAndThird(&log, "odd", 2);
  Stranger stranger;
  CTrackerOwnerListenerAccu accu;
  accu.AddListener(&all, 0);
  accu.AddListener(&stranger, 0);
  accu.AddListener(&second, CTrackerOwnerListener::kEvent2);
  accu.AddListener(&firstAndThird, CTrackerOwnerListener::kEvent1 | CTrackerOwnerListener::kEvent3);

  accu.FireEvent1(1, 2, 3, 4);
  EXPECT_TRUE(accu.FireEvent2(1, 1, 1, 1, 1));
  accu.FireEvent3(5, 5, 5);
  EXPECT_EQ(log, (std::vector<std::string>{"all:1:10", "odd:1:10", "all:2:5", "second:2:5", "all:3:15",
                                           "odd:3:15"}));

  // Only an answer of 1 counts as taken.
  accu.RemoveListener(&second);
  accu.AddListener(&firstAndThird, 0);  // already there: its mask stays
  EXPECT_FALSE(accu.FireEvent2(0, 0, 0, 0, 0));
}

}  // namespace

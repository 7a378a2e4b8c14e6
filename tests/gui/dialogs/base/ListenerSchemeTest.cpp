// The listener scheme: registration, event masks, result rules, guards, and
// changes of the list while a broadcast runs.
#include "gui/dialogs/base/CJX_BeautyDialogDesignerListener.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace listener_scheme_test {

// Records every designer event it hears, by event number.
class Recorder : public CJX_BeautyDialogDesignerListener {
 public:
  // Several recorders may share one log, so the order of its entries is the order of calls across
  // listeners. The recorder doesn't own the log, which must outlive it.
  explicit Recorder(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
  void Hear(int event) { log_->push_back(name_ + ":" + std::to_string(event)); }

  void OnDesignerEvent1(CJX_Sender*, WPARAM, LPARAM) override { Hear(1); }
  void OnDesignerEvent2(CJX_Sender*) override { Hear(2); }
  void OnDialogSectionRead(CJX_Sender*, std::string, CJXIniFileReader*) override { Hear(3); }
  void OnTemplatesLoaded(CJX_Sender*, CJXIniFileReader*, CJXControlTemplateCacheEntry*,
                         CJXControlTemplateCacheEntry*) override {
    Hear(4);
  }
  void OnCreateUnknownControlObject(CJX_Sender*, std::string, RECT, bool, CWnd**) override { Hear(5); }
  void OnCreateUnknownControl(CJX_Sender*, std::string, std::string, RECT, bool, CWnd**, int*,
                              CJXControlTemplateCacheEntry*) override {
    Hear(6);
  }
  void OnReleaseUnknownControl(CJX_Sender*, std::string, RECT, bool) override { Hear(7); }
  bool OnControlSection(CJX_Sender*, std::string) override {
    Hear(8);
    // True means agreement and lets the broadcast go on to the next listener. False ends it, as
    // the ResultRules test shows.
    return sectionAnswer;
  }
  void OnControlSectionAdded(CJX_Sender*, DesignerControlInfo*, CJXIniFileReader*) override { Hear(9); }
  void OnCreateUniButton(CJX_Sender*, void*, int*, std::string) override { Hear(10); }
  void OnCreateStatic(CJX_Sender*, void*, int*, std::string) override { Hear(11); }
  void OnCreateEdit(CJX_Sender*, void*, int*, std::string) override { Hear(12); }
  void OnCreateFader(CJX_Sender*, void*, int* id, std::string) override {
    Hear(13);
    // The id is written through the caller's pointer, so a caller that passes null is skipped and
    // one that passes an address finds 77 there afterwards.
    if (id) *id = 77;
  }
  void OnSkinLoaded(CJX_Sender*, CJXIniFileReader*) override { Hear(14); }
  void OnTextChanged(CJX_Sender*, CJX_BeautyDialog*) override { Hear(15); }
  void OnActivate(CJX_Sender* s, CJX_BeautyDialog*, UINT, CWnd*, BOOL) override {
    Hear(16);
    if (onActivate) onActivate(s);
  }
  bool OnWindowMessage(CJX_Sender*, LRESULT* result, UINT, WPARAM, LPARAM) override {
    Hear(17);
    // The result is filled in only along with a true answer. A listener that declines leaves the
    // caller's value alone.
    if (messageAnswer && result) *result = messageResult;
    return messageAnswer;
  }
  std::string OnDesignerEvent18(CJX_Sender*, WPARAM, LPARAM, WPARAM, LPARAM) override {
    Hear(18);
    return text18;
  }

  // The defaults are neutral: agree, don't handle, give no text. Broadcasts that stop at a
  // decisive answer therefore run through to the last recorder until a test changes one of these.
  bool sectionAnswer = true;
  bool messageAnswer = false;
  LRESULT messageResult = 0;
  std::string text18;
  // Runs inside the activation broadcast, after event 16 has been logged, so whatever it fires is
  // logged behind that entry. Left empty, it is skipped.
  std::function<void(CJX_Sender*)> onActivate;

 private:
  std::vector<std::string>* log_;
  std::string name_;
};

// A listener of some other interface, registered by mistake.
class Stranger : public CJX_Listener {};

// Fires every designer event once, in event order.
void FireAll(CJX_BeautyDialogDesignerListenerAccu& accu) {
  // The accumulator itself is named as the source, with control id 0. The recorders look at
  // neither.
  CJX_Sender s(&accu, 0);
  RECT r{};
  LRESULT result = 0;
  int id = 0;
  // The calls must stay in the order of the event numbers 1 to 18, because the mask test compares
  // the log with a list built by counting up.
  accu.FireDesignerEvent1(&s, 0, 0);
  accu.FireDesignerEvent2(&s);
  accu.FireDialogSectionRead(&s, "dialog", nullptr);
  accu.FireTemplatesLoaded(&s, nullptr, nullptr, nullptr);
  accu.FireCreateUnknownControlObject(&s, "IDC_X", r, true, nullptr);
  accu.FireCreateUnknownControl(&s, "IDC_X", "t", r, true, nullptr, &id, nullptr);
  accu.FireReleaseUnknownControl(&s, "IDC_X", r, true);
  accu.FireControlSection(&s, "CJX_Fader");
  accu.FireControlSectionAdded(&s, nullptr, nullptr);
  accu.FireCreateUniButton(&s, nullptr, &id, "b");
  accu.FireCreateStatic(&s, nullptr, &id, "s");
  accu.FireCreateEdit(&s, nullptr, &id, "e");
  accu.FireCreateFader(&s, nullptr, &id, "f");
  accu.FireSkinLoaded(&s, nullptr);
  accu.FireTextChanged(&s, nullptr);
  accu.FireActivate(&s, nullptr, 1, nullptr, FALSE);
  accu.FireWindowMessage(&s, &result, 0x10, 0, 0);
  accu.FireDesignerEvent18(&s, 0, 0, 0, 0);
}

TEST(ListenerScheme, AddReturnsCountForNewAndIndexForKnownListener) {
  std::vector<std::string> log;
  Recorder a(&log, "a"), b(&log, "b");
  CJX_BeautyDialogDesignerListenerAccu accu;
  // A new listener yields the count after adding, here 1 and then 2. A known one yields its
  // position, so adding "a" again gives 0 and the list doesn't grow.
  EXPECT_EQ(accu.AddListener(&a, 0), 1u);
  EXPECT_EQ(accu.AddListener(&b, 0x800), 2u);
  EXPECT_EQ(accu.AddListener(&a, 0x800), 0u);
  EXPECT_EQ(accu.GetEntry(0).flags, 0u);  // flags of a known listener stay
  EXPECT_TRUE(accu.RemoveListener(&a));
  // The second removal finds nothing and says so with false. The list still holds "b" alone, hence
  // the count of 1.
  EXPECT_FALSE(accu.RemoveListener(&a));
  EXPECT_EQ(accu.GetListenerCount(), 1u);
}

TEST(ListenerScheme, MaskZeroHearsAllEighteenEventsAndAMaskOnlyItsOwn) {
  std::vector<std::string> log;
  Recorder all(&log, "all"), skin(&log, "skin");
  CJX_BeautyDialogDesignerListenerAccu accu;
  accu.AddListener(&all, 0);
  // The mask names a single event, so of the eighteen broadcasts this recorder may log number 14
  // and no other.
  accu.AddListener(&skin, JxDesignerEvent::kSkinLoaded);
  FireAll(accu);
  std::vector<std::string> expected;
  // The expected log has 19 entries: one for each event, plus "skin:14" directly after "all:14".
  // That order follows from "all" having been registered first.
  for (int e = 1; e <= 18; ++e) {
    expected.push_back("all:" + std::to_string(e));
    if (e == 14) expected.push_back("skin:14");
  }
  EXPECT_EQ(log, expected);
}

TEST(ListenerScheme, ResultRules) {
  std::vector<std::string> log;
  Recorder a(&log, "a"), b(&log, "b"), c(&log, "c");
  CJX_BeautyDialogDesignerListenerAccu accu;
  CJX_Sender s(&accu, 0);

  // With no listeners: all agree, nobody handles, no text.
  LRESULT result = 5;
  // With nobody to object, the answer to a section is yes. A caller can thus fire the event
  // without first checking whether there are listeners.
  EXPECT_TRUE(accu.FireControlSection(&s, "x"));
  EXPECT_FALSE(accu.FireWindowMessage(&s, &result, 1, 0, 0));
  EXPECT_EQ(accu.FireDesignerEvent18(&s, 0, 0, 0, 0), "");

  accu.AddListener(&a);
  accu.AddListener(&b);
  accu.AddListener(&c);
  // "a" agrees, "b" refuses, and the broadcast ends there. "c" is not asked, so the log has no
  // "c:8".
  b.sectionAnswer = false;
  EXPECT_FALSE(accu.FireControlSection(&s, "x"));
  EXPECT_EQ(log, (std::vector<std::string>{"a:8", "b:8"}));

  log.clear();
  // Both "a" and "b" would handle the message, with different results. The first handler wins: 42
  // replaces the 5 in the result, and "b" with its 43 is never called.
  a.messageAnswer = true;
  a.messageResult = 42;
  b.messageAnswer = true;
  b.messageResult = 43;
  EXPECT_TRUE(accu.FireWindowMessage(&s, &result, 1, 0, 0));
  EXPECT_EQ(result, 42);
  EXPECT_EQ(log, (std::vector<std::string>{"a:17"}));

  log.clear();
  // The first text that isn't empty ends the broadcast. The empty text of "a" counts as no answer,
  // "b" supplies the result, and "c" isn't reached.
  b.text18 = "from b";
  c.text18 = "from c";
  EXPECT_EQ(accu.FireDesignerEvent18(&s, 0, 0, 0, 0), "from b");
  EXPECT_EQ(log, (std::vector<std::string>{"a:18", "b:18"}));

  // A listener may change the id of a control about to be made.
  int id = 5;
  accu.FireCreateFader(&s, nullptr, &id, "IDC_FADER");
  EXPECT_EQ(id, 77);
}

TEST(ListenerScheme, ListenerOfAnotherInterfaceIsPassedOver) {
  std::vector<std::string> log;
  Stranger stranger;
  Recorder a(&log, "a");
  CJX_BeautyDialogDesignerListenerAccu accu;
  // The stranger is registered first on purpose. If it ended the broadcast instead of being passed
  // over, "a" behind it would hear nothing and the log would stay empty.
  accu.AddListener(&stranger);
  accu.AddListener(&a);
  CJX_Sender s(&accu, 0);
  accu.FireSkinLoaded(&s, nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"a:14"}));
}

TEST(ListenerScheme, SameEventDoesNotNestButOthersDo) {
  std::vector<std::string> log;
  Recorder a(&log, "a");
  CJX_BeautyDialogDesignerListenerAccu accu;
  accu.AddListener(&a);
  // Starts as true so that the false expected at the end can only come from the nested window
  // message call.
  bool nestedHandled = true;
  CJX_Sender s(&accu, 0);
  // The flag lives inside the stored callable and keeps its value between calls. It limits the
  // nested firing to the first activation: without it, a guard that failed to hold would let the
  // hook call itself without end, and the later activation would log an extra "a:17".
  a.onActivate = [&, first = true](CJX_Sender* sender) mutable {
    if (!first) return;
    first = false;
    accu.FireActivate(sender, nullptr, 0, nullptr, FALSE);
    LRESULT r = 0;
    nestedHandled = accu.FireWindowMessage(sender, &r, 1, 0, 0);
  };
  // The outer activation logs "a:16" and runs the hook. The nested activation is refused, so no
  // second "a:16" appears. The nested window message is a different event, reaches "a" and logs
  // "a:17"; nobody handles it, so it returns false.
  accu.FireActivate(&s, nullptr, 1, nullptr, FALSE);
  EXPECT_EQ(log, (std::vector<std::string>{"a:16", "a:17"}));
  EXPECT_FALSE(nestedHandled);
  // The guard is clear again afterwards.
  log.clear();
  accu.FireActivate(&s, nullptr, 1, nullptr, FALSE);
  EXPECT_EQ(log, (std::vector<std::string>{"a:16"}));
}

// A control-style accumulator: one busy guard for all its events.
class BusyListener : public CJX_Listener {
 public:
  // The empty bodies let a listener override just the events it cares about.
  virtual void OnPing(int) {}
  virtual void OnPong(int) {}
};
class BusyAccu : public CJX_ListenerAccu {
 public:
  void FirePing(int v) {
    // Ping and pong have their own event bits, 0x1 and 0x2, but pass the same guard word. With
    // kGuardAll a running ping therefore shuts out a nested pong as well as a nested ping.
    BroadcastToAll<BusyListener>(busy, kGuardAll, 0x1, [&](BusyListener* l) { l->OnPing(v); });
  }
  void FirePong(int v) {
    BroadcastToAll<BusyListener>(busy, kGuardAll, 0x2, [&](BusyListener* l) { l->OnPong(v); });
  }
  // Shared by both events. Giving each its own word would let a pong run inside a ping.
  uint32_t busy = 0;
};

class ChangingListener : public BusyListener {
 public:
  std::function<void()> onPing;
  std::vector<std::string>* log = nullptr;
  std::string name;
  void OnPing(int v) override {
    log->push_back(name + ":ping" + std::to_string(v));
    if (onPing) {
      // The hook is copied out and the member cleared before the call. It then runs once at most,
      // even if it causes another ping, and clearing the member can't destroy the callable while
      // it is running.
      auto f = onPing;
      onPing = nullptr;
      f();
    }
  }
  void OnPong(int v) override { log->push_back(name + ":pong" + std::to_string(v)); }
};

TEST(ListenerScheme, BusyGuardRefusesEveryNestedEvent) {
  std::vector<std::string> log;
  BusyAccu accu;
  ChangingListener a;
  a.log = &log;
  a.name = "a";
  // Both nested calls must vanish without a log entry. The pong fired after the first ping has
  // returned is heard again, which shows that the guard was released.
  a.onPing = [&] {
    accu.FirePong(2);
    accu.FirePing(3);
  };
  accu.AddListener(&a);
  accu.FirePing(1);
  accu.FirePong(4);
  EXPECT_EQ(log, (std::vector<std::string>{"a:ping1", "a:pong4"}));
}

struct ChangeCase {
  // Printed when the comparison fails, so the message names the case.
  const char* what;
  // Run by listener "b" while it hears the broadcast.
  std::function<void(BusyAccu&, std::vector<ChangingListener>&)> change;
  std::vector<std::string> heard;
};

TEST(ListenerScheme, ListChangesDuringBroadcast) {
  // Removal is delicate because the later entries move up. With a, b, c, d in the list, when "b"
  // at index 1 removes itself, "c" moves to index 1; a loop that simply went on to index 2 would
  // call "d" and skip "c".
  const std::vector<ChangeCase> cases = {
      {"removing itself does not skip the next listener",
       [](BusyAccu& acc, std::vector<ChangingListener>& l) { acc.RemoveListener(&l[1]); },
       {"a:ping1", "b:ping1", "c:ping1", "d:ping1"}},
      {"removing an earlier listener does not skip the next listener",
       [](BusyAccu& acc, std::vector<ChangingListener>& l) { acc.RemoveListener(&l[0]); },
       {"a:ping1", "b:ping1", "c:ping1", "d:ping1"}},
      {"a later listener removed is not called",
       [](BusyAccu& acc, std::vector<ChangingListener>& l) { acc.RemoveListener(&l[2]); },
       {"a:ping1", "b:ping1", "d:ping1"}},
      {"an added listener is called in the same broadcast",
       [](BusyAccu& acc, std::vector<ChangingListener>& l) { acc.AddListener(&l[4]); },
       {"a:ping1", "b:ping1", "c:ping1", "d:ping1", "e:ping1"}},
      {"re-adding a known listener changes nothing",
       [](BusyAccu& acc, std::vector<ChangingListener>& l) { acc.AddListener(&l[0]); },
       {"a:ping1", "b:ping1", "c:ping1", "d:ping1"}},
  };
  for (const ChangeCase& c : cases) {
    std::vector<std::string> log;
    // The vector gets its full size at once because the accumulator is given pointers to its
    // elements, and growing it later would leave them dangling. Four listeners are registered; the
    // fifth, "e", is kept for the case that adds one.
    std::vector<ChangingListener> listeners(5);
    BusyAccu accu;
    const char* names[] = {"a", "b", "c", "d", "e"};
    for (int i = 0; i < 5; ++i) {
      listeners[i].log = &log;
      listeners[i].name = names[i];
    }
    for (int i = 0; i < 4; ++i) accu.AddListener(&listeners[i]);
    // Only "b" changes the list, so "a" has already been called while "c" and "d" are still to
    // come.
    listeners[1].onPing = [&] { c.change(accu, listeners); };
    accu.FirePing(1);
    EXPECT_EQ(log, c.heard) << c.what;
  }
}

TEST(ListenerScheme, SenderCarriesSourceAndId) {
  int control = 0;
  // The source is the address of a plain int, so a sender isn't tied to a window or an
  // accumulator.
  CJX_Sender s(&control, 1013);
  EXPECT_TRUE(s.IsFrom(&control));
  EXPECT_EQ(s.GetControlId(), 1013);
}

}  // namespace listener_scheme_test

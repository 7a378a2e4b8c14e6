// The screen saver and idle sleep held off while something records or plays:
// against recording stand-ins of the desktop and the login manager, and
// against fake services of both on a private bus of dbus-run-session.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDBusVirtualObject>
#include <QThread>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "capture/common/ProgramPaths.h"
#include "platform/ui/User.h"
#include "platform/win/SystemPower.h"

namespace {

// Checks that suspending power saving takes two holds, one on the screen saver and one on sleep,
// and that restoring lets both go. The fixture tests swap the two bus functions for fakes that log
// into g_calls and answer as g_answers says. The bus tests use the real functions: the first
// starts this same executable again under a private session bus, where the child test serves both
// D-Bus interfaces from a second thread. An environment variable tells the two processes apart, so
// each bus test skips itself in the wrong one.
std::vector<std::string> g_calls;
// False plays a desktop without a bus; SetUp puts it back to true.
bool g_answers = true;

// The cookie is written only when a hold is granted. The 7 is a mark: it must come back in the
// "let go" line, which shows that the caller kept it.
bool FakeSaver(bool inhibit, uint32_t* cookie) {
  g_calls.push_back(inhibit ? "saver hold" : "saver let go " + std::to_string(*cookie));
  if (inhibit && g_answers) *cookie = 7;
  return g_answers;
}

// The descriptor is logged before it is overwritten, and 1234 is only a mark, not an open file.
// Letting go succeeds even when g_answers is false and leaves -1 behind.
bool FakeLogin(bool inhibit, int* fd) {
  g_calls.push_back(inhibit ? "sleep hold" : "sleep let go " + std::to_string(*fd));
  if (inhibit && g_answers) *fd = 1234;
  if (!inhibit) *fd = -1;
  return g_answers || !inhibit;
}

class PowerSaving : public testing::Test {
 protected:
  void SetUp() override {
    saver_ = JxSetScreenSaverBus(FakeSaver);
    login_ = JxSetSleepInhibitBus(FakeLogin);
    g_calls.clear();
    g_answers = true;
    // Read before the test body runs, because the tests switch the setting themselves and TearDown
    // must put back what was there.
    SystemParametersInfo(SPI_GETSCREENSAVEACTIVE, 0, &wasActive_, 0);
  }
  void TearDown() override {
    // ES_CONTINUOUS alone clears whatever requests a test left standing. This is done while the
    // fakes are still installed.
    SetThreadExecutionState(ES_CONTINUOUS);
    SystemParametersInfo(SPI_SETSCREENSAVEACTIVE, wasActive_, nullptr, 0);
    JxSetScreenSaverBus(saver_);
    JxSetSleepInhibitBus(login_);
  }
  static BOOL ScreenSaverOn() {
    BOOL on = FALSE;
    SystemParametersInfo(SPI_GETSCREENSAVEACTIVE, 0, &on, 0);
    return on;
  }

 private:
  JxScreenSaverBus saver_ = nullptr;
  JxSleepInhibitBus login_ = nullptr;
  BOOL wasActive_ = FALSE;
};

TEST_F(PowerSaving, ARecordingHoldsTheScreenSaverAndSleepOffAndRestoresTheSavedState) {
  // The starting state is set outright, as the setting found on entry could be either.
  SystemParametersInfo(SPI_SETSCREENSAVEACTIVE, TRUE, nullptr, 0);
  BOOL saved = FALSE;
  EXPECT_TRUE(SuspendPowerSaving(&saved));
  EXPECT_TRUE(saved);
  EXPECT_FALSE(ScreenSaverOn());
  EXPECT_TRUE(JxScreenSaverInhibited());
  EXPECT_TRUE(JxSleepInhibited());
  EXPECT_TRUE(RestorePowerSaving(saved));
  EXPECT_TRUE(ScreenSaverOn());
  EXPECT_FALSE(JxScreenSaverInhibited());
  EXPECT_FALSE(JxSleepInhibited());
  // Taking and letting go both begin with the screen saver, and each release hands back the mark
  // its own hold received.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"saver hold", "sleep hold", "saver let go 7", "sleep let go 1234"}));
}

TEST_F(PowerSaving, AZeroFlagLeavesTheScreenSaverOffAndANullFlagDoesNothing) {
  // The screen saver was off when the recording began: it stays off, even
  // though it was on when the program started.
  SystemParametersInfo(SPI_SETSCREENSAVEACTIVE, FALSE, nullptr, 0);
  // Starts as the opposite of the expected value, so the check below proves that the call wrote
  // it.
  BOOL saved = TRUE;
  EXPECT_TRUE(SuspendPowerSaving(&saved));
  EXPECT_FALSE(saved);
  // True here means the holds were let go, not that the screen saver was switched on.
  EXPECT_TRUE(RestorePowerSaving(saved));
  EXPECT_FALSE(ScreenSaverOn());
  // Emptied so that any bus call made for the null flag would show.
  g_calls.clear();
  EXPECT_FALSE(SuspendPowerSaving(nullptr));
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(PowerSaving, WithoutABusThePairAnswersFalseButStillSwitchesTheScreenSaver) {
  SystemParametersInfo(SPI_SETSCREENSAVEACTIVE, TRUE, nullptr, 0);
  g_answers = false;
  BOOL saved = FALSE;
  EXPECT_FALSE(SuspendPowerSaving(&saved));
  // The earlier state is reported even though the call as a whole answers false, so the caller can
  // still restore from it.
  EXPECT_TRUE(saved);
  EXPECT_FALSE(ScreenSaverOn());
  EXPECT_FALSE(JxScreenSaverInhibited());
  EXPECT_FALSE(JxSleepInhibited());
  RestorePowerSaving(saved);
  EXPECT_TRUE(ScreenSaverOn());
}

// --- The same pair against services on a private session bus ------------

constexpr const char* kChildMark = "JX_TEST_POWER_BUS_CHILD";

// The desktop's screen saver and the login manager, answering from a thread
// of their own on a connection of their own.
class FakeDesktopObject : public QDBusVirtualObject {
 public:
  // Both paths are served by one object, so the description depends on the path. The "h" in the
  // login manager's signature is a file descriptor, where the screen saver returns a 32-bit "u"
  // cookie.
  QString introspect(const QString& path) const override {
    if (path == "/org/freedesktop/ScreenSaver")
      return "<interface name=\"org.freedesktop.ScreenSaver\">"
             "<method name=\"Inhibit\"><arg type=\"s\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/>"
             "<arg type=\"u\" direction=\"out\"/></method>"
             "<method name=\"UnInhibit\"><arg type=\"u\" direction=\"in\"/></method></interface>";
    return "<interface name=\"org.freedesktop.login1.Manager\">"
           "<method name=\"Inhibit\"><arg type=\"s\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/>"
           "<arg type=\"s\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/>"
           "<arg type=\"h\" direction=\"out\"/></method></interface>";
  }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    std::string line = message.interface().toStdString() + "." + message.member().toStdString();
    // Arguments that have no text form are logged as "?"; the cookie 55 converts and is logged as
    // a number.
    for (const QVariant& argument : message.arguments())
      line += " " + (argument.canConvert<QString>() ? argument.toString().toStdString() : std::string("?"));
    QDBusMessage reply;
    if (message.member() == "Inhibit" && message.interface() == "org.freedesktop.ScreenSaver") {
      reply = message.createReply(QVariant::fromValue(uint32_t{55}));
    } else if (message.member() == "Inhibit") {
      int pipeEnds[2] = {-1, -1};
      if (::pipe(pipeEnds) != 0) return false;
      // QDBusUnixFileDescriptor keeps a duplicate of its own, so both ends of the pipe are closed
      // here without harming the reply.
      reply = message.createReply(QVariant::fromValue(QDBusUnixFileDescriptor(pipeEnds[1])));
      ::close(pipeEnds[1]);
      ::close(pipeEnds[0]);
    } else if (message.member() == "UnInhibit") {
      reply = message.createReply();
    } else {
      return false;
    }
    {
      // The call is recorded before the reply is sent, so a caller that has its answer will also
      // find its line in the list.
      std::lock_guard<std::mutex> guard(lock);
      calls.push_back(line);
    }
    connection.send(reply);
    return true;
  }
  // Guards calls, which the service thread fills and the test thread reads.
  std::mutex lock;
  std::vector<std::string> calls;
};

TEST(PowerSavingOnABus, TheDesktopAndTheLoginManagerTakeAndLetGoTheHolds) {
  // Without this the child would start a child of its own if the filter ever let this test
  // through.
  if (std::getenv(kChildMark)) GTEST_SKIP() << "this is the child";
  const std::string log = std::string(std::getenv("JXSTUDIO_HOME") ? std::getenv("JXSTUDIO_HOME") : "/tmp") +
                          "/power-bus.log";
  // The child runs whole under its own bus, whatever shard this process runs.
  const std::string command = std::string("env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX ") + kChildMark +
                              "=1 dbus-run-session -- /proc/" + std::to_string(getpid()) +
                              "/exe --gtest_filter='PowerSavingOnABusChild.*' >'" + log + "' 2>&1";
  // The command names the executable by this process's number, since /proc/self would mean
  // whichever program opened it. The number stays valid because system() waits for the child.
  const int status = std::system(command.c_str());
  std::ifstream in(log);
  std::stringstream out;
  out << in.rdbuf();
  EXPECT_EQ(status, 0) << out.str();
  // The exit status is also 0 when the child's test is skipped or none matches the filter, so the
  // log has to show one test passed.
  EXPECT_NE(out.str().find("[  PASSED  ] 1 test"), std::string::npos) << out.str();
}

TEST(PowerSavingOnABusChild, HoldsAreTakenAndLetGo) {
  if (!std::getenv(kChildMark)) GTEST_SKIP() << "runs under dbus-run-session only";
  // The login manager's bus is the private one as well.
  const char* session = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  ASSERT_NE(session, nullptr);
  // Set before any bus connection is opened, as the address is read when connecting.
  setenv("DBUS_SYSTEM_BUS_ADDRESS", session, 1);
  // QCoreApplication keeps references to argc and argv, so they are locals that outlive it.
  int argc = 1;
  char name[] = "power";
  char* argv[] = {name, nullptr};
  QCoreApplication application(argc, argv);

  QThread serviceThread;
  auto* desktop = new FakeDesktopObject;
  // The calls under test may block this thread until they are answered, so the object must live in
  // a thread with its own event loop.
  desktop->moveToThread(&serviceThread);
  serviceThread.start();
  QDBusConnection services = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "fake-desktop");
  ASSERT_TRUE(services.isConnected());
  ASSERT_TRUE(services.registerVirtualObject("/org/freedesktop/ScreenSaver", desktop));
  ASSERT_TRUE(services.registerVirtualObject("/org/freedesktop/login1", desktop));
  // The names are claimed after the objects are registered, so whoever finds a name also finds its
  // object.
  ASSERT_TRUE(services.registerService("org.freedesktop.ScreenSaver"));
  ASSERT_TRUE(services.registerService("org.freedesktop.login1"));

  SystemParametersInfo(SPI_SETSCREENSAVEACTIVE, TRUE, nullptr, 0);
  BOOL saved = FALSE;
  EXPECT_TRUE(SuspendPowerSaving(&saved));
  EXPECT_TRUE(JxScreenSaverInhibited());
  EXPECT_TRUE(JxSleepInhibited());
  EXPECT_TRUE(RestorePowerSaving(saved));
  EXPECT_FALSE(JxScreenSaverInhibited());
  EXPECT_FALSE(JxSleepInhibited());
  {
    std::lock_guard<std::mutex> guard(desktop->lock);
    // There are three calls for two holds, as the login manager has no release method: its hold
    // ends when the descriptor is closed.
    EXPECT_EQ(desktop->calls,
              (std::vector<std::string>{"org.freedesktop.ScreenSaver.Inhibit jxstudio Recording, playing or exporting",
                                        "org.freedesktop.login1.Manager.Inhibit sleep:idle jxstudio Recording, "
                                        "playing or exporting block",
                                        "org.freedesktop.ScreenSaver.UnInhibit 55"}));
  }
  services.unregisterObject("/org/freedesktop/ScreenSaver");
  services.unregisterObject("/org/freedesktop/login1");
  QDBusConnection::disconnectFromBus("fake-desktop");
  // The thread must have finished before the object is deleted, or a handler could still be
  // running in it.
  serviceThread.quit();
  serviceThread.wait();
  delete desktop;
}

}  // namespace

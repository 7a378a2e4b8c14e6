// Shortcut files: link files written and followed, symbolic links followed;
// the properties sheet asked of the desktop's file manager.
#include "explorer/shortcut/Shortcut.h"

#include "platform/ui/UiTest.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QStringList>
#include <QUrl>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

// Drives CShortcut through files in scratch folders: link files are written, read back or refused,
// a symbolic link is followed, and desktop shortcuts are placed in a folder chosen through
// environment variables. The properties sheet takes two cooperating tests: one starts a private
// session bus and runs this same executable again for each case, the other does the asking inside
// that child process. The bus address and the case travel in environment variables, and the
// child's exit status brings the result back. Several tests change variables of the whole process,
// so they must not run at the same time within one process.
extern char** environ;

namespace fs = std::filesystem;

TEST(Shortcut, ALinkFileIsWrittenAndFollowed) {
  const fs::path dir = jxtest::ScratchDir("links");
  const fs::path target = dir / "Video" / "Holiday 2026";
  fs::create_directories(target);
  ShortcutData data;
  data.shortcutPath = (dir / "Holiday 2026.desktop").string();
  data.targetPath = target.string();
  data.workingDirectory = (dir / "Video").string();
  data.description = "Shortcut";
  data.iconLocation = "";
  data.iconIndex = 3;
  data.showCommand = 1;
  CShortcut written;
  // SetShortcutData alone has to put the file on disk: no SaveShortcut follows, the modified flag
  // is already clear, and the text is read back at once.
  ASSERT_TRUE(written.SetShortcutData(data));
  EXPECT_FALSE(written.IsModified());
  const std::string text = jxtest::ReadFileText(data.shortcutPath);
  // The newlines around each entry make it match a whole line; the group header has none in front
  // because it may open the file. The URL is percent-encoded, so "Holiday 2026" becomes
  // "Holiday%202026", while Path keeps the plain directory.
  for (const std::string& line :
       {std::string("[Desktop Entry]\n"), std::string("\nType=Link\n"), std::string("\nName=Holiday 2026\n"),
        "\nURL=file://" + (dir / "Video").string() + "/Holiday%202026\n", "\nPath=" + data.workingDirectory + "\n",
        std::string("\nComment=Shortcut\n"), std::string("\nIcon=\n"), std::string("\nX-Jx-IconIndex=3\n"),
        std::string("\nX-Jx-ShowCommand=1\n")})
    EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;

  CShortcut read(data.shortcutPath, true);
  EXPECT_EQ(read.GetTargetPath(), target.string());
  EXPECT_EQ(read.GetWorkingDirectory(), data.workingDirectory);
  EXPECT_EQ(read.GetDescription(), "Shortcut");
  EXPECT_EQ(read.GetIconLocation(), "");
  EXPECT_EQ(read.GetIconIndex(), 3);
  EXPECT_EQ(read.GetShowCommand(), 1);
  // Only loaded: saving writes nothing.
  fs::remove(data.shortcutPath);
  // The file was removed beforehand, so a save that did write would bring it back; with nothing
  // changed, SaveShortcut still reports success.
  EXPECT_TRUE(read.SaveShortcut());
  EXPECT_FALSE(fs::exists(data.shortcutPath));
}

// A false result from LoadShortcut does not mean that nothing was read: with a valid type and URL
// but no Icon entry, the target is still set, with "clip%20one" decoded to "clip one".
TEST(Shortcut, ALinkWithoutIconFailsButKeepsItsTarget) {
  const fs::path dir = jxtest::ScratchDir("links");
  const fs::path link = dir / "clip.desktop";
  jxtest::WriteFileText(link, "[Desktop Entry]\nType=Link\nName=clip\nURL=file:///media/clip%20one.avi\n");
  CShortcut shortcut(link.string(), false);
  EXPECT_FALSE(shortcut.LoadShortcut());
  EXPECT_EQ(shortcut.GetTargetPath(), "/media/clip one.avi");
  struct Case {
    const char* name;
    const char* text;
  };
  // Each text has an Icon entry, so a missing icon cannot be what makes the load fail. The refusal
  // comes from the type, the address that is not a file, or the group name, and here the target
  // stays empty.
  for (const Case& c : {Case{"application", "[Desktop Entry]\nType=Application\nExec=x\nIcon=a\n"},
                        Case{"remote", "[Desktop Entry]\nType=Link\nURL=http://example.org/\nIcon=a\n"},
                        Case{"other group", "[Other]\nType=Link\nURL=file:///a\nIcon=a\n"}}) {
    jxtest::WriteFileText(link, c.text);
    // The same path is rewritten for each case, and a new object keeps the target of one case from
    // carrying over to the next.
    CShortcut other(link.string(), false);
    EXPECT_FALSE(other.LoadShortcut()) << c.name;
    EXPECT_EQ(other.GetTargetPath(), "") << c.name;
  }
}

TEST(Shortcut, ASymbolicLinkIsFollowed) {
  const fs::path dir = jxtest::ScratchDir("links");
  fs::create_directories(dir / "media");
  jxtest::WriteFileText(dir / "media" / "clip.avi", "clip");
  // The link's text is relative and counts from the folder of the link, so the expected target is
  // the joined path below dir. The working directory is the target's folder, not the link's.
  fs::create_symlink("media/clip.avi", dir / "clip link");
  CShortcut shortcut((dir / "clip link").string(), false);
  ASSERT_TRUE(shortcut.LoadShortcut());
  EXPECT_EQ(shortcut.GetTargetPath(), (dir / "media" / "clip.avi").string());
  EXPECT_EQ(shortcut.GetWorkingDirectory(), (dir / "media").string());
}

TEST(Shortcut, TheDesktopFolderIsTheUsersXdgDesktop) {
  const fs::path home = jxtest::ScratchDir("home");
  const char* oldHome = std::getenv("HOME");
  // The value is copied before setenv runs, because a later change of the environment may
  // invalidate the pointer that getenv returned.
  const std::string savedHome = oldHome ? oldHome : "";
  const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
  const std::string savedConfig = oldConfig ? oldConfig : "";
  setenv("HOME", home.c_str(), 1);
  // Both variables would otherwise lead the lookup away from the scratch home, to a desktop or a
  // configuration folder of the user running the test.
  unsetenv("XDG_DESKTOP_DIR");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(GetDesktopFolderPath(), "") << "no desktop folder yet";
  fs::create_directories(home / "Schreibtisch");
  fs::create_directories(home / ".config");
  jxtest::WriteFileText(home / ".config" / "user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
  // The $HOME in the entry is expanded, and the result ends with a slash, unlike the path it was
  // built from.
  EXPECT_EQ(GetDesktopFolderPath(), (home / "Schreibtisch").string() + "/");
  setenv("HOME", savedHome.c_str(), 1);
  if (oldConfig) setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
}

TEST(Shortcut, ADesktopShortcutNeverReplacesADesktopFile) {
  const fs::path desktop = jxtest::ScratchDir("Desktop");
  const fs::path folder = jxtest::ScratchDir("Video") / "Holiday";
  fs::create_directories(folder);
  const char* old = std::getenv("XDG_DESKTOP_DIR");
  const std::string saved = old ? old : "";
  // A variable naming a folder that does not exist counts as having no desktop: the call fails and
  // reports this through the flag.
  setenv("XDG_DESKTOP_DIR", (jxtest::HomeDir() / "missing").c_str(), 1);
  bool noDesktop = false;
  EXPECT_FALSE(CreateDesktopShortcutTo(folder.string(), folder.parent_path().string(), nullptr, &noDesktop));
  EXPECT_TRUE(noDesktop);
  setenv("XDG_DESKTOP_DIR", desktop.c_str(), 1);
  jxtest::WriteFileText(desktop / "Holiday.desktop", "the user's own");
  std::string written;
  ASSERT_TRUE(CreateDesktopShortcutTo(folder.string(), folder.parent_path().string(), &written, &noDesktop));
  // "Holiday.desktop" is taken, so the number goes in before the extension, and the path handed
  // back is the one actually used.
  EXPECT_EQ(written, (desktop / "Holiday (2).desktop").string());
  EXPECT_EQ(jxtest::ReadFileText(desktop / "Holiday.desktop"), "the user's own");
  CShortcut link(written, true);
  EXPECT_EQ(link.GetTargetPath(), folder.string());
  EXPECT_EQ(link.GetWorkingDirectory(), folder.parent_path().string());
  EXPECT_EQ(link.GetDescription(), "Shortcut");
  std::string title = "kept";
  // On failure the output string must be left as it was.
  EXPECT_FALSE(GetFileTitleFromPath(&title, "/ab"));
  EXPECT_EQ(title, "kept");
  if (old) setenv("XDG_DESKTOP_DIR", saved.c_str(), 1);
  else unsetenv("XDG_DESKTOP_DIR");
}

namespace {

// The desktop's file manager as the test plays it: it notes the files whose
// properties it is asked to show.
class FakeFileManager : public QDBusVirtualObject {
 public:
  QString introspect(const QString&) const override {
    return "<interface name=\"org.freedesktop.FileManager1\">"
           "<method name=\"ShowItemProperties\"><arg type=\"as\" direction=\"in\"/>"
           "<arg type=\"s\" direction=\"in\"/></method></interface>";
  }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    // Returning false leaves the call unhandled, and Qt then answers it with an error. Once true
    // is returned the reply is this handler's duty, so it is sent first.
    if (message.member() != "ShowItemProperties" || message.arguments().isEmpty()) return false;
    asked = message.arguments().front().toStringList();
    connection.send(message.createReply());
    return true;
  }
  QStringList asked;
};

}  // namespace

// A program run on a session bus of the test's own (JX_PROPERTIES_BUS),
// with a file manager on it or none (JX_PROPERTIES_CASE); skipped in a
// plain run.
TEST(ShortcutChild, AsksForTheProperties) {
  const char* bus = std::getenv("JX_PROPERTIES_BUS");
  const char* which = std::getenv("JX_PROPERTIES_CASE");
  if (!bus || !which) GTEST_SKIP() << "started only by Shortcut.ThePropertiesSheetIsTheDesktopFileManagers";
  // This has to come before the first use of sessionBus(), since Qt opens that connection once per
  // process and keeps it. This is also why each case needs a process of its own.
  setenv("DBUS_SESSION_BUS_ADDRESS", bus, 1);
  const fs::path file = jxtest::ScratchDir("properties") / "beach clip.avi";
  jxtest::WriteFileText(file, "x");
  FakeFileManager manager;
  const bool withManager = std::string(which) == "manager";
  QDBusConnection connection = QDBusConnection::sessionBus();
  ASSERT_TRUE(connection.isConnected());
  if (withManager) {
    ASSERT_TRUE(connection.registerService("org.freedesktop.FileManager1"));
    ASSERT_TRUE(connection.registerVirtualObject("/org/freedesktop/FileManager1", &manager));
  }
  // The message log is counted beforehand, so that only boxes added by ShowProperties matter: none
  // with a manager, exactly one without.
  const size_t boxes = JxMessageBoxLog().size();
  CShellPropertiesHelper properties;
  const bool shown = properties.ShowProperties(file.string(), nullptr);
  const std::vector<JxMessageBoxShown> log = JxMessageBoxLog();
  if (withManager) {
    EXPECT_TRUE(shown);
    // The file's address as a URI, the space escaped.
    ASSERT_EQ(manager.asked.size(), 1);
    EXPECT_EQ(manager.asked.front().toStdString(), "file://" + (file.parent_path() / "beach%20clip.avi").string());
    EXPECT_EQ(log.size(), boxes);
    connection.unregisterObject("/org/freedesktop/FileManager1");
    connection.unregisterService("org.freedesktop.FileManager1");
  } else {
    EXPECT_FALSE(shown);
    ASSERT_EQ(log.size(), boxes + 1);
    EXPECT_EQ(log.back().text, "No file manager of the desktop answered: the properties of the file cannot be shown.");
  }
}

// The properties sheet of a file is the desktop file manager's, asked over
// the session bus; where none answers, a message says so.
TEST(Shortcut, ThePropertiesSheetIsTheDesktopFileManagers) {
  // Qt's bus thread hands messages over by futexes, which the thread checks do not see.
  if (jxtest::ThreadChecked()) GTEST_SKIP() << "the session bus is not run under the thread checks";
  // With --fork the started process exits and leaves the bus running, so pclose returns. The
  // address and the process number arrive as two lines and are read in that order.
  FILE* daemon = popen("dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1 2>/dev/null", "r");
  ASSERT_NE(daemon, nullptr);
  char address[512] = {};
  char pid[32] = {};
  const bool started = std::fgets(address, sizeof address, daemon) && std::fgets(pid, sizeof pid, daemon);
  pclose(daemon);
  // popen succeeds even where the program is absent, since it only starts a shell; the missing
  // output is what shows it.
  if (!started) GTEST_SKIP() << "no dbus-daemon to run a session bus of the test's own";
  address[std::strcspn(address, "\n")] = 0;
  // The bus goes with the test, however it ends.
  struct Daemon {
    pid_t pid;
    ~Daemon() {
      // kill treats zero and negative numbers as process groups, so a number that could not be
      // parsed (atol gives 0) must not reach it.
      if (pid > 0) kill(pid, SIGTERM);
    }
  } const bus{static_cast<pid_t>(std::atol(pid))};
  for (const char* which : {"none", "manager"}) {
    setenv("JX_PROPERTIES_BUS", address, 1);
    setenv("JX_PROPERTIES_CASE", which, 1);
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=ShortcutChild.AsksForTheProperties";
    char* argv[] = {self.data(), filter.data(), nullptr};
    // A child inheriting the sharding variables could run no test and still exit with 0. With 4
    // shards and index 2, its single selected test has number 0 and belongs to shard 0. The
    // variables are therefore taken out for the spawn and put back afterwards.
    std::vector<std::pair<std::string, std::string>> shards;
    for (const char* name : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX"})
      if (const char* value = std::getenv(name)) {
        shards.emplace_back(name, value);
        unsetenv(name);
      }
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, environ);
    // The environment is restored before the spawn result is asserted, because a failed ASSERT
    // leaves the test at once.
    for (const auto& [name, value] : shards) setenv(name.c_str(), value.c_str(), 1);
    unsetenv("JX_PROPERTIES_BUS");
    unsetenv("JX_PROPERTIES_CASE");
    ASSERT_EQ(spawned, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // WIFEXITED is checked first, as the exit code means something only after a normal exit; a
    // child ended by a signal counts as failed.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run with " << which << " failed";
  }
}

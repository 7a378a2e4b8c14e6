// Shortcut files: link files written and followed, symbolic links followed.
#include "explorer/shortcut/Shortcut.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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
  ASSERT_TRUE(written.SetShortcutData(data));
  EXPECT_FALSE(written.IsModified());
  const std::string text = jxtest::ReadFileText(data.shortcutPath);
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
  EXPECT_TRUE(read.SaveShortcut());
  EXPECT_FALSE(fs::exists(data.shortcutPath));
}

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
  for (const Case& c : {Case{"application", "[Desktop Entry]\nType=Application\nExec=x\nIcon=a\n"},
                        Case{"remote", "[Desktop Entry]\nType=Link\nURL=http://example.org/\nIcon=a\n"},
                        Case{"other group", "[Other]\nType=Link\nURL=file:///a\nIcon=a\n"}}) {
    jxtest::WriteFileText(link, c.text);
    CShortcut other(link.string(), false);
    EXPECT_FALSE(other.LoadShortcut()) << c.name;
    EXPECT_EQ(other.GetTargetPath(), "") << c.name;
  }
}

TEST(Shortcut, ASymbolicLinkIsFollowed) {
  const fs::path dir = jxtest::ScratchDir("links");
  fs::create_directories(dir / "media");
  jxtest::WriteFileText(dir / "media" / "clip.avi", "clip");
  fs::create_symlink("media/clip.avi", dir / "clip link");
  CShortcut shortcut((dir / "clip link").string(), false);
  ASSERT_TRUE(shortcut.LoadShortcut());
  EXPECT_EQ(shortcut.GetTargetPath(), (dir / "media" / "clip.avi").string());
  EXPECT_EQ(shortcut.GetWorkingDirectory(), (dir / "media").string());
}

TEST(Shortcut, TheDesktopFolderIsTheUsersXdgDesktop) {
  const fs::path home = jxtest::ScratchDir("home");
  const char* oldHome = std::getenv("HOME");
  const std::string savedHome = oldHome ? oldHome : "";
  const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
  const std::string savedConfig = oldConfig ? oldConfig : "";
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_DESKTOP_DIR");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(GetDesktopFolderPath(), "") << "no desktop folder yet";
  fs::create_directories(home / "Schreibtisch");
  fs::create_directories(home / ".config");
  jxtest::WriteFileText(home / ".config" / "user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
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
  setenv("XDG_DESKTOP_DIR", (jxtest::HomeDir() / "missing").c_str(), 1);
  bool noDesktop = false;
  EXPECT_FALSE(CreateDesktopShortcutTo(folder.string(), folder.parent_path().string(), nullptr, &noDesktop));
  EXPECT_TRUE(noDesktop);
  setenv("XDG_DESKTOP_DIR", desktop.c_str(), 1);
  jxtest::WriteFileText(desktop / "Holiday.desktop", "the user's own");
  std::string written;
  ASSERT_TRUE(CreateDesktopShortcutTo(folder.string(), folder.parent_path().string(), &written, &noDesktop));
  EXPECT_EQ(written, (desktop / "Holiday (2).desktop").string());
  EXPECT_EQ(jxtest::ReadFileText(desktop / "Holiday.desktop"), "the user's own");
  CShortcut link(written, true);
  EXPECT_EQ(link.GetTargetPath(), folder.string());
  EXPECT_EQ(link.GetWorkingDirectory(), folder.parent_path().string());
  EXPECT_EQ(link.GetDescription(), "Shortcut");
  std::string title = "kept";
  EXPECT_FALSE(GetFileTitleFromPath(&title, "/ab"));
  EXPECT_EQ(title, "kept");
  if (old) setenv("XDG_DESKTOP_DIR", saved.c_str(), 1);
  else unsetenv("XDG_DESKTOP_DIR");
}

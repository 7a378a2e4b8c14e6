/*
 * Checks the path helpers that work on plain text: bounded copying, separators, splitting,
 * joining, walking up folders, comparing and shortening. The paths used here need not exist.
 * Buffer sizes count the terminator, and several helpers trim or extend the caller's text in
 * place, so the tests also check what is left in the arguments.
 */
#include "core/files/Paths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(Paths, SafeStrCopyCutsAndTerminates) {
  char out[8];
  // Size 4 leaves three characters and the terminator. A null source gives an empty text, while a
  // null destination is handed back as null.
  EXPECT_STREQ(SafeStrCopy(out, "abcdef", 4), "abc");
  EXPECT_STREQ(SafeStrCopy(out, "abcdef", 7), "abcdef");
  EXPECT_STREQ(SafeStrCopy(out, nullptr, 7), "");
  EXPECT_EQ(SafeStrCopy(nullptr, "x", 7), nullptr);
}

TEST(Paths, AppendCharIfMissingHonoursTheBuffer) {
  char a[8] = "/x";
  // "/x/" needs four bytes with its terminator, so size 3 is refused and the text stays as it was.
  EXPECT_FALSE(AppendCharIfMissing(a, 3, '/'));
  EXPECT_STREQ(a, "/x");
  EXPECT_TRUE(AppendCharIfMissing(a, 4, '/'));
  EXPECT_STREQ(a, "/x/");
  EXPECT_TRUE(AppendCharIfMissing(a, 3, '/'));  // already there: unchanged
  char empty[4] = "";
  // An empty text is refused even with room to spare, so it does not turn into the root folder.
  EXPECT_FALSE(AppendCharIfMissing(empty, 4, '/'));
  EXPECT_FALSE(AppendCharIfMissing(nullptr, 4, '/'));
}

TEST(Paths, TrailingSeparators) {
  char a[8] = "/a";
  EXPECT_FALSE(EnsureTrailingBackslash(a, 3));
  // A size of -1 switches the length check off; size 3 was too small for the same text.
  EXPECT_TRUE(EnsureTrailingBackslash(a, -1));
  EXPECT_STREQ(a, "/a/");
  AppendBackslash(a);
  EXPECT_STREQ(a, "/a/");
  // An empty path stays empty, and a URL gets a forward slash like a local folder.
  CString ftp = "FTP://host/dir", local = "", dir = "/m";
  AppendPathSeparator(ftp);
  AppendPathSeparator(local);
  AppendPathSeparator(dir);
  EXPECT_EQ(ftp, "FTP://host/dir/");
  EXPECT_EQ(local, "");
  EXPECT_EQ(dir, "/m/");
}

TEST(Paths, SplitKeepsSeparatorsAndDot) {
  char drive[MAX_PATH], folder[MAX_PATH], name[MAX_PATH], ext[MAX_PATH];
  // Only the last dot starts the extension, so take.1 stays whole as the name.
  SplitPath("/videos/clips/take.1.avi", drive, folder, name, ext);
  EXPECT_STREQ(drive, "");
  EXPECT_STREQ(folder, "/videos/clips/");
  EXPECT_STREQ(name, "take.1");
  EXPECT_STREQ(ext, ".avi");
  // A dot inside a folder name does not count as an extension.
  SplitPath("/a.b/noext", drive, folder, name, ext);
  EXPECT_STREQ(name, "noext");
  EXPECT_STREQ(ext, "");
  // The same kind of text read as a folder: the last component joins the folder part, gains a
  // separator, and the name stays empty.
  SplitPathAsFolder("/videos/clips", drive, folder, name, ext);
  EXPECT_STREQ(folder, "/videos/clips/");
  EXPECT_STREQ(name, "");
  EXPECT_EQ(GetFolderOfPathString("/a/b.c"), "/a/");
  EXPECT_EQ(GetFolderOfPathString(nullptr), "");
  EXPECT_EQ(GetFileNameString("/a/b.c"), "b.c");
  EXPECT_EQ(GetFileNameString(""), "");
}

TEST(Paths, Building) {
  char out[MAX_PATH];
  // Unlike AppendPathSeparator, an empty folder here yields a path from the root.
  BuildPath(out, "", "x");
  EXPECT_STREQ(out, "/x");
  BuildPath(out, "/m", "x");
  EXPECT_STREQ(out, "/m/x");
  MakeFullPath("/m/", "x", out);
  EXPECT_STREQ(out, "/m/x");
  // Only "/" is looked at when combining.
  EXPECT_EQ(CombinePathString("/a\\", "x"), "/a\\/x");
  EXPECT_EQ(CombinePathString(nullptr, "x"), "");
  // The suffix goes before the old extension, which the third argument then replaces.
  EXPECT_EQ(AppendToFileName("/a/clip.avi", "_1", ".jpg"), "/a/clip_1.jpg");
  EXPECT_TRUE(MakeNameWithExtensionOf(out, "/q/r.s"));
  EXPECT_STREQ(out, "r.s");
  EXPECT_FALSE(MakeNameWithExtensionOf(nullptr, "/q/r.s"));
}

TEST(Paths, FolderNameAtDepth) {
  // Depth 0 is the innermost folder and negative values step outward. Both slash kinds separate,
  // and doubled trailing ones count once. Stepping out past the first folder fails, as "/a/b" at
  // -2 shows.
  struct Case { const char* path; int depth; bool ok; const char* name; } cases[] = {
      {"x/a/b/", 0, true, "b"}, {"x/a/b/", -1, true, "a"}, {"x/a/b/", -2, true, "x"},
      {"x/a/b/", 5, true, "x"}, {"x\\a\\b\\\\", -1, true, "a"}, {"///", 0, false, ""},
      {"", 0, false, ""},       {"/a/b", -2, false, ""},
  };
  for (const auto& c : cases) {
    char out[MAX_PATH] = "";
    EXPECT_EQ(GetFolderNameAtDepth(c.path, out, c.depth), c.ok) << c.path << " " << c.depth;
    if (c.ok) {
      EXPECT_STREQ(out, c.name) << c.path << " " << c.depth;
    }
  }
  char out[MAX_PATH];
  EXPECT_TRUE(GetFolderNameOfFile("/m/clips/a.avi", out, 0));
  EXPECT_STREQ(out, "clips");
  // A MIDI file reports the fixed name Midi in place of its folder, whatever the case of its
  // extension.
  EXPECT_TRUE(GetFileFolderNameOrMidi("/m/clips/song.MID", out));
  EXPECT_STREQ(out, "Midi");
}

TEST(Paths, ParentFolders) {
  char out[MAX_PATH];
  EXPECT_TRUE(GetParentFolder("/a/b", out, 1));
  EXPECT_STREQ(out, "/a/");
  EXPECT_TRUE(GetParentFolder("/a/b", out, 2));
  EXPECT_STREQ(out, "/");
  EXPECT_FALSE(GetParentFolder("/", out, 1));
  // Zero levels is refused here, whereas GetParentFolderOfFile takes 0 as the folder that holds
  // the file.
  EXPECT_FALSE(GetParentFolder("/a/b", out, 0));
  EXPECT_TRUE(GetParentFolderOfFile("/a/b/c.txt", out, 0));
  EXPECT_STREQ(out, "/a/b/");
  EXPECT_TRUE(GetParentFolderOfFile("/a/b/c.txt", out, 1));
  EXPECT_STREQ(out, "/a/");
}

TEST(Paths, LastComponentTrimsInPlace) {
  // A writable array is needed, because the trailing separators are cut from the caller's text. A
  // text without separators gives null.
  char a[] = "/a/b//";
  char* last = GetLastPathComponent(a);
  ASSERT_NE(last, nullptr);
  EXPECT_STREQ(last, "b");
  EXPECT_STREQ(a, "/a/b");
  char plain[] = "name";
  EXPECT_EQ(GetLastPathComponent(plain), nullptr);
}

TEST(Paths, Comparisons) {
  char a[] = "/M/x/", b[] = "/m/X";
  // Comparing also trims the trailing separator from the argument, as the next check shows.
  EXPECT_EQ(CompareFoldersNoCase(a, b), 0);
  EXPECT_STREQ(a, "/M/x");
  char c[] = "/m/x/", d[] = "/m/X";
  // With case counted, 'x' sorts after 'X', which makes the result 1.
  EXPECT_EQ(CompareFolders(c, d), 1);
  EXPECT_EQ(ComparePaths("A.avi", "/m", "a.AVI", "/M/"), 0);
}

TEST(Paths, AbbreviateToCharacters) {
  // Separators at 2, 4, 6, 8, 10: the candidates are c:/a/b/.../d/file.txt,
  // c:/a/.../d/file.txt, c:/a/.../file.txt and c:/.../file.txt.
  EXPECT_EQ(AbbreviatePath("c:/a/b/c/d/file.txt", 18, false), "c:/a/.../file.txt");
  // No candidate has three characters or fewer, so the shortest one is returned although it is too
  // long.
  EXPECT_EQ(AbbreviatePath("c:/a/b/c/d/file.txt", 3, false), "c:/.../file.txt");
  // With the flag set the limit is strict: the result has exactly ten characters, dots included.
  EXPECT_EQ(AbbreviatePath("c:/a/b/c/d/file.txt", 10, true), "c:/a/b/...");
  EXPECT_EQ(AbbreviatePath("/a/b/", 40, false), "/a/b");
  // Fewer than two separators: left as it is, even when too long.
  EXPECT_EQ(AbbreviatePath("averylongname", 4, false), "averylongname");
}

TEST(Paths, BuffersAtTheLimit) {
  // 259 bytes fit a MAX_PATH buffer; the split keeps every byte.
  std::string folder = "/" + std::string(250, 'f') + "/";
  // The folder is 252 characters and the name 8, so resizing to 259 cuts the final 'i' and the
  // extension becomes ".av".
  std::string path259 = folder + "abcd.avi";
  path259.resize(259, 'z');
  char name[MAX_PATH], ext[MAX_PATH], dir[MAX_PATH];
  SplitPath(path259.c_str(), nullptr, dir, name, ext);
  EXPECT_EQ(std::string(dir) + name + ext, path259);
  // A 260-byte text is outside the contract: it is cut, never overrun.
  std::string path260 = path259 + "q";
  // Eight spare bytes lie behind the limit. The text must stop at 259 characters, with the
  // terminator at index 259 and the filler at index 260 untouched.
  char out[MAX_PATH + 8];
  memset(out, 'X', sizeof out);
  BuildPath(out, path260.c_str(), "n");
  EXPECT_EQ(strlen(out), static_cast<size_t>(MAX_PATH - 1));
  EXPECT_EQ(out[MAX_PATH], 'X');
}

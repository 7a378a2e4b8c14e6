// A media database of a few hundred real files on a simulated volume,
// entered through the write statement with their tags: photos over four
// years and several folders (two named "Pictures", one in the volume's
// root), photo albums, videos and audio with genres, artists and albums
// (some missing), play lists, files the tree must never show (hidden flags,
// a folder of another type), and categories. What the tree should show is
// read with the engine's script tool.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "jxdba/DatabaseFixture.h"

class IScanner;
namespace jxdba {
class IJXDBWrite;
}

namespace jxtest {

// One visible file of a branch as the script tool lists it ("?" for a
// missing value).
struct ShownFile {
  std::string branch, year, directory, genre, artist, album, name;
};

class ExplorerTreeTest : public DatabaseTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The files of the disk (all of the above unless a test needs fewer).
  virtual void EnterCatalogue();
  // Enters a file below the disk: tags (empty: none), media time year (0: none), file flags.
  int32_t Enter(const std::string& relative, const std::string& genre = {}, const std::string& artist = {},
                const std::string& album = {}, int year = 0, uint32_t flags = 0);
  // Every file the tree should show, per branch, from the script tool.
  std::vector<ShownFile> ShownFiles();
  int32_t AddCategory(const std::string& name, int32_t parent);
  void Assign(int32_t category, int32_t file);
  // Ends the entering: what was written is committed.
  void Commit();

  std::string m_disk;  // ends with "/"
  jxdba::IJXDBWrite* m_write = nullptr;
  int32_t m_photoFiles = 0;
};

// The names of a level in the order given; every result is deleted.
std::vector<std::string> Names(IScanner* scanner);
// The scanner of the result of that name (null when none has it).
IScanner* Open(IScanner* scanner, const std::string& name);
std::multiset<std::string> AsSet(const std::vector<std::string>& names);

}  // namespace jxtest

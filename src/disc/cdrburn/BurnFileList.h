// The ordered list of files a burn job hands to the burner program: no empty
// entry, no entry twice (exact comparison), each at most 259 characters.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace jx::disc {

class BurnFileList {
 public:
  static constexpr size_t kMaxPath = 259;

  BurnFileList() = default;
  // With a text: its quoted sections (AddQuoted).
  explicit BurnFileList(const char* text);

  // False (nothing added) for a null, empty, too long or known path.
  bool AddFront(const char* path);
  bool AddBack(const char* path);
  // Every section between a pair of double quotes goes in through AddFront;
  // the number of sections found (refused ones included).
  int AddQuoted(const char* text);

  // Iteration from the first entry; null at the end.
  const char* GetFirst();
  const char* GetNext();
  // The entries in order, each in double quotes, separated by commas; an
  // empty list gives "\"\"". Valid until the list changes.
  const char* GetQuotedList();
  void Clear();

  size_t Count() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }
  const std::vector<std::string>& Entries() const { return entries_; }

 private:
  bool Accepts(const char* path) const;

  std::vector<std::string> entries_;
  size_t cursor_ = 0;
  std::string quoted_;
  bool quotedValid_ = false;
};

}  // namespace jx::disc

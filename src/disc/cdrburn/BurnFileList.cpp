/*
 * Keeps an ordered set of paths and gives it out one at a time or as a single quoted text. Both
 * add methods pass through Accepts, and an accepted path marks the cached text stale, so
 * GetQuotedList rebuilds it at the next call.
 */
#include "disc/cdrburn/BurnFileList.h"

#include <algorithm>
#include <cstring>

namespace jx::disc {

BurnFileList::BurnFileList(const char* text) {
  if (text) AddQuoted(text);
}

// A path of 259 characters still passes, one of 260 does not; the search for a duplicate is
// linear.
bool BurnFileList::Accepts(const char* path) const {
  if (!path || !*path || std::strlen(path) > kMaxPath) return false;
  return std::find(entries_.begin(), entries_.end(), path) == entries_.end();
}

bool BurnFileList::AddFront(const char* path) {
  if (!Accepts(path)) return false;
  entries_.insert(entries_.begin(), path);
  quotedValid_ = false;
  return true;
}

bool BurnFileList::AddBack(const char* path) {
  if (!Accepts(path)) return false;
  entries_.emplace_back(path);
  quotedValid_ = false;
  return true;
}

// Since each section goes to the front, the order turns round: "a","b" is stored as b, a and
// returns 2.
int BurnFileList::AddQuoted(const char* text) {
  int sections = 0;
  if (!text) return 0;
  for (const char* open = std::strchr(text, '"'); open; open = std::strchr(open, '"')) {
    const char* close = std::strchr(open + 1, '"');
    if (!close) break;  // an opening quote without its closing one adds nothing
    ++sections;
    const std::string section(open + 1, close);
    AddFront(section.c_str());
    open = close + 1;
  }
  return sections;
}

const char* BurnFileList::GetFirst() {
  cursor_ = 0;
  return GetNext();
}

const char* BurnFileList::GetNext() {
  if (cursor_ >= entries_.size()) return nullptr;
  return entries_[cursor_++].c_str();
}

const char* BurnFileList::GetQuotedList() {
  if (!quotedValid_) {
    quoted_.clear();
    for (size_t i = 0; i < entries_.size(); ++i) {
      if (i) quoted_ += ',';
      quoted_ += '"' + entries_[i] + '"';
    }
    if (entries_.empty()) quoted_ = "\"\"";
    quotedValid_ = true;
  }
  return quoted_.c_str();
}

void BurnFileList::Clear() {
  entries_.clear();
  quoted_.clear();
  // Without this, GetQuotedList would return the emptied cache instead of the pair of quotes.
  quotedValid_ = false;
  cursor_ = 0;
}

}  // namespace jx::disc

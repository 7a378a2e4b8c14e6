// A ring of recently used records with their use counts, newest last, that
// the pattern sequencer and the loop chooser keep across ranges and runs.
// Entries compare by value (the records' own sameness), not by pointer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

template <typename T, bool (*Same)(const T*, const T*)>
class ECAHistory {
 public:
  struct Entry {
    T* item = nullptr;
    int32_t uses = 0;
  };

  explicit ECAHistory(int32_t capacity) : entries_(static_cast<size_t>(capacity > 0 ? capacity : 1)) {}

  int32_t Capacity() const { return static_cast<int32_t>(entries_.size()); }
  int32_t Filled() const { return filled_; }
  // The entry at the cursor.
  const Entry& AtCursor() const { return entries_[static_cast<size_t>(cursor_)]; }
  int32_t Cursor() const { return cursor_; }
  void SetCursor(int32_t cursor) { cursor_ = cursor; }

  void Empty() {
    for (Entry& e : entries_) e = Entry{};
    filled_ = cursor_ = newest_ = write_ = 0;
  }

  void Push(T* item) {
    entries_[static_cast<size_t>(write_)] = Entry{item, 1};
    cursor_ = newest_ = write_;
    write_ = Next(write_);
    if (filled_ < Capacity()) ++filled_;
  }

  bool ReadLatest(Entry* out = nullptr) {
    if (filled_ == 0) return false;
    cursor_ = newest_;
    if (out) *out = entries_[static_cast<size_t>(cursor_)];
    return true;
  }

  bool ReadPrevious(Entry* out = nullptr) {
    if (filled_ == 0 || cursor_ == Oldest()) return false;
    cursor_ = Prev(cursor_);
    if (out) *out = entries_[static_cast<size_t>(cursor_)];
    return true;
  }

  // The cursor stays on the match.
  bool Find(const T* item) {
    Entry e;
    for (bool ok = ReadLatest(&e); ok; ok = ReadPrevious(&e))
      if (Same(e.item, item)) return true;
    return false;
  }

  // Whether the item is held, without moving the cursor.
  bool Contains(const T* item) const {
    for (int32_t i = 0, at = newest_; i < filled_; ++i, at = Prev(at))
      if (Same(entries_[static_cast<size_t>(at)].item, item)) return true;
    return false;
  }

  // The use count of the item, 0 when it is not held (the cursor stays).
  int32_t UsesOf(const T* item) const {
    for (int32_t i = 0, at = newest_; i < filled_; ++i, at = Prev(at))
      if (Same(entries_[static_cast<size_t>(at)].item, item)) return entries_[static_cast<size_t>(at)].uses;
    return 0;
  }

  // One more use of a held item, which moves to the newest place; else a new entry.
  void Remember(T* item) {
    if (Find(item)) {
      ++entries_[static_cast<size_t>(cursor_)].uses;
      MoveCursorToNewest();
    } else {
      Push(item);
    }
  }

  // The entry of `old` becomes (`item`, 1) at the newest place.
  bool Replace(const T* old, T* item) {
    if (!Find(old)) return false;
    entries_[static_cast<size_t>(cursor_)] = Entry{item, 1};
    MoveCursorToNewest();
    return true;
  }

  // The newest min(filled, n) entries stay, in their order; a trace line
  // tells of entries dropped. False when nothing changed.
  bool Resize(int32_t n, bool* lost = nullptr) {
    if (lost) *lost = false;
    if (n <= 0 || n == Capacity()) return false;
    if (n < filled_ && lost) *lost = true;
    const int32_t keep = filled_ < n ? filled_ : n;
    std::vector<Entry> kept(static_cast<size_t>(n));
    for (int32_t i = 0, at = newest_; i < keep; ++i, at = Prev(at)) kept[static_cast<size_t>(keep - 1 - i)] = entries_[static_cast<size_t>(at)];
    entries_ = std::move(kept);
    filled_ = keep;
    newest_ = cursor_ = keep > 0 ? keep - 1 : 0;
    write_ = keep % n;
    return true;
  }

  // Entries newest first (for reading back without the cursor).
  std::vector<Entry> NewestFirst() const {
    std::vector<Entry> out;
    for (int32_t i = 0, at = newest_; i < filled_; ++i, at = Prev(at)) out.push_back(entries_[static_cast<size_t>(at)]);
    return out;
  }

 private:
  int32_t Next(int32_t i) const { return i + 1 >= Capacity() ? 0 : i + 1; }
  int32_t Prev(int32_t i) const { return i == 0 ? Capacity() - 1 : i - 1; }
  int32_t Oldest() const { return ((write_ - filled_) % Capacity() + Capacity()) % Capacity(); }
  void MoveCursorToNewest() {
    int32_t i = cursor_;
    while (Next(i) != write_ && i != newest_) {
      std::swap(entries_[static_cast<size_t>(i)], entries_[static_cast<size_t>(Next(i))]);
      i = Next(i);
    }
    cursor_ = i;
  }

  std::vector<Entry> entries_;
  int32_t filled_ = 0;
  int32_t cursor_ = 0;
  int32_t newest_ = 0;
  int32_t write_ = 0;
};

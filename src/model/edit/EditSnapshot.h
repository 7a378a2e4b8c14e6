// A private copy of a movie's arrangement (objects of every track, size,
// range, markers and range entries) taken before an edit that works track by
// track, so that an edit failing half-way puts the movie back as it was
// instead of leaving some tracks edited and others not. It stays outside
// the undo history.
#pragma once

#include <cstdint>

struct ProjektInfo;

class EditSnapshot {
 public:
  explicit EditSnapshot(ProjektInfo* projekt);
  ~EditSnapshot();
  EditSnapshot(const EditSnapshot&) = delete;
  EditSnapshot& operator=(const EditSnapshot&) = delete;

  // False when the copy could not be made (the edit should not start).
  bool IsValid() const { return holder_ != nullptr; }
  // Puts the movie back as it was when the snapshot was taken.
  void Restore();

 private:
  ProjektInfo* projekt_;
  ProjektInfo* holder_ = nullptr;
};

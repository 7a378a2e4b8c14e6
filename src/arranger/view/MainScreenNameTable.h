// The main-screen name table: the control and command ids that every
// main-screen skin file may refer to by name. Skinned main-screen windows
// announce the table to their dialog designer before they load their skin.
#pragma once

#include <cstdint>

struct MainScreenName {
  int32_t id;
  const char* name;
};

class CMainScreenNameTable {
 public:
  static int32_t GetEntryCount();
  // Null outside 0..count-1.
  static const MainScreenName* GetEntry(int32_t index);
};

// Mixed into a skinned main-screen window (T is its dialog class).
template <typename T>
class CMainScreenNameTableTmpl : public T, public CMainScreenNameTable {};

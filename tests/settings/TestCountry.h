// The user's country for a test, as a program start finds it: the system's
// facts (here only the locale's telephone code) through the country rule's
// hook, and the program base's country answer installed as the digital TV's
// services install it. Everything goes back as it was with the object.
#pragma once

#include <cstdint>

class TestCountry {
 public:
  TestCountry();
  ~TestCountry();
  TestCountry(const TestCountry&) = delete;
  TestCountry& operator=(const TestCountry&) = delete;

  // The country of the telephone code (1 the United States, 49 Germany); the
  // next question of the program is answered anew, as at a program start.
  void Use(int32_t code);

 private:
  struct Before;
  Before* before_;
};

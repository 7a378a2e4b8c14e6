// The outside font library of the titles: which faces are its own and
// whether they can be used. The library is not shipped here, so it cannot be
// initialised, no face is its own and its fonts are never available.
#pragma once

class CKFLFont {
 public:
  // True when the library could be set up.
  static bool Init();
  // True when the face belongs to the library.
  static bool IsKorvaFont(const char* faceName);
  // True when the library's fonts can be used.
  static bool IsKorvaFontAvailable();
  // The face name of the library's display font; empty without the library.
  static const char* FontName();
};

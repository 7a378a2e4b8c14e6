// Skin pictures and positions of the older skinned windows: a named picture
// from a folder (JPEG preferred over BMP), a rectangle cut out of a picture,
// rectangles and colours written as comma-separated numbers in the skin's
// layout file, and the status-text mix-in of the player-style controls.
#pragma once

#include <string>

#include "platform/gdi/Gdi.h"
#include "platform/mfc/String.h"
#include "platform/win/WinTypes.h"

class CDIB;
class CJX_DIB;

// String of the "could not be loaded" message.
constexpr int kSkinFileMissingString = 1753;

// Looks in the folder for files whose names begin with the name: one with the
// extension "jpg" (any case) wins, else one with "bmp". The loader's result;
// without such a file the output is null and, when asked, the missing file
// (folder, name and "bmp") is reported.
int LoadSkinImage(const char* name, const char* folder, CDIB** image, bool reportMissing);
// LoadSkinImage in "Bitmaps/Default" of the program folder.
int LoadDefaultSkinBitmap(const char* name, CDIB** image, bool reportMissing);
// Reads the BMP file of that name in the folder into a new picture; 0 and no
// picture when it cannot be opened or read.
int LoadSkinImageFromFile(const char* name, const char* folder, CDIB** image);
// Loads the file of that name in the folder into a new picture by path.
int CreateDibFromFile(const char* name, const char* folder, CDIB** image);

// Makes target a copy of the rectangle of the source (same bit depth and
// colour table); 0 unless 0 <= left <= right <= width and 0 <= top <= bottom
// <= height. An empty rectangle succeeds and leaves no picture.
int BlitSkinDibPart(CDIB* target, const CDIB* source, int left, int top, int right, int bottom);
// The same into a picture of the GUI library.
int CutSkinDib(CJX_DIB* target, const CDIB* source, int left, int top, int right, int bottom);

// Up to four comma-separated numbers (left, top, right, bottom; missing ones
// 0). 0 for a missing key (the rectangle stays); an empty value gives
// 0,0,0,0 and 1.
int ReadIniRect(const char* file, const char* section, const char* key, RECT* rect);
// ReadIniRect on the default skin's layout file; a missing key gives 0,0,1,1
// and 0.
int ReadSkinRect(const char* section, const char* key, RECT* rect);
// With applyOffset the section's "SectionOffset" (x,y) moves a rectangle that
// was read, unless its bottom is 0 or less. The rectangle's read result.
int ReadSkinRectWithOffset(const char* section, const char* key, RECT* rect, void* reserved, bool applyOffset);
// Red, green, blue and a flag: RGB when the three lie in 0..255 and the flag
// is 0 or missing, else the colour stays. The read result.
int ReadSkinColor(const char* section, const char* key, COLORREF* color, void* reserved);

// The status-text mix-in: a status window and the text it shows for the
// control.
class CNotifyCtrl {
 public:
  CNotifyCtrl() = default;
  virtual ~CNotifyCtrl() = default;
  // Sets the status window's text to the mix-in's text when it exists.
  void ShowText();

  HWND m_hStatusWnd = nullptr;
  CString m_strText;
};

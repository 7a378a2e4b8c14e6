// The pictures of a movie window's caption: the three caption buttons in
// their normal and pressed looks and the fill picture behind the title. The
// main frame keeps the skin's; until it hands them over, the program draws a
// plain set of its own.
#pragma once

class CDIB;

// The distance of the caption buttons from the window's top and right edges.
constexpr int kCaptionButtonMargin = 4;

struct MdiCaptionPictures {
  CDIB* closeNormal = nullptr;
  CDIB* closePressed = nullptr;
  CDIB* maximizeNormal = nullptr;
  CDIB* maximizePressed = nullptr;
  CDIB* minimizeNormal = nullptr;
  CDIB* minimizePressed = nullptr;
  CDIB* restoreNormal = nullptr;
  CDIB* restorePressedAtMaximize = nullptr;  // the restore button where maximise stands
  CDIB* restorePressedAtMinimize = nullptr;  // ... and where minimise stands
  CDIB* captionFill = nullptr;
  // The band of the fill picture that is stretched (rows from, to).
  int fillTop = 0;
  int fillBottom = 0;
};

// The pictures to draw with: the provider's when one is set and gives them.
const MdiCaptionPictures& GetMdiCaptionPictures();
using MdiCaptionPicturesProvider = const MdiCaptionPictures* (*)();
void SetMdiCaptionPicturesProvider(MdiCaptionPicturesProvider provider);

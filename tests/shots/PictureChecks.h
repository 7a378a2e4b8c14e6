// The checks over the pictures of the shots: while the shots are taken, every
// text painted onto a window's picture is seen with the box its letters take
// and the part the clipping left (the platform's text painting tells it), and
// a window's repainting forgets the texts under it. At each grab the texts
// left on the window are checked: a text cut by its box, two texts drawn over
// each other, a line drawn through a text's letters afterwards or standing
// under letters painted without a background; the window
// itself: partly off the screen; the picture: a colour-key colour (magenta)
// left visible.
#pragma once

#include <QImage>

#include <set>
#include <string>
#include <vector>

#include "platform/win/WinTypes.h"

namespace shots {

struct PictureFault {
  std::string kind;    // "clipped", "overlap", "struck", "off-screen", "colour-key"
  std::string detail;  // the texts or places concerned
};

class PictureChecks {
 public:
  // Installs the platform's observers for the run; Stop takes them out.
  static void Start();
  static void Stop();
  // Forgets what was painted (a new shot begins).
  static void Forget();
  // The faults of a grabbed window's picture; window null for a picture put
  // together by the shot (only its colours are checked).
  static std::vector<PictureFault> Check(HWND window, const QImage& picture);
};

// The faults known and left for later, one a line: shot name, kind and
// detail, separated by tabs ("#" starts a comment).
std::set<std::string> ReadKnownFaults(const std::string& file);
std::string FaultKey(const std::string& shot, const PictureFault& fault);
// Whether the list holds the fault itself or every fault of its kind in the shot.
bool IsKnownFault(const std::set<std::string>& known, const std::string& shot, const PictureFault& fault);

}  // namespace shots

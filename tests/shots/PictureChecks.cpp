#include "PictureChecks.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <mutex>

#include "platform/gdi/TextPaintObserver.h"
#include "platform/ui/User.h"

namespace shots {
namespace {

struct Painted {
  const void* picture;
  std::string text;
  RECT cell, visible;
  std::string struck;  // where a line drawn later runs through the letters (empty: none)
};

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}
std::vector<Painted>& Texts() {
  static std::vector<Painted> texts;
  return texts;
}
// The lines standing on each picture, for a text painted over one later.
struct Drawn {
  const void* picture;
  RECT line;
};
std::vector<Drawn>& Lines() {
  static std::vector<Drawn> lines;
  return lines;
}

bool Meet(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
RECT Common(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }
std::string Place(const RECT& r) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%ld,%ld %ldx%ld", static_cast<long>(r.left), static_cast<long>(r.top),
                static_cast<long>(r.right - r.left), static_cast<long>(r.bottom - r.top));
  return buffer;
}

bool Strikes(const RECT& line, const RECT& letters);

LONG AreaOf(const RECT& r) { return r.right > r.left && r.bottom > r.top ? (r.right - r.left) * (r.bottom - r.top) : 0; }

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

void OnText(const JxTextPaint& paint) {
  // Blanks alone leave no letters to cut or cover.
  if (paint.text.find_first_not_of(" \t") == std::string::npos) return;
  std::lock_guard<std::mutex> guard(Lock());
  auto& texts = Texts();
  // A text painted again in the very same place keeps what still shows of it:
  // a part painted anew in other colours (where a progress bar covers it)
  // leaves the rest standing.
  RECT visible = paint.visible;
  for (const Painted& p : texts)
    if (p.picture == paint.picture && p.text == paint.text && SameRect(p.cell, paint.cell) &&
        AreaOf(p.visible) > 0)
      visible = AreaOf(visible) > 0 ? RECT{std::min(visible.left, p.visible.left), std::min(visible.top, p.visible.top),
                                           std::max(visible.right, p.visible.right),
                                           std::max(visible.bottom, p.visible.bottom)}
                                    : p.visible;
  // A text painted again stands once: the same text over its old place (a
  // pressed button's moves by a pixel), or any text starting where another
  // started (a label's new text, painted without a paint of its window).
  texts.erase(std::remove_if(texts.begin(), texts.end(),
                             [&](const Painted& p) {
                               return p.picture == paint.picture &&
                                      ((p.text == paint.text && Meet(p.cell, paint.cell)) ||
                                       (p.cell.left == paint.cell.left && p.cell.top == paint.cell.top));
                             }),
              texts.end());
  // Letters painted over a line standing there show it between them.
  std::string struck;
  for (const Drawn& d : Lines())
    if (d.picture == paint.picture && Strikes(d.line, paint.visible)) {
      struck = Place(d.line);
      break;
    }
  texts.push_back(Painted{paint.picture, paint.text, paint.cell, visible, struck});
}

// Takes the area out of the lines of the picture it paints over: a line
// crossed by the area keeps its pieces on either side.
void Unline(const void* picture, const RECT& area) {
  std::vector<Drawn> kept;
  for (const Drawn& d : Lines()) {
    const RECT& l = d.line;
    if (d.picture != picture || !Meet(l, area)) {
      kept.push_back(d);
      continue;
    }
    const bool across = l.bottom - l.top <= 2;
    if (across ? (area.top > l.top || area.bottom < l.bottom) : (area.left > l.left || area.right < l.right)) {
      kept.push_back(d);  // the area takes only a part of its thickness
      continue;
    }
    if (across) {
      if (l.left < area.left) kept.push_back(Drawn{picture, RECT{l.left, l.top, area.left, l.bottom}});
      if (area.right < l.right) kept.push_back(Drawn{picture, RECT{area.right, l.top, l.right, l.bottom}});
    } else {
      if (l.top < area.top) kept.push_back(Drawn{picture, RECT{l.left, l.top, l.right, area.top}});
      if (area.bottom < l.bottom) kept.push_back(Drawn{picture, RECT{l.left, area.bottom, l.right, l.bottom}});
    }
  }
  Lines().swap(kept);
}

// Forgets the texts of the picture that the area mostly paints over (a fill
// that touches a neighbour's edge leaves it), and the lines under it.
void Overwrite(const void* picture, const RECT& area) {
  Unline(picture, area);
  auto& texts = Texts();
  texts.erase(std::remove_if(texts.begin(), texts.end(),
                             [&](const Painted& p) {
                               return p.picture == picture && Meet(p.visible, area) &&
                                      2 * AreaOf(Common(p.visible, area)) >= AreaOf(p.visible);
                             }),
              texts.end());
}

// A line across or down (an area at most two pixels thin) covers no text but
// may run through one: across its letters between their top and bottom
// rows, or down between its first and last columns, over three pixels of
// them or more. A line along a text's edge (a frame, a separator, an
// underline in the descent) does not.
bool Thin(const RECT& area) {
  const LONG w = area.right - area.left, h = area.bottom - area.top;
  return (w <= 2 && h >= 3) || (h <= 2 && w >= 3);
}
bool Strikes(const RECT& line, const RECT& letters) {
  if (!Meet(line, letters)) return false;
  const RECT both = Common(line, letters);
  if (line.bottom - line.top <= 2)
    return line.top >= letters.top + 3 && line.bottom <= letters.bottom - 4 && both.right - both.left >= 3;
  return line.left >= letters.left + 2 && line.right <= letters.right - 2 && both.bottom - both.top >= 3;
}

// The last box filled on a picture: the outline of a rectangle lies around
// its filled inside and is drawn right after it.
Drawn& LastBox() {
  static Drawn box{nullptr, {}};
  return box;
}
bool OutlinesLastBox(const void* picture, const RECT& line) {
  const Drawn& box = LastBox();
  if (box.picture != picture) return false;
  const RECT grown{box.line.left - 2, box.line.top - 2, box.line.right + 2, box.line.bottom + 2};
  if (line.left < grown.left || line.top < grown.top || line.right > grown.right || line.bottom > grown.bottom)
    return false;
  auto near = [](LONG a, LONG b) { return a - b <= 2 && b - a <= 2; };
  // Along one of its edges.
  if (line.bottom - line.top <= 2)
    return near(line.top, box.line.top) || near(line.bottom, box.line.top) || near(line.top, box.line.bottom) ||
           near(line.bottom, box.line.bottom);
  return near(line.left, box.line.left) || near(line.right, box.line.left) || near(line.left, box.line.right) ||
         near(line.right, box.line.right);
}

void OnFill(const void* picture, const RECT& area) {
  std::lock_guard<std::mutex> guard(Lock());
  if (!Thin(area)) {
    Overwrite(picture, area);
    LastBox() = Drawn{picture, area};
    return;
  }
  for (Painted& p : Texts())
    if (p.picture == picture && p.struck.empty() && Strikes(area, p.visible)) p.struck = Place(area);
  // A text painted later over a box's outline stands on the box, not over a line.
  if (!OutlinesLastBox(picture, area)) Lines().push_back(Drawn{picture, area});
}

// A copy takes the texts of the copied area along to where it lands, cut to
// what the copy could write there.
void OnCopy(const void* from, const RECT& fromArea, const void* to, const POINT& at, const RECT& toClip) {
  std::lock_guard<std::mutex> guard(Lock());
  const LONG dx = at.x - fromArea.left, dy = at.y - fromArea.top;
  const RECT landed = Common(RECT{fromArea.left + dx, fromArea.top + dy, fromArea.right + dx, fromArea.bottom + dy},
                             toClip);
  std::vector<Painted> moved;
  for (const Painted& p : Texts()) {
    if (p.picture != from || !Meet(p.visible, fromArea)) continue;
    Painted m = p;
    m.picture = to;
    m.cell = RECT{p.cell.left + dx, p.cell.top + dy, p.cell.right + dx, p.cell.bottom + dy};
    m.visible = Common(RECT{p.visible.left + dx, p.visible.top + dy, p.visible.right + dx, p.visible.bottom + dy},
                       landed);
    if (AreaOf(m.visible) > 0) moved.push_back(m);
  }
  Overwrite(to, landed);
  auto& texts = Texts();
  texts.insert(texts.end(), moved.begin(), moved.end());
}

void OnRepaint(const void* picture, const RECT& area) {
  std::lock_guard<std::mutex> guard(Lock());
  auto& texts = Texts();
  texts.erase(std::remove_if(texts.begin(), texts.end(),
                             [&](const Painted& p) { return p.picture == picture && Meet(p.visible, area); }),
              texts.end());
  Unline(picture, area);
}

// How much of the letters' box the clipping took: a pixel at the side
// (antialiasing) and a little of the descent below count as nothing.
// A row that a scrolled list shows less than half of is the list's edge,
// not a text cut by its box.
bool Cut(const Painted& p) {
  const LONG across = (p.visible.left - p.cell.left) + (p.cell.right - p.visible.right);
  const LONG down = (p.visible.top - p.cell.top) + (p.cell.bottom - p.visible.bottom);
  const LONG height = p.cell.bottom - p.cell.top;
  if (2 * (p.visible.bottom - p.visible.top) < height) return false;
  return across > 2 || down > 3;
}

}  // namespace

void PictureChecks::Start() {
  JxSetTextPaintObserver(&OnText);
  JxSetRepaintObserver(&OnRepaint);
  JxSetPictureFillObserver(&OnFill);
  JxSetPictureCopyObserver(&OnCopy);
}

void PictureChecks::Stop() {
  JxSetTextPaintObserver(nullptr);
  JxSetRepaintObserver(nullptr);
  JxSetPictureFillObserver(nullptr);
  JxSetPictureCopyObserver(nullptr);
  Forget();
}

void PictureChecks::Forget() {
  std::lock_guard<std::mutex> guard(Lock());
  Texts().clear();
  Lines().clear();
  LastBox() = Drawn{nullptr, {}};
}

std::vector<PictureFault> PictureChecks::Check(HWND window, const QImage& picture) {
  std::vector<PictureFault> faults;
  // A colour key shows as pure magenta.
  int keyed = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) keyed += (picture.pixel(x, y) & 0xFFFFFF) == 0xFF00FF;
  if (keyed > 0) faults.push_back({"colour-key", std::to_string(keyed) + " magenta pixels"});
  if (!window || !IsWindow(window)) return faults;
  const HWND top = GetAncestor(window, GA_ROOT);
  RECT whole{}, inside{};
  GetWindowRect(top, &whole);
  GetWindowRect(window, &inside);
  // Partly off every screen.
  HMONITOR monitor = MonitorFromRect(&whole, MONITOR_DEFAULTTONULL);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!monitor || !GetMonitorInfo(monitor, &info) || whole.left < info.rcMonitor.left ||
      whole.top < info.rcMonitor.top || whole.right > info.rcMonitor.right || whole.bottom > info.rcMonitor.bottom)
    faults.push_back({"off-screen", "window at " + Place(whole)});
  // The texts on the grabbed window, in its top-level window's picture.
  const RECT shown{inside.left - whole.left, inside.top - whole.top, inside.right - whole.left,
                   inside.bottom - whole.top};
  const void* own = JxWindowPicture(top);
  std::vector<Painted> texts;
  {
    std::lock_guard<std::mutex> guard(Lock());
    for (const Painted& p : Texts())
      if (p.picture == own && Meet(p.visible, shown)) texts.push_back(p);
  }
  for (const Painted& p : texts)
    if (Cut(p)) faults.push_back({"clipped", Quoted(p.text) + " shows " + Place(p.visible) + " of " + Place(p.cell)});
  for (const Painted& p : texts)
    if (!p.struck.empty()) faults.push_back({"struck", Quoted(p.text) + " crossed by a line at " + p.struck});
  for (size_t i = 0; i < texts.size(); ++i)
    for (size_t k = i + 1; k < texts.size(); ++k) {
      if (!Meet(texts[i].visible, texts[k].visible)) continue;
      const RECT both = Common(texts[i].visible, texts[k].visible);
      // Letter boxes that touch by a row or a column do not cover letters.
      if (both.right - both.left < 3 || both.bottom - both.top < 3) continue;
      faults.push_back({"overlap", Quoted(texts[i].text) + " and " + Quoted(texts[k].text) + " at " + Place(both)});
    }
  return faults;
}

std::set<std::string> ReadKnownFaults(const std::string& file) {
  std::set<std::string> known;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty() && line[0] != '#') known.insert(line);
  return known;
}

std::string FaultKey(const std::string& shot, const PictureFault& fault) {
  return shot + "\t" + fault.kind + "\t" + fault.detail;
}

bool IsKnownFault(const std::set<std::string>& known, const std::string& shot, const PictureFault& fault) {
  return known.count(FaultKey(shot, fault)) > 0 || known.count(shot + "\t" + fault.kind) > 0;
}

}  // namespace shots

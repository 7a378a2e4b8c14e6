// Reads the picture a skinned button shows as a shape: the pixels inside its
// face that stand out from the face's ground in their row (its symbol), and
// the few measures a person reads a symbol by: which way a triangle points,
// whether a square is filled, whether a ring is open in the middle.
#pragma once

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace mixertest {

class ButtonSymbol {
 public:
  // The face of left, top, width x height inside image; its one-pixel bevel
  // is left out. red: only strongly red pixels count (a record symbol).
  ButtonSymbol(const QImage& image, int left, int top, int width, int height, bool red = false)
      : w_(width - 2), h_(height - 2), ink_(static_cast<size_t>(std::max(0, w_ * h_)), false) {
    // The ground of a row: the face just inside its left or right bevel,
    // whichever follows on from the row above (a face's gradient changes a
    // little from row to row; a symbol touching one side differs much).
    QRgb ground = image.pixel(left + 1, top + 1);
    for (int y = 0; y < h_; ++y) {
      const QRgb a = image.pixel(left + 1, top + 1 + y), b = image.pixel(left + w_, top + 1 + y);
      ground = std::abs(qGray(a) - qGray(ground)) <= std::abs(qGray(b) - qGray(ground)) ? a : b;
      for (int x = 0; x < w_; ++x) {
        const QRgb c = image.pixel(left + 1 + x, top + 1 + y);
        bool on = red ? (qRed(c) > 180 && qGreen(c) < 120 && qBlue(c) < 120)
                      : std::abs(qGray(c) - qGray(ground)) > 40;
        ink_[static_cast<size_t>(y * w_ + x)] = on;
      }
    }
  }

  bool At(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_ && ink_[static_cast<size_t>(y * w_ + x)]; }
  int Count() const { return static_cast<int>(std::count(ink_.begin(), ink_.end(), true)); }

  // The inked box: left, top, right, bottom (exclusive); empty when no ink.
  struct Box {
    int l = 0, t = 0, r = 0, b = 0;
    int W() const { return r - l; }
    int H() const { return b - t; }
  };
  Box Bounds() const {
    Box box{w_, h_, 0, 0};
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x)
        if (At(x, y)) box = Box{std::min(box.l, x), std::min(box.t, y), std::max(box.r, x + 1), std::max(box.b, y + 1)};
    if (box.r == 0) box = Box{};
    return box;
  }

  // Per column (or row) of the inked box: how many separate runs of ink it
  // holds and how many pixels.
  struct Line {
    int runs = 0, length = 0;
  };
  std::vector<Line> Columns() const {
    std::vector<Line> out;
    const Box box = Bounds();
    for (int x = box.l; x < box.r; ++x) {
      Line line;
      for (int y = box.t; y < box.b; ++y) {
        if (At(x, y)) ++line.length;
        if (At(x, y) && !At(x, y - 1)) ++line.runs;
      }
      out.push_back(line);
    }
    return out;
  }
  std::vector<Line> Rows() const {
    std::vector<Line> out;
    const Box box = Bounds();
    for (int y = box.t; y < box.b; ++y) {
      Line line;
      for (int x = box.l; x < box.r; ++x) {
        if (At(x, y)) ++line.length;
        if (At(x, y) && !At(x - 1, y)) ++line.runs;
      }
      out.push_back(line);
    }
    return out;
  }

  // A solid triangle narrowing along lines: one run a line, never longer
  // than the line before, the first at least twice the last and three
  // pixels longer.
  static bool Narrows(std::vector<Line> lines, bool reversed) {
    if (lines.size() < 3) return false;
    if (reversed) std::reverse(lines.begin(), lines.end());
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].runs != 1) return false;
      if (i && lines[i].length > lines[i - 1].length) return false;
    }
    return lines.front().length >= 2 * lines.back().length && lines.front().length >= lines.back().length + 3;
  }
  // Triangles one after the other: the lengths narrow, then grow again by
  // a jump, once for each triangle after the first.
  static int Jumps(std::vector<Line> lines, bool reversed) {
    if (reversed) std::reverse(lines.begin(), lines.end());
    int jumps = 0;
    for (size_t i = 1; i < lines.size(); ++i)
      if (lines[i].length >= lines[i - 1].length + 3) ++jumps;
    return jumps;
  }
  bool PointsRight() const { return Narrows(Columns(), false); }
  bool PointsLeft() const { return Narrows(Columns(), true); }
  bool PointsDown() const { return Narrows(Rows(), false); }

  // Ink over the share of its box: 1 for a filled square.
  double Fill() const {
    const Box box = Bounds();
    return box.W() * box.H() ? static_cast<double>(Count()) / (box.W() * box.H()) : 0.0;
  }
  bool CentreIsOpen() const {
    const Box box = Bounds();
    return box.W() > 2 && !At((box.l + box.r) / 2, (box.t + box.b) / 2);
  }
  bool operator==(const ButtonSymbol& other) const { return w_ == other.w_ && h_ == other.h_ && ink_ == other.ink_; }

 private:
  int w_, h_;
  std::vector<bool> ink_;
};

}  // namespace mixertest

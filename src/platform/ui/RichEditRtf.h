// Rich text format for the rich edit control's streams: a reader that turns
// RTF into runs of text with their character and paragraph formats, table
// cells and rows, and pictures, and a writer for the reverse. RTF arrives
// from files, so the reader is bounded: group nesting, control word and
// number lengths, font and colour tables, cells of a row and the input size
// all have limits, and what it does not know it skips.
#pragma once

#include "platform/ui/RichEditControl.h"

#include <string>
#include <vector>

// The format of a paragraph, in twips as RTF keeps it: the first line starts
// at startIndent + firstIndent, the others at startIndent.
struct JxRtfParaFormat {
  WORD alignment = PFA_LEFT;
  LONG startIndent = 0;
  LONG rightIndent = 0;
  LONG firstIndent = 0;
  LONG spaceBefore = 0;
  LONG spaceAfter = 0;
  bool inTable = false;
  bool operator==(const JxRtfParaFormat&) const = default;
};

enum class JxRtfRunKind {
  Text,     // text; "\n" ends a paragraph
  CellEnd,  // ends a table cell (and its paragraph)
  RowEnd,   // ends a table row; cellRights hold the cells' right edges
  Picture,  // one picture
};

enum class JxRtfPictureFormat { Png, Jpeg, Dib };

// A picture of the stream: the file bytes (a packed DIB without file header
// for Dib), its size in pixels and the size it is shown at in twips (0: its
// own size).
struct JxRtfPicture {
  JxRtfPictureFormat format = JxRtfPictureFormat::Png;
  std::string bytes;
  LONG width = 0;
  LONG height = 0;
  LONG goalWidth = 0;
  LONG goalHeight = 0;
};

// A piece of the stream: text in one character format within a paragraph of
// one format, or a table mark, or a picture.
struct JxRtfRun {
  std::string text;  // UTF-8
  CHARFORMATA format{};
  JxRtfParaFormat para{};
  JxRtfRunKind kind = JxRtfRunKind::Text;
  JxRtfPicture picture{};
  std::vector<LONG> cellRights{};  // twips from the row's left edge
};

enum class JxRtfResult {
  Ok,
  NotRtf,   // does not start with "{\rtf": the caller may take it as text
  Refused,  // nested deeper or larger than the reader takes
};

constexpr int kJxRtfMaxDepth = 128;
constexpr size_t kJxRtfMaxInput = size_t{16} << 20;
constexpr size_t kJxRtfMaxTable = 1024;
// Cells of one table row.
constexpr size_t kJxRtfMaxCells = 63;

// The format of plain text: every mask bit set, automatic colour, no face.
CHARFORMATA JxRtfDefaultFormat();

JxRtfResult JxReadRtf(const char* data, size_t size, std::vector<JxRtfRun>* runs);
std::string JxWriteRtf(const std::vector<JxRtfRun>& runs);

// Rich text format for the rich edit control's streams: a reader that turns
// RTF into runs of text with their character formats, and a writer for the
// reverse. RTF arrives from files, so the reader is bounded: group nesting,
// control word and number lengths, font and colour tables and the input size
// all have limits, and what it does not know it skips.
#pragma once

#include "platform/ui/RichEditControl.h"

#include <string>
#include <vector>

// A piece of text in one format; "\n" ends a paragraph.
struct JxRtfRun {
  std::string text;  // UTF-8
  CHARFORMATA format{};
};

enum class JxRtfResult {
  Ok,
  NotRtf,   // does not start with "{\rtf": the caller may take it as text
  Refused,  // nested deeper or larger than the reader takes
};

constexpr int kJxRtfMaxDepth = 128;
constexpr size_t kJxRtfMaxInput = size_t{16} << 20;
constexpr size_t kJxRtfMaxTable = 1024;

// The format of plain text: every mask bit set, automatic colour, no face.
CHARFORMATA JxRtfDefaultFormat();

JxRtfResult JxReadRtf(const char* data, size_t size, std::vector<JxRtfRun>* runs);
std::string JxWriteRtf(const std::vector<JxRtfRun>& runs);

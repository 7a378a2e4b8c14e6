/*
 * Defines the fixed table of effects and headings and the lookups on it. Rows refer to their
 * heading by id rather than by index, so walking up the tree means searching the table again for
 * each parent. Nothing here changes at run time, and the row order is the order in which the rows
 * are listed.
 */
#include "model/objects/EffectTable.h"

namespace {
constexpr int32_t kRowColour = 0x00FFFFFF;
}

// Row 0 has to stay a top heading with parent -1: a failed search yields row 0, and the walk up
// the tree relies on ending there.
const EffectTableRow rfxInfo[kEffectTableRows] = {
    {-1, kEffectHeadingAudio, 1805, 0, 0},
    {-1, kEffectHeadingVideo, 1806, 0, 0},
    {kEffectHeadingVideo, kEffectHeadingSizePosition, 1807, 0, 0},
    {kEffectHeadingVideo, kEffectHeadingColour, 1808, 0, 0},
    {kEffectHeadingVideo, kEffectHeading2D, 1809, 0, 0},
    {kEffectHeadingVideo, kEffectHeadingBlend, 1810, 0, 0},
    {kEffectHeadingAudio, 0, 1811, kRowColour, 32767},
    {kEffectHeadingAudio, 3, 1814, kRowColour, -32768},
    {kEffectHeadingAudio, 4, 1815, kRowColour, 0},
    {kEffectHeadingAudio, 5, 1816, kRowColour, 0},
    {kEffectHeadingAudio, 1, 1812, kRowColour, 32767},
    {kEffectHeadingAudio, 2, 1813, kRowColour, 0},
    {kEffectHeadingAudio, 30, 1841, kRowColour, 0},
    {kEffectHeadingSizePosition, 6, 1817, kRowColour, 0},
    {kEffectHeadingSizePosition, 7, 1818, kRowColour, 0},
    {kEffectHeadingSizePosition, 8, 1819, kRowColour, 0},
    {kEffectHeadingSizePosition, 9, 1820, kRowColour, 0},
    {kEffectHeadingSizePosition, 10, 1821, kRowColour, 0},
    {kEffectHeadingSizePosition, 11, 1826, kRowColour, 0},
    {kEffectHeadingColour, 12, 1822, kRowColour, 0},
    {kEffectHeadingColour, 13, 1823, kRowColour, 0},
    {kEffectHeadingColour, 14, 1824, kRowColour, 0},
    {kEffectHeadingColour, 15, 1825, kRowColour, 0},
    {kEffectHeadingColour, 76, 3272, kRowColour, 0},
    {kEffectHeadingColour, 65, 1869, kRowColour, 0},
    {kEffectHeadingColour, 66, 1870, kRowColour, 0},
    {kEffectHeadingColour, 67, 1871, kRowColour, 0},
    {kEffectHeadingColour, 47, 1840, kRowColour, 32767},
    {kEffectHeadingColour, 78, 3308, kRowColour, 0},
    {kEffectHeadingColour, 79, 3309, kRowColour, 0},
    {kEffectHeading2D, 16, 1827, kRowColour, 0},
    {kEffectHeading2D, 17, 1828, kRowColour, 0},
    {kEffectHeading2D, 18, 1829, kRowColour, -32768},
    {kEffectHeading2D, 19, 1832, kRowColour, -32768},
    {kEffectHeading2D, 20, 1830, kRowColour, -32768},
    {kEffectHeading2D, 21, 1834, kRowColour, -32768},
    {kEffectHeading2D, 22, 1831, kRowColour, -32768},
    {kEffectHeading2D, 24, 1835, kRowColour, -32768},
    {kEffectHeading2D, 26, 1837, kRowColour, -32768},
    {kEffectHeading2D, 23, 1833, kRowColour, -32768},
    {kEffectHeading2D, 25, 1836, kRowColour, -32768},
    {kEffectHeading2D, 27, 1838, kRowColour, -32768},
    {kEffectHeadingBlend, 28, 1839, kRowColour, 0},
};

int GetEffectTableSize() { return kEffectTableRows; }

// A result of 0 is ambiguous: it is the row of the audio heading and also the answer for an
// unknown id.
int FindEffectTableRow(int id) {
  for (int row = 0; row < kEffectTableRows; ++row)
    if (rfxInfo[row].id == id) return row;
  return 0;
}

// The row is used as an index without a range check.
int GetEffectTableRowId(int row) { return rfxInfo[row].id; }

int GetEffectDefaultValue(int id) {
  for (const EffectTableRow& row : rfxInfo)
    if (row.id == id) return row.defaultValue;
  return 0;
}

// Climbs from the row to its top heading and hides it once the excluded heading turns up.
// Brightness (id 12) for a sound source: parent 201 is not hidden, its row names parent 210, which
// is, so the result is false.
bool IsEffectTableRowShown(int row, bool soundSource) {
  if (row < 0 || row >= kEffectTableRows) return false;
  const int32_t hidden = soundSource ? kEffectHeadingVideo : kEffectHeadingAudio;
  // A row under a left-out heading has no place in the tree either.
  int32_t id = rfxInfo[row].id;
  int32_t parent = rfxInfo[row].parentId;
  // The climb is capped at the number of rows, so even a loop among the parent ids would end.
  for (int32_t depth = 0; depth < kEffectTableRows; ++depth) {
    if (id == hidden || parent == hidden) return false;
    if (parent == -1) return true;
    id = parent;
    parent = rfxInfo[FindEffectTableRow(parent)].parentId;
  }
  return true;
}

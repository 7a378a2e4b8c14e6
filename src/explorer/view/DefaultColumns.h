// The columns an explorer file list shows unless its configuration sets
// others: an empty first column, then name, type, size and date (the detail
// kinds of the file entries), in the texts the tree-list view takes.
#pragma once

inline constexpr const char* kExplorerDefaultColumnIds = "0,4,2,5,6";
inline constexpr const char* kExplorerDefaultColumnWidths = "0,200,50,100,200";
inline constexpr const char* kExplorerDefaultColumnNames = "\"\",\"Name\",\"Typ\",\"Größe\",\"geändert am\"";

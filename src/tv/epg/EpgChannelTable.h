// The programme grid's channel table: which channels get a column, in which
// order and under which name, kept in "EPG/EPGChannelTable.ini" of the
// program folder ("Base"/"NumOfEntries", "Entry%d" with "Name" and the
// channel key "DWID" as a signed decimal). The grid reads it when it is
// made, brings it into line with the guide's channels each time it builds a
// day and writes it when it goes.
#pragma once

#include <string>
#include <vector>

#include "platform/win/WinTypes.h"

class CJXEPG;
struct CChannelMap;

// One column of the grid.
struct CHANNEL_ID {
  std::string Name;
  DWORD DWID = 0;  // low 24 bits the channel, high 8 the device; 253: known to the guide only
  int32_t Data = 0;
};

class CEPGChannelTable {
 public:
  // An empty path is the program folder's table.
  explicit CEPGChannelTable(const std::string& file = std::string());

  // Entries without a name or a key take no column; one named "..." is named
  // again from the channel map (or, for device 253, the guide's name table).
  void ReadChannelTable(const CJXEPG* guide, CChannelMap* map);
  // The whole file anew: nothing else survives in it.
  bool WriteChannelTable() const;
  // Columns whose channel the guide no longer has (by key, else by name) go;
  // a channel found by name takes its new key; channels new to the guide are
  // added at the right.
  void ReconcileChannelTable(const CJXEPG& guide, CChannelMap* map);
  // Exchanges name and key of two neighbouring columns; the data stays.
  bool SwapChannelColumns(int first, int second);
  // The columns sorted by name without regard to case, equal names in
  // column order.
  std::vector<CHANNEL_ID> SortedByName() const;

  const std::string& File() const { return file_; }
  std::vector<CHANNEL_ID> ChannelTable;

 private:
  std::string file_;
};

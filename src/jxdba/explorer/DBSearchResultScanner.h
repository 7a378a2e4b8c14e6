// A search of the media database shown as an explorer location: the files
// matching the search's condition among those the database tree shows, at
// most a limit of them per listing, and the line that describes the search
// ("Search for: ..."). The scanner keeps the search's entries so that the
// search dialog can be filled again from it.
#pragma once

#include <cstdint>
#include <string>

#include "explorer/locations/Scanner.h"
#include "jxdba/read/Conditions.h"
#include "jxdba/read/Read.h"

namespace jxdba {

// The field id of an unused row.
inline constexpr int32_t kSearchRowUnused = 6280;

struct SearchConditionRow {
  int32_t fieldStringId = kSearchRowUnused;
  int32_t op = 0;  // 0 equals, 1 not equal to, 2 smaller than, 3 larger than, 6 contains
  std::string value;
};

class CDBSearchResultScanner : public IScanner {
 public:
  // Takes a reference to the condition (null: every file the tree shows).
  explicit CDBSearchResultScanner(IJXDBCondition* condition);
  ~CDBSearchResultScanner() override;

  IScannerResult* GetFirstResult() override;
  IScannerResult* GetNextResult() override;
  IScanner* CreateParentScanner() override { return nullptr; }
  virtual void Reserved(int32_t, int32_t) {}
  // "Search for: %s" with the search's text; owned by the scanner.
  virtual const char* GetDescription();

  void SetResultLimit(uint32_t limit) { m_limit = limit; }
  void SetMediaFlags(int32_t audio, int32_t photo, int32_t video) {
    m_audio = audio, m_photo = photo, m_video = video;
  }
  void SetSearchText(const std::string& text) { m_searchText = text; }
  void SetAndMode(int32_t andMode) { m_andMode = andMode; }
  // Rows 0 to 2; other indexes are ignored.
  void SetConditionRow(uint32_t index, const SearchConditionRow& row) {
    if (index < 3) m_rows[index] = row;
  }

  uint32_t ResultLimit() const { return m_limit; }
  int32_t AndMode() const { return m_andMode; }
  int32_t AudioFlag() const { return m_audio; }
  int32_t PhotoFlag() const { return m_photo; }
  int32_t VideoFlag() const { return m_video; }
  const std::string& SearchText() const { return m_searchText; }
  const SearchConditionRow& Row(int index) const { return m_rows[index]; }
  IJXDBCondition* Condition() const { return m_condition; }

  // The text of one row: caption, operator and the value in double quotes.
  static std::string GetRowText(const SearchConditionRow& row);
  static std::string GetOperatorText(int32_t op);

 private:
  IJXDBCondition* m_condition = nullptr;
  IJXDBRead* m_read = nullptr;
  int32_t m_andMode = 1;
  int32_t m_audio = 0, m_photo = 0, m_video = 0;
  std::string m_searchText;
  uint32_t m_limit = 0;
  uint32_t m_given = 0;
  SearchConditionRow m_rows[3];
  std::string m_description;
};

}  // namespace jxdba

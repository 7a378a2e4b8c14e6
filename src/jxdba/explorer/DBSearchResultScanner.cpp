/*
 * Runs a media database search as an explorer listing and words the line that describes it.
 * GetFirstResult joins the search's condition with that of the tree root, starts the read and
 * returns the first file; GetNextResult hands out further rows until the read ends or the limit is
 * reached. The limit starts at 0, which lists nothing, so SetResultLimit has to be called before
 * listing.
 */
#include "jxdba/explorer/DBSearchResultScanner.h"

#include <cstdio>
#include <new>
#include <vector>

#include "core/text/ResString.h"
#include "jxdba/explorer/DBScanners.h"
#include "jxdba/explorer/DBTreeElements.h"
#include "jxdba/explorer/DBWholeTree.h"

namespace jxdba {

namespace {

std::string Text(int id) {
  std::string text;
  if (!LoadResString(id, text)) text.clear();
  return text;
}

// The word between the rows of a search whose rows must all hold.
constexpr const char* kAndWord = "and";

}  // namespace

CDBSearchResultScanner::CDBSearchResultScanner(IJXDBCondition* condition) { AssignCondition(&m_condition, condition); }

CDBSearchResultScanner::~CDBSearchResultScanner() {
  AssignCondition<IJXDBRead>(&m_read, nullptr);
  AssignCondition<IJXDBCondition>(&m_condition, nullptr);
}

IScannerResult* CDBSearchResultScanner::GetFirstResult() {
  AssignCondition<IJXDBRead>(&m_read, nullptr);
  m_given = 0;
  IJXDBCondition* root = CreateTreeRootCondition();
  if (!root) return nullptr;
  IJXDBCondition* condition = nullptr;
  if (m_condition) {
    // The root condition stays in force beside the search's own, so a search cannot bring up files
    // that the tree leaves out.
    if (CombineConditions(&condition, root, m_condition, 0) != kJxdbOk) condition = nullptr;
    root->Release();
    if (!condition) return nullptr;
  } else {
    condition = root;
  }
  IJXDBRead* read = nullptr;
  if (CreateRead(condition, &read) == kJxdbOk && read) {
    m_read = read;  // the reference of its making
    if (m_read->AddColumnOfInterest(DefaultTreeColumns(), 0) < 0 || m_read->Execute(-1) < 0)
      AssignCondition<IJXDBRead>(&m_read, nullptr);
  }
  condition->Release();
  return GetNextResult();
}

IScannerResult* CDBSearchResultScanner::GetNextResult() {
  if (!m_read) return nullptr;
  // Counts this call before fetching. With a limit of 2 the third call gets null, and setting the
  // count back to 2 keeps it from growing and wrapping however often the caller asks.
  if (++m_given > m_limit) {
    m_given = m_limit;
    return nullptr;
  }
  IJXDBDataSet* row = nullptr;
  if (m_read->Fetch(&row) < 0 || !row) {
    AssignCondition<IJXDBRead>(&m_read, nullptr);
    return nullptr;
  }
  return new (std::nothrow) CDBFileResult(row);
}

std::string CDBSearchResultScanner::GetOperatorText(int32_t op) {
  switch (op) {
    case 0: return Text(6314);
    case 1: return Text(6328);
    case 2: return Text(6312);
    case 3: return Text(6311);
    case 6: return Text(6313);
    default: return std::string();
  }
}

std::string CDBSearchResultScanner::GetRowText(const SearchConditionRow& row) {
  // Gives, for example, Year equals "1999". An operator without a text, such as 4, leaves its
  // place empty.
  return Text(row.fieldStringId) + " " + GetOperatorText(row.op) + " \"" + row.value + "\"";
}

// The line is built once and then kept, so the text, flags and rows have to be set before the
// first call.
const char* CDBSearchResultScanner::GetDescription() {
  if (!m_description.empty()) return m_description.c_str();
  std::string text;
  // A search text together with a media flag takes precedence over the condition rows.
  if ((m_audio || m_photo || m_video) && !m_searchText.empty()) {
    text = "\"" + m_searchText + "\"";
  } else {
    const std::string join = m_andMode ? std::string(kAndWord) : Text(6315);
    for (const SearchConditionRow& row : m_rows) {
      // Skipped rows add no joining word: with only the first and third in use, the text has one
      // join between them.
      if (row.fieldStringId == kSearchRowUnused) continue;
      if (!text.empty()) text += " " + join + " ";
      text += GetRowText(row);
    }
  }
  std::string format = Text(6329);
  if (format.empty()) format = "Search for: %s";
  const size_t at = format.find("%s");
  // The text is spliced in rather than passed through a format function, so percent signs typed by
  // the user stay as they are.
  m_description = at == std::string::npos ? format : format.substr(0, at) + text + format.substr(at + 2);
  return m_description.c_str();
}

}  // namespace jxdba

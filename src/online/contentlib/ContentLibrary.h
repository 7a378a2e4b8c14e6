// The online content library's catalogue: the category list and the pages of
// content items of a category or a search, fetched from addresses built on
// the session's content library address and read from their XML.
#pragma once

#include "online/xml/XmlHelpers.h"

#include <memory>
#include <string>
#include <vector>

// The 19 content type names; index 0 is none.
extern const char* const kContentCategoryNames[19];

// A search or a browsed category.
struct OclQuery {
  std::string searchText;     // empty: browse the category
  int searchMethod = 0;       // 0 none, 1 AND, 2 OR, 3 NOT, 4 XOR
  std::string date;           // "%04i-%02i-%02i" or empty
  std::string category;       // a category id or a content type name
  bool categoryIsType = false;
  bool hasCategory = false;
  std::string price;
};

class COclItem {
 public:
  std::string GetListText() const;
  std::string GetFileExtension() const;
  bool MatchesQuery(const OclQuery& query) const;

  std::string name, description, previewAddress, previewText;
  std::string downloadAddresses[3], formatTexts[3], downloadTexts[3];
  std::string price;
  int fileSizes[3] = {0, 0, 0};
  std::string downloadIds[3];
  OclQuery query;
  int index = 0;
  int iconIndex = 26;
  int kind = 0;
  int total = 0;
  int formatNumber = 0;
  std::string kindText;
};

// One category of the tree: its name, its id and the ones below it.
struct OclCategory {
  std::string name;
  std::string id;
  std::vector<OclCategory> children;
};

// A blank as "+", every byte below "0" or above 127 as "%" and two lower-case
// hexadecimal digits.
std::string EncodeSearchText(const std::string& text);

class COnlineContentLibToJxtlc {
 public:
  bool Init(const std::string& baseAddress, const std::string& languageCode);
  bool LoadXml(const std::string& address);
  // Fills `tree` (replacing what it held); true when it has categories.
  bool BuildCategoryTree(std::vector<OclCategory>* tree);
  // One page of items into `list`; the number of items, -1 on failure.
  int RequestContent(std::vector<COclItem>* list, const OclQuery& query, int start, int offset);
  bool SetSortOrder(int order);
  void SetViewAll(bool on) { m_viewAll = on; }

  std::string CategoryListAddress() const;
  // Empty for a query that names no page.
  std::string ContentPageAddress(const OclQuery& query, int start, int offset) const;
  int Total() const { return m_total; }
  int InListCount() const { return m_inList; }

 private:
  XmlDocument m_document;
  std::string m_base;
  std::string m_language;
  int m_sort = 0;
  bool m_viewAll = false;
  int m_total = -1;
  int m_inList = -1;
};

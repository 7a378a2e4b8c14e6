#include "online/contentlib/ContentLibrary.h"

#include "core/log/Exceptions.h"
#include "core/log/Logger.h"
#include "core/text/ResString.h"
#include "online/http/HttpSession.h"

#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

const char* const kContentCategoryNames[19] = {
    "",           "audio",          "video",          "image",        "template",     "soundpool",
    "transition", "dvd_layout_std", "dvd_layout_ext", "dvd_layout",   "dvd_bg_video", "dvd_bg_image",
    "dvd_bg_sound", "styles",       "styles_audio",   "ringtone",     "fun",          "styles_soundtrack",
    "olmira"};

namespace {

std::string Attribute(const xmlNode* node, const char* name, size_t limit, bool* present = nullptr) {
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  if (present) *present = value != nullptr;
  std::string text = value ? reinterpret_cast<const char*>(value) : "";
  xmlFree(value);
  if (text.size() > limit) text.resize(limit);
  return text;
}

std::string FirstText(const xmlNode* node) {
  for (const xmlNode* child = node->children; child; child = child->next) {
    if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE)
      return child->content ? reinterpret_cast<const char*>(child->content) : "";
  }
  return {};
}

bool Named(const xmlNode* node, const char* name) {
  return node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The category of a CAT element below `parent`: an existing one of the same
// name and id, else a new last child; null without name or id.
OclCategory* AddCategory(std::vector<OclCategory>* parent, const xmlNode* node) {
  bool hasName = false;
  bool hasId = false;
  std::string name = Attribute(node, "name", 127, &hasName);
  std::string id = Attribute(node, "id", 63, &hasId);
  if (!parent || !hasName || !hasId) return nullptr;
  for (OclCategory& c : *parent)
    if (c.name == name && c.id == id) return &c;
  parent->push_back({name, id, {}});
  return &parent->back();
}

void AddCategories(std::vector<OclCategory>* parent, const xmlNode* nodes) {
  for (const xmlNode* node = nodes; node; node = node->next) {
    std::vector<OclCategory>* below = parent;
    if (Named(node, "CAT")) {
      OclCategory* added = AddCategory(parent, node);
      below = added ? &added->children : nullptr;
    }
    AddCategories(below, node->children);
  }
}

const xmlNode* FindElement(const xmlNode* node, const char* name) {
  for (; node; node = node->next) {
    if (Named(node, name)) return node;
    if (const xmlNode* below = FindElement(node->children, name)) return below;
  }
  return nullptr;
}

bool ParseItem(const xmlNode* node, COclItem* item) {
  bool hasName = false;
  item->name = Attribute(node, "name", 511, &hasName);
  if (!hasName) return false;
  item->description = Attribute(node, "description", 511);
  item->downloadIds[0] = Attribute(node, "id", 511);
  int downloads = 0;
  for (const xmlNode* child = node->children; child; child = child->next) {
    if (Named(child, "ICON")) {
      std::string type = Attribute(child, "type", 511);
      size_t colon = type.find(':');
      if (colon != std::string::npos) {
        item->kindText = type.substr(colon + 1);
        type = type.substr(0, colon);
      }
      type = Lower(type);
      if (type == "audio") {
        item->kind = item->downloadAddresses[0].find(".zip") != std::string::npos ? 4 : 1;
        item->iconIndex = 29;
      } else if (type == "template" || type == "olmira") {
        item->kind = type == "template" ? 5 : 6;
        item->iconIndex = 40;
        if (item->kindText.empty()) item->kindText = GetResString(3644);
      } else if (type == "soundpool") {
        item->kind = 4;
        item->iconIndex = 29;
      } else if (type == "video") {
        item->kind = 2;
        item->iconIndex = 30;
      } else if (type == "bitmap") {
        item->kind = 3;
        item->iconIndex = 31;
      } else {
        item->iconIndex = 26;
      }
    } else if (Named(child, "PREVIEW")) {
      item->previewAddress = Attribute(child, "href", 511);
      item->previewText = FirstText(child);
    } else if (Named(child, "DOWNLOAD") && downloads < 3) {
      item->downloadAddresses[downloads] = Attribute(child, "href", 511);
      item->fileSizes[downloads] = std::atoi(Attribute(child, "filesize", 511).c_str());
      item->formatTexts[downloads] = Attribute(child, "formattext", 511);
      std::string id = Attribute(child, "id", 511);
      if (!id.empty()) item->downloadIds[downloads] = id;
      if (downloads == 0) item->formatNumber = std::atoi(Attribute(child, "format", 511).c_str());
      item->downloadTexts[downloads] = FirstText(child);
      ++downloads;
    } else if (Named(child, "PRICE")) {
      item->price = FirstText(child);
    }
  }
  return true;
}

}  // namespace

std::string EncodeSearchText(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c == ' ') {
      out += '+';
    } else if (c < '0' || c > 127) {
      char hex[4];
      std::snprintf(hex, sizeof(hex), "%%%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string COclItem::GetListText() const {
  int m = std::max({fileSizes[0], fileSizes[1], fileSizes[2]});
  char text[1200];
  if (m / 1000 == 0) {
    std::snprintf(text, sizeof(text), "%s\n%s", name.c_str(), price.c_str());
  } else if (m / 10000 == 0) {
    std::snprintf(text, sizeof(text), "%s\n(%i kB)\n%s", name.c_str(), m / 1000, price.c_str());
  } else {
    std::snprintf(text, sizeof(text), "%s\n(%.02f MB)\n%s", name.c_str(), m * 0.000001, price.c_str());
  }
  return text;
}

std::string COclItem::GetFileExtension() const {
  switch (kind) {
    case 1: return ".ogg";
    case 2: return ".wmv";
    case 3: return (formatNumber & 0x200) ? ".jxb" : ".jpg";
    case 4: return ".zip";
    case 5: return ".mtp";
    case 6: return ".mis";
    default: return ".bin";
  }
}

bool COclItem::MatchesQuery(const OclQuery& other) const {
  return query.searchMethod == other.searchMethod && query.hasCategory == other.hasCategory &&
         (!query.hasCategory || query.category == other.category) &&
         Lower(query.searchText) == Lower(other.searchText) && query.date == other.date;
}

bool COnlineContentLibToJxtlc::Init(const std::string& baseAddress, const std::string& languageCode) {
  m_base = baseAddress.substr(0, 259);
  m_language = languageCode.substr(0, 31);
  m_document.reset();
  return true;
}

bool COnlineContentLibToJxtlc::SetSortOrder(int order) {
  if (order < 0 || order > 5) return false;
  m_sort = order;
  return true;
}

std::string COnlineContentLibToJxtlc::CategoryListAddress() const {
  return m_base + "?lang=" + m_language + "&job=catlist" + "&allcontent=" + (m_viewAll ? "1" : "0");
}

std::string COnlineContentLibToJxtlc::ContentPageAddress(const OclQuery& query, int start, int offset) const {
  char text[2048];
  if (query.searchMethod == 0) {
    if (!query.hasCategory) return {};
    std::snprintf(text, sizeof(text), "%s?lang=%s&job=content&catID=%s&start=%i&offset=%i&allcontent=%i&sort=%i",
                  m_base.c_str(), m_language.c_str(), query.category.c_str(), start, offset, m_viewAll ? 1 : 0,
                  m_sort);
    return text;
  }
  static const char* const methods[] = {"AND", "OR", "NOT", "XOR"};
  if (query.searchMethod < 1 || query.searchMethod > 4) return {};
  std::snprintf(text, sizeof(text), "%s?lang=%s&job=content&start=%i&offset=%i&allcontent=%i&sort=%i&search=%s&searchMethod=%s",
                m_base.c_str(), m_language.c_str(), start, offset, m_viewAll ? 1 : 0, m_sort,
                EncodeSearchText(query.searchText).c_str(), methods[query.searchMethod - 1]);
  std::string address = text;
  if (query.hasCategory) address += (query.categoryIsType ? "&type=" : "&catID=") + query.category;
  if (!query.date.empty()) address += "&date=" + query.date;
  if (!query.price.empty()) address += "&price=" + query.price;
  return address;
}

bool COnlineContentLibToJxtlc::LoadXml(const std::string& address) {
  LogPrintf(1, "COnlineContentLibToJxtlc::LoadXml(lpszInitialPath=%s, bAsync=%s)", address.c_str(), "FALSE");
  HttpAnswer answer;
  if (!HttpGet(address, "KorvaHttpClient", &answer) || answer.status < 200 || answer.status > 299) return false;
  try {
    XmlGetResponseDocument(answer, &m_document);
  } catch (CWinApiErrException* error) {
    delete error;
    return false;
  }
  return true;
}

bool COnlineContentLibToJxtlc::BuildCategoryTree(std::vector<OclCategory>* tree) {
  if (!tree || !LoadXml(CategoryListAddress())) return false;
  tree->clear();
  AddCategories(tree, reinterpret_cast<xmlNode*>(m_document.get())->children);
  return !tree->empty();
}

int COnlineContentLibToJxtlc::RequestContent(std::vector<COclItem>* list, const OclQuery& query, int start,
                                             int offset) {
  if (!list || offset <= 0 || start < 0) return -1;
  std::string address = ContentPageAddress(query, start, offset);
  if (address.empty() || !LoadXml(address)) return -1;
  const xmlNode* ocl = FindElement(reinterpret_cast<xmlNode*>(m_document.get())->children, "OCL");
  if (!ocl) return -1;
  list->clear();
  for (const xmlNode* child = ocl->children; child; child = child->next) {
    if (Named(child, "ITEM")) {
      COclItem item;
      item.query = query;
      item.index = start + static_cast<int>(list->size());
      item.total = m_total;
      if (ParseItem(child, &item)) list->push_back(item);
    } else if (Named(child, "NUM_ITEMS")) {
      m_total = std::atoi(Attribute(child, "total", 31).c_str());
      m_inList = std::atoi(Attribute(child, "in_list", 31).c_str());
      for (COclItem& item : *list) item.total = m_total;
    }
  }
  return static_cast<int>(list->size());
}

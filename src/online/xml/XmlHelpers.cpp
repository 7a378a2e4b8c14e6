/*
 * Wraps libxml2 trees in an owning pointer and covers their life from building or parsing, through
 * searching and editing, to reading by XPath and writing out as text. Building goes through the
 * parser: a small template is formatted and loaded like any other data. The builders and editors
 * throw through one helper, while the XPath readers share one evaluator and turn its result into a
 * code or a default. Node pointers handed out belong to their document and die with it.
 */
#include "online/xml/XmlHelpers.h"

#include "core/log/Exceptions.h"
#include "online/http/HttpSession.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <cstdio>
#include <cstring>

namespace {

// Callers pass their own __LINE__, so the exception tells which check failed.
[[noreturn]] void Fail(HRESULT code, long line) {
  ThrowWinApiError(static_cast<DWORD>(code), "MSXML error", "TWDB", line);
}

// `found` separates a missing node from an empty one: "//item" without a match is not found, but
// "count(//item)" is a number and gives "0" as found.
std::string TextOfXPathResult(xmlXPathObject* result, bool* found) {
  *found = false;
  if (!result) return {};
  std::string text;
  if (result->type == XPATH_NODESET) {
    if (result->nodesetval && result->nodesetval->nodeNr > 0) {
      // Only the first node of the set is read; the content is a copy that must be released with
      // xmlFree.
      xmlChar* content = xmlNodeGetContent(result->nodesetval->nodeTab[0]);
      if (content) text = reinterpret_cast<const char*>(content);
      xmlFree(content);
      *found = true;
    }
  } else {
    xmlChar* value = xmlXPathCastToString(result);
    if (value) text = reinterpret_cast<const char*>(value);
    xmlFree(value);
    *found = true;
  }
  return text;
}

// Evaluates `expression` with `node` as the context; false on a bad
// expression or no node.
bool Evaluate(xmlDoc* document, xmlNode* node, const char* expression, std::string* text) {
  if (!document || !expression) return false;
  xmlXPathContext* context = xmlXPathNewContext(document);
  if (!context) return false;
  // Without a node, relative paths start at the document node above the root, so "a/b" needs a
  // root named "a".
  context->node = node ? node : reinterpret_cast<xmlNode*>(document);
  xmlXPathObject* result = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(expression), context);
  bool found = false;
  std::string value = TextOfXPathResult(result, &found);
  // Safe to release here only because `value` already holds its own copy of the text.
  xmlXPathFreeObject(result);
  xmlXPathFreeContext(context);
  // On failure the caller's text stays untouched.
  if (found) *text = value;
  return found;
}

}  // namespace

void XmlDocumentFree::operator()(xmlDoc* document) const { xmlFreeDoc(document); }

void XmlCreateDocument(XmlDocument* document, const char* rootName, xmlNode** root, const char* encoding) {
  if (!document || !rootName) Fail(E_POINTER, __LINE__);
  char text[512];
  // A name too long for the buffer loses the closing "/>", so the load below fails with E_FAIL.
  std::snprintf(text, sizeof(text), "<?xml version='1.0' encoding='%s'?><%s/>", encoding ? encoding : "UTF-8",
                rootName);
  XmlLoadFromMemory(document, text, std::strlen(text));
  if (root) *root = xmlDocGetRootElement(document->get());
}

void XmlLoadFromMemory(XmlDocument* document, const char* data, size_t length) {
  if (!document || (!data && length)) Fail(E_POINTER, __LINE__);
  xmlDoc* loaded = xmlReadMemory(data ? data : "", static_cast<int>(length), nullptr, nullptr,
                                 XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!loaded) Fail(E_FAIL, __LINE__);
  // Replaced only after a successful parse; nodes of the previous document become invalid here.
  document->reset(loaded);
}

xmlNode* XmlGetChildElement(xmlNode* parent, const char* name, bool alwaysNew) {
  if (!parent || !name) Fail(E_POINTER, __LINE__);
  if (!alwaysNew) {
    // The lookup is recursive, so the node returned may lie deeper than a direct child.
    if (xmlNode* found = XmlFindFirstElement(parent, name)) return found;
  }
  xmlNode* child = xmlNewDocNode(parent->doc, nullptr, reinterpret_cast<const xmlChar*>(name), nullptr);
  if (!child) Fail(E_OUTOFMEMORY, __LINE__);
  xmlAddChild(parent, child);
  return child;
}

// Depth first: with <a><b/></a><b/> under the parent, "b" gives the one inside <a>.
xmlNode* XmlFindFirstElement(xmlNode* parent, const char* name) {
  if (!parent || !name) Fail(E_POINTER, __LINE__);
  for (xmlNode* child = parent->children; child; child = child->next) {
    if (child->type != XML_ELEMENT_NODE) continue;
    if (std::strcmp(reinterpret_cast<const char*>(child->name), name) == 0) return child;
    if (xmlNode* deeper = XmlFindFirstElement(child, name)) return deeper;
  }
  return nullptr;
}

// An existing attribute of that name gets the new value; a null value is written as an empty one.
void XmlSetAttribute(xmlNode* element, const char* name, const char* value) {
  if (!element || !name) Fail(E_POINTER, __LINE__);
  if (!xmlSetProp(element, reinterpret_cast<const xmlChar*>(name),
                  reinterpret_cast<const xmlChar*>(value ? value : ""))) {
    Fail(E_FAIL, __LINE__);
  }
}

void XmlGetResponseDocument(const HttpAnswer& answer, XmlDocument* document) {
  if (!document) Fail(E_POINTER, __LINE__);
  XmlDocument loaded;
  xmlDoc* parsed = xmlReadMemory(answer.body.data(), static_cast<int>(answer.body.size()), nullptr, nullptr,
                                 XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  // Owned before the check, so a throw frees the tree and leaves the caller's document as it was.
  loaded.reset(parsed);
  if (!parsed || !xmlDocGetRootElement(parsed)) Fail(E_FAIL, __LINE__);
  *document = std::move(loaded);
}

HRESULT XmlSelectText(const xmlDoc* document, const xmlNode* node, const char* expression, std::string* text) {
  if (!document && !node) return E_POINTER;
  // A node alone is enough, since it knows its document.
  xmlDoc* doc = const_cast<xmlDoc*>(document ? document : node->doc);
  std::string value;
  if (!Evaluate(doc, const_cast<xmlNode*>(node), expression, &value)) return E_FAIL;
  // A null `text` turns the call into a test for existence.
  if (text) *text = value;
  return S_OK;
}

// The default stands in for a null document, a bad expression or no match; a node that exists but
// is empty gives "".
std::string XmlSelectTextOr(const xmlDoc* document, const char* expression, const char* defaultText) {
  std::string text;
  if (XmlSelectText(document, nullptr, expression, &text) != S_OK) return defaultText ? defaultText : "";
  return text;
}

std::string XmlGetNodeText(const xmlNode* node, const char* pattern, const char* defaultText) {
  std::string text;
  if (!node || XmlSelectText(nullptr, node, pattern, &text) != S_OK) return defaultText ? defaultText : "";
  return text;
}

std::string XmlSerializeDocument(const xmlDoc* document) {
  if (!document) return {};
  xmlNode* root = xmlDocGetRootElement(const_cast<xmlDoc*>(document));
  std::string encoding = document->encoding ? reinterpret_cast<const char*>(document->encoding) : "UTF-8";
  std::string text = "<?xml version='1.0' encoding='" + encoding + "'?>";
  if (!root) return text;
  xmlBuffer* buffer = xmlBufferCreate();
  if (!buffer) Fail(E_OUTOFMEMORY, __LINE__);
  // Only the root's subtree is dumped, so comments beside the root are left out.
  xmlNodeDump(buffer, const_cast<xmlDoc*>(document), root, 0, 0);
  text.append(reinterpret_cast<const char*>(xmlBufferContent(buffer)), static_cast<size_t>(xmlBufferLength(buffer)));
  xmlBufferFree(buffer);
  return text;
}

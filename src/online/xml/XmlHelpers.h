// XML helpers of the online catalogue over libxml2: request documents built
// from a template, documents loaded from memory, an HTTP answer taken as a
// document, and texts read by XPath with a default for a missing node.
// Every failure ends the caller's operation with a CWinApiErrException
// ("MSXML error"), except for the readers, which answer a code or the default.
#pragma once

#include "platform/win/WinTypes.h"

#include <memory>
#include <string>

struct _xmlDoc;
struct _xmlNode;
typedef struct _xmlDoc xmlDoc;
typedef struct _xmlNode xmlNode;

struct XmlDocumentFree {
  void operator()(xmlDoc* document) const;
};
using XmlDocument = std::unique_ptr<xmlDoc, XmlDocumentFree>;

struct HttpAnswer;

// "<?xml version='1.0' encoding='%s'?><%s/>"; a null encoding is "UTF-8".
void XmlCreateDocument(XmlDocument* document, const char* rootName, xmlNode** root, const char* encoding);
// Neither the network nor outside entities are read.
void XmlLoadFromMemory(XmlDocument* document, const char* data, size_t length);
xmlNode* XmlGetChildElement(xmlNode* parent, const char* name, bool alwaysNew);
// Among all descendants; null when there is none.
xmlNode* XmlFindFirstElement(xmlNode* parent, const char* name);
void XmlSetAttribute(xmlNode* element, const char* name, const char* value);
// The answer's body as a document: only well-formed XML with a root element.
void XmlGetResponseDocument(const HttpAnswer& answer, XmlDocument* document);
// A document (its root) or an element; 0 or a failure code.
HRESULT XmlSelectText(const xmlDoc* document, const xmlNode* node, const char* expression, std::string* text);
std::string XmlSelectTextOr(const xmlDoc* document, const char* expression, const char* defaultText);
// Relative to a node (a download element of an answer).
std::string XmlGetNodeText(const xmlNode* node, const char* pattern, const char* defaultText);
// The declaration as the template wrote it, then the root element unformatted.
std::string XmlSerializeDocument(const xmlDoc* document);

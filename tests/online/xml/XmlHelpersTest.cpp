// The XML helpers: request documents from the template, documents from
// memory, the answer of a request, and texts read by XPath with defaults.

#include "core/log/Exceptions.h"
#include "online/http/HttpSession.h"
#include "online/xml/XmlHelpers.h"

#include <libxml/tree.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The code a helper threw with, 0 when it did not throw.
template <typename F>
DWORD ThrownCode(F&& f) {
  // The call runs inside a try, so a helper that throws becomes a plain number to compare with
  // EXPECT_EQ and the test goes on. Other exception types are not caught here.
  try {
    f();
  } catch (CWinApiErrException* e) {
    // The exception arrives as a pointer that this handler must delete, so the code is copied out
    // before the delete. The message check sits here so that a test expecting a code also checks
    // the text.
    DWORD code = e->GetCode();
    EXPECT_STREQ(e->GetMessage(), "MSXML error");
    delete e;
    return code;
  }
  return 0;
}

TEST(XmlHelpers, TheTemplateMakesTheRequestDocument) {
  XmlDocument document;
  xmlNode* root = nullptr;
  XmlCreateDocument(&document, "qdl", &root, nullptr);
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(reinterpret_cast<const char*>(root->name), "qdl");
  EXPECT_EQ(XmlSerializeDocument(document.get()), "<?xml version='1.0' encoding='UTF-8'?><qdl/>");
  // With true as the last argument a new child is appended on each call, which is why the two
  // calls for "file" below give two elements and not the same one twice.
  xmlNode* request = XmlGetChildElement(root, "request", true);
  XmlSetAttribute(request, "type", "ping");
  XmlGetChildElement(request, "file", true);
  XmlGetChildElement(request, "file", true);
  EXPECT_EQ(XmlSerializeDocument(document.get()),
            "<?xml version='1.0' encoding='UTF-8'?><qdl><request type=\"ping\"><file/><file/></request></qdl>");
  // Without "always new" the first one anywhere below is taken.
  EXPECT_EQ(XmlGetChildElement(root, "file", false), request->children);
  // In libxml2 children points to the first child, so this names the first of the two file
  // elements. They are grandchildren of root, so the search has to go deeper than one level.
  EXPECT_EQ(XmlFindFirstElement(root, "file"), request->children);
  EXPECT_EQ(XmlFindFirstElement(root, "none"), nullptr);
  // The null last argument was accepted in the call above, so the E_POINTER here comes from the
  // null name or the null place for the root.
  EXPECT_EQ(ThrownCode([] {
              XmlDocument d;
              XmlCreateDocument(&d, nullptr, nullptr, nullptr);
            }),
            static_cast<DWORD>(E_POINTER));
}

TEST(XmlHelpers, TextsAreReadWithTheirDefaults) {
  XmlDocument document;
  const std::string text = "<qdl><response result=\"5\" error=\"\"><session>S1</session>"
                           "<url type=\"ocl\">http://o/</url><download id=\"7\" fname=\"a\"/></response></qdl>";
  XmlLoadFromMemory(&document, text.data(), text.size());
  EXPECT_EQ(XmlSelectTextOr(document.get(), "qdl/response/@result", "0"), "5");
  // The default replaces a missing node, not an empty one: error="" is there and reads as "",
  // while @missing on the next line gives "dflt".
  EXPECT_EQ(XmlSelectTextOr(document.get(), "qdl/response/@error", "dflt"), "");
  EXPECT_EQ(XmlSelectTextOr(document.get(), "qdl/response/@missing", "dflt"), "dflt");
  EXPECT_EQ(XmlSelectTextOr(document.get(), "qdl/response/url[@type='ocl']", ""), "http://o/");
  EXPECT_EQ(XmlSelectTextOr(document.get(), "qdl/response/url[@type='payment']", "none"), "none");
  // A malformed XPath expression gives the default as well, and nothing is thrown.
  EXPECT_EQ(XmlSelectTextOr(document.get(), "qdl/[bad", "dflt"), "dflt");
  xmlNode* download = XmlFindFirstElement(xmlDocGetRootElement(document.get()), "download");
  // The path is read from the given node, so "@id" is the attribute of download itself and needs
  // no path from the root.
  EXPECT_EQ(XmlGetNodeText(download, "@id", ""), "7");
  EXPECT_EQ(XmlGetNodeText(download, "@crypt", "0"), "0");
  EXPECT_EQ(XmlSelectText(nullptr, nullptr, "x", nullptr), E_POINTER);
}

TEST(XmlHelpers, OnlyWellFormedAnswersAreDocuments) {
  const char* bad[] = {"", "<html><body>Oops", "not xml at all"};
  for (const char* body : bad) {
    HttpAnswer answer;
    answer.body = body;
    XmlDocument document;
    // The answer's body and the plain memory block must fail with the same code. Printing the body
    // tells which of the three inputs broke an expectation.
    EXPECT_EQ(ThrownCode([&] { XmlGetResponseDocument(answer, &document); }), static_cast<DWORD>(E_FAIL)) << body;
    EXPECT_EQ(ThrownCode([&] { XmlLoadFromMemory(&document, body, std::strlen(body)); }),
              static_cast<DWORD>(E_FAIL))
        << body;
  }
  HttpAnswer good;
  good.body = "<qdl/>";
  XmlDocument document;
  XmlGetResponseDocument(good, &document);
  EXPECT_NE(document.get(), nullptr);
}

TEST(XmlHelpers, OutsideEntitiesAreNotRead) {
  // The document declares x as an external entity and uses it in an attribute value. The XML
  // standard forbids that use, so a parser may refuse the text outright.
  const std::string text =
      "<?xml version='1.0'?><!DOCTYPE qdl [<!ENTITY x SYSTEM \"file:///etc/hostname\">]>"
      "<qdl><response result=\"1\" error=\"&x;\"/></qdl>";
  XmlDocument document;
  // Refused as a whole, or loaded without the entity's text.
  if (ThrownCode([&] { XmlLoadFromMemory(&document, text.data(), text.size()); }) != 0) return;
  // The test reads the file itself to know what must not appear. If the file can't be opened,
  // hostname stays empty and the last check is skipped.
  std::string hostname;
  if (FILE* f = std::fopen("/etc/hostname", "r")) {
    char line[256] = {};
    if (std::fgets(line, sizeof line, f)) hostname = line;
    std::fclose(f);
  }
  while (!hostname.empty() && (hostname.back() == '\n' || hostname.back() == '\r')) hostname.pop_back();
  const std::string value = XmlSelectTextOr(document.get(), "qdl/response/@error", "dflt");
  // The guard is needed because find with an empty string returns 0 and not npos, so an unreadable
  // host name would fail the test.
  if (!hostname.empty()) EXPECT_EQ(value.find(hostname), std::string::npos) << value;
}

}  // namespace

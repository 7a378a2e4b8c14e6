// The tooltip mark-up: a text with tags that name sections of the tooltip
// style file. Standalone tags ("</TT_STYLE INI="...">", "</TT_STATIC
// INI="...">") change the tool's style or add a picture; paired tags
// ("<TL INI="...">caption</TL>", "<GL ...>...</GL>") make links, which leave a
// placeholder character in the plain text. Unknown tags vanish around their
// text, an unclosed tag stays as text. The scan is one pass without recursion
// and copies at most what it was given, so any input is safe to parse.
#pragma once

#include <cstddef>
#include <string>

// What the tags do; the parser only finds them.
class JXToolTipMarkupSink {
 public:
  virtual ~JXToolTipMarkupSink() = default;
  virtual void OnStyleTag(const std::string& section) = 0;
  virtual void OnStaticTag(const std::string& section) = 0;
  // A link tag with its section and inner text (caption); true when a link
  // was made, which leaves its placeholder in the text.
  virtual bool OnTextLinkTag(const std::string& section, const std::string& inner) = 0;
  virtual bool OnGraphicLinkTag(const std::string& section, const std::string& inner) = 0;
};

// The longest attribute value taken; longer ones are cut.
constexpr size_t kJXMarkupMaxAttribute = 63;

// The plain text of a mark-up text.
std::string JXParseToolTipMarkup(const char* text, size_t length, JXToolTipMarkupSink& sink);

// The value of attribute `name` (searched with regard to case, directly
// followed by ="), taken in [tag, tag + length) where tag + length is the
// tag's ">"; false when there is none or its closing quote is not inside.
bool JXFindMarkupAttribute(const char* tag, size_t length, const char* name, std::string* value);

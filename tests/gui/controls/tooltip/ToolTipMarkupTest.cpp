// The tooltip mark-up parser on its own: what plain text a mark-up text gives
// and which tags reach the tooltip, for well-formed, malformed and hostile
// texts.
#include "gui/controls/tooltip/ToolTipMarkup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records the tags; links succeed unless their section is "BAD".
class Recorder : public JXToolTipMarkupSink {
 public:
  void OnStyleTag(const std::string& section) override { events.push_back("style:" + section); }
  void OnStaticTag(const std::string& section) override { events.push_back("static:" + section); }
  bool OnTextLinkTag(const std::string& section, const std::string& inner) override {
    events.push_back("tl:" + section + ":" + inner);
    return section != "BAD";
  }
  bool OnGraphicLinkTag(const std::string& section, const std::string& inner) override {
    events.push_back("gl:" + section + ":" + inner);
    return section != "BAD";
  }
  std::vector<std::string> events;
};

std::string Parse(const std::string& text, Recorder* recorder = nullptr) {
  Recorder local;
  return JXParseToolTipMarkup(text.data(), text.size(), recorder ? *recorder : local);
}

TEST(ToolTipMarkup, PlainTextAndTags) {
  struct Case {
    std::string markup, plain;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"plain text", "plain text", {}},
      {"</TT_STYLE INI=\"TT_SET01\">Hello", "Hello", {"style:TT_SET01"}},
      {"</tt_style INI=\"S\">x", "x", {"style:S"}},  // names without regard to case
      {"</TT_STATIC INI=\"TT_STATIC01\">a", "a", {"static:TT_STATIC01"}},
      {"</TT_STYLE>a", "a", {}},                  // no attribute: dropped
      {"</OTHER INI=\"X\">a", "a", {}},           // unknown standalone tag: dropped
      {"</TT_STYLE ini=\"S\">a", "a", {}},        // the attribute name keeps its case
      {"E<GL INI=\"LINK_07\">Help</GL>", "E\x01", {"gl:LINK_07:Help"}},
      {"E<GL INI=\"BAD\">Help</GL>", "E", {"gl:BAD:Help"}},
      {"go <TL INI=\"LINK_03\">there</TL> now", "go \x02 now", {"tl:LINK_03:there"}},
      {"Effects  <GL INI=\"LINK_06\"></GL>", "Effects  \x01", {"gl:LINK_06:"}},
      {"a <b>bold</b> word", "a bold word", {}},          // unknown pair: its text stays
      {"a <b INI=\"X\">bold</b> word", "a  word", {}},    // unknown pair with a section: nothing
      {"x &amp; y", "x amp y", {}},                       // "&" up to ";" keeps what lies between
      {"fish & chips", "fish & chips", {}},               // no ";" later: "&" stays
      {"open <GL INI=\"L\">Help", "open <GL INI=\"L\">Help", {}},  // never closed: copied
      {"a > b", "a > b", {}},
      {"<TL INI=\"L\">a>b</TL>", "\x02", {"tl:L:a>b"}},  // a ">" inside the caption
      {"<", "<", {}},
      {"<<<>>>", "<<<>>>", {}},
      {"", "", {}},
      {"x</TT_STYLE INI=\"S", "x</TT_STYLE INI=\"S", {}},
      {"</TT_STYLE INI=\"S>x", "x", {}},  // the closing quote lies outside the tag
  };
  for (const Case& c : cases) {
    Recorder r;
    EXPECT_EQ(Parse(c.markup, &r), c.plain) << c.markup;
    EXPECT_EQ(r.events, c.events) << c.markup;
  }
}

TEST(ToolTipMarkup, TheProgramsStringsParse) {
  Recorder r;
  const std::string text =
      "</TT_STYLE INI=\"TT_SET01\"></TT_STATIC INI=\"TT_STATIC01\"></TT_STATIC INI=\"TT_STATIC03\">Change view from "
      "storyboard\nto timeline mode.\n<GL INI=\"LINK_07\">Help</GL>";
  EXPECT_EQ(Parse(text, &r), "Change view from storyboard\nto timeline mode.\n\x01");
  EXPECT_EQ(r.events, (std::vector<std::string>{"style:TT_SET01", "static:TT_STATIC01", "static:TT_STATIC03",
                                                "gl:LINK_07:Help"}));
}

TEST(ToolTipMarkup, AttributeValuesAreCutAt63Characters) {
  Recorder r;
  const std::string longName(200, 'S');
  Parse("</TT_STYLE INI=\"" + longName + "\">", &r);
  ASSERT_EQ(r.events.size(), 1u);
  EXPECT_EQ(r.events[0], "style:" + longName.substr(0, 63));
}

TEST(ToolTipMarkup, HostileTextsStayBounded) {
  // Deep nesting, endless opening tags, and ampersands whose copy could repeat
  // the rest of the text for every piece.
  std::string nested, opens, ampersands;
  for (int i = 0; i < 20000; ++i) nested += "<b>";
  for (int i = 0; i < 20000; ++i) nested += "</b>";
  for (int i = 0; i < 10000; ++i) opens += "<a ";
  for (int i = 0; i < 50000; ++i) ampersands += "&<x>";
  ampersands += ";";
  for (const std::string* text : {&nested, &opens, &ampersands}) {
    const std::string plain = Parse(*text);
    EXPECT_LE(plain.size(), 65536u);
  }
  EXPECT_EQ(Parse(opens), opens);
}

TEST(ToolTipMarkup, AttributeLookUp) {
  struct Case {
    std::string tag;
    bool found;
    std::string value;
  };
  const Case cases[] = {
      {"<GL INI=\"LINK\">", true, "LINK"},
      {"<GL INI=\"\">", true, ""},
      {"<GL INI=LINK>", false, ""},
      {"<GL INI=\"LINK>", false, ""},
      {"<GL XINI=\"A\" INI=\"B\">", true, "A"},  // the first match, as searched
  };
  for (const Case& c : cases) {
    std::string value;
    // The length excludes the closing ">".
    EXPECT_EQ(JXFindMarkupAttribute(c.tag.data(), c.tag.size() - 1, "INI", &value), c.found) << c.tag;
    if (c.found) {
      EXPECT_EQ(value, c.value) << c.tag;
    }
  }
}

}  // namespace

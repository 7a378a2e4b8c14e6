// The feed text is outside input: every read is bounded by the text, every
// result by the item and length limits.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "app/frame/news/NewsFeed.h"

namespace {

// The size test comes before each read, so a text that ends inside `word` gives false rather than
// a read past its end. The casts to unsigned char are needed because tolower is undefined for the
// negative values a plain char can hold.
bool StartsWithNoCase(const std::string& text, size_t at, const char* word) {
  for (size_t i = 0; word[i]; ++i)
    if (at + i >= text.size() ||
        std::tolower(static_cast<unsigned char>(text[at + i])) != std::tolower(static_cast<unsigned char>(word[i])))
      return false;
  return true;
}

// Appends nothing for zero, for surrogate halves and for codes above 0x10FFFF, so a numeric entity
// can put neither a zero byte nor an invalid sequence into a text. Example: 0x20AC lies below
// 0x10000 and takes three bytes, 0xE0 | 2, 0x80 | 0x02 and 0x80 | 0x2C, which is E2 82 AC.
void AppendUtf8(std::string& out, uint32_t code) {
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Decodes the entities of a text; an unknown entity stays as written.
std::string DecodeEntities(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    const size_t end = text.find(';', i);
    // The longest numeric forms still fit: in "&#x10FFFF;" the semicolon stands 9 places after the
    // ampersand. Beyond 10 the ampersand counts as plain text, and the scan goes on with the
    // character after it.
    if (end == std::string::npos || end - i > 10) {
      out += '&';
      continue;
    }
    const std::string name = text.substr(i + 1, end - i - 1);
    static const struct {
      const char* name;
      char value;
    } kNamed[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    bool done = false;
    for (const auto& n : kNamed)
      if (name == n.name) {
        out += n.value;
        done = true;
      }
    if (!done && name.size() > 1 && name[0] == '#') {
      const bool hex = name[1] == 'x' || name[1] == 'X';
      const std::string digits = name.substr(hex ? 2 : 1);
      // Seven digits are at most 0xFFFFFFF in hexadecimal, which fits 32 bits, and with the digit
      // test before it std::stoul has no reason to throw. A code that AppendUtf8 rejects still
      // counts as done, so "&#0;" vanishes instead of staying as written.
      if (!digits.empty() && digits.size() <= 7 &&
          std::all_of(digits.begin(), digits.end(),
                      [hex](char c) { return hex ? std::isxdigit(static_cast<unsigned char>(c)) != 0
                                                 : std::isdigit(static_cast<unsigned char>(c)) != 0; })) {
        AppendUtf8(out, static_cast<uint32_t>(std::stoul(digits, nullptr, hex ? 16 : 10)));
        done = true;
      }
    }
    if (!done) {
      out += '&';
      continue;
    }
    // Continues behind the semicolon, so decoded output is not decoded a second time: "&amp;lt;"
    // becomes "&lt;" and stays so.
    i = end;
  }
  return out;
}

// The text of an element's content: CDATA taken as it stands, mark-up
// dropped, entities decoded, white space folded to single blanks.
std::string ContentText(const std::string& raw) {
  std::string plain;
  // First pass, over the raw text: mark-up has to go before entities are decoded. Each tag leaves
  // a blank, so "one<br>two" becomes "one two" and the words don't run together. A tag or CDATA
  // section without its end reaches to the end of the text.
  for (size_t i = 0; i < raw.size();) {
    if (StartsWithNoCase(raw, i, "<![CDATA[")) {
      const size_t end = raw.find("]]>", i + 9);
      const size_t stop = end == std::string::npos ? raw.size() : end;
      // Inside CDATA the text is literal: escape its ampersands for the decoding below.
      for (size_t k = i + 9; k < stop; ++k) plain += raw[k] == '&' ? std::string("&amp;") : std::string(1, raw[k]);
      i = end == std::string::npos ? raw.size() : end + 3;
    } else if (raw[i] == '<' && i + 1 < raw.size() &&
               (std::isalpha(static_cast<unsigned char>(raw[i + 1])) || raw[i + 1] == '/' || raw[i + 1] == '!')) {
      const size_t end = raw.find('>', i);
      i = end == std::string::npos ? raw.size() : end + 1;
      plain += ' ';
    } else {
      plain += raw[i++];
    }
  }
  const std::string decoded = DecodeEntities(plain);
  // A CDATA description may carry mark-up of its own.
  std::string text;
  bool blank = true;
  bool inTag = false;
  // Second pass, over the decoded text: it drops tags that came out of CDATA or were written as
  // "&lt;b&gt;". These leave no blank behind, and an unclosed one swallows the rest of the text.
  for (size_t i = 0; i < decoded.size(); ++i) {
    const char c = decoded[i];
    // Only "<" before a letter, "/" or "!" opens mark-up; "a < b" stays.
    if (c == '<' && i + 1 < decoded.size() &&
        (std::isalpha(static_cast<unsigned char>(decoded[i + 1])) || decoded[i + 1] == '/' || decoded[i + 1] == '!'))
      inTag = true;
    if (inTag) {
      if (c == '>') inTag = false;
      continue;
    }
    const bool space = std::isspace(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) < 0x20;
    if (space) {
      // Since `blank` starts as true, leading white space is dropped, and a run of blanks, line
      // ends or control characters gives one blank.
      if (!blank) text += ' ';
      blank = true;
    } else {
      text += c;
      blank = false;
    }
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  // The limit counts bytes. The two steps below remove a character of several bytes at the cut
  // entirely, even one that just fits, so a text cut at 1000 may end up with 996 to 1000 bytes.
  if (text.size() > kNewsMaxText) {
    text.resize(kNewsMaxText);
    // Never end inside a character of several bytes.
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
    if (!text.empty() && (static_cast<unsigned char>(text.back()) & 0x80)) text.pop_back();
  }
  return text;
}

// The content of the first element `name` in [from, to); false without one.
bool ElementContent(const std::string& text, size_t from, size_t to, const char* name, std::string* out) {
  const std::string open = std::string("<") + name;
  for (size_t at = from; at < to;) {
    // The search itself may run beyond `to`, so each position found is tested against it;
    // otherwise an item without a title would take the title of the next item.
    const size_t start = text.find(open, at);
    if (start == std::string::npos || start >= to) return false;
    const size_t after = start + open.size();
    if (after >= to) return false;
    const char next = text[after];
    // The name has to end here: a search for "title" passes over "<titles>" and goes on behind the
    // match.
    if (next != '>' && next != ' ' && next != '/' && next != '\t' && next != '\r' && next != '\n') {
      at = after;
      continue;
    }
    const size_t tagEnd = text.find('>', after);
    if (tagEnd == std::string::npos || tagEnd >= to) return false;
    if (text[tagEnd - 1] == '/') {  // an empty element
      out->clear();
      return true;
    }
    const size_t close = text.find(std::string("</") + name, tagEnd + 1);
    // Without a closing tag inside the range the content runs up to `to`, the end of the item.
    const size_t end = close == std::string::npos || close > to ? to : close;
    *out = ContentText(text.substr(tagEnd + 1, end - tagEnd - 1));
    return true;
  }
  return false;
}

}  // namespace

bool IsNewsFeedAddress(const std::string& address) {
  // The prefix has 8 characters, so the size test also guarantees that address[8] below exists.
  // Accepted lengths are 9 to 2048.
  if (!StartsWithNoCase(address, 0, "https://") || address.size() <= 8 || address.size() > 2048) return false;
  const char host = address[8];
  if (host == '/' || host == '?' || host == '#' || host == '@' || host == ':') return false;
  return std::none_of(address.begin(), address.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7F || c == '"' || c == '\\' || c == '<' || c == '>';
  });
}

std::vector<NewsItem> ParseNewsFeed(const std::string& text,
                                    const std::vector<std::pair<std::string, int>>& categories) {
  std::vector<NewsItem> items;
  for (size_t at = 0; items.size() < kNewsMaxItems;) {
    size_t start = text.find("<item", at);
    if (start == std::string::npos) break;
    const size_t after = start + 5;
    // Passes over longer names such as "<items>", whose next character is 's'.
    if (after < text.size() && text[after] != '>' && text[after] != ' ') {
      at = after;
      continue;
    }
    const size_t close = text.find("</item>", after);
    const size_t end = close == std::string::npos ? text.size() : close;
    // Set before any of the `continue` statements below, so a skipped item still moves the scan
    // forward. The 7 is the length of "</item>"; without that tag the item takes the rest of the
    // text and the loop ends after it.
    at = close == std::string::npos ? text.size() : close + 7;
    NewsItem item;
    std::string value;
    if (!ElementContent(text, after, end, "title", &item.title) || item.title.empty()) continue;
    ElementContent(text, after, end, "description", &item.text);
    if (ElementContent(text, after, end, "link", &value) && IsNewsFeedAddress(value)) item.address = value;
    // Labels are compared without regard to ASCII case. No match leaves category 0, and if two
    // entries carry the same label the later one wins.
    if (ElementContent(text, after, end, "category", &value))
      for (const auto& [label, id] : categories)
        if (!label.empty() && value.size() == label.size() &&
            std::equal(value.begin(), value.end(), label.begin(), [](char a, char b) {
              return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            }))
          item.category = id;
    // Must follow the title and the link, which stand in for a missing or empty guid.
    if (!ElementContent(text, after, end, "guid", &item.id) || item.id.empty())
      item.id = !item.address.empty() ? item.address : item.title;
    // Of several items with one id the first in the text is kept, and the others don't count
    // towards kNewsMaxItems.
    if (std::any_of(items.begin(), items.end(), [&](const NewsItem& other) { return other.id == item.id; })) continue;
    items.push_back(std::move(item));
  }
  return items;
}

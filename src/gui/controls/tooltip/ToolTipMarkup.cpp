#include "gui/controls/tooltip/ToolTipMarkup.h"

#include <cstring>
#include <strings.h>
#include <vector>

namespace {

constexpr size_t kNone = static_cast<size_t>(-1);
// A tip never holds this much; the copy rule for "&" can repeat later text, so
// the output is bounded on its own.
constexpr size_t kMaxPlainText = 65536;

bool StartsWithNoCase(const char* p, size_t available, const char* name) {
  const size_t n = std::strlen(name);
  return available >= n && strncasecmp(p, name, n) == 0;
}

class Parser {
 public:
  Parser(const char* text, size_t length, JXToolTipMarkupSink& sink) : s_(text), n_(length), sink_(sink) {
    // The next ";" at or after each place, so every "&" finds its end at once.
    nextSemicolon_.assign(n_ + 1, kNone);
    for (size_t i = n_; i-- > 0;) nextSemicolon_[i] = s_[i] == ';' ? i : nextSemicolon_[i + 1];
  }

  std::string Run() {
    size_t pending = 0, tag = kNone, firstEnd = kNone, second = kNone;
    for (size_t i = 0; i < n_; ++i) {
      const char c = s_[i];
      if (c == '<') {
        if (tag == kNone) {
          Copy(pending, i, &out_);
          pending = tag = i;
          firstEnd = second = kNone;
        } else if (firstEnd == kNone) {
          // "<" inside a tag's first part: what came so far was no tag.
          Copy(tag, i, &out_);
          pending = tag = i;
        } else {
          second = i;
        }
      } else if (c == '>' && tag != kNone) {
        if (second == kNone) {
          if (tag + 1 < n_ && s_[tag + 1] == '/') {
            Standalone(tag, i);
            pending = i + 1;
            tag = firstEnd = kNone;
          } else if (firstEnd == kNone) {
            firstEnd = i;
          }
          // A further ">" before any "<" belongs to the inner text.
        } else if (s_[second + 1] == '/') {
          Paired(tag, firstEnd, second);
          pending = i + 1;
          tag = firstEnd = second = kNone;
        } else {
          // The open tag was never closed; the later one takes its place.
          pending = tag = second;
          firstEnd = i;
          second = kNone;
        }
      }
    }
    Copy(pending, n_, &out_);
    return std::move(out_);
  }

 private:
  // Plain text: "&" up to the next ";" keeps what lies between (and may run
  // past the end of the piece up to that ";"); a lone "&" stays.
  void Copy(size_t begin, size_t end, std::string* to) const {
    for (size_t i = begin; i < end && to->size() < kMaxPlainText; ++i) {
      if (s_[i] != '&') {
        to->push_back(s_[i]);
        continue;
      }
      const size_t semicolon = nextSemicolon_[i + 1];
      if (semicolon == kNone) {
        to->push_back('&');
        continue;
      }
      const size_t room = kMaxPlainText - to->size();
      to->append(s_ + i + 1, std::min(semicolon - i - 1, room));
      i = semicolon;
    }
  }

  void Standalone(size_t tag, size_t end) {
    const char* name = s_ + tag + 1;
    const size_t available = end - tag - 1;
    std::string section;
    if (!JXFindMarkupAttribute(s_ + tag, end - tag, "INI", &section)) return;
    if (StartsWithNoCase(name, available, "/TT_STYLE"))
      sink_.OnStyleTag(section);
    else if (StartsWithNoCase(name, available, "/TT_STATIC"))
      sink_.OnStaticTag(section);
  }

  void Paired(size_t tag, size_t firstEnd, size_t second) {
    std::string inner;
    Copy(firstEnd + 1, second, &inner);
    std::string section;
    if (!JXFindMarkupAttribute(s_ + tag, firstEnd - tag, "INI", &section)) {
      if (out_.size() < kMaxPlainText) out_.append(inner, 0, kMaxPlainText - out_.size());
      return;
    }
    const char* name = s_ + tag + 1;
    const size_t available = firstEnd - tag - 1;
    if (StartsWithNoCase(name, available, "TL")) {
      if (sink_.OnTextLinkTag(section, inner)) Put(JXTT_TEXT_MARK);
    } else if (StartsWithNoCase(name, available, "GL")) {
      if (sink_.OnGraphicLinkTag(section, inner)) Put(JXTT_GRAPHIC_MARK);
    }
  }

  void Put(char c) {
    if (out_.size() < kMaxPlainText) out_.push_back(c);
  }

  static constexpr char JXTT_GRAPHIC_MARK = '\x01';
  static constexpr char JXTT_TEXT_MARK = '\x02';

  const char* s_;
  size_t n_;
  JXToolTipMarkupSink& sink_;
  std::vector<size_t> nextSemicolon_;
  std::string out_;
};

}  // namespace

std::string JXParseToolTipMarkup(const char* text, size_t length, JXToolTipMarkupSink& sink) {
  if (text == nullptr || length == 0) return std::string();
  return Parser(text, length, sink).Run();
}

bool JXFindMarkupAttribute(const char* tag, size_t length, const char* name, std::string* value) {
  const std::string key = std::string(name) + "=\"";
  if (tag == nullptr || length < key.size()) return false;
  for (size_t i = 0; i + key.size() <= length; ++i) {
    if (std::memcmp(tag + i, key.data(), key.size()) != 0) continue;
    const size_t start = i + key.size();
    const void* quote = std::memchr(tag + start, '"', length - start);
    if (quote == nullptr) return false;
    const size_t end = static_cast<size_t>(static_cast<const char*>(quote) - tag);
    value->assign(tag + start, std::min(end - start, kJXMarkupMaxAttribute));
    return true;
  }
  return false;
}

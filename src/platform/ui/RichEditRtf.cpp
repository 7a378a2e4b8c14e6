/*
 * Turns RTF into a list of runs and a list of runs into RTF. The reading loop saves the group
 * state at an opening brace and restores it at the closing one, and sends control words to Apply
 * and text to Character, where the group's destination decides whether a character becomes
 * document text, part of a table, picture data or nothing. The tables, the open picture and the
 * row's cell edges sit outside the group state, so they outlast the group that filled them.
 * Writing walks the runs twice, first for the header's fonts and colours, then for the body.
 */
#include "platform/ui/RichEditRtf.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

// Longer words are cut to this many letters but consumed whole. The longest word the reader knows
// is shorter, so a cut word matches nothing and counts as unknown.
constexpr size_t kMaxWord = 32;
constexpr int kMaxDigits = 10;

// The Windows-1252 characters of bytes 0x80 to 0x9F (the rest are Latin-1).
constexpr uint16_t kCp1252High[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                      0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// The lead byte carries the top bits and tells the length, and each further byte carries six bits:
// U+20AC takes three bytes, 0xE0 | 2, 0x80 | 2 and 0x80 | 0x2C, which is E2 82 AC.
void AppendUtf8(std::string* out, uint32_t cp) {
  if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

uint32_t FromCp1252(unsigned char c) { return c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : c; }

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Groups whose text is not part of the document.
bool IsSkippedDestination(std::string_view w) {
  static constexpr std::string_view kSkipped[] = {
      "stylesheet", "info",     "object",   "header",    "headerl",    "headerr",  "headerf",
      "footer",     "footerl",  "footerr",   "footerf",  "footnote",  "fldinst",    "listtable", "listoverridetable",
      "themedata",  "colorschememapping",    "latentstyles", "datastore", "xmlnstbl", "generator", "rsidtbl",
      "filetbl",    "revtbl",   "bkmkstart", "bkmkend",  "annotation", "atnid",     "atnauthor", "template",
      "userprops",  "nonshppict", "xe",       "tc",        "private",    "mmathPr"};
  return std::find(std::begin(kSkipped), std::end(kSkipped), w) != std::end(kSkipped);
}

enum class Destination { Text, FontTable, ColourTable, Picture, Skip };

// The part of the reader's state that braces scope: a copy is pushed at '{' and put back at '}',
// so what a group changes here ends with it. The defaults are also what \plain returns to, apart
// from the fields Apply carries over.
struct GroupState {
  Destination dest = Destination::Text;
  bool bold = false, italic = false, underline = false, strike = false;
  int halfPoints = 24;
  int colour = 0;  // index into the colour table; 0 automatic
  int font = -1;
  int skipAfterUnicode = 1;
  bool starred = false;  // "\*": an unknown destination is skipped
  JxRtfParaFormat para;
};

int HexValue(char h) {
  if (IsDigit(h)) return h - '0';
  const char l = static_cast<char>(h | 0x20);
  return l >= 'a' && l <= 'f' ? l - 'a' + 10 : -1;
}

LONG Twips(long v) { return static_cast<LONG>(std::clamp(v, -31680L, 31680L)); }  // 22 inches either way

// Holds one read of one buffer: construct it, then call Run once. It owns neither the input nor
// the run list, so both must outlive it. i_ is the next unread byte, advanced by Run, ControlWord
// and the \bin case of Picture.
class Reader {
 public:
  Reader(const char* s, size_t n, std::vector<JxRtfRun>* runs) : s_(s), n_(n), runs_(runs) {}

  JxRtfResult Run() {
    // The size is checked first, so oversized input is Refused even when it is not RTF.
    if (n_ > kJxRtfMaxInput) return JxRtfResult::Refused;
    if (n_ < 5 || std::memcmp(s_, "{\\rtf", 5) != 0) return JxRtfResult::NotRtf;
    std::vector<GroupState> stack;
    stack.reserve(16);
    GroupState st;
    int pendingSkip = 0;  // characters still to drop after a "\u"
    while (i_ < n_) {
      const char c = s_[i_];
      if (c == '{') {
        if (stack.size() >= static_cast<size_t>(kJxRtfMaxDepth)) return JxRtfResult::Refused;
        stack.push_back(st);
        // The mark \* belongs to the group it stands in, so an inner group starts without it while
        // inheriting everything else.
        st.starred = false;
        ++i_;
        pendingSkip = 0;
      } else if (c == '}') {
        EndGroup(st);
        if (stack.empty()) break;
        // True only when the outermost group of the picture closes. A group nested in it inherits
        // the Picture destination, and closing that one must not emit the picture early.
        const bool pictureEnds = st.dest == Destination::Picture && stack.back().dest != Destination::Picture;
        st = stack.back();
        stack.pop_back();
        if (pictureEnds) FinishPicture(st);
        ++i_;
        pendingSkip = 0;
        if (stack.empty()) break;  // the document's own group ended
      } else if (c == '\\') {
        ++i_;
        ControlWord(&st, &pendingSkip);
      } else if (c == '\r' || c == '\n') {
        ++i_;
      } else {
        ++i_;
        if (pendingSkip > 0) {
          --pendingSkip;
          continue;
        }
        Character(&st, FromCp1252(static_cast<unsigned char>(c)), c);
      }
    }
    // Input that ends with groups still open is also Ok, with the runs read so far. A picture
    // whose group never closed is not among them, as only the closing brace emits it.
    return JxRtfResult::Ok;
  }

 private:
  // Entered with i_ just past the backslash. A non-letter is a control symbol of one character;
  // letters form a word with an optional signed number, which goes to Apply.
  void ControlWord(GroupState* st, int* pendingSkip) {
    if (i_ >= n_) return;
    const char c = s_[i_];
    if (!IsLetter(c)) {
      ++i_;
      if (c == '\'') {
        int value = 0, digits = 0;
        while (digits < 2 && i_ < n_ && std::isxdigit(static_cast<unsigned char>(s_[i_]))) {
          const char h = s_[i_++];
          value = value * 16 + (IsDigit(h) ? h - '0' : (h | 0x20) - 'a' + 10);
          ++digits;
        }
        if (*pendingSkip > 0) {
          --*pendingSkip;
          return;
        }
        Character(st, FromCp1252(static_cast<unsigned char>(value)), static_cast<char>(value));
      } else if (c == '*') {
        st->starred = true;
      } else if (c == '\\' || c == '{' || c == '}') {
        Character(st, static_cast<unsigned char>(c), c);
      } else if (c == '~') {
        // Raw 0 tells Character that no input byte stands for this character, so it cannot be
        // taken for a hex digit or a ';'.
        Character(st, 0xA0, 0);
      } else if (c == '_') {
        Character(st, 0x2011, 0);
      } else if (c == '\n' || c == '\r') {
        // A backslash before a line break acts like \par. For CR LF only the CR is taken here, and
        // Run drops the LF as layout.
        Character(st, '\n', '\n');
      } else if (c == '\t') {
        Character(st, '\t', '\t');
      }
      return;
    }
    std::string word;
    while (i_ < n_ && IsLetter(s_[i_])) {
      if (word.size() < kMaxWord) word.push_back(s_[i_]);
      ++i_;
    }
    bool hasParam = false, negative = false;
    long param = 0;
    if (i_ < n_ && s_[i_] == '-' && i_ + 1 < n_ && IsDigit(s_[i_ + 1])) {
      negative = true;
      ++i_;
    }
    int digits = 0;
    while (i_ < n_ && IsDigit(s_[i_])) {
      if (digits < kMaxDigits) param = param * 10 + (s_[i_] - '0');
      ++digits;
      ++i_;
      hasParam = true;
    }
    param = std::min(param, 2147483647L);
    if (negative) param = -param;
    // One space after the word is its delimiter and is swallowed; a second one is text.
    if (i_ < n_ && s_[i_] == ' ') ++i_;
    Apply(st, word, hasParam, param, pendingSkip);
  }

  // The order of the tests matters: destination changes come first, then words inside a picture, a
  // table or a skipped group, and only then text formatting. So \f inside the font table numbers
  // an entry, while in text it selects one.
  void Apply(GroupState* st, const std::string& w, bool hasParam, long param, int* pendingSkip) {
    // A toggle without a number or with a non-zero one switches on: \b and \b1 start bold, \b0
    // ends it.
    const bool on = !hasParam || param != 0;
    if (w == "deff" && hasParam) {
      defaultFont_ = static_cast<int>(std::clamp(param, 0L, 65535L));
    } else if (w == "fonttbl") {
      st->dest = Destination::FontTable;
    } else if (w == "colortbl") {
      st->dest = Destination::ColourTable;
      colours_.clear();
      colourOpen_ = false;
    } else if (w == "pict" && st->dest == Destination::Text) {
      st->dest = Destination::Picture;
      pict_ = {};
      pictKnown_ = pictOther_ = false;
      pictNibble_ = -1;
      scaleX_ = scaleY_ = 100;
    } else if (IsSkippedDestination(w) || w == "pict" ||
               (st->starred && st->dest != Destination::Skip && !Known(w))) {
      // Also reached by a \pict outside ordinary text, such as one nested in another picture, and
      // by an unknown word in a group marked \*.
      st->dest = Destination::Skip;
    } else if (st->dest == Destination::Picture) {
      Picture(w, hasParam, param);
    } else if (st->dest == Destination::FontTable) {
      if (w == "f" && hasParam) {
        fontIndex_ = static_cast<int>(param);
        fontName_.clear();
      }
    } else if (st->dest == Destination::ColourTable) {
      const int v = static_cast<int>(std::clamp(param, 0L, 255L));
      // Naming a component, even with 0, makes the entry a real colour: \red0\green0\blue0 is
      // black, while a bare ';' stays automatic.
      if (w == "red") current_.r = v, colourOpen_ = true;
      if (w == "green") current_.g = v, colourOpen_ = true;
      if (w == "blue") current_.b = v, colourOpen_ = true;
    } else if (st->dest == Destination::Skip) {
      // Nothing inside a skipped group counts.
    } else if (w == "b") {
      st->bold = on;
    } else if (w == "i") {
      st->italic = on;
    } else if (w == "ul") {
      st->underline = on;
    } else if (w == "ulnone") {
      st->underline = false;
    } else if (w == "strike") {
      st->strike = on;
    } else if (w == "fs" && hasParam) {
      st->halfPoints = static_cast<int>(std::clamp(param, 1L, 3276L));
    } else if (w == "cf" && hasParam) {
      // Index 1024 is one past the last entry the table can hold, so a number clamped to it finds
      // no colour and FormatOf leaves it automatic.
      st->colour = static_cast<int>(std::clamp(param, 0L, static_cast<long>(kJxRtfMaxTable)));
    } else if (w == "f" && hasParam) {
      st->font = static_cast<int>(std::clamp(param, -1L, 65535L));
    } else if (w == "plain") {
      // Character formats only: the paragraph's stay.
      const int uc = st->skipAfterUnicode;
      const Destination d = st->dest;
      const JxRtfParaFormat para = st->para;
      *st = GroupState{};
      st->skipAfterUnicode = uc;
      st->dest = d;
      st->para = para;
    } else if (w == "uc" && hasParam) {
      st->skipAfterUnicode = static_cast<int>(std::clamp(param, 0L, 8L));
    } else if (w == "u" && hasParam) {
      // RTF writes the number as a signed 16-bit value, so -3913 means 65536 - 3913 = 61623, which
      // is U+F0B7.
      const long v = param < 0 ? param + 65536 : param;
      Character(st, static_cast<uint32_t>(std::clamp(v, 0L, 0xFFFFL)), 0);
      *pendingSkip = st->skipAfterUnicode;
    } else if (w == "par" || w == "line" || w == "sect" || w == "page") {
      Character(st, '\n', '\n');
    } else if (w == "tab") {
      Character(st, '\t', '\t');
    } else if (w == "pard") {
      st->para = JxRtfParaFormat{};
    } else if (w == "ql" || w == "qr" || w == "qc" || w == "qj") {
      st->para.alignment = w == "ql" ? PFA_LEFT : w == "qr" ? PFA_RIGHT : w == "qc" ? PFA_CENTER : PFA_JUSTIFY;
    } else if (w == "li" && hasParam) {
      st->para.startIndent = Twips(param);
    } else if (w == "ri" && hasParam) {
      st->para.rightIndent = Twips(param);
    } else if (w == "fi" && hasParam) {
      st->para.firstIndent = Twips(param);
    } else if (w == "sb" && hasParam) {
      st->para.spaceBefore = Twips(std::max(0L, param));
    } else if (w == "sa" && hasParam) {
      st->para.spaceAfter = Twips(std::max(0L, param));
    } else if (w == "intbl") {
      st->para.inTable = true;
    } else if (w == "trowd") {
      // Only \trowd empties the edges, so a row without its own definition reuses those of the row
      // before.
      cellRights_.clear();
    } else if (w == "cellx" && hasParam) {
      if (cellRights_.size() < kJxRtfMaxCells) cellRights_.push_back(Twips(param));
    } else if (w == "cell") {
      Mark(*st, JxRtfRunKind::CellEnd);
    } else if (w == "row") {
      Mark(*st, JxRtfRunKind::RowEnd);
    } else if (w == "emdash") {
      Character(st, 0x2014, 0);
    } else if (w == "endash") {
      Character(st, 0x2013, 0);
    } else if (w == "bullet") {
      Character(st, 0x2022, 0);
    } else if (w == "lquote") {
      Character(st, 0x2018, 0);
    } else if (w == "rquote") {
      Character(st, 0x2019, 0);
    } else if (w == "ldblquote") {
      Character(st, 0x201C, 0);
    } else if (w == "rdblquote") {
      Character(st, 0x201D, 0);
    }
  }

  // Destinations that are read even when marked \*. A \shppict group changes nothing itself, so
  // the \pict inside it still starts from Text; its twin \nonshppict is skipped, which keeps the
  // same picture from being read twice.
  static bool Known(const std::string& w) { return w == "fonttbl" || w == "colortbl" || w == "shppict"; }

  void Picture(const std::string& w, bool hasParam, long param) {
    const long v = std::clamp(param, 0L, 1000000L);
    if (w == "pngblip") {
      pict_.format = JxRtfPictureFormat::Png, pictKnown_ = true;
    } else if (w == "jpegblip") {
      pict_.format = JxRtfPictureFormat::Jpeg, pictKnown_ = true;
    } else if (w == "dibitmap") {
      pict_.format = JxRtfPictureFormat::Dib, pictKnown_ = true;
    } else if (w == "wmetafile" || w == "emfblip" || w == "wbitmap" || w == "macpict" || w == "pmmetafile") {
      // pictOther_ stays set until the next \pict, so a later \pngblip in the same group cannot
      // bring the picture back.
      pictKnown_ = false, pictOther_ = true;  // kinds this control cannot show
    } else if (w == "picw" && hasParam) {
      pict_.width = static_cast<LONG>(v);
    } else if (w == "pich" && hasParam) {
      pict_.height = static_cast<LONG>(v);
    } else if (w == "picwgoal" && hasParam) {
      pict_.goalWidth = Twips(v);
    } else if (w == "pichgoal" && hasParam) {
      pict_.goalHeight = Twips(v);
    } else if (w == "picscalex" && hasParam) {
      scaleX_ = static_cast<int>(std::clamp(param, 1L, 1000L));
    } else if (w == "picscaley" && hasParam) {
      scaleY_ = static_cast<int>(std::clamp(param, 1L, 1000L));
    } else if (w == "bin" && hasParam) {
      // Raw bytes follow instead of hex digits.
      const size_t count = std::min(static_cast<size_t>(std::max(0L, param)), n_ - i_);
      // The count is capped at what is left of the input, so a length that is too large takes the
      // rest and no more. The bytes are stepped over here because a brace or backslash among them
      // is data that Run must not act on.
      pict_.bytes.append(s_ + i_, count);
      i_ += count;
    }
  }

  void FinishPicture(const GroupState& outer) {
    if (!pictKnown_ || pictOther_ || pict_.bytes.empty() || outer.dest != Destination::Text) return;
    JxRtfRun run;
    run.kind = JxRtfRunKind::Picture;
    run.format = FormatOf(outer);
    run.para = outer.para;
    run.picture = std::move(pict_);
    // Scaling waits for the end of the group because the scale words may come before or after the
    // goal size. A goal of 1440 twips at 50 percent becomes 720; a goal of 0 stays 0, the
    // picture's own size.
    run.picture.goalWidth = static_cast<LONG>(static_cast<long long>(run.picture.goalWidth) * scaleX_ / 100);
    run.picture.goalHeight = static_cast<LONG>(static_cast<long long>(run.picture.goalHeight) * scaleY_ / 100);
    runs_->push_back(std::move(run));
    pict_ = {};
  }

  void Mark(const GroupState& st, JxRtfRunKind kind) {
    JxRtfRun run;
    run.kind = kind;
    run.format = FormatOf(st);
    run.para = st.para;
    if (kind == JxRtfRunKind::RowEnd) run.cellRights = cellRights_;
    runs_->push_back(std::move(run));
  }

  // cp is the decoded character; raw is the byte it came from, or 0 if there is none. Document
  // text uses cp, while pictures and the colour table look only at raw.
  void Character(GroupState* st, uint32_t cp, char raw) {
    if (st->dest == Destination::Skip) return;
    if (st->dest == Destination::Picture) {
      const int v = raw ? HexValue(raw) : -1;
      if (v < 0) return;
      if (pictNibble_ < 0) {
        pictNibble_ = v;
      } else {
        // The first digit is the high half: 4 and then d give 4 * 16 + 13 = 77.
        pict_.bytes.push_back(static_cast<char>(pictNibble_ * 16 + v));
        pictNibble_ = -1;
      }
      return;
    }
    if (st->dest == Destination::FontTable) {
      if (raw == ';') {
        if (fontIndex_ >= 0 && fonts_.size() < kJxRtfMaxTable) fonts_.push_back({fontIndex_, fontName_});
        fontName_.clear();
      } else if (fontName_.size() < 64) {
        AppendUtf8(&fontName_, cp);
      }
      return;
    }
    if (st->dest == Destination::ColourTable) {
      if (raw == ';' && colours_.size() < kJxRtfMaxTable) {
        // The value -1 marks an entry without components, which means automatic. RGB leaves the
        // top byte zero, so no real colour can equal it.
        colours_.push_back(colourOpen_ ? RGB(current_.r, current_.g, current_.b) : static_cast<COLORREF>(-1));
        current_ = {};
        colourOpen_ = false;
      }
      return;
    }
    const CHARFORMATA f = FormatOf(*st);
    const JxRtfRun* last = runs_->empty() ? nullptr : &runs_->back();
    // A character joins the last run only if that run is text in the same character and paragraph
    // format; after a table mark or a picture a new run starts.
    if (!last || last->kind != JxRtfRunKind::Text || !SameFormat(last->format, f) || !(last->para == st->para)) {
      JxRtfRun run;
      run.format = f;
      run.para = st->para;
      runs_->push_back(std::move(run));
    }
    AppendUtf8(&runs_->back().text, cp);
  }

  CHARFORMATA FormatOf(const GroupState& gs) const {
    const GroupState* st = &gs;
    CHARFORMATA f = JxRtfDefaultFormat();
    if (st->bold) f.dwEffects |= CFE_BOLD;
    if (st->italic) f.dwEffects |= CFE_ITALIC;
    if (st->underline) f.dwEffects |= CFE_UNDERLINE;
    if (st->strike) f.dwEffects |= CFE_STRIKEOUT;
    f.yHeight = st->halfPoints * 10;
    const size_t colour = static_cast<size_t>(st->colour);
    if (colour > 0 && colour < colours_.size() && colours_[colour] != static_cast<COLORREF>(-1)) {
      f.dwEffects &= ~CFE_AUTOCOLOR;
      f.crTextColor = colours_[colour];
    }
    const int fontIndex = st->font >= 0 ? st->font : defaultFont_;
    for (const Font& font : fonts_)
      if (font.index == fontIndex) {
        // One byte is held back: the array starts zeroed, so a name that is cut keeps its
        // terminator.
        const size_t n = std::min(font.name.size(), sizeof f.szFaceName - 1);
        std::memcpy(f.szFaceName, font.name.data(), n);
        break;
      }
    return f;
  }

  void EndGroup(const GroupState& st) {
    // A font entry may end with its group instead of ";".
    if (st.dest == Destination::FontTable && fontIndex_ >= 0 && !fontName_.empty() && fonts_.size() < kJxRtfMaxTable) {
      fonts_.push_back({fontIndex_, fontName_});
      fontName_.clear();
    }
  }

  // Comparing the whole face array works because FormatOf starts from a zeroed format, leaving no
  // stray bytes after the name.
  static bool SameFormat(const CHARFORMATA& a, const CHARFORMATA& b) {
    return a.dwEffects == b.dwEffects && a.yHeight == b.yHeight && a.crTextColor == b.crTextColor &&
           std::memcmp(a.szFaceName, b.szFaceName, sizeof a.szFaceName) == 0;
  }

  struct Font {
    int index;
    std::string name;
  };
  struct Rgb {
    int r = 0, g = 0, b = 0;
  };

  const char* s_;
  size_t n_;
  size_t i_ = 0;
  std::vector<JxRtfRun>* runs_;
  std::vector<Font> fonts_;
  int fontIndex_ = -1;
  int defaultFont_ = 0;
  std::string fontName_;
  std::vector<COLORREF> colours_;
  Rgb current_;
  bool colourOpen_ = false;
  JxRtfPicture pict_;
  bool pictKnown_ = false;
  bool pictOther_ = false;
  int pictNibble_ = -1;
  int scaleX_ = 100;
  int scaleY_ = 100;
  std::vector<LONG> cellRights_;
};

// Decodes one UTF-8 character at s[i]; bad bytes give U+FFFD.
uint32_t NextCodePoint(const std::string& s, size_t* i) {
  const unsigned char c = static_cast<unsigned char>(s[*i]);
  size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
  if (n == 0 || *i + n > s.size()) {
    // Bad input must still move the index, or the loop in WriteEscaped would never end.
    ++*i;
    return 0xFFFD;
  }
  uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
  for (size_t k = 1; k < n; ++k) {
    const unsigned char d = static_cast<unsigned char>(s[*i + k]);
    if ((d & 0xC0) != 0x80) {
      // Only the lead byte is given up, so the byte that broke the sequence is read again: C3 41
      // gives U+FFFD and then the letter A.
      ++*i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (d & 0x3F);
  }
  *i += n;
  return cp;
}

void WriteEscaped(std::string* out, const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const uint32_t cp = NextCodePoint(text, &i);
    if (cp == '\n') {
      *out += "\\par\n";
    } else if (cp == '\t') {
      *out += "\\tab ";
    } else if (cp == '\\' || cp == '{' || cp == '}') {
      out->push_back('\\');
      out->push_back(static_cast<char>(cp));
    } else if (cp >= 0x20 && cp < 0x80) {
      out->push_back(static_cast<char>(cp));
    } else if (cp < 0x20) {
      // Other control characters have no place in the text.
    } else {
      auto unit = [out](uint32_t u) {
        *out += "\\u" + std::to_string(static_cast<int16_t>(static_cast<uint16_t>(u))) + "?";
      };
      // Beyond 16 bits a character needs two units: U+1F600 leaves 0xF600, whose upper bits 0x3D
      // give 0xD83D and whose lower ten bits 0x200 give 0xDE00.
      if (cp >= 0x10000) {
        const uint32_t v = cp - 0x10000;
        unit(0xD800 + (v >> 10));
        unit(0xDC00 + (v & 0x3FF));
      } else {
        unit(cp);
      }
    }
  }
}

}  // namespace

CHARFORMATA JxRtfDefaultFormat() {
  CHARFORMATA f{};
  f.cbSize = kCharFormatSize;
  f.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_SIZE | CFM_FACE | CFM_COLOR;
  f.dwEffects = CFE_AUTOCOLOR;
  f.yHeight = 240;
  return f;
}

// The caller's list is replaced only on Ok; with the other results it keeps what it held.
JxRtfResult JxReadRtf(const char* data, size_t size, std::vector<JxRtfRun>* runs) {
  if (!data || !runs) return JxRtfResult::NotRtf;
  std::vector<JxRtfRun> read;
  const JxRtfResult result = Reader(data, size, &read).Run();
  if (result == JxRtfResult::Ok) *runs = std::move(read);
  return result;
}

std::string JxWriteRtf(const std::vector<JxRtfRun>& runs) {
  std::vector<std::string> fonts;
  std::vector<COLORREF> colours;
  auto faceOf = [](const CHARFORMATA& f) {
    return std::string(f.szFaceName, strnlen(f.szFaceName, sizeof f.szFaceName));
  };
  for (const JxRtfRun& run : runs) {
    const std::string face = faceOf(run.format);
    // A face's position in this list becomes its \f number in both the header and the body, so the
    // order must stay as it is.
    if (!face.empty() && std::find(fonts.begin(), fonts.end(), face) == fonts.end()) fonts.push_back(face);
    if (!(run.format.dwEffects & CFE_AUTOCOLOR) &&
        std::find(colours.begin(), colours.end(), run.format.crTextColor) == colours.end())
      colours.push_back(run.format.crTextColor);
  }
  std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1";
  out += "{\\fonttbl";
  if (fonts.empty()) fonts.push_back("Arial");
  for (size_t i = 0; i < fonts.size(); ++i) {
    out += "{\\f" + std::to_string(i) + "\\fnil ";
    WriteEscaped(&out, fonts[i]);
    out += ";}";
  }
  // The bare ';' is entry 0, the automatic colour, which is why the \cf numbers are list positions
  // plus one.
  out += "}\n{\\colortbl ;";
  for (COLORREF c : colours)
    out += "\\red" + std::to_string(GetRValue(c)) + "\\green" + std::to_string(GetGValue(c)) + "\\blue" +
           std::to_string(GetBValue(c)) + ";";
  out += "}\n";
  // Opens a group that the caller must close with '}'. The group keeps one run's format from
  // reaching the next, and \plain drops what was in force before it.
  auto charProps = [&](const CHARFORMATA& f) {
    out += "{\\plain";
    const std::string face = faceOf(f);
    if (!face.empty())
      out += "\\f" + std::to_string(std::find(fonts.begin(), fonts.end(), face) - fonts.begin());
    out += "\\fs" + std::to_string(std::max<LONG>(1, f.yHeight / 10));
    if (!(f.dwEffects & CFE_AUTOCOLOR))
      out += "\\cf" + std::to_string(std::find(colours.begin(), colours.end(), f.crTextColor) - colours.begin() + 1);
    if (f.dwEffects & CFE_BOLD) out += "\\b";
    if (f.dwEffects & CFE_ITALIC) out += "\\i";
    if (f.dwEffects & CFE_UNDERLINE) out += "\\ul";
    if (f.dwEffects & CFE_STRIKEOUT) out += "\\strike";
    // The space ends the last word; without it, \b followed by the text "old" would read as the
    // word \bold.
    out += " ";
  };
  bool paraOpen = false;  // the running paragraph's properties are written
  bool rowOpen = false;   // the running table row's definition is written
  // Writes the properties once per paragraph, before its first content. The first run to arrive
  // decides them, and later runs of the same paragraph do not change them until \par, \cell or
  // \row closes it.
  auto paraProps = [&](const JxRtfParaFormat& p, size_t index) {
    if (paraOpen) return;
    paraOpen = true;
    // The edges are held by the run that ends the row, so the search looks ahead from the current
    // run to the next RowEnd.
    if (p.inTable && !rowOpen) {
      // A row's cell edges come before its cells.
      for (size_t k = index; k < runs.size(); ++k)
        if (runs[k].kind == JxRtfRunKind::RowEnd) {
          out += "\\trowd";
          for (LONG right : runs[k].cellRights) out += "\\cellx" + std::to_string(right);
          break;
        }
      rowOpen = true;
    }
    out += "\\pard";
    if (p.inTable) out += "\\intbl";
    if (p.alignment == PFA_RIGHT) out += "\\qr";
    if (p.alignment == PFA_CENTER) out += "\\qc";
    if (p.alignment == PFA_JUSTIFY) out += "\\qj";
    if (p.startIndent) out += "\\li" + std::to_string(p.startIndent);
    if (p.rightIndent) out += "\\ri" + std::to_string(p.rightIndent);
    if (p.firstIndent) out += "\\fi" + std::to_string(p.firstIndent);
    if (p.spaceBefore) out += "\\sb" + std::to_string(p.spaceBefore);
    if (p.spaceAfter) out += "\\sa" + std::to_string(p.spaceAfter);
    out += " ";
  };
  for (size_t i = 0; i < runs.size(); ++i) {
    const JxRtfRun& run = runs[i];
    switch (run.kind) {
      case JxRtfRunKind::Text: {
        size_t from = 0;
        for (;;) {
          const size_t end = run.text.find('\n', from);
          const std::string piece = run.text.substr(from, end == std::string::npos ? std::string::npos : end - from);
          // An empty line still writes its properties, because its \par ends a paragraph of its
          // own. The empty piece after a final line break writes nothing.
          if (!piece.empty() || end != std::string::npos) paraProps(run.para, i);
          if (!piece.empty()) {
            charProps(run.format);
            WriteEscaped(&out, piece);
            out += "}";
          }
          if (end == std::string::npos) break;
          out += "\\par\n";
          paraOpen = false;
          from = end + 1;
        }
        break;
      }
      case JxRtfRunKind::Picture: {
        const JxRtfPicture& pic = run.picture;
        if (pic.bytes.empty()) break;
        paraProps(run.para, i);
        charProps(run.format);
        out += "{\\pict";
        out += pic.format == JxRtfPictureFormat::Png ? "\\pngblip" : pic.format == JxRtfPictureFormat::Jpeg ? "\\jpegblip" : "\\dibitmap0";
        out += "\\picw" + std::to_string(pic.width) + "\\pich" + std::to_string(pic.height);
        if (pic.goalWidth) out += "\\picwgoal" + std::to_string(pic.goalWidth);
        if (pic.goalHeight) out += "\\pichgoal" + std::to_string(pic.goalHeight);
        out += " ";
        static const char kHex[] = "0123456789abcdef";
        for (size_t k = 0; k < pic.bytes.size(); ++k) {
          if (k % 64 == 0) out += "\n";
          const unsigned char b = static_cast<unsigned char>(pic.bytes[k]);
          out.push_back(kHex[b >> 4]);
          out.push_back(kHex[b & 15]);
        }
        out += "}}";
        break;
      }
      case JxRtfRunKind::CellEnd:
        // An empty cell has no text run, so its paragraph properties, and for a row's first cell
        // the row definition, are written here.
        paraProps(run.para, i);
        out += "\\cell ";
        paraOpen = false;
        break;
      case JxRtfRunKind::RowEnd:
        if (!rowOpen) {
          // A row without cells of its own still carries its definition.
          out += "\\trowd";
          for (LONG right : run.cellRights) out += "\\cellx" + std::to_string(right);
        }
        out += "\\row\n";
        rowOpen = paraOpen = false;
        break;
    }
  }
  out += "}\n";
  return out;
}

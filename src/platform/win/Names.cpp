#include "platform/win/Names.h"

#include <QString>

namespace {

bool NamesIsAscii(const std::string& text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

char NamesUpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string JxUpperName(const std::string& name) {
  if (NamesIsAscii(name)) {
    std::string upper = name;
    for (char& c : upper) c = NamesUpperAscii(c);
    return upper;
  }
  QString text = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  QByteArray back = text.toUtf8();
  // Bytes that are not UTF-8 do not survive the round trip: such a name is
  // upper-cased in its ASCII letters only, so that it still finds itself.
  if (back.size() != static_cast<qsizetype>(name.size()) || name.compare(0, name.size(), back.constData(), back.size()) != 0) {
    std::string upper = name;
    for (char& c : upper) c = NamesUpperAscii(c);
    return upper;
  }
  // Letter by letter (a letter never becomes two, as with a full case
  // mapping: "ß" stays itself).
  std::u32string letters = text.toStdU32String();
  for (char32_t& letter : letters) letter = QChar::toUpper(letter);
  return QString::fromStdU32String(letters).toStdString();
}

bool JxSameNameNoCase(const std::string& a, const std::string& b) {
  if (NamesIsAscii(a) && NamesIsAscii(b)) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (NamesUpperAscii(a[i]) != NamesUpperAscii(b[i])) return false;
    }
    return true;
  }
  return JxUpperName(a) == JxUpperName(b);
}

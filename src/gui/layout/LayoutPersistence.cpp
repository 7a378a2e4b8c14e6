// Reading and writing layouts: the "LAYOUT" section lists the layouts, a
// "LAYOUT:<NAME>" section holds one layout's keys and "LAYOUT:<NAME>:<WINDOW>"
// one window's keys in that layout. The skin's layout file defines layouts
// and window defaults ("GLOBAL" for every layout); the settings file keeps
// the user's arrangement and is rewritten at exit.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "gui/layout/CLayout.h"
#include "gui/layout/CLayoutWndManager.h"
#include "gui/layout/LayoutHelpers.h"

namespace layout_persistence_impl {

constexpr size_t kMaxSectionName = 4096;
// A damaged "count" must not make start-up walk billions of keys.
constexpr int32_t kMaxLayoutCount = 1024;
constexpr uint32_t kNoNumber = 0x7FFFFFFF;

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string LayoutSection(const std::string& name) { return Upper("LAYOUT:" + name); }

std::string WindowSection(const std::string& layoutName, _tLayoutWndID id) {
  return Upper("LAYOUT:" + layoutName + ":" + GetLayoutWindowName(id));
}

std::string NumberedKey(const char* prefix, int n) {
  char key[64];
  snprintf(key, sizeof key, "%s%03d", prefix, n);
  return key;
}

// Up to `count` integers of a list with commas or blanks; the number read.
int ParseNumbers(const std::string& text, long* values, int count) {
  std::string list = text;
  NormalizeNumberList(list);
  const char* p = list.c_str();
  int n = 0;
  while (n < count) {
    char* end = nullptr;
    long v = strtol(p, &end, 10);
    if (end == p) break;
    values[n++] = v;
    p = end;
  }
  return n;
}

bool ParseRect(const std::string& text, RECT* rect) {
  long v[4];
  if (text.empty() || ParseNumbers(text, v, 4) != 4) return false;
  *rect = RECT{static_cast<LONG>(v[0]), static_cast<LONG>(v[1]), static_cast<LONG>(v[2]), static_cast<LONG>(v[3])};
  return true;
}

// The twelve parts of a rule: names may stand with blanks around their bars.
bool ParseRule(const std::string& text, int number, _tLayoutAlignInfo* rule) {
  std::string t;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == ' ' || c == '\t') {
      size_t prev = t.empty() ? std::string::npos : t.size() - 1;
      size_t next = text.find_first_not_of(" \t", i);
      bool nearBar = (prev != std::string::npos && t[prev] == '|') || (next != std::string::npos && text[next] == '|');
      if (nearBar) continue;
    }
    t += c;
  }
  std::vector<std::string> parts;
  std::string current;
  for (char c : t) {
    if (c == ',' || c == ' ' || c == '\t') {
      if (!current.empty()) parts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) parts.push_back(current);
  if (parts.empty()) return false;
  _tLayoutAlignInfo r;
  r.window = ParseLayoutFlagString(parts[0].c_str(), kLayoutWindowNames, kLayoutWindowNameCount, false, 0);
  uint32_t* codes[5] = {&r.left, &r.top, &r.right, &r.bottom, &r.options};
  for (int i = 0; i < 5 && 1 + i < static_cast<int>(parts.size()); ++i)
    *codes[i] = ParseLayoutFlagString(parts[1 + i].c_str(), kLayoutAlignNames, kLayoutAlignNameCount, false, 0);
  int32_t* numbers[6] = {&r.offsetLeft, &r.offsetTop, &r.offsetRight, &r.offsetBottom, &r.screenWidth,
                         &r.screenHeight};
  for (int i = 0; i < 6 && 6 + i < static_cast<int>(parts.size()); ++i)
    *numbers[i] = static_cast<int32_t>(strtol(parts[6 + i].c_str(), nullptr, 10));
  r.number = number;
  *rule = r;
  return true;
}

std::string FormatRule(const _tLayoutAlignInfo& r) {
  char numbers[96];
  snprintf(numbers, sizeof numbers, "%ld, %ld, %ld, %ld, %ld, %ld", static_cast<long>(r.offsetLeft),
           static_cast<long>(r.offsetTop), static_cast<long>(r.offsetRight), static_cast<long>(r.offsetBottom),
           static_cast<long>(r.screenWidth), static_cast<long>(r.screenHeight));
  std::string text = FormatLayoutFlagString(r.window, kLayoutWindowNames, kLayoutWindowNameCount, false);
  for (uint32_t code : {r.left, r.top, r.right, r.bottom, r.options})
    text += ", " + FormatLayoutFlagString(code, kLayoutAlignNames, kLayoutAlignNameCount, false);
  return text + ", " + numbers;
}

std::string FormatRect(const RECT& r) {
  char text[96];
  snprintf(text, sizeof text, "%ld, %ld, %ld, %ld", static_cast<long>(r.left), static_cast<long>(r.top),
           static_cast<long>(r.right), static_cast<long>(r.bottom));
  return text;
}

std::string FormatPair(long a, long b) {
  char text[64];
  snprintf(text, sizeof text, "%ld, %ld", a, b);
  return text;
}

// The rules of one list (keys prefix000 to prefix003): stored one after
// another; the count changes only when one was found.
void ReadRules(DWORD source, const std::string& section, const char* prefix,
               std::array<_tLayoutAlignInfo, kLayoutMaxRules>* rules, uint32_t* count) {
  uint32_t found = 0;
  for (int n = 0; n < kLayoutMaxRules; ++n) {
    std::string text = ReadLayoutConfigString(source, section.c_str(), NumberedKey(prefix, n).c_str(), "");
    _tLayoutAlignInfo rule;
    if (!text.empty() && ParseRule(text, n, &rule)) (*rules)[found++] = rule;
  }
  if (found) *count = found;
}

void ReadSizes(DWORD source, const std::string& section, const char* prefix,
               std::array<_tLayoutSizeForRes, kLayoutMaxResEntries>* sizes, uint32_t* count) {
  uint32_t found = 0;
  for (int n = 0; n < kLayoutMaxResEntries; ++n) {
    long v[4];
    std::string text = ReadLayoutConfigString(source, section.c_str(), NumberedKey(prefix, n).c_str(), "");
    if (text.empty() || ParseNumbers(text, v, 4) != 4) continue;
    (*sizes)[found++] = _tLayoutSizeForRes{static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1]),
                                           static_cast<int32_t>(v[2]), static_cast<int32_t>(v[3])};
  }
  if (found) *count = found;
}

}  // namespace layout_persistence_impl

using namespace layout_persistence_impl;

// ---------------------------------------------------------------- layouts

bool CLayoutWndManager::ReadLayouts(DWORD source) {
  int32_t count = std::min(ReadLayoutConfigInt(source, "LAYOUT", "count", 0), kMaxLayoutCount);
  for (int32_t i = 0; i < count; ++i) {
    char key[32];
    snprintf(key, sizeof key, "%ld", static_cast<long>(i));
    std::string name = ReadLayoutConfigString(source, "LAYOUT", key, "");
    if (name.empty()) continue;
    auto definition = std::make_unique<_tLayoutDefinition>();
    definition->name = name;
    if (ReadLayoutDefinition(source, definition.get())) AddLayout(*definition, false);
  }
  return true;
}

bool CLayoutWndManager::ReadLayoutDefinition(DWORD source, _tLayoutDefinition* definition) {
  if (!definition) return false;
  std::string section = LayoutSection(definition->name);
  if (section.size() >= kMaxSectionName) return false;
  const char* s = section.c_str();
  std::string number = ReadLayoutConfigString(source, s, "number", "");
  if (!number.empty()) {
    uint32_t value = ParseLayoutFlagString(number.c_str(), kLayoutNumberNames, kLayoutNumberNameCount, true, kNoNumber);
    if (value == kNoNumber) return false;
    definition->number = static_cast<int32_t>(value);
  }
  definition->visibleMask = ParseLayoutFlagString(ReadLayoutConfigString(source, s, "flags", "").c_str(),
                                                  kLayoutWindowNames, kLayoutWindowNameCount, false, 0);
  definition->options = ParseLayoutFlagString(ReadLayoutConfigString(source, s, "options", "").c_str(),
                                              kLayoutOptionNames, kLayoutOptionNameCount, false, 0);
  definition->wasCalculated = ReadLayoutConfigInt(source, s, "wasCalculated", 0) != 0 ? 1 : 0;
  definition->fallbackCalculator = ReadLayoutConfigString(source, s, "fallbackCalculator", "").substr(0, 255);
  definition->allowedWindows = ParseLayoutFlagString(ReadLayoutConfigString(source, s, "allowedWindows", "").c_str(),
                                                     kLayoutWindowNames, kLayoutWindowNameCount, false, 0);
  definition->defaultFocus = ParseLayoutFlagString(ReadLayoutConfigString(source, s, "defaultFocus", "").c_str(),
                                                   kLayoutWindowNames, kLayoutWindowNameCount, true, 0);
  return true;
}

void CLayoutWndManager::WriteLayoutDefinition(DWORD target, const _tLayoutDefinition& definition) {
  std::string section = LayoutSection(definition.name);
  const char* s = section.c_str();
  WriteLayoutConfigString(target, s, nullptr, nullptr);
  WriteLayoutConfigString(
      target, s, "flags",
      FormatLayoutFlagString(definition.visibleMask, kLayoutWindowNames, kLayoutWindowNameCount, false).c_str());
  WriteLayoutConfigString(
      target, s, "options",
      FormatLayoutFlagString(definition.options, kLayoutOptionNames, kLayoutOptionNameCount, false).c_str());
  if (definition.wasCalculated) WriteLayoutConfigInt(target, s, "wasCalculated", definition.wasCalculated);
  if (!definition.fallbackCalculator.empty())
    WriteLayoutConfigString(target, s, "fallbackCalculator", definition.fallbackCalculator.c_str());
  WriteLayoutConfigString(target, s, "number",
                          FormatLayoutFlagString(static_cast<uint32_t>(definition.number), kLayoutNumberNames,
                                                 kLayoutNumberNameCount, true)
                              .c_str());
}

bool CLayoutWndManager::SaveLayouts(DWORD target) {
  if (!IsSaveLayoutOn()) return false;
  WriteLayoutConfigString(target, "LAYOUT", nullptr, nullptr);
  int index = 0;
  for (CLayout* layout : m_layouts) {
    char key[32];
    snprintf(key, sizeof key, "%d", index++);
    WriteLayoutConfigString(target, "LAYOUT", key, layout->GetName());
    auto definition = std::make_unique<_tLayoutDefinition>();
    definition->visibleMask = layout->GetVisibleMask();
    definition->options = layout->GetOptions();
    auto actual = m_actualLayouts.find(layout->GetNumber());
    if (actual != m_actualLayouts.end() && actual->second == layout) definition->options |= LAYOUT_OPT_ACTUAL_SET;
    definition->number = layout->GetNumber();
    definition->name = layout->GetName();
    definition->wasCalculated = layout->WasCalculated() ? 1 : 0;
    definition->fallbackCalculator = layout->GetFallbackCalculator();
    WriteLayoutDefinition(target, *definition);
    layout->SaveWindowInfos(target);
  }
  WriteLayoutConfigInt(target, "LAYOUT", "count", index);
  return true;
}

// ---------------------------------------------------------------- window records

bool CLayout::SaveWindowInfos(DWORD target) {
  bool all = true;
  for (const auto& entry : m_windowInfos) all = SaveWindowInfo(target, entry.first, m_windowInfos) && all;
  return all;
}

bool CLayout::SaveWindowInfo(DWORD target, _tLayoutWndID id, const CLayoutWindowInfoMap& map) {
  if (!IsSaveLayoutOn()) return true;
  auto it = map.find(id);
  if (!IsLayoutWindowId(id) || it == map.end()) return false;
  const _tLayoutWindowInfo& info = it->second;
  _tLayoutWindowInfo compare;
  if (&map == &m_defaultInfos || !GetDefaultWindowInfo(id, &compare)) compare = _tLayoutWindowInfo();
  std::string section = WindowSection(m_name, id);
  const char* s = section.c_str();
  WriteLayoutConfigString(target, s, nullptr, nullptr);
  if (!IsLayoutRectEmpty(info.position) && !LayoutRectEquals(info.position, compare.defaultPosition))
    WriteLayoutConfigString(target, s, "position", FormatRect(info.position).c_str());
  if (info.flags && info.flags != compare.flags)
    WriteLayoutConfigString(
        target, s, "flags",
        FormatLayoutFlagString(info.flags, kLayoutWndFlagNames, kLayoutWndFlagNameCount, false).c_str());
  WriteLayoutConfigInt(target, s, "isMaximized", info.isMaximized ? 1 : 0);
  WriteLayoutConfigInt(target, s, "isFirstCalculated", info.isFirstCalculated ? 1 : 0);
  if (target == kLayoutConfigSettings) return true;
  if (info.minWidth > 0 || info.minHeight > 0)
    WriteLayoutConfigString(target, s, "minSize", FormatPair(info.minWidth, info.minHeight).c_str());
  if (info.maxWidth > 0 || info.maxHeight > 0)
    WriteLayoutConfigString(target, s, "maxSize", FormatPair(info.maxWidth, info.maxHeight).c_str());
  if (!IsLayoutRectEmpty(info.defaultPosition))
    WriteLayoutConfigString(target, s, "defaultPosition", FormatRect(info.defaultPosition).c_str());
  if (info.aspectRatio != 0.0 && info.aspectRatio != compare.aspectRatio)
    WriteLayoutConfigString(target, s, "aspectRatio", FormatLayoutAspectRatio(info.aspectRatio).c_str());
  struct List {
    const char* prefix;
    uint32_t count;
    const std::array<_tLayoutAlignInfo, kLayoutMaxRules>* rules;
  } lists[] = {{"align", info.alignCount, &info.align},
               {"alignAlternate", info.alternateCount, &info.alternate},
               {"alignScreenRes", info.screenResCount, &info.screenRes}};
  for (const List& list : lists) {
    for (uint32_t i = 0; i < std::min<uint32_t>(list.count, kLayoutMaxRules); ++i) {
      const _tLayoutAlignInfo& rule = (*list.rules)[i];
      if (rule.number < 0 || rule.number >= kLayoutMaxRules) continue;
      WriteLayoutConfigString(target, s, NumberedKey(list.prefix, rule.number).c_str(), FormatRule(rule).c_str());
    }
  }
  if (info.positionFlags)
    WriteLayoutConfigString(
        target, s, "positionFlags",
        FormatLayoutFlagString(info.positionFlags, kLayoutPosValueNames, kLayoutPosValueNameCount, false).c_str());
  return true;
}

bool CLayout::LoadWindowInfo(DWORD source, _tLayoutWndID id, CLayoutWindowInfoMap* map, const char* sectionName,
                             bool mergeFlags) {
  if (!map || !IsLayoutWindowId(id)) return false;
  std::string section = WindowSection(sectionName ? sectionName : m_name, id);
  if (section.size() >= kMaxSectionName) return false;
  const char* s = section.c_str();
  _tLayoutWindowInfo info;
  auto it = map->find(id);
  if (it != map->end()) {
    info = it->second;
  } else {
    if (!LayoutConfigSectionExists(source, s)) return false;
    info.id = id;
  }
  auto read = [&](const char* key) { return ReadLayoutConfigString(source, s, key, ""); };
  RECT r;
  if (ParseRect(read("position"), &r) && !IsLayoutRectEmpty(r)) info.position = r;
  std::string flags = read("flags");
  if (!flags.empty()) {
    uint32_t value = ParseLayoutFlagString(flags.c_str(), kLayoutWndFlagNames, kLayoutWndFlagNameCount, false, 0);
    info.flags = mergeFlags ? (info.flags | value) : value;
  }
  long pair[2];
  if (ParseNumbers(read("minSize"), pair, 2) == 2) {
    info.minWidth = static_cast<int32_t>(pair[0]);
    info.minHeight = static_cast<int32_t>(pair[1]);
  }
  if (ParseNumbers(read("maxSize"), pair, 2) == 2) {
    info.maxWidth = static_cast<int32_t>(pair[0]);
    info.maxHeight = static_cast<int32_t>(pair[1]);
  }
  ReadSizes(source, section, "minSizeForRes", &info.minSizeForRes, &info.minSizeForResCount);
  ReadSizes(source, section, "maxSizeForRes", &info.maxSizeForRes, &info.maxSizeForResCount);
  if (ParseRect(read("defaultPosition"), &r)) info.defaultPosition = r;
  uint32_t found = 0;
  for (int n = 0; n < kLayoutMaxResEntries; ++n) {
    long v[6];
    if (ParseNumbers(read(NumberedKey("defaultPosForRes", n).c_str()), v, 6) != 6) continue;
    info.defaultPosForRes[found++] =
        _tLayoutPosForRes{static_cast<int32_t>(v[4]), static_cast<int32_t>(v[5]),
                          RECT{static_cast<LONG>(v[0]), static_cast<LONG>(v[1]), static_cast<LONG>(v[2]),
                               static_cast<LONG>(v[3])}};
  }
  if (found) info.defaultPosForResCount = found;
  std::string aspect = read("aspectRatio");
  if (!aspect.empty()) {
    double ratio = ParseLayoutRatioText(aspect.c_str());
    info.aspectRatio = ratio > 0.0 ? ratio : 0.0;
  }
  ReadRules(source, section, "align", &info.align, &info.alignCount);
  ReadRules(source, section, "alignAlternate", &info.alternate, &info.alternateCount);
  ReadRules(source, section, "alignScreenRes", &info.screenRes, &info.screenResCount);
  std::string positionFlags = read("positionFlags");
  if (!positionFlags.empty())
    info.positionFlags = ParseLayoutFlagString(positionFlags.c_str(), kLayoutPosValueNames, kLayoutPosValueNameCount,
                                               false, 0);
  info.isMaximized = ReadLayoutConfigInt(source, s, "isMaximized", info.isMaximized) != 0 ? 1 : 0;
  info.isFirstCalculated = ReadLayoutConfigInt(source, s, "isFirstCalculated", info.isFirstCalculated) != 0 ? 1 : 0;
  (*map)[id] = info;
  return true;
}

/*
 * Turns the wizard's settings string for a soundpool into style entries and back, works out how
 * many bars a song's middle needs, and cleans the text of the length field. A table is read, split
 * at its semicolons and searched for a style; saving reads the stored table again, puts the new
 * entry in front and writes the whole value. The functions keep no state between calls, so the
 * settings are the one thing they share.
 */
#include "wizards/songwizard/SongWizard2.h"

#include <strings.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/memory/MinList.h"
#include "core/settings/ProgramProfile.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"

namespace {

// The colon has to follow the style's name directly, so "House" finds "house:Drums;" but not
// "Housemix:Drums;". The size test comes first and keeps the index in range.
bool SwStartsWithStyle(const std::string& entry, const std::string& style) {
  return entry.size() > style.size() && entry[style.size()] == ':' &&
         strncasecmp(entry.c_str(), style.c_str(), style.size()) == 0;
}

}  // namespace

std::string SongWizardDefaultTable(const std::string& poolName) {
  if (poolName == "Vovor_6A") return "TechTran:Drums,Bass,Pads,Sequence;House:Drums,Bass,Percussion,Synth;";
  if (poolName == "Vovor_6B")
    return "Clubsounds:Drums,Bass,Pads,Sequence;Freestyle:Drums,Breakbeats,Bass,Melo;HipHop:Drums,Bass,Vocals;"
           "Latin:Drums,Bass,Horns;";
  if (poolName == "Vovor_6C") return "Trance:Drums,Bass,Arp,Synths;Disco:Drums,Bass,Keyboard,Organ;BigBeat:Drums,Bass,Organ;";
  return "";
}

// Each entry keeps its semicolon so that entries can be joined again as they are: "A:x;B:y" gives
// "A:x;" and "B:y".
std::vector<std::string> SplitStyleInstrumentTable(const std::string& value) {
  std::vector<std::string> out;
  size_t from = 0;
  for (size_t at; (at = value.find(';', from)) != std::string::npos; from = at + 1)
    out.push_back(value.substr(from, at - from + 1));
  if (from < value.size()) out.push_back(value.substr(from));
  return out;
}

bool ReadStyleInstrumentTable(const std::string& poolName, std::vector<std::string>* entries) {
  if (poolName.empty() || !entries) return false;
  const CString value =
      ReadProgramIniString(kSongWizardSection, poolName.c_str(), SongWizardDefaultTable(poolName).c_str());
  std::string text = static_cast<const char*>(value);
  if (text.size() > kSongWizardTableSize) text.resize(kSongWizardTableSize);
  *entries = SplitStyleInstrumentTable(text);
  return true;
}

void SaveInstrumentChoice(const std::string& poolName, const std::string& style,
                          const std::vector<std::string>& instruments) {
  std::vector<std::string> entries;
  if (!ReadStyleInstrumentTable(poolName, &entries)) return;
  std::string entry = style + ":";
  for (size_t i = 0; i < instruments.size(); ++i) entry += (i ? "," : "") + instruments[i];
  entry += ";";
  std::string value = entry;
  for (const std::string& e : entries)
    if (!SwStartsWithStyle(e, style)) value += e;
  // The oldest entries give way when the value grows too long.
  while (value.size() > kSongWizardTableSize) {
    // Searching from size - 2 passes over the closing semicolon. "A:x;B:y;" finds index 3 and
    // shrinks to "A:x;".
    const size_t last = value.find_last_of(';', value.size() - 2);
    // The new entry's own semicolon sits at entry.size() - 1. With nothing left behind it to drop,
    // the entry itself is cut.
    if (last == std::string::npos || last < entry.size() - 1) {
      value.resize(kSongWizardTableSize);
      break;
    }
    value.resize(last + 1);
  }
  WriteProgramIniString(kSongWizardSection, poolName.c_str(), value.c_str());
}

std::vector<std::string> RestoreInstrumentChoice(const std::vector<std::string>& entries, const std::string& style) {
  std::vector<std::string> out;
  for (const std::string& e : entries) {
    if (!SwStartsWithStyle(e, style)) continue;
    std::string name;
    // Starts behind the colon. Empty names are passed over, so "Latin:Drums,,Bass;" gives Drums
    // and Bass.
    for (size_t i = style.size() + 1; i < e.size(); ++i) {
      if (e[i] == ',' || e[i] == ';') {
        if (!name.empty()) out.push_back(name);
        name.clear();
      } else {
        name += e[i];
      }
    }
    if (!name.empty()) out.push_back(name);
    break;
  }
  return out;
}

int32_t ComputeMiddleLength(double tempo, int32_t seconds, int32_t introBars, int32_t endBars, int32_t* outSeconds) {
  if (!(tempo > 0)) return 0;
  // A bar has 4 beats, hence 240. At 120 BPM, 180 seconds are 90 bars; with 4 bars each for intro
  // and end, 82 remain, which round to 84. The whole is then 92 bars, or 184 seconds.
  const int32_t wanted = static_cast<int32_t>(std::lround(seconds * tempo / 240.0));
  int32_t middle = std::max(wanted - introBars - endBars, 0);
  middle = static_cast<int32_t>(std::lround(middle / 4.0)) * 4;
  if (middle < 4) middle = 4;
  // This cap comes last and may leave a middle that is below 4 or no multiple of it.
  if (introBars + endBars + middle > kSongWizardMaxBars) middle = std::max(kSongWizardMaxBars - introBars - endBars, 0);
  const int32_t length = static_cast<int32_t>(std::lround(60.0 / (tempo / 4.0) * (introBars + endBars + middle)));
  if (outSeconds && length != 0) *outSeconds = length;
  return middle;
}

std::string FilterNumberText(const std::string& text, int* corrections) {
  std::string out = text;
  int count = 0;
  // A pass takes away one leading zero, so passes repeat until one changes nothing: "a007" becomes
  // "07", then "7", with 3 corrections.
  for (bool changed = true; changed;) {
    changed = false;
    std::string digits;
    for (char c : out)
      if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
      else ++count, changed = true;
    if (!digits.empty() && digits[0] == '0') {
      digits.erase(0, 1);
      ++count;
      changed = true;
    }
    if (digits.size() > 9) {
      count += static_cast<int>(digits.size() - 9);
      digits = digits.substr(digits.size() - 9);
      if (digits.find_first_not_of('0') == std::string::npos) digits = "999999999";
      changed = true;
    }
    out = digits;
  }
  if (corrections) *corrections = count;
  return out;
}


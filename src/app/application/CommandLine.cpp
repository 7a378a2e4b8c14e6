/*
 * Joins the argument list into one text and reads that text twice for start-up. The first pass
 * takes it by reference because one of its switches empties it, and the second pass then answers
 * an empty request with nothing to open. The passes therefore have to run in that order on the
 * same string. The helpers split, lower-case and compare without regard to case.
 */
#include "app/application/CommandLine.h"

#include "core/files/Drives.h"
#include "project/names/ProjectFileName.h"

#include <algorithm>
#include <cctype>
#include <strings.h>

namespace {

std::string LowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Runs of blanks yield no empty words, and only the space character separates: a tab stays inside
// its word.
std::vector<std::string> SplitAtBlanks(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// The mark may be a dash or a slash; a lone "-" is refused by the size test.
bool IsSwitch(const std::string& line, const char* name) {
  return line.size() > 1 && (line[0] == '-' || line[0] == '/') && strcasecmp(line.c_str() + 1, name) == 0;
}

}  // namespace

std::string TrimBlanks(const std::string& text) {
  size_t first = text.find_first_not_of(" \t\r\n");
  // Without this return a text of blanks alone would hand npos to substr, which throws.
  if (first == std::string::npos) return {};
  size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

std::string JoinCommandLine(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& argument : arguments) {
    if (!line.empty()) line += ' ';
    if (argument.empty() || argument.find(' ') != std::string::npos)
      line += '"' + argument + '"';
    else
      line += argument;
  }
  return line;
}

CommandLineFirstPass ReadCommandLineFirstPass(std::string& line) {
  CommandLineFirstPass pass;
  std::vector<std::string> words = SplitAtBlanks(LowerCase(line));
  if (words.size() >= 2 && (words[0] == "-rizorovavuv" || words[0] == "/rizorovavuv")) {
    std::string folder = words[1];
    // A quoted folder name holding blanks was split with the rest, so words are put back until one
    // ends in an apostrophe: 'my and films' become "my films" once the marks are removed. With no
    // closing mark, all remaining words belong to the name.
    for (size_t next = 2; next < words.size() && (folder.empty() || folder.back() != '\''); ++next)
      folder += ' ' + words[next];
    folder.erase(std::remove(folder.begin(), folder.end(), '\''), folder.end());
    if (IsDirectory(folder.c_str())) {
      pass.startFolderSet = true;
      pass.startFolder = "fs::" + folder;
    }
  }
  if (IsSwitch(line, "unregister")) {
    pass.unregisterRun = true;
  } else if (IsSwitch(line, "register")) {
    pass.registerRun = true;
  } else if (IsSwitch(line, "nocheck")) {
    pass.noCheck = true;
    line.clear();
  }
  return pass;
}

CommandLineSecondPass ReadCommandLineSecondPass(const std::string& line) {
  CommandLineSecondPass pass;
  if (line.empty()) return pass;
  // A switch after a slash is one word ("/e", "/rec"); a slash followed by
  // more slashes begins a path ("/export/home/me/holiday.lrf").
  const bool slashSwitch = line[0] == '/' && line.find('/', 1) == std::string::npos;
  if (line.size() >= 2 && (line[0] == '-' || slashSwitch)) {
    if (line[1] == 'e' || line[1] == 'E') return pass;
    // Three letters decide, so a longer word such as "-record" counts as well.
    if (line.size() >= 4 && strncasecmp(line.c_str() + 1, "rec", 3) == 0) {
      pass.request = CommandLineRequest::MediaCentre;
      return pass;
    }
  }
  std::string file = line;
  // Double quotes go before the trim, so blanks just inside them are trimmed too.
  file.erase(std::remove(file.begin(), file.end(), '"'), file.end());
  pass.file = TrimBlanks(file);
  CProjectFileName name(pass.file.c_str());
  // The disc project test comes first and wins if both tests would match.
  if (name.IsDiscProject())
    pass.request = CommandLineRequest::DiscProject;
  else if (name.IsMovieFile())
    pass.request = CommandLineRequest::Movie;
  else
    pass.request = CommandLineRequest::OtherFile;
  return pass;
}

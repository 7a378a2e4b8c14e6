// The program's command line as start-up reads it: one text (the arguments
// joined as a Windows command line would hold them), a first pass for the
// switches and the authoring start folder, and a second pass that tells
// what the rest asks to open.
#pragma once

#include <string>
#include <vector>

// Arguments joined with single blanks; an argument holding a blank (or
// empty) is put in double quotes.
std::string JoinCommandLine(const std::vector<std::string>& arguments);

struct CommandLineFirstPass {
  bool registerRun = false;
  bool unregisterRun = false;
  bool noCheck = false;          // the single-instance rule is skipped
  bool startFolderSet = false;   // the authoring switch named an existing folder
  std::string startFolder;       // "fs::" and the lower-cased folder
};

// The switches compare against the whole text (case-blind), so a switch
// followed by more words is no switch; the no-check switch empties `line`.
CommandLineFirstPass ReadCommandLineFirstPass(std::string& line);

enum class CommandLineRequest {
  None,              // empty, or a "-e"/"/e" switch (the component server start)
  MediaCentre,       // "-rec"/"/rec" in any case: the TV and media centre at the end
  DiscProject,       // a ".DIP" file
  Movie,             // a movie file
  OtherFile,         // any other file: ignored
};

struct CommandLineSecondPass {
  CommandLineRequest request = CommandLineRequest::None;
  std::string file;  // double quotes removed, blanks trimmed
};

CommandLineSecondPass ReadCommandLineSecondPass(const std::string& line);

// Blanks trimmed off both ends.
std::string TrimBlanks(const std::string& text);

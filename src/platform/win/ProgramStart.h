// Starting another program with an argument list: the program file is run
// directly (never through a shell), so nothing in the path or the arguments
// is read as a command. Only an existing regular file that may be executed
// is started.
#pragma once

#include <string>
#include <vector>

// True when the program was started; it is not waited for (its end is reaped).
bool JxStartProgram(const std::string& path, const std::vector<std::string>& arguments);
// Whether the path names an existing regular file that may be executed.
bool JxIsExecutableFile(const std::string& path);

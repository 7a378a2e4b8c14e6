// The update component: asks the version-check address whether a newer
// program is there and, when one is offered, downloads it into the staging
// folder of the home folder and checks its size and SHA-256 against the
// answer. Only a file that matches both becomes a restart entry; anything
// else is removed again, logged, and nothing is restarted. Nothing of the
// usage statistics is sent.
//
// The answer (plain text, "key=value" lines): "status" "current" or
// "newer"; with "newer": "version", "file" (an http or https address),
// "size" (bytes), "sha256" (64 hex digits) and "name" (the staged file's
// plain name).
#pragma once

#include <string>

class IUpdateConfiguration;

// The staging folder: "Updates" in the home folder.
std::string GetUpdateStagingFolder();
// True when a checked file was staged (one restart entry added).
bool DoAutoUpdate(IUpdateConfiguration* configuration);
// The lower-case hex SHA-256 of a file; empty when it cannot be read.
std::string Sha256OfFile(const std::string& path);

// The explorer's selected files for the online album (mode 0) or its print
// service (mode 1): the files of the kind of the first one the service
// takes go in one transfer; movies stay.
#pragma once

#include <string>
#include <vector>

class CKorvaZir;

// The files that go, in their order: each of a kind the connector's service
// takes, no movie, all of the kind of the first that is taken.
std::vector<std::string> AcceptedExplorerFiles(const CKorvaZir& zir, const std::vector<std::string>& files);
// Whether the command is offered: the service is there and takes one of the
// files; the album also with files of no kind it takes (it says so then).
bool CanUploadExplorerFiles(int mode, const std::vector<std::string>& files);
// Sends the files that go; without one the user is told. Whether they went.
bool UploadExplorerFiles(int mode, const std::vector<std::string>& files);

// Content packages: zip archives ending in ".MTP" (also media backups) or
// ".MIS" that carry their own "task.ini". Telling them apart, installing one
// through the content library's task interpreter, importing a media backup
// the user picks, and taking a package's preview picture out of it.
#pragma once

#include <string>

// 1 for ".MTP" and ".MIS" (any case), else 0.
int IsContentPackageFile(const char* path);
// 1 for the packages and ".ZIP": what a finished download may unpack.
int IsPackageOrZipFile(const char* path);
// Runs the package's script; 1 when it was loaded and run. `close` (may be
// null) says whether the script asked to close the content library.
int RunContentPackageTaskIni(const char* path, int* close);
// The menu command "Import media backup...": a file dialog from the backup
// folder, then the chosen package's script.
void ImportMediaBackup();
// "<title>.jpg" of the package extracted into the temporary folder; empty
// when the package has none or is no package.
std::string ExtractPackagePreview(const char* path);
// The folder ExtractPackagePreview writes into (the system's temporary
// folder unless a test set another).
std::string PackagePreviewFolder();
void SetPackagePreviewFolder(const std::string& folder);

// Feeds arbitrary bytes to the unzip library as an archive and extracts all
// of it into an empty folder, which is emptied again afterwards.
#include "outside/zip/ZipDll.h"

#include "../FuzzScratchFolder.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace {

LONG IgnoreReport(ZipCallbackRecord*) { return 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& folder = JxFuzzScratchFolder();
  if (folder.empty()) return 0;
  std::string archive = folder + "/archive.zip";
  const std::string target = folder + "/target";
  if (!JxFuzzWriteFile(archive, data, size)) return 0;
  std::error_code error;
  std::filesystem::remove_all(target, error);
  std::filesystem::create_directory(target, error);
  auto record = std::make_unique<UnzipCommandRecord>();
  std::string pattern = "*.*";
  record->callback = &IgnoreReport;
  record->archiveName = archive.data();
  record->targetFolder = target.c_str();
  record->patternCount = 1;
  record->patterns[0] = pattern.data();
  UnzDllExec(record.get());
  std::filesystem::remove_all(target, error);
  return 0;
}

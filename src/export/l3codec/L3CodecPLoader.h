// Offers the MP3 codec driver "l3codecp.acm" of the program folder to this
// process's audio compression manager, so that MP3 sound is converted
// whether or not the system has an MP3 codec. One instance, made at start-up,
// registers it; its destruction at exit removes it.
#pragma once

#include <string>

#include "platform/media/AudioCompression.h"

class CL3CodecPLoader {
 public:
  // Loads and registers the driver of the program folder.
  CL3CodecPLoader();
  virtual ~CL3CodecPLoader();
  CL3CodecPLoader(const CL3CodecPLoader&) = delete;
  CL3CodecPLoader& operator=(const CL3CodecPLoader&) = delete;

  // Unloads what was loaded, then loads the driver file at `path` (absolute;
  // nothing else is searched) and registers its "DriverProc". A missing file
  // stops silently; a refused registration is logged and unloads again.
  // The registration's result (MMSYSERR_NOERROR when it is registered,
  // MMSYSERR_NODRIVER without a file or entry point).
  MMRESULT Load(const std::string& path);
  void Unload();

  bool IsLoaded() const { return module_ != nullptr; }
  HACMDRIVERID Driver() const { return driver_; }

 private:
  void* module_ = nullptr;
  HACMDRIVERID driver_ = nullptr;
};

// The driver file's path in the program folder.
std::string L3CodecDriverPath();
// The one instance, made on the first call (the program's start-up makes it).
CL3CodecPLoader& TheL3CodecPLoader();

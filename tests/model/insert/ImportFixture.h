// A program base with the sample engine, the media readers and the model's
// media opener installed, an active-project slot and a view-mode table, for
// the tests of files on their way into movies. Media files are written by the
// tests themselves (WAV byte by byte, videos and MIDI through small writers).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/memory/ProgramBase.h"
#include "model/insert/InsertServices.h"
#include "model/objects/ArrangementServices.h"
#include "support/ModelServiceSets.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"

namespace importtest {

class ImportTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A movie of `tracks` tracks, 8 seconds long, made active.
  ProjektInfo* NewMovie(int32_t tracks, int32_t rate = 48000);

  // Files in the test's scratch folder.
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  // A PCM wave whose sample of frame f and channel c is (c + 1) * 1000 + f % 500.
  std::string WriteWave(const std::string& name, int channels, int64_t frames, int bits = 16, int rate = 48000,
                        bool oddChunk = false);
  std::string WritePicture(const std::string& name);
  std::string WriteMidi(const std::string& name);
  std::string WriteTitle(const std::string& name);
  // A video of 25 frames (one second) with 16-bit stereo sound at 48 kHz.
  std::string WriteVideoWithSound(const std::string& name);

  static SampleInfo* Track(ProjektInfo* projekt, int32_t index);
  static PlayListEntry* ObjectAt(ProjektInfo* projekt, int32_t track, int32_t index);
  static int32_t ObjectCount(ProjektInfo* projekt, int32_t track);
  static uint32_t KindOf(const PlayListEntry* object);

  static inline ProjektInfo* active_ = nullptr;
  static inline uint64_t viewModeFlags_[4] = {};
  std::string folder_;

 private:
  ModelServiceSets savedModel_;
  InsertServices savedInsert_;
  ArrangementServices savedArrangement_;
  ProgramBaseServices savedBase_;
};

// The sample value the wave fixture holds.
inline int32_t WaveValue(int64_t frame, int channel) { return (channel + 1) * 1000 + static_cast<int32_t>(frame % 500); }

}  // namespace importtest

// A play unit: one output (a device, or none for mixdown and export) with the
// buffers its blocks are rendered in and the positions of its play range.
// This record holds the members the block renderer and the mixing use; the
// devices fill the rest of their own when they open a unit.
#pragma once

#include <cstdint>
#include <vector>

struct ProjektInfo;

// pu_Flags.
constexpr uint32_t PU_MASTER_SILENT = 0x2;
constexpr uint32_t PU_RESTART = 0x200;

struct PlayUnit {
  ProjektInfo* pu_Project = nullptr;
  bool pu_IsFirstUnit = true;        // the main unit: it queues positions and peaks
  uint8_t* pu_Buffer = nullptr;      // device buffer being filled
  void* pu_FinalBuffer = nullptr;    // float mix bus
  void* pu_MixBuffer = nullptr;      // the track mix
  void* pu_TrackBuffer = nullptr;    // the object buffer
  int32_t pu_BlockLength = 0;        // frames of the next block (0: pu_RenderLength as set)
  int32_t pu_RenderLength = 0;       // frames of a block
  int32_t pu_WriteOffset = 0;        // frames already placed in the block (media projects)
  int32_t pu_BufferLength = 0;       // bytes of a device buffer
  int32_t pu_Channels = 2;
  int32_t pu_BytesPerSample = 2;
  int32_t pu_FirstTrack = 0;
  int32_t pu_TrackEnd = 0;
  int32_t pu_DeviceID = 0;
  int32_t pu_OutputFormat = 0;       // OUTPUT_FORMAT_*
  int32_t pu_EndState = 0;           // 0 playing; 1 ended; 4 draining the master chain
  uint32_t pu_ProjectFlags = 0;      // the project's play-mode bits
  uint32_t pu_Flags = 0;
  int32_t pu_RenderPosition = 0;
  int32_t pu_RangeStart = 0;
  int32_t pu_RangeEnd = 0;
  int32_t pu_OutputPosition = 0;
  int64_t pu_RenderedSamples = 0;    // output samples rendered so far
  struct RealtimeWaveFile* pu_RealtimeWaveFile = nullptr;  // playback recorded to a wave file
  std::vector<uint8_t> pu_OwnBuffers;  // device and track buffers of a unit without a device
};

// The units that play now, so that a project's play switches reach the unit
// playing it. Devices register the units they open; a unit is registered
// once.
void RegisterPlayUnit(PlayUnit* unit);
void UnregisterPlayUnit(PlayUnit* unit);
// The first registered unit of the project; null when none plays it.
PlayUnit* FindPlayUnitOfProject(const ProjektInfo* projekt);

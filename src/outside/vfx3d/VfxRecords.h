// The records between the program and its video effect plug-ins: the
// parameter record every plug-in object carries, the frame descriptors it
// points at, the host's callback table and utility suite (memory, window and
// pixel tables), and the call record the video engine renders one plug-in
// object of a track with.
//
// A plug-in is a shared library exporting "xEffect". The records keep their
// documented field order; pointers are the machine's own, so the in-memory
// sizes differ from the documented byte counts, which stay as named
// constants for the places that rely on them.
#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"

// The documented sizes of the records.
constexpr int32_t kVfxParamRecordDocumentedSize = 88;
constexpr int32_t kVfxFrameDescDocumentedSize = 168;
constexpr int32_t kVfxCallbackTableDocumentedSize = 90;
constexpr int32_t kVfxUtilitySuiteDocumentedSize = 16;
constexpr int32_t kVfxMemorySuiteDocumentedSize = 32;
constexpr int32_t kVfxWindowSuiteDocumentedSize = 8;
constexpr int32_t kVfxPixelSuiteDocumentedSize = 12;
constexpr int32_t kVfxCallRecordDocumentedSize = 304;
constexpr int32_t kVfxCallbackTableVersion = 14;
constexpr int32_t kVfxUtilitySuiteVersion = 1;
constexpr int32_t kVfxPathSize = 260;

// Entry point selectors.
constexpr int32_t VFX_SELECT_RENDER = 0;
constexpr int32_t VFX_SELECT_SETTINGS = 1;
constexpr int32_t VFX_SELECT_RELEASE = 3;
constexpr int32_t VFX_SELECT_PREVIEW_NOTICE = 4;
constexpr int32_t VFX_SELECT_HOST_CALLBACK = 5;

// The plug-in's answer of which picture holds its result (byte 27).
constexpr uint8_t VFX_RESULT_IN_SOURCE1 = 1;
constexpr uint8_t VFX_RESULT_IN_SOURCE2 = 2;

// One picture handed to a plug-in: the rectangle to work on, its size, the
// picture's row length ((3 × width + 3) & ~3), bit depth, and its pixels
// (bottom-up rows, bytes blue, green, red).
struct VfxFrameDesc {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
  int32_t width;
  int32_t height;
  int32_t rowBytes;
  int32_t bitDepth;
  int32_t reserved;
  uint8_t* pixels;
};

struct VfxParamRecord;
// "xEffect"(selector, address of the object's pointer to its parameter
// record) → 0 on success.
using VfxEntryPoint = int16_t (*)(int32_t selector, VfxParamRecord** record);
// The callback the 3D transition plug-ins get (selector 5).
using VfxHostCallback3D = int32_t (*)(int32_t selector, const void* argument);
using VfxTraceCall = void (*)();
// Halves the source's bytes into the destination, row by row.
using VfxStretchBits = void (*)(const VfxFrameDesc* source, VfxFrameDesc* destination);

struct VfxHostCallbackTable {
  int16_t version;       // kVfxCallbackTableVersion
  uint8_t zero[28];      // up to the first entry (documented offset 30)
  VfxStretchBits stretchBits;
  VfxTraceCall distortPolygon;
  VfxTraceCall mapPolygon;
  VfxTraceCall audioStretch;
  VfxTraceCall audioStretch2;  // the same function again
  VfxTraceCall audioSum;
  VfxTraceCall audioLimit;
  VfxTraceCall distortFixed;
  VfxTraceCall fixedToFixed;
};

// Blocks and handles for plug-ins. A block's first four bytes hold its size
// when its owner writes it there; the host answers and frees by the size it
// really allocated.
struct VfxMemorySuite {
  void* (*newBlock)(int32_t size);
  void (*resizeBlock)(void** block, int32_t size);
  int32_t (*blockSize)(const void* block);
  void (*freeBlock)(void* block);
  void** (*newHandle)(int32_t size);
  int32_t (*resizeHandle)(void** handle, int32_t size);
  int32_t (*handleSize)(void** handle);
  void (*disposeHandle)(void** handle);
};

struct VfxWindowSuite {
  void (*updateAllWindows)();
  HWND (*getMainWnd)();
};

struct VfxPixelSuite {
  uint8_t* (*getPixels)(VfxFrameDesc** frame);
  void (*getBounds)(VfxFrameDesc** frame, RECT* bounds);
  int32_t (*getRowbytes)(VfxFrameDesc** frame);
};

struct VfxUtilitySuite {
  int32_t version;  // kVfxUtilitySuiteVersion
  const VfxMemorySuite* memory;
  const VfxWindowSuite* window;
  const VfxPixelSuite* pixels;
};

// The parameter record of one plug-in object (its `ple_pEffectData`).
struct VfxParamRecord {
  // The plug-in's private data; its first four bytes hold its size.
  void* privateData;
  VfxFrameDesc** source1;
  VfxFrameDesc** source2;
  VfxFrameDesc** destination;
  int32_t part;   // samples into the transition (50 for a thumbnail)
  int32_t total;  // the transition's length (100 for a thumbnail)
  uint8_t pluginBytes[3];
  uint8_t resultSource;  // VFX_RESULT_…, anything else: the destination
  uint8_t pluginFields[24];
  VfxHostCallback3D hostCallback;  // the 3D transition plug-ins only
  VfxTraceCall fxCallBack;
  const VfxHostCallbackTable* callbacks;
  uint8_t zero[12];
  const VfxUtilitySuite* utilities;
  const char* mediaFolder;  // for the settings call
  const char* objectName;   // for the settings call
};

// What the video engine calls one plug-in object of a track with.
struct VfxPlugInRecord {
  char path[kVfxPathSize];  // the media's folder and file name
  void* module;
  VfxParamRecord* params;
  VfxEntryPoint entry;
  int32_t value;      // a value of the caller's render record
  int32_t start;      // the object's start and end
  int32_t end;
  int32_t direction;  // 1: source 1 is the left picture, 2: reversed
  RECT target;        // (−1, −1, −1, −1) until a plug-in fills it
};

// The private data layout the host writes into before each frame of a 3D
// transition plug-in (blocks above kVfx3DBlockMinSize bytes whose value at
// offset 4 is above 1).
constexpr int32_t kVfx3DBlockMinSize = 296;
constexpr int32_t kVfx3DTargetOffset = 264;
constexpr int32_t kVfx3DValuesOffset = 280;
constexpr int32_t kVfx3DPassOffset = 288;
// The settings change notice's file name in the private data.
constexpr int32_t kVfxNoticeNameOffset = 5;

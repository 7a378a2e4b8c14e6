// Where the render core gets a video object's frame when it reads it
// directly: the object frames of its media project, or a reader a test puts
// in their place.
#pragma once

#include <cstdint>

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

struct IJXVideoFrame;
struct PlayListEntry;
struct ProjektInfo;

// The frame of the media project at the local position (one reference), or
// null.
using VideoFrameReader = IJXVideoFrame* (*)(ProjektInfo* media, int32_t localPosition, int32_t position,
                                            PlayListEntry* object);
// Null puts the media projects' own frames back.
VideoFrameReader SetVideoFrameReader(VideoFrameReader reader);

IJXVideoFrame* ReadObjectVideoFrame(ProjektInfo* media, int32_t localPosition, int32_t position,
                                    PlayListEntry* object);

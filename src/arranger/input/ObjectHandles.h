// The handle areas of an object in the active view as the drawing lays them
// out, for the gestures: a press picks the first handle under the pointer.
#pragma once

#include "platform/win/WinTypes.h"

struct ProjektInfo;
struct SampleInfo;
struct PlayListEntry;

// The handle rectangles of an object in a view (empty rectangles for none).
struct ObjectHandleRects {
  RECT ohr_Thumbnail[2];
  RECT ohr_StartFade;
  RECT ohr_EndFade;
  RECT ohr_LeftEdge;
  RECT ohr_RightEdge[2];
  RECT ohr_Volume;
  RECT ohr_Reverse;
  RECT ohr_Rotate;
  RECT ohr_Title;
  RECT ohr_Length;
  RECT ohr_Body;
};

// The object's handles in the project's active view; false (and nothing
// written) when the object is not laid out there.
bool ComputeObjectHandleRects(ProjektInfo* projekt, SampleInfo* track, PlayListEntry* object, ObjectHandleRects* out);

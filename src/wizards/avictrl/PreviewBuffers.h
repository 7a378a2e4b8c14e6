// The frame buffers of the video style wizard's preview: the rectangle the
// preview takes in its window and the video output's buffers for a frame of
// that size.
#pragma once

#include <cstdint>

class CGraphicBuffers;
struct ProjektInfo;

struct WizardPreviewBuffers {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  CGraphicBuffers* buffers = nullptr;
};

// Keeps the rectangle and readies buffers of its size (made when the record
// has none); 0 when no buffers could be made.
int InitPreviewBuffers(WizardPreviewBuffers* record, ProjektInfo* movie, int32_t left, int32_t top, int32_t right,
                       int32_t bottom);
// Frees the buffers; 0 when there were none.
int FreePreviewBuffers(WizardPreviewBuffers* record);

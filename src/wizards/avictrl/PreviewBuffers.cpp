/*
 * Keeps a preview rectangle together with the graphic buffers for it, which the record owns from
 * the first successful init until they are freed.
 */
#include "wizards/avictrl/PreviewBuffers.h"

#include <new>

#include "video/engine/GraphicBuffers.h"

int InitPreviewBuffers(WizardPreviewBuffers* record, ProjektInfo*, int32_t left, int32_t top, int32_t right,
                       int32_t bottom) {
  if (!record) return 0;
  record->left = left;
  record->top = top;
  record->right = right;
  record->bottom = bottom;
  if (!record->buffers) record->buffers = new (std::nothrow) CGraphicBuffers();
  if (!record->buffers) return 0;
  // A repeated call reuses the buffers. An empty or reversed rectangle still returns 1 but
  // requests no size.
  if (right > left && bottom > top) record->buffers->CheckBuffersSize(right - left, bottom - top, __FILE__, __LINE__);
  return 1;
}

int FreePreviewBuffers(WizardPreviewBuffers* record) {
  if (!record || !record->buffers) return 0;
  delete record->buffers;
  record->buffers = nullptr;
  return 1;
}

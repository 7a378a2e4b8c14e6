// How skinned child controls draw into their dialog's memory device context:
// a dialog with memory-DC drawing keeps its whole picture in one layer, into
// which each child copies its own layer.
#pragma once

class CObject;
class IMemoryDCDrawer;

class IJX_BeautyDialogMemDCDrawingHelper {
 public:
  virtual ~IJX_BeautyDialogMemDCDrawingHelper() = default;
  // The child draws its picture into its own layer, which is copied into the
  // dialog's layer at the child's place; the child window is redrawn.
  virtual void DrawChildIntoLayer(IMemoryDCDrawer* pChild) = 0;
  // Paints the dialog background into the layer again and redraws the dialog.
  virtual void RedrawBackgroundBehind(CObject* pChild) = 0;
  virtual bool IsMemDCDrawingOn() const = 0;
};

// A control that can draw itself into its own layer, which a dialog with
// memory-DC drawing then composes into its picture.
#pragma once

class CJXDCLayer;

class IMemoryDCDrawer {
 public:
  virtual ~IMemoryDCDrawer() = default;
  // Draws the control into its layer over its client rectangle.
  virtual void DrawToLayer() = 0;
  virtual CJXDCLayer* GetLayer() = 0;
  // Only while the parent draws through memory DCs: the pending flag takes
  // `now`; with true the dialog composes the control at once.
  virtual void UpdateInDialog(bool now) = 0;
  virtual bool IsUpdatePending() const = 0;
};

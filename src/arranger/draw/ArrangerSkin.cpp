/*
 * Asks the callbacks in the skin service slot for pieces and icons, and answers with an empty
 * piece or null where no callback is set.
 */
#include "arranger/draw/ArrangerSkin.h"

ServiceSlot<ArrangerSkinServices>& ArrangerSkinServiceSlot() {
  static ServiceSlot<ArrangerSkinServices> slot;
  return slot;
}

ArrangerSkinPiece GetArrangerSkinPiece(bool storyboard, const char* key, int32_t state) {
  ArrangerSkinPiece piece;
  auto* call = ArrangerSkinServiceSlot().Get().framePiece;
  // A refused call may have filled the piece in part, so a fresh empty one goes back.
  if (!call || !key || !call(storyboard, key, state, &piece) || !piece.picture) return ArrangerSkinPiece{};
  return piece;
}

CDIB* GetArrangerEffectIcon(bool selected, bool down) {
  auto* call = ArrangerSkinServiceSlot().Get().effectIcon;
  return call ? call(selected, down) : nullptr;
}

CDIB* GetArrangerTransitionIcon(const char* name, bool small) {
  auto* call = ArrangerSkinServiceSlot().Get().transitionIcon;
  return call ? call(name ? name : "default", small) : nullptr;
}

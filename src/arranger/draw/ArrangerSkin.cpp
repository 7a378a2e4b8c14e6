#include "arranger/draw/ArrangerSkin.h"

ServiceSlot<ArrangerSkinServices>& ArrangerSkinServiceSlot() {
  static ServiceSlot<ArrangerSkinServices> slot;
  return slot;
}

ArrangerSkinPiece GetArrangerSkinPiece(bool storyboard, const char* key, int32_t state) {
  ArrangerSkinPiece piece;
  auto* call = ArrangerSkinServiceSlot().Get().framePiece;
  if (!call || !key || !call(storyboard, key, state, &piece) || !piece.picture) return ArrangerSkinPiece{};
  return piece;
}

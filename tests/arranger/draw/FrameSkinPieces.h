// The main frame's skin pieces as the frame cuts them, for tests and shots
// that run without a main frame: the shipped frame pictures (four states)
// and the storyboard picture, cut at the rectangles of the skin surface
// file, the storyboard cell with its pictures, the effect buttons and the
// transition icons, lent to the drawing while the object lives.
#pragma once

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "arranger/draw/ArrangerSkin.h"
#include "arranger/draw/StoryboardCells.h"
#include "gui/legacy/SkinImages.h"
#include "platform/mfc/File.h"
#include "platform/win/Folders.h"
#include "video/bitmaps/dib/CDIB.h"

// One object at a time can serve the drawing: the installed services carry no object of their own
// and find the pictures through the static Instance(), which a second object would overwrite. The
// pictures they hand out are raw pointers into this object's members, so whoever keeps one must
// drop it before the object goes.
class FrameSkinPieces {
 public:
  FrameSkinPieces() {
    static const char* const kFrame[4] = {"MainFrameBkg", "MainFrameBkgU", "MainFrameBkgS", "MainFrameBkgH"};
    // A picture that can't be read leaves a null entry and the constructor carries on, so a test
    // asks loaded() before it draws.
    for (int i = 0; i < 4; ++i) frame_[i] = Load(kFrame[i]);
    storyboard_ = Load("StoryboardBkg");
    static const char* const kCells[3] = {"sb_slide", "sb_slide_selected", "sb_slide_mouse"};
    for (int i = 0; i < 3; ++i) cells_[i] = LoadDefault(kCells[i]);
    static const char* const kEffects[4] = {"FL_UNSELECTED_VFX_UP", "FL_UNSELECTED_VFX_DOWN", "FL_SELECTED_VFX_UP",
                                            "FL_SELECTED_VFX_DOWN"};
    for (int i = 0; i < 4; ++i) effects_[i] = Load(kEffects[i]);
    transitions_[0] = LoadDefault("ar_transition_default");
    transitions_[1] = LoadDefault("ar_transition_small");
    cellTransition_ = LoadDefault("sb_transition_default");
    // Set before the services go in, so that a call arriving right after the update already finds
    // its pictures.
    Instance() = this;
    saved_ = ArrangerSkinServiceSlot().Update([](ArrangerSkinServices& set) {
      set.framePiece = &Lookup;
      set.storyboardLayout = &Layout;
      set.effectIcon = [](bool selected, bool down) {
        // The index follows the order of kEffects: selected and down gives 2 + 1 = 3,
        // FL_SELECTED_VFX_DOWN.
        return Instance() ? Instance()->effects_[(selected ? 2 : 0) + (down ? 1 : 0)].get() : nullptr;
      };
      // The transition's name is ignored: whatever is asked for gets the default picture, in one
      // of two sizes.
      set.transitionIcon = [](const char*, bool small) {
        return Instance() ? Instance()->transitions_[small ? 1 : 0].get() : nullptr;
      };
    });
  }
  ~FrameSkinPieces() {
    // The former services return while the pictures still exist; the members are freed after this
    // body has run.
    ArrangerSkinServiceSlot().Exchange(saved_);
    Instance() = nullptr;
  }
  FrameSkinPieces(const FrameSkinPieces&) = delete;
  FrameSkinPieces& operator=(const FrameSkinPieces&) = delete;

  // Covers a subset of the pictures. One left out, such as the frame's states 0 and 3, may still
  // be null; Lookup then answers false for that state.
  bool loaded() const {
    return frame_[1] && frame_[2] && storyboard_ && cells_[0] && cells_[1] && effects_[0] && transitions_[0] &&
           transitions_[1];
  }

 private:
  static std::unique_ptr<CDIB> Load(const char* name) {
    auto picture = std::make_unique<CDIB>();
    CFile file;
    const std::string path = JxProgramDir() + "/Bitmaps/" + name + ".bmp";
    if (!file.Open(path.c_str(), CFile::modeRead) || !picture->ReadFromFile(&file)) return nullptr;
    return picture;
  }
  // A picture of "Bitmaps/Default" (bitmap or JPEG).
  static std::unique_ptr<CDIB> LoadDefault(const char* name) {
    auto picture = std::make_unique<CDIB>();
    const std::string base = JxProgramDir() + "/Bitmaps/Default/" + name;
    CFile file;
    // The bitmap wins when both files exist; the JPEG is tried when the bitmap is absent or can't
    // be read.
    if (file.Open((base + ".bmp").c_str(), CFile::modeRead) && picture->ReadFromFile(&file)) return picture;
    if (picture->LoadJpegFile((base + ".jpg").c_str())) return picture;
    return nullptr;
  }
  // Fills a local layout and copies it out at the end, so a false return leaves the caller's
  // layout untouched.
  static bool Layout(StoryboardLayout* out) {
    FrameSkinPieces* self = Instance();
    if (!self || !out || !self->cells_[0]) return false;
    auto rect = [](const char* key) {
      RECT r{};
      ReadSkinRectWithOffset("ARRANGEMENT_OBJECT", key, &r, nullptr, false);
      return r;
    };
    StoryboardLayout layout;
    layout.sl_CellWidth = self->cells_[0]->GetWidth();
    // A DIB's height is negative when its rows are stored top down.
    layout.sl_CellHeight = std::abs(self->cells_[0]->GetHeight());
    // The spacing is a single number, read from the entry's first value.
    layout.sl_Gap = rect("SLIDE_SPACING").left;
    const char* const spots[5] = {"FX_BTN", "AUDIO_BTN", "ROTATE_BTN", "TITLE_BTN", "TIME"};
    // Callers count hot spots from 1, so FX_BTN at index 0 is number 1. TIME is both the fifth hot
    // spot and the duration's place below.
    for (int i = 0; i < 5; ++i) layout.sl_HotSpots[i] = rect(spots[i]);
    layout.sl_Picture = rect("SLIDE_FRAME");
    layout.sl_Label = rect("TEXT");
    layout.sl_Duration = rect("TIME");
    for (int i = 0; i < 3; ++i) layout.sl_Cells[i] = self->cells_[i].get();
    const RECT offset = rect("TRANSITION_OFFSET");
    layout.sl_TransitionOffset = POINT{offset.left, offset.top};
    layout.sl_Transition = self->cellTransition_.get();
    *out = layout;
    return true;
  }
  static FrameSkinPieces*& Instance() {
    static FrameSkinPieces* instance = nullptr;
    return instance;
  }
  // Cuts a piece on its first request and hands out the kept copy afterwards. The storyboard has
  // one picture for all four states, yet the state is still range-checked and is part of the key.
  static bool Lookup(bool storyboard, const char* key, int32_t state, ArrangerSkinPiece* out) {
    FrameSkinPieces* self = Instance();
    if (!self || !out || state < 0 || state > 3) return false;
    const char* section = storyboard ? "STORYBOARD" : "ARRANGER";
    RECT rect{};
    if (!ReadSkinRectWithOffset(section, key, &rect, nullptr, false)) return false;
    const CDIB* source = storyboard ? self->storyboard_.get() : self->frame_[state].get();
    if (!source) return false;
    // The key joins section, name and state, as in "ARRANGER/<key>/2", so equal names in the two
    // sections stay apart. The new entry is null until the piece is cut.
    std::unique_ptr<CDIB>& piece = self->pieces_[std::string(section) + "/" + key + "/" + std::to_string(state)];
    if (!piece) {
      piece = std::make_unique<CDIB>();
      if (!BlitSkinDibPart(piece.get(), source, rect.left, rect.top, rect.right, rect.bottom)) return false;
    }
    out->picture = piece.get();
    out->placement = rect;
    return true;
  }

  std::unique_ptr<CDIB> frame_[4];
  std::unique_ptr<CDIB> storyboard_;
  std::unique_ptr<CDIB> cells_[3];
  std::unique_ptr<CDIB> effects_[4];
  std::unique_ptr<CDIB> transitions_[2];
  std::unique_ptr<CDIB> cellTransition_;
  // Owns the cut pieces. Each sits in its own allocation, so a pointer given out earlier stays
  // good while the map grows.
  std::map<std::string, std::unique_ptr<CDIB>> pieces_;
  ArrangerSkinServices saved_;
};

/*
 * Fills the main frame's StoryboardSkin from the default skin, frees it again, and answers size,
 * rectangle and picture queries from it. The getters ask for the main frame on each call, so they
 * follow a reload without keeping pointers of their own. Transition icons are loaded on demand
 * into one of two lists, the storyboard's in the skin and the arranger's in the frame, through the
 * same lookup. The pictures handed out stay owned by the skin, the lists or the frame, so callers
 * must not delete them.
 */
#include "app/frame/StoryboardSkin.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "app/frame/CMainFrame.h"
#include "app/frame/MainFrameAccess.h"
#include "gui/legacy/SkinImages.h"
#include "video/bitmaps/dib/CDIB.h"

namespace {

constexpr const char* kSection = "ARRANGEMENT_OBJECT";

// The old picture goes first, so loading over a filled skin does not leak. The slot must therefore
// hold null or a picture it owns.
bool Load(const char* name, CDIB** slot, bool report) {
  delete *slot;
  *slot = nullptr;
  return LoadDefaultSkinBitmap(name, slot, report) != 0 && *slot;
}

bool Rect(const char* key, RECT* out) { return ReadSkinRectWithOffset(kSection, key, out, nullptr, false) == 1; }

// A top-down bitmap carries a negative height: -90 counts as 90 rows here.
int Height(const CDIB* dib) { return dib ? std::abs(static_cast<int>(dib->GetHeight())) : 0; }

const StoryboardSkin* Skin() {
  CMainFrame* frame = GetMainFrame();
  return frame ? &frame->GetStoryboard() : nullptr;
}

// The member pointer lets one body serve all the rectangle getters. True says that the frame
// exists, not that the key was found: a rectangle that was not loaded comes back as zeros. On
// false `out` is untouched.
bool CopyRect(const RECT StoryboardSkin::*member, RECT* out) {
  const StoryboardSkin* skin = Skin();
  if (!skin || !out) return false;
  *out = skin->*member;
  return true;
}

}  // namespace

bool LoadStoryboardSkin(StoryboardSkin& skin) {
  bool chain = true;
  static const char* const kSlides[3] = {"sb_slide", "sb_slide_selected", "sb_slide_mouse"};
  // Load stands before `&& chain` so that the remaining pictures are still loaded after one has
  // failed.
  for (int i = 0; i < 3; ++i) chain = Load(kSlides[i], &skin.slide[i], true) && chain;
  static const char* const kStill[3] = {"sb_slide_still", "sb_slide_still_selected", "sb_slide_still_mouse"};
  bool still = true;
  for (int i = 0; i < 3; ++i) still = Load(kStill[i], &skin.stillSlide[i], false) && still;
  // The normal and mouse still slides are kept as part of a full set: if just the mouse picture is
  // missing, the normal one is dropped too.
  if (!still) {
    // The selected still slide stays when it loaded.
    for (int i : {0, 2}) {
      delete skin.stillSlide[i];
      skin.stillSlide[i] = nullptr;
    }
  }
  Load("sb_slide_selected_mouse", &skin.selectedMouse[0], false);
  Load("sb_slide_still_selected_mouse", &skin.selectedMouse[1], false);
  // Both arrays must keep the same order, as the index pairs key and rectangle. Reading stops at
  // the first missing key, and the rectangles after it keep their values.
  if (chain) {
    RECT* const rects[] = {&skin.slideFrame, &skin.audioButton, &skin.rotateButton, &skin.titleButton,
                           &skin.fxButton,   &skin.text,        &skin.time};
    static const char* const kKeys[] = {"SLIDE_FRAME", "AUDIO_BTN", "ROTATE_BTN", "TITLE_BTN", "FX_BTN", "TEXT", "TIME"};
    for (size_t i = 0; i < 7 && chain; ++i) chain = Rect(kKeys[i], rects[i]);
  }
  // Scratch rectangle: a spacing uses its left value, an offset its left and top.
  RECT r{};
  if (Rect("SLIDE_SPACING", &r)) {
    skin.slideSpacing = r.left;
    chain = Load("sb_slide_dragdrop", &skin.dragPicture, true) && chain;
  }
  if (Rect("DRAGDROP_OFFSET", &r)) {
    skin.dragOffset = POINT{r.left, r.top};
    // The key is written with a blank at its end; a file's keys lose theirs.
    chain = (Rect("DRAGDROP_SLIDE_FRAME ", &skin.dragSlideFrame) || Rect("DRAGDROP_SLIDE_FRAME", &skin.dragSlideFrame)) &&
            chain;
  }
  if (Rect("SLIDE_SPACING", &r)) {
    skin.slideSpacing = r.left;
    chain = Load("sb_transition_default", &skin.defaultTransition, true) && chain;
  }
  if (Rect("TRANSITION_OFFSET", &r)) {
    skin.transitionOffset = POINT{r.left, r.top};
    chain = Rect("TRANSITION_TEXT", &skin.transitionText) && chain;
  }
  return chain;
}

void FreeStoryboardSkin(StoryboardSkin& skin) {
  // This must run while defaultTransition is still set. Entries whose own picture failed to load
  // share that pointer, and deleting it here would free it again below.
  for (TransitionPictureEntry& e : skin.transitions)
    if (e.picture != skin.defaultTransition) delete e.picture;
  skin.transitions.clear();
  for (CDIB** slot : {&skin.slide[0], &skin.slide[1], &skin.slide[2], &skin.stillSlide[0], &skin.stillSlide[1],
                      &skin.stillSlide[2], &skin.selectedMouse[0], &skin.selectedMouse[1], &skin.dragPicture,
                      &skin.defaultTransition})
    delete *slot;
  // Nulls the deleted pointers, so the skin can be loaded or freed again.
  skin = StoryboardSkin{};
}

CDIB* FindOrLoadTransitionPicture(std::list<TransitionPictureEntry>& list, const char* name, const char* prefix,
                                  CDIB* defaultPicture, bool report) {
  if (!name || !prefix || !defaultPicture) return nullptr;
  const size_t length = std::strlen(name);
  // Compares just the length of the requested name, ignoring case: "wipe" is answered by an
  // earlier entry "WipeLeft". The first match in list order wins.
  for (const TransitionPictureEntry& e : list)
    if (e.picture && e.name.size() >= length && strncasecmp(e.name.c_str(), name, length) == 0) return e.picture;
  TransitionPictureEntry entry;
  // Prefix and name together stay within 259 characters: the 14 of "sb_transition_" leave 245 for
  // the name.
  const size_t room = 259 > std::strlen(prefix) ? 259 - std::strlen(prefix) : 0;
  entry.name = std::string(name).substr(0, room);
  CDIB* picture = nullptr;
  if (LoadDefaultSkinBitmap((prefix + entry.name).c_str(), &picture, report) && picture) {
    entry.picture = picture;
  } else {
    delete picture;
    // The default is cached under the name as well, so the next request finds the entry instead of
    // trying the load again.
    entry.picture = defaultPicture;
  }
  list.push_back(entry);
  return list.back().picture;
}

const StoryboardSkin* GetStoryboardSkin() { return Skin(); }

// A slide 120 wide with a spacing of 8 gives 128 with the gap and 120 without. Without the normal
// slide picture the answer is 0, whatever the spacing.
int GetStoryboardItemWidth(bool withGap) {
  const StoryboardSkin* skin = Skin();
  if (!skin || !skin->slide[0]) return 0;
  return skin->slide[0]->GetWidth() + (withGap ? skin->slideSpacing : 0);
}

int GetStoryboardItemHeight() {
  const StoryboardSkin* skin = Skin();
  return skin ? Height(skin->slide[0]) : 0;
}

bool GetStoryboardWindowRect(RECT* rect) { return CopyRect(&StoryboardSkin::slideFrame, rect); }
bool GetStoryboardTextRect(RECT* rect) { return CopyRect(&StoryboardSkin::text, rect); }
bool GetStoryboardSpareRect(RECT* rect) { return CopyRect(&StoryboardSkin::spare, rect); }
bool GetStoryboardTimeRect(RECT* rect) { return CopyRect(&StoryboardSkin::time, rect); }
bool GetStoryboardDragFrameRect(RECT* rect) { return CopyRect(&StoryboardSkin::dragSlideFrame, rect); }

int GetStoryboardSlideSpacing() {
  const StoryboardSkin* skin = Skin();
  return skin ? skin->slideSpacing : 0;
}

CDIB* GetStoryboardDragPicture() {
  const StoryboardSkin* skin = Skin();
  return skin ? skin->dragPicture : nullptr;
}

int GetStoryboardTransitionWidth() {
  const StoryboardSkin* skin = Skin();
  return skin && skin->defaultTransition ? skin->defaultTransition->GetWidth() : 0;
}

int GetStoryboardTransitionHalfWidth() { return GetStoryboardTransitionWidth() / 2; }

CDIB* GetStoryboardTransitionPicture(const char* name) {
  CMainFrame* frame = GetMainFrame();
  if (!frame) return nullptr;
  // Not const, because a lookup may add an entry to the list.
  StoryboardSkin& skin = frame->GetStoryboard();
  return FindOrLoadTransitionPicture(skin.transitions, name, "sb_transition_", skin.defaultTransition, true);
}

CDIB* GetArrangerTransitionPicture(const char* name, const RECT* rect) {
  CMainFrame* frame = GetMainFrame();
  if (!frame || !rect) return nullptr;
  MainFrameSkin& skin = frame->GetSkin();
  CDIB* small = skin.TransitionSmall();
  CDIB* standard = skin.TransitionDefault();
  if (!small || !standard) return nullptr;
  // Right and bottom are exclusive: a rectangle from 10,5 to 42,29 measures 32 by 24. Either
  // picture must match exactly, and the small one is tested first, so it wins if both have the
  // same size.
  const int w = rect->right - rect->left, h = rect->bottom - rect->top;
  if (small->GetWidth() == w && Height(small) == h) return small;
  if (standard->GetWidth() == w && Height(standard) == h)
    return FindOrLoadTransitionPicture(frame->GetArrangerTransitions(), name, "ar_transition_", standard, false);
  return nullptr;
}

CDIB* GetPlaceHolderIcon() {
  CMainFrame* frame = GetMainFrame();
  if (!frame) return nullptr;
  // A reference to the frame's own slot, so the loaded picture stays with the frame. While the
  // slot is null, each call tries the load again.
  CDIB*& icon = frame->PlaceHolderIconSlot();
  if (!icon) LoadDefaultSkinBitmap("PlaceHolderIcon", &icon, true);
  return icon;
}

// The storyboard's skin as the main frame keeps it: the slide pictures, the
// rectangles of a slide's parts, the drag picture and the transition icons
// (cached per transition name for the storyboard and the arranger), with the
// accessors the storyboard and arranger drawing read. Each accessor answers
// 0, null or false without a main frame or without the picture it needs.
#pragma once

#include <list>
#include <string>

#include "platform/win/WinTypes.h"

class CDIB;
struct ProjektInfo;

struct TransitionPictureEntry {
  std::string name;
  CDIB* picture = nullptr;  // owned unless it is the list's default picture
};

struct StoryboardSkin {
  CDIB* slide[3] = {};       // normal, selected, under the mouse
  CDIB* stillSlide[3] = {};  // optional
  CDIB* selectedMouse[2] = {};  // optional: slide, still slide
  RECT slideFrame{}, audioButton{}, rotateButton{}, titleButton{}, fxButton{}, text{}, spare{}, time{};
  int slideSpacing = 0;
  CDIB* dragPicture = nullptr;
  POINT dragOffset{};
  RECT dragSlideFrame{};
  CDIB* defaultTransition = nullptr;
  POINT transitionOffset{};
  RECT transitionText{};
  std::list<TransitionPictureEntry> transitions;
};

// True only when every required piece was found; pieces found stay.
bool LoadStoryboardSkin(StoryboardSkin& skin);
void FreeStoryboardSkin(StoryboardSkin& skin);

// The cached picture of a transition name (an entry whose name begins with
// it), else the prefixed picture of "Bitmaps/Default", else the default
// picture; a new entry is cached either way. Null for a null argument.
CDIB* FindOrLoadTransitionPicture(std::list<TransitionPictureEntry>& list, const char* name, const char* prefix,
                                  CDIB* defaultPicture, bool report);

const StoryboardSkin* GetStoryboardSkin();
int GetStoryboardItemWidth(bool withGap);
int GetStoryboardItemHeight();
bool GetStoryboardWindowRect(RECT* rect);
bool GetStoryboardTextRect(RECT* rect);
bool GetStoryboardSpareRect(RECT* rect);
bool GetStoryboardTimeRect(RECT* rect);
bool GetStoryboardDragFrameRect(RECT* rect);
int GetStoryboardSlideSpacing();
CDIB* GetStoryboardDragPicture();
int GetStoryboardTransitionWidth();
int GetStoryboardTransitionHalfWidth();
CDIB* GetStoryboardTransitionPicture(const char* name);
// The arranger's icon for a transition drawn in `rect`: the small picture
// when the rectangle has its size, the named one when it has the default's.
CDIB* GetArrangerTransitionPicture(const char* name, const RECT* rect);
// "PlaceHolderIcon", loaded on the first call.
CDIB* GetPlaceHolderIcon();

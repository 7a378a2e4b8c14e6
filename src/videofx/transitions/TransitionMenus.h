// The transition context menus: the fixed fade items of a menu resource,
// then the plug-ins and presets of the transitions folder, the alpha videos
// and 3D files in sub-menus of their folders, "More fades..." and the 3D
// series. Item n has the command 50000 + n, the index that
// CTransitionInfo::SetStandardType takes.
#pragma once

#include <cstdint>

#include "platform/ui/User.h"

class TW_Menu;
struct PlayListEntry;

constexpr UINT kTransitionCommandBase = 50000;
constexpr UINT kTransitionMenu = 987;
constexpr UINT kIntroTransitionMenu = 1009;
constexpr UINT kEndTransitionMenu = 1010;
constexpr UINT kDiscObjectMenu = 1011;
constexpr UINT kArrangerTransitionMenu = 4397;
constexpr UINT kMoreFadesCommand = 34738;
constexpr UINT kTransitionPropertiesCommand = 33403;
// The menus stop taking plug-ins and presets at this position.
constexpr int kTransitionMenuMaxPosition = 20;

void FillTransitionMenu(TW_Menu* menu, UINT menuId, PlayListEntry* object, bool withAlphaSubmenus);
// The document takes the commands 50000 + n only from a menu so marked.
bool IsTransitionMenu(HMENU menu);
void ForgetTransitionMenu(HMENU menu);
// 48 from the filling of a transition menu until one of its commands is
// taken (TakeTransitionMenuCommand); the document sets a transition only then.
constexpr int32_t kTransitionMenuOpen = 48;
int32_t TransitionMenuState();
// True (once) while the state is kTransitionMenuOpen; the state is cleared.
bool TakeTransitionMenuCommand();
// Whether the last filled menu's transition has a length to edit.
bool IsTransitionLengthEditable();

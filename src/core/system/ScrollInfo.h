// Small operations on the scroll-bar information record, shared by the
// skinned scroll bars and tool bars.
#pragma once

#include "platform/ui/User.h"

// The record's documented size, which its size field carries.
constexpr UINT kScrollInfoSize = 28;
static_assert(sizeof(SCROLLINFO) == kScrollInfoSize, "SCROLLINFO has seven 32-bit fields");

// Zero-fills the record and sets its size field.
void InitScrollInfo(SCROLLINFO* info);
void CopyScrollInfo(SCROLLINFO* destination, const SCROLLINFO* source);
// True when all seven fields are equal.
bool IsSameScrollInfo(const SCROLLINFO* a, const SCROLLINFO* b);

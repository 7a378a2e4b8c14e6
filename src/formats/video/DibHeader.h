// The 40-byte bitmap header of packed DIBs; the GDI layer owns the record.
#pragma once

#include "platform/win/WinTypes.h"

#include "platform/gdi/Gdi.h"

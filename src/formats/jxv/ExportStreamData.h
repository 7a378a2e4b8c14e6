// The kinds of proprietary data an exporter may take besides pictures and
// sound (IJXVideoExport::WriteProprietaryData).
#pragma once

#include "platform/win/WinTypes.h"

// A piece of an encoded MPEG-2 program stream, to be written as it comes;
// the writer was opened with a zeroed picture header.
constexpr DWORD kExportDataProgramStream = 0x100;

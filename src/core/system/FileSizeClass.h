// The size classes in which the export code reports file sizes.
#pragma once

#include <cstdint>

// Copies the class text of a size in kilobytes ("01 0K-3K" … "19 >9G") into
// the buffer (nothing for a null buffer; 16 bytes are enough).
void GetFileSizeClass(char* text, int64_t sizeKB);

#include "core/system/FileSizeClass.h"

#include <cstring>

namespace {

struct FileSizeClassRow {
  int64_t upperKB;
  const char* text;
};

const FileSizeClassRow kFileSizeClasses[] = {
    {3, "01 0K-3K"},           {100, "02 3K-100K"},        {500, "03 100K-500K"},    {1024, "04 500K-1M"},
    {5120, "05 1M-5M"},        {10240, "06 5M-10M"},       {51200, "07 10M-50M"},    {102400, "08 50M-100M"},
    {307200, "09 100M-300M"},  {512000, "10 300M-500M"},   {614400, "11 500M-600M"}, {716800, "12 600M-700M"},
    {819200, "13 700M-800M"},  {921600, "14 800M-900M"},   {1048576, "15 900M-1G"},  {2097152, "16 1G-2G"},
    {5242880, "17 2G-5G"},     {9437184, "18 5G-9G"},
};

}  // namespace

void GetFileSizeClass(char* text, int64_t sizeKB) {
  if (!text) return;
  for (const FileSizeClassRow& row : kFileSizeClasses) {
    if (sizeKB <= row.upperKB) {
      std::strcpy(text, row.text);
      return;
    }
  }
  std::strcpy(text, "19 >9G");
}

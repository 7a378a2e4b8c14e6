#include "core/memory/DitherTable.h"

#include <cmath>
#include <cstdlib>

float DitherTable[kDitherTableSize];
int32_t DitherType = 3;
float DitherAmplitudeExponent = 0.0f;

void BuildDitherTable() {
  float amplitude = static_cast<float>(std::pow(2.0, DitherAmplitudeExponent) * (1.0 / 128.0));
  if (DitherType == 1) {
    for (float& value : DitherTable) value = 0.0f;
    return;
  }
  if (DitherType < 2) return;
  double sum = 0;
  for (float& value : DitherTable) {
    if (DitherType == 2)
      value = static_cast<float>((std::rand() % 32768 - 16384) * amplitude);
    else
      value = static_cast<float>((std::rand() % 32768 + std::rand() % 32768 - 32768) * amplitude * 0.5f);
    sum += value;
  }
  float mean = static_cast<float>(sum * (1.0 / kDitherTableSize));
  for (float& value : DitherTable) value -= mean;
}

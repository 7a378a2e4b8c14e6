#include "core/memory/DitherTable.h"

#include <cmath>
#include <random>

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
  // A generator of its own with a fixed start: every start of the program
  // builds the same noise, so a render sounds the same each time, whatever
  // else drew random numbers before.
  std::minstd_rand noise(1);
  auto next = [&noise] { return static_cast<int32_t>(noise() % 32768); };
  double sum = 0;
  for (float& value : DitherTable) {
    if (DitherType == 2) {
      value = static_cast<float>((next() - 16384) * amplitude);
    } else {
      const int32_t a = next();
      value = static_cast<float>((a + next() - 32768) * amplitude * 0.5f);
    }
    sum += value;
  }
  float mean = static_cast<float>(sum * (1.0 / kDitherTableSize));
  for (float& value : DitherTable) value -= mean;
}

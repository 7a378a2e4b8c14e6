// The splicing tools of the time-domain time stretch: a piece of stereo audio
// laid into the output with a fade-in, a straight copy and a fade-out, and the
// lag that lines two stretches of the source up, found by FFT
// cross-correlation.
//
// Frames are stereo (left, right). Float samples are in the 16-bit scale.
// Fade shapes: 0 linear, 1 raised cosine, any other value no fade (the fade's
// frames are neither touched nor skipped). The fades add into the
// destination and the copy overwrites it, so a fade-in mixes onto the
// previous piece's fade-out tail.
#pragma once

#include <cstdint>

enum CrossfadeShape : int32_t {
  CROSSFADE_LINEAR = 0,
  CROSSFADE_RAISED_COSINE = 1,
};

// Weight of frame v of a fade-in of `length` frames (a fade-out's frame v has
// the fade-in weight of length - v): v / length, or 0.5 (1 - cos(2 pi v /
// (2 length - 1))) for the raised cosine; 0 for a shape without fade.
float CrossfadeWeight(int32_t shape, float v, float length);

// Lays `length` frames of `source` from sourceStart + lag at destinationStart:
// ceil(fadeInLength) frames faded in, trunc(length - fades) copied,
// ceil(fadeOutLength) faded out. A piece shorter than its two fades is copied
// whole. The lag is dropped when it would read before the source or past its
// end; skip = 1 does nothing. The 16-bit twin truncates each faded sum toward
// zero and keeps it in the 16-bit range.
void CrossfadeStereoFloat(const float* source, int32_t sourceFrames, float* destination, int32_t skip,
                          int32_t sourceStart, int32_t length, float fadeInLength, int32_t fadeInShape,
                          float fadeOutLength, int32_t fadeOutShape, int32_t destinationStart, int32_t lag);
void CrossfadeStereo16(const int16_t* source, int32_t sourceFrames, int16_t* destination, int32_t skip,
                       int32_t sourceStart, int32_t length, float fadeInLength, int32_t fadeInShape,
                       float fadeOutLength, int32_t fadeOutShape, int32_t destinationStart, int32_t lag);

// The lag in frames by which segment A (read from startA) is to be read later
// to match segment B (from startB): the highest local peak of their circular
// cross-correlation within +-segmentLength/2, each peak weighted by
// 1 - |lag| / fftSize, divided by lagDivisor and truncated.
//
// The segments are the mono sums (left + right) of segmentLength frames of
// floatSource or pcmSource; with both null, segmentA and segmentB are the
// caller's mono buffers of fftSize + 2 floats (signal in front, zeros behind),
// and they are overwritten. Bins 0..lastBin take part (the splicer passes
// fftSize / 2). keepA and keepB (at least segmentLength) bound the similarity
// measure, written to *similarity when given: 0 for stretches that add up
// perfectly (and when nothing could be measured), about 0.83 for unrelated
// ones of equal energy.
//
// Returns 0 without writing the similarity for a negative start, and 0 for a
// stereo source that leaves fewer than 1024 frames behind either start.
// With ProcessingEnabledFlag cleared the cross spectrum stops early and the
// lag is that of the incomplete spectrum.
int32_t FindSpliceOffset(const float* floatSource, const int16_t* pcmSource, float* segmentA, float* segmentB,
                         int32_t sourceFrames, int32_t startA, int32_t keepB, int32_t startB, int32_t keepA,
                         int32_t fftSize, int32_t lastBin, int32_t segmentLength, double lagDivisor,
                         double* similarity);

// The time-stretch engine's names for the same three kernels.
inline int32_t FindSplicePoint(const float* floatSource, const int16_t* pcmSource, float* segmentA, float* segmentB,
                               int32_t sourceFrames, int32_t startA, int32_t keepB, int32_t startB, int32_t keepA,
                               int32_t fftSize, int32_t lastBin, int32_t segmentLength, double lagDivisor,
                               double* similarity) {
  return FindSpliceOffset(floatSource, pcmSource, segmentA, segmentB, sourceFrames, startA, keepB, startB, keepA,
                          fftSize, lastBin, segmentLength, lagDivisor, similarity);
}
inline void CrossfadeCopyFloat(const float* source, int32_t sourceFrames, float* destination, int32_t skip,
                               int32_t sourceStart, int32_t length, float fadeInLength, int32_t fadeInShape,
                               float fadeOutLength, int32_t fadeOutShape, int32_t destinationStart, int32_t lag) {
  CrossfadeStereoFloat(source, sourceFrames, destination, skip, sourceStart, length, fadeInLength, fadeInShape,
                       fadeOutLength, fadeOutShape, destinationStart, lag);
}
inline void CrossfadeCopyInt16(const int16_t* source, int32_t sourceFrames, int16_t* destination, int32_t skip,
                               int32_t sourceStart, int32_t length, float fadeInLength, int32_t fadeInShape,
                               float fadeOutLength, int32_t fadeOutShape, int32_t destinationStart, int32_t lag) {
  CrossfadeStereo16(source, sourceFrames, destination, skip, sourceStart, length, fadeInLength, fadeInShape,
                    fadeOutLength, fadeOutShape, destinationStart, lag);
}

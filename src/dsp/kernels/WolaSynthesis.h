// The synthesis window of a weighted overlap-add whose frames are longer than
// their transform: 2h + 1 input samples weighted by the analysis window are
// folded (time-aliased) into N points, and after the inverse transform the N
// points are extended periodically under the synthesis window and added into
// the output, frame after frame at a hop of H samples.
//
// Output sample t then sums, over the frames, synthesis[u] x analysis[u + rN]
// x input[t + rN] for every fold r, u running over t's offsets from the frame
// centres (one residue class modulo H). Only r = 0 is the input itself; the
// others are the fold's aliases. The window returned cancels every alias in
// every class and keeps, class by class, the gain that the given design
// window has there, staying as near to that design as it can: so an unchanged
// spectrum comes back as the input once that gain is divided out.
#pragma once

#include <cstdint>
#include <vector>

// The synthesis half length the alias-free window needs: the analysis half
// length when the analysis window fits the transform (nothing folds), else
// 2h + 1, which leaves every class free values enough to cancel its aliases
// without growing beyond the design's own peak.
int32_t AliasFreeSynthesisHalfLength(int32_t analysisHalf, int32_t N);

// analysis: 2h + 1 values, centred; design: 2hd + 1 values, centred
// (hd <= synthesisHalf; taken as 0 beyond it). Returns 2 synthesisHalf + 1
// values, centred. Each class is a small damped least-squares problem: where
// cancelling an alias exactly would take values far beyond the design's (a
// nearly singular class), the window stays near the design and leaves that
// alias at about 1e-6 of the gain.
std::vector<float> AliasFreeSynthesisWindow(const std::vector<float>& analysis, const std::vector<float>& design,
                                            int32_t N, int32_t H, int32_t synthesisHalf);

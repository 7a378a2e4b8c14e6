// The laws of the denoiser frame processor.
#pragma once

// Subtraction factor of the noise print: 0.4 x 2^(ampfaktor / 20).
float DenoiserThreshold(float ampfaktor);
// The dehisser's threshold: 0.7 x (10^(ampfaktor / 50) - 1).
float DehisserThreshold(float ampfaktor);
// The dry share of a mix in dB: 10^(-mix / 20).
float DryShare(float mix);

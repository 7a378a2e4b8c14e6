// A band filter record of the equalisers: fifteen floats, the coefficients
// and the two channels' state of one band, in the order the mixer's band
// filters read them (audio/output/MixerDsp.h names the fields). Objects carry
// three of them, the equaliser effects write them.
#pragma once

struct EqBand {
  float eb_Values[15];
};

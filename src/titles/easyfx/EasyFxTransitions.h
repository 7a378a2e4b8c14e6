// The transitions page's lists: up to eight sections of transitions that the
// skin names by file patterns ("fade_%ld") or key by key ("fade_%ld_%ld"),
// each entry matched to its place in the standard transition list, whose
// index is what the page applies; the entries' thumbnail strips and how a
// strip of 40 frames is rendered and written.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ProjektInfo;

struct _TTransitionList {
  int32_t kind = 0;
  std::string name;     // of the standard list's entry
  std::string display;  // the button's caption
  std::string file;     // full path; empty for the built-in kinds
  int32_t listIndex = 0;
};
using EasyFxTransitionSections = std::vector<std::vector<_TTransitionList>>;

constexpr int kEasyFxStandardTransitions = 400;
constexpr int kEasyFxTransitionButtons = 12;
constexpr int kEasyFxStripFrames = 40;

// "eTranCut" 0, "eTranCrossFade" 3, "eTranThruBlack" 4, "eTranVFX" 5,
// "eTranAlpha" 6, "eTran3D" 7; -1 for any other name.
int32_t EasyFxTransitionKind(const std::string& name);

// A skin value by key (empty when missing).
using EasyFxSkinValue = std::function<std::string(const std::string& key)>;

// Called for every entry as it joins its section.
using EasyFxEntryAdded = std::function<void(const _TTransitionList& entry)>;

// The sections as the skin lists them, beside the program folder; when the
// skin asks for it ("fadethumbs.create" a number other than 0), each entry
// is passed to `added` to have its strip made. With a caption for it, every
// section ends with the online catalogue's entry (file "QDLLink", kind -1).
EasyFxTransitionSections BuildTransitionSections(const EasyFxSkinValue& skin, const std::string& programFolder,
                                                 const EasyFxEntryAdded& added = {},
                                                 const std::string& catalogueCaption = {});

// The strip an entry's button shows: the transition file with ".efb", or
// "thumb_<kind>.efb" in the folder "fadethumbs.target" names; the
// catalogue's picture ("fun_content.qdl_icon") for its entry.
std::string TransitionThumbnailFile(const _TTransitionList& entry, const EasyFxSkinValue& skin,
                                    const std::string& programFolder);

// Renders 40 frames of the movie evenly over [a - e, c + e] (e an eighth of
// c - a) side by side into one picture and writes it as a JPEG file of
// quality 75; false when nothing could be written.
bool WriteTransitionStrip(ProjektInfo* movie, int32_t a, int32_t c, const std::string& file);

// How the sample movie is opened and closed again.
struct EasyFxSampleMovie {
  std::function<ProjektInfo*(const std::string& path)> open;
  std::function<void(ProjektInfo* movie)> close;
};
// Makes an entry's strip: the sample movie the skin names ("fadethumbs.file")
// takes the transition after its first object, and the strip shows the
// frames around that cut within the movie's range; the movie closes again
// without its changes. False when nothing was written.
bool MakeTransitionThumbnail(const _TTransitionList& entry, const EasyFxSkinValue& skin,
                             const std::string& programFolder, const EasyFxSampleMovie& sample);

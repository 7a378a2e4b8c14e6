// What the video styles lend the road of a file into a movie (whether a
// file is a user effect file, a style's effect or title file, or the effect
// half of a transition pair) and the objects (a pair transition that goes
// takes its effects with it), and the video style wizard: its command 34178
// in the wizards area and its preview as a place the engine draws into. The
// explorer names the styles folder's style folders by their styles.
#pragma once

void InstallStyleServices();

// The disc authoring's part of the program: the start-up and shut-down
// steps that load and leave the disc maker library, the disc project
// commands of the main frame (new, load, save, delete, the disc types, the
// fill level, the load message), and the disc project's answers to the
// shut-down, the copy names, the movie loading and the insert code.
#pragma once

void InstallDiscServices();

// The contents of the debug list of the model objects: the rows of the object
// list of one movie, and the tree of every loaded project with its
// properties, tracks, objects, markers, undo steps, MIDI projects and DSP
// markers, each line naming the record member and its value.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct ProjektInfo;

struct DebugTreeItem {
  std::string text;
  std::vector<std::unique_ptr<DebugTreeItem>> children;

  DebugTreeItem* Add(const std::string& line);
};

// One row of the object list: name, start, end and track index from 0.
struct DebugListRow {
  std::string name, start, end, track;
};

// One row per object of every track, in track and list order; none without a project.
std::vector<DebugListRow> BuildVIPObjectsListRows(ProjektInfo* projekt);
// Replaces the children of `root` with the node "SB" and everything under it.
void BuildVIPObjectsListTree(DebugTreeItem* root);
// The project node of a project, as the tree shows it.
void AppendProjektDebugNode(DebugTreeItem* parent, ProjektInfo* projekt);
// Whether the project is still in the program base's media or movie list.
bool IsProjektLoadedForDebugList(const ProjektInfo* projekt);

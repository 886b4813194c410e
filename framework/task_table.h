// A screen's steps as a table of node names, for the open-task query: row k is
// step k, naming the tool that may be picked, the tip or probe whose box is
// tested (empty when it is the tool's own) and the targets it must meet.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/layer.h"

namespace framework {

/// One step of a screen: its tool, probe and targets, by node name.
struct TaskRow {
    const char* tool;
    const char* probe;
    std::vector<std::string> targets;
};

/// The open task at `step` (rows numbered from 1); no tool before the first
/// step or past the last.
engine::OpenTask open_task_of(std::span<const TaskRow> rows, int step);

}  // namespace framework

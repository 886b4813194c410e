/*
 * Looks up a step's row: step 1 reads row 0, and a step outside the table gets empty names.
 */
#include "framework/task_table.h"

namespace framework {

engine::OpenTask open_task_of(std::span<const TaskRow> rows, int step) {
    if (step < 1 || step > static_cast<int>(rows.size())) return {step, {}, {}, {}};
    const TaskRow& row = rows[static_cast<std::size_t>(step - 1)];
    return {step, row.tool, row.probe, row.targets};
}

}  // namespace framework

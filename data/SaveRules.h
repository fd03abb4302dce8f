#pragma once
// When a read-out may be saved, shared by the save window and the command line: only the record of a
// completed read-out with at least one recorded sensor, decoded before any file is touched.

#include <string_view>

#include "data/SampleTable.h"
#include "logger/Readout.h"

namespace data {

enum class SaveRefusal { None, ReadoutIncomplete, NoSensorRecorded };

struct SavePlan {
  SaveRefusal Refusal = SaveRefusal::None;
  SampleTable Table;  // the rows to write when nothing refuses the save
};

[[nodiscard]] SavePlan PlanSave(const logger::ReadoutRecord& record);

// The user's text for a refusal; empty for None.
[[nodiscard]] std::string_view RefusalText(SaveRefusal refusal);

}  // namespace data

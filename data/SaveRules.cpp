#include "data/SaveRules.h"

namespace data {

SavePlan PlanSave(const logger::ReadoutRecord& record) {
  // A read-out that did not complete leaves the record a mix of its values and older ones.
  if (!record.LastReadoutCompleted) return {SaveRefusal::ReadoutIncomplete, {}};
  SampleTable table = DecodeSampleTable(record);
  if (table.Layout.SensorCount == 0) return {SaveRefusal::NoSensorRecorded, {}};
  return {SaveRefusal::None, std::move(table)};
}

std::string_view RefusalText(SaveRefusal refusal) {
  switch (refusal) {
    case SaveRefusal::ReadoutIncomplete: return "POSLEDNÍ ČTENÍ DAT NEBYLO ÚPLNÉ!";
    case SaveRefusal::NoSensorRecorded: return "POČET SNIMAČů JE NULA!";
    case SaveRefusal::None: break;
  }
  return {};
}

}  // namespace data

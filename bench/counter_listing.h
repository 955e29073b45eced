#pragma once
// Every counter of the record under its field name, in record order: arrays as Name[n]
// (bulletins, doors and hooks from 1, days by name, hours from 0), the form the end-to-end
// tests keep their hand-worked counts in.

#include <string>
#include <utility>
#include <vector>

#include "record/stats_record.h"

namespace tallyx {

std::vector<std::pair<std::string, Counter>> namedCounters(const StatsRecord& record);

}  // namespace tallyx

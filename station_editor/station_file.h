// SD.DAT, the station file: records of eleven items, numbered 1 to N in file
// order, read item after item across line ends.  Two line layouts occur and
// may be mixed: joined (number and name on one line, 8 lines) and split
// (number and name on lines of their own, 9 lines).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "common/item_reader.h"

namespace korva {

struct StationRecord {
  float station_number = 0;     // position in the file, 1, 2, 3 ...
  std::string station_name;     // no commas, never quoted
  float station_units = 1;      // 1 metric, 2 English
  float sd_available = 1;       // 2 sigma-theta measured, 1 not
  float sd_averaging_time = 0;  // minutes; 0 when sd_available is 1
  float latitude = 0;           // degrees, south negative
  float longitude = 0;          // degrees, east of Greenwich negative
  float wind_roughness = 0;     // cm
  float wind_height = 0;        // m (metric) or ft (English)
  float gmt_minus_lst = 0;      // hours
  float elevation = 0;          // m (metric) or ft (English)

  bool operator==(const StationRecord&) const = default;
};

// One record; its number must be expected_number.  Throws DataFileError
// naming the file, the record and the item.
StationRecord read_station(ItemReader& in, int expected_number);

// The whole file, records 1 to N; a missing file, a file ending inside a
// record, a non-number or a number out of sequence throws DataFileError.
std::vector<StationRecord> read_station_file(const std::filesystem::path& path);

// The record as written to the file, CR LF lines.
std::string station_joined_layout(const StationRecord& s);
std::string station_split_layout(const StationRecord& s);

}  // namespace korva

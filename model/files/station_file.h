// SD.DAT, the station file: records of eleven items, numbered 1 to N in file
// order, read item after item across line ends.  Two line layouts occur and
// may be mixed: joined (number and name on one line, 8 lines) and split
// (number and name on lines of their own, 9 lines).
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "model/files/item_reader.h"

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

// What a number of the record measures.
enum class StationUnit {
  Code,  // a whole number standing for a choice
  Minutes,
  Degrees,
  Centimetres,
  Hours,
  StationLength,  // metres at a metric station, feet at an English one
};

// A station whose units code is not 1 is English, as the case input takes it.
inline bool metric_station(const StationRecord& s) { return s.station_units == 1; }

// One of the nine numbers after the name: its field, its name in the
// reader's messages, its unit, and where the file puts it (at the start of
// a line of its own, or in the next print zone of the line before).
struct StationNumberItem {
  float StationRecord::*field;
  const char* item;
  StationUnit unit;
  bool own_line;
};

// The record after its number and name, in file order: the one description
// the reader, the writer and the editor's screens follow.  Every number is
// written in the number format (sign or blank, at most seven digits, blank).
inline constexpr std::array<StationNumberItem, 9> kStationNumbers = {{
    {&StationRecord::station_units, "3 (units)", StationUnit::Code, true},
    {&StationRecord::sd_available, "4 (sd available)", StationUnit::Code, false},
    {&StationRecord::sd_averaging_time, "5 (sd averaging time)", StationUnit::Minutes, false},
    {&StationRecord::latitude, "6 (latitude)", StationUnit::Degrees, true},
    {&StationRecord::longitude, "7 (longitude)", StationUnit::Degrees, true},
    {&StationRecord::wind_roughness, "8 (wind roughness)", StationUnit::Centimetres, true},
    {&StationRecord::wind_height, "9 (wind height)", StationUnit::StationLength, true},
    {&StationRecord::gmt_minus_lst, "10 (gmt minus lst)", StationUnit::Hours, true},
    {&StationRecord::elevation, "11 (elevation)", StationUnit::StationLength, true},
}};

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

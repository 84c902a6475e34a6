/*
 * Turns SD.DAT into station records and single records back into text. Reading takes item after
 * item from one ItemReader, and the count of records so far gives the number the next one must
 * carry.
 */
#include "station_editor/station_file.h"

#include "common/line.h"

namespace korva {

namespace {
constexpr const char* kEol = "\r\n";

// The ten items after the name, written by both layouts alike.
std::string station_numbers(const StationRecord& s) {
  // One line of three items, then six lines of one item: seven lines, which make 8 with the joined
  // heading and 9 with the split one.
  std::string out = Line()
                        .number(s.station_units)
                        .zone()
                        .number(s.sd_available)
                        .zone()
                        .number(s.sd_averaging_time)
                        .str() +
                    kEol;
  for (float v : {s.latitude, s.longitude, s.wind_roughness, s.wind_height, s.gmt_minus_lst, s.elevation})
    out += Line().number(v).str() + kEol;
  return out;
}
}  // namespace

StationRecord read_station(ItemReader& in, int expected_number) {
  in.begin_record(expected_number);
  StationRecord s;
  s.station_number = in.number("1 (station number)");
  // Comparing floats is exact for whole numbers of this size. A file numbered 1, 3 fails at its
  // second record, where 2 is expected.
  if (s.station_number != static_cast<float>(expected_number))
    in.fail("1 (station number)", "the record number is out of sequence (expected " +
                                      std::to_string(expected_number) + ")");
  s.station_name = in.unquoted_name("2 (station name)");
  s.station_units = in.number("3 (units)");
  s.sd_available = in.number("4 (sd available)");
  s.sd_averaging_time = in.number("5 (sd averaging time)");
  s.latitude = in.number("6 (latitude)");
  s.longitude = in.number("7 (longitude)");
  s.wind_roughness = in.number("8 (wind roughness)");
  s.wind_height = in.number("9 (wind height)");
  s.gmt_minus_lst = in.number("10 (gmt minus lst)");
  s.elevation = in.number("11 (elevation)");
  return s;
}

std::vector<StationRecord> read_station_file(const std::filesystem::path& path) {
  ItemReader in = ItemReader::open(path);
  // With two records stored, the next must be number 3. The vector stays empty if the reader is at
  // its end from the start.
  std::vector<StationRecord> out;
  while (!in.at_end()) out.push_back(read_station(in, static_cast<int>(out.size()) + 1));
  return out;
}

std::string station_joined_layout(const StationRecord& s) {
  return Line().number(s.station_number).zone().text(s.station_name).str() + kEol + station_numbers(s);
}

std::string station_split_layout(const StationRecord& s) {
  return Line().number(s.station_number).str() + kEol + s.station_name + kEol + station_numbers(s);
}

}  // namespace korva

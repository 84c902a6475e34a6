#include "model/files/station_file.h"

#include "model/files/line.h"

namespace korva {

namespace {
constexpr const char* kEol = "\r\n";

// The nine numbers after the name, written by both layouts alike.
std::string station_numbers(const StationRecord& s) {
  std::string out;
  Line line;
  for (const StationNumberItem& item : kStationNumbers) {
    if (item.own_line && !line.str().empty()) {
      out += line.str() + kEol;
      line = Line();
    } else if (!item.own_line) {
      line.zone();
    }
    line.number(s.*item.field);
  }
  return out + line.str() + kEol;
}
}  // namespace

StationRecord read_station(ItemReader& in, int expected_number) {
  in.begin_record(expected_number);
  StationRecord s;
  s.station_number = in.number("1 (station number)");
  if (s.station_number != static_cast<float>(expected_number))
    in.fail("1 (station number)",
            "the record number is out of sequence (expected " + std::to_string(expected_number) + ")");
  s.station_name = in.unquoted_name("2 (station name)");
  for (const StationNumberItem& item : kStationNumbers) s.*item.field = in.number(item.item);
  return s;
}

std::vector<StationRecord> read_station_file(const std::filesystem::path& path) {
  ItemReader in = ItemReader::open(path);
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

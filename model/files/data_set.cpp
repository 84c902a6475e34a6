#include "model/files/data_set.h"

namespace korva {

namespace {

template <class T, class Read>
Loaded<T> load(Read read) {
  try {
    return Loaded<T>(read());
  } catch (const DataFileError& e) {
    return Loaded<T>::failed(e.what());
  }
}

EvapRecords load_evap(const std::filesystem::path& path) {
  EvapRecords out;
  try {
    ItemReader in = ItemReader::open(path);
    while (!in.at_end()) out.leading.push_back(read_evap_record(in, static_cast<int>(out.leading.size()) + 1));
  } catch (const DataFileError& e) {
    out.error_after = e.what();
  }
  return out;
}

}  // namespace

const EvapRecord& EvapRecords::record(int number) const {
  if (number >= 1 && static_cast<std::size_t>(number) <= leading.size())
    return leading[static_cast<std::size_t>(number - 1)];
  if (!error_after.empty()) throw DataFileError(error_after);
  throw DataFileError(evap_record_missing("EVAP.DAT", number, static_cast<int>(leading.size())));
}

std::shared_ptr<const DataSet> load_data_set(const std::filesystem::path& folder) {
  auto d = std::make_shared<DataSet>();
  d->stations = load<std::vector<StationRecord>>([&] { return read_station_file(folder / "SD.DAT"); });
  d->chemicals = load<std::vector<ChemicalRecord>>([&] { return read_chemical_file(folder / "CH.DAT"); });
  d->device = load<DeviceSettings>([&] { return read_device_file(folder / "DEVICE.DAT"); });
  d->evap = load_evap(folder / "EVAP.DAT");
  return d;
}

}  // namespace korva

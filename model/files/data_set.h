// The data files of a working folder read once: SD.DAT, CH.DAT, EVAP.DAT and
// DEVICE.DAT, immutable after loading, shared read-only by every case of a
// batch.  A file that could not be read keeps its error, and a case that
// needs it gets the same DataFileError the file itself would give.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "model/files/chemical_file.h"
#include "model/files/data_file_error.h"
#include "model/files/device_file.h"
#include "model/files/evap_file.h"
#include "model/files/station_file.h"

namespace korva {

// The content of one data file, or the message of the error reading it.
template <class T>
class Loaded {
 public:
  Loaded() = default;
  explicit Loaded(T value) : value_(std::make_shared<const T>(std::move(value))) {}
  static Loaded failed(const std::string& message) {
    Loaded l;
    l.error_ = message;
    return l;
  }
  // Throws the file's DataFileError when it could not be read.
  const std::shared_ptr<const T>& get() const {
    if (!value_) throw DataFileError(error_);
    return value_;
  }
  bool ok() const { return value_ != nullptr; }

 private:
  std::shared_ptr<const T> value_;
  std::string error_;
};

// EVAP.DAT is read record by record up to the chemical's own, so a fault in a
// later record does not stop an earlier chemical: the records that read in
// order from the first, and the error met after them (none: the file ended).
struct EvapRecords {
  std::vector<EvapRecord> leading;
  std::string error_after;
  // Record `number` (1-based) as read_evap_record_number would give it.
  const EvapRecord& record(int number) const;
};

struct DataSet {
  Loaded<std::vector<StationRecord>> stations;    // SD.DAT
  Loaded<std::vector<ChemicalRecord>> chemicals;  // CH.DAT
  Loaded<DeviceSettings> device;                  // DEVICE.DAT
  EvapRecords evap;                               // EVAP.DAT
};

// Reads the four files of the folder; never throws for a bad data file.
std::shared_ptr<const DataSet> load_data_set(const std::filesystem::path& folder);

}  // namespace korva

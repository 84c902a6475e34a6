#pragma once

#include <stdexcept>

namespace korva {

// A data file that is missing or malformed: the message names the file, the
// record and the item.
class DataFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace korva

#pragma once

#include <stdexcept>

namespace korva {

// A file could not be written (the report, the printer, CONCXY.DAT, a plot
// image, a data file).  It ends the run with the write-failure status: a
// report or file that silently misses lines would pass for a complete one.
class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace korva

// The one reader of every data file (SD.DAT, CH.DAT, EVAP.DAT, DEVICE.DAT):
// items are taken in sequence across line ends.  A number ends at a blank, a
// comma or the line end; a name ends at a comma or the line end, leading
// blanks skipped (or it is in double quotes).  Any fault throws a
// DataFileError naming the file, the record and the item.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace korva {

class ItemReader {
 public:
  // Reads the whole file; a missing or unreadable file throws.
  static ItemReader open(const std::filesystem::path& path);
  ItemReader(std::string file_name, std::string content);

  // Record number used in messages (1-based); 0 outside records.
  void begin_record(int record) { record_ = record; }
  // True when nothing but blanks, line ends or an end-of-file mark is left.
  bool at_end();
  float number(std::string_view item);
  std::string name(std::string_view item);
  // A name that is never quoted (SD.DAT, CH.DAT): a leading double quote is
  // part of the name, as the editor wrote it.  An empty one is refused.
  std::string unquoted_name(std::string_view item);

  const std::string& file_name() const { return file_name_; }
  int record() const { return record_; }
  [[noreturn]] void fail(std::string_view item, std::string_view problem) const;

 private:
  void skip_separators();
  void end_item();

  std::string file_name_;
  std::string text_;
  std::size_t pos_ = 0;
  int record_ = 0;
};

}  // namespace korva

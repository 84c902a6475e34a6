#include "model/files/device_file.h"

#include "model/files/item_reader.h"
#include "model/files/line.h"

namespace korva {

DeviceSettings read_device_file(const std::filesystem::path& path) {
  ItemReader in = ItemReader::open(path);
  DeviceSettings d;
  d.graphics_code = in.number("1 (graphics code)");
  d.monitor_code = in.number("2 (monitor code)");
  if (d.graphics_code != 0 && d.graphics_code != 1 && d.graphics_code != 2)
    in.fail("1 (graphics code)", "must be 0, 1 or 2");
  if (d.monitor_code != 0 && d.monitor_code != 1) in.fail("2 (monitor code)", "must be 0 or 1");
  return d;
}

std::string device_file_line(const DeviceSettings& device) {
  return Line().number(device.graphics_code).zone().number(device.monitor_code).str() + "\r\n";
}

}  // namespace korva

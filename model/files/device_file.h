// DEVICE.DAT: one line, the graphics code (1 EGA/VGA, 0 CGA, 2 none) and the
// monitor code (1 colour, 0 monochrome).
#pragma once

#include <filesystem>
#include <string>

namespace korva {

struct DeviceSettings {
  float graphics_code = 0;
  float monitor_code = 0;
};

// Throws DataFileError when the file is missing or does not hold the two codes.
DeviceSettings read_device_file(const std::filesystem::path& path);

// The line SETUP writes, CR LF included: each code in the number format,
// the monitor code in the second print zone.
std::string device_file_line(const DeviceSettings& device);

}  // namespace korva

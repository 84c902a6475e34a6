// DEVICE.DAT: any bytes give the two codes or a DataFileError, nothing else.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "model/files/device_file.h"
#include "session/session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("fuzz-device-" + std::to_string(getpid()) + ".DAT");
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  try {
    const korva::DeviceSettings d = korva::read_device_file(path);
    if (d.graphics_code != 0 && d.graphics_code != 1 && d.graphics_code != 2) std::abort();
    if (d.monitor_code != 0 && d.monitor_code != 1) std::abort();
  } catch (const korva::DataFileError&) {
  }
  return 0;
}

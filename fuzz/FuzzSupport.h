#pragma once
// Shared by the fuzz targets: a quiet log, and a scratch file for the readers
// that take a path.

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Writes the input to this process's scratch file (one per process, so
// parallel jobs never share one) and returns its path; the name ends in ext.
const std::string& scratchFile(const uint8_t* data, size_t size, const std::string& ext);

}  // namespace fuzz

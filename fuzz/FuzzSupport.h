#pragma once
// Shared by the fuzz targets: a quiet log, a scratch file for the readers
// that take a path, and for the system's readers the program's start-up and a
// data folder of the process's own.

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Writes the input to this process's scratch file (one per process, so
// parallel jobs never share one) and returns its path; the name ends in ext.
const std::string& scratchFile(const uint8_t* data, size_t size, const std::string& ext);

// Registers the classes the program's start-up registers, once.
void startSystem();

// The app's data folder, in a scratch folder of this process that goes at
// exit ($XDG_DATA_HOME points there); made on the first call.
const std::string& dataFolder();

// Writes content to path, making its folder first.
void writeFile(const std::string& path, const std::string& content);

}  // namespace fuzz

// Whole files as byte strings, for tests that plant or inspect the game's files.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

namespace sorvane::testing {

// Read through the stream buffer in blocks: a character iterator costs seconds per 100 MB under
// the sanitizers, and the fault table reads files that large.
inline std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  if (in) {
    bytes << in.rdbuf();
  }
  return std::move(bytes).str();
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace sorvane::testing

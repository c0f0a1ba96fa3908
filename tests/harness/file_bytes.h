// Whole files as byte strings, for tests that plant or inspect the game's files.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace sorvane::testing {

inline std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace sorvane::testing

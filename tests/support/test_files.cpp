/*
 * Gives tests whole-file reading and writing, paths into the source tree, xmllint runs and
 * self-removing folders. Fixture paths all build on TILOR_SOURCE_DIR, so they do not depend on the
 * working directory. Failures to read, write or create a folder throw, while an xmllint run
 * reports through its result.
 */
#include "support/test_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tilor::testing {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // An empty file gives an empty string: inserting nothing only sets the string stream's fail bit,
  // which is not looked at.
  return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  // Flushing brings out a write error while it can still be thrown; the stream's destructor would
  // drop it.
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

std::string SourcePath(std::string_view relative) {
  return std::string(TILOR_SOURCE_DIR) + "/" + std::string(relative);
}

std::string DataPath(std::string_view subsystem, std::string_view name) {
  return SourcePath("tests/" + std::string(subsystem) + "/data/" + std::string(name));
}

std::string ShippedCataloguePath(std::string_view code) {
  return SourcePath("languages/Tilor." + std::string(code) + ".po");
}

XmllintResult RunXmllintOnFile(const std::string& path, const std::string& schemaName) {
  std::string command = "xmllint --nonet --noout ";
  if (!schemaName.empty())
    command += "--schema '" + DataPath("export", "schemas/" + schemaName) + "' ";
  command += "'" + path + "' 2>&1";

  XmllintResult result;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[512];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, n);
  const int status = ::pclose(pipe);
  // A normal exit gives xmllint's own status, or the shell's 127 if the program is not found; an
  // end by signal gives -1.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

const ExampleTile& ExampleTileTexts() {
  // The fixture is read and split once, on the first call; later calls return the same object.
  static const ExampleTile example = [] {
    ExampleTile tile;
    tile.text = ReadFile(DataPath("support", "tile_-5995_13000.txt"));
    size_t start = 0;
    // Takes only lines that end in a newline, so text after the last one would stay out of both
    // lists.
    for (size_t end = tile.text.find('\n'); end != std::string::npos;
         start = end + 1, end = tile.text.find('\n', start)) {
      const std::string line = tile.text.substr(start, end - start);
      if (line.starts_with('|')) {
        tile.sides.push_back(line.substr(line.find("= ") + 2));  // "|AB| = TEXT"
      } else {
        tile.corners.push_back(line.substr(2));  // "A TEXT"
      }
    }
    return tile;
  }();
  return example;
}

TemporaryFolder::TemporaryFolder() {
  std::string pattern = ::testing::TempDir() + "tilor_test_XXXXXX";
  // mkdtemp replaces the six X's in place, so the pattern holds the real name afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  // With an error code remove_all reports a failed removal there instead of throwing from the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TemporaryFolder::Write(const std::string& relative, std::string_view bytes) const {
  const std::filesystem::path file = std::filesystem::path(path_) / relative;
  std::filesystem::create_directories(file.parent_path());
  WriteFile(file.string(), std::string(bytes));
}

void TemporaryFolder::MakeDir(const std::string& relative) const {
  std::filesystem::create_directories(std::filesystem::path(path_) / relative);
}

}  // namespace tilor::testing

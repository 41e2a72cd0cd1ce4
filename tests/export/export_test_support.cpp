/*
 * Supplies the export tests with example corners, whole-file reads and writes, temporary folders
 * and xmllint runs. RunXmllint combines the others: it writes the document into a fresh
 * TemporaryFolder, runs the command through the shell and collects its messages before the folder
 * goes. File errors throw, while a command that cannot be started leaves the status at -1.
 */
#include "export_test_support.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tilor::exports::testing {

geodesy::CornerTable ExampleCorners() {
  geodesy::CornerTable corners;
  corners.a_lat = {15.6712979011845, 15.6897160163465, 15.6897160163465, 15.6712979011845};
  corners.a_lon = {10.6263199497632, 10.6245716011575, 10.6437025289334, 10.6454491512531};
  return corners;
}

std::string DataPath(const std::string& name) {
  return std::string(TILOR_TEST_DATA_DIR) + "/" + name;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  // Flushing before the test brings out errors that buffered bytes would otherwise meet only in
  // the destructor, which reports nothing.
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

XmllintResult RunXmllint(const std::string& xml, const std::string& schemaName) {
  TemporaryFolder folder;
  const std::string input = folder.File("input.xml");
  WriteFile(input, xml);
  std::string command = "xmllint --nonet --noout ";
  if (!schemaName.empty()) command += "--schema '" + DataPath("schemas/" + schemaName) + "' ";
  // popen passes on standard output only, so the error messages are merged into it.
  command += "'" + input + "' 2>&1";

  XmllintResult result;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[512];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, n);
  // Reading to the end comes first, so xmllint is not cut off while it still writes. pclose
  // returns a wait status, which has to be decoded.
  const int status = ::pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

TemporaryFolder::TemporaryFolder() {
  // mkdtemp replaces the six X in place, hence the writable string.
  std::string pattern = ::testing::TempDir() + "tilor_export_XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  // The error_code overload keeps the destructor from throwing.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace tilor::exports::testing

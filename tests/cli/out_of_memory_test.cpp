// Running out of memory: every allocation from a size on fails while a test
// asks so, and the command says so in words.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "support/test_files.h"

namespace {

// Allocations of this many bytes or more fail; none while zero.
size_t gFailingAllocationSize = 0;

void* Allocate(size_t size) {
  // Zero means off, so allocations outside a ScopedFailingAllocations behave normally.
  if (gFailingAllocationSize != 0 && size >= gFailingAllocationSize) throw std::bad_alloc();
  // malloc(0) may return null, which would look like a failure, while operator new must return a
  // real pointer; hence at least one byte is requested.
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

// Limits the failures to one scope. The destructor resets the size even when an exception leaves
// the scope; it sets zero, not the previous value, so scopes must not be nested.
class ScopedFailingAllocations {
 public:
  explicit ScopedFailingAllocations(size_t size) { gFailingAllocationSize = size; }
  ~ScopedFailingAllocations() { gFailingAllocationSize = 0; }
};

}  // namespace

// Replaces the global operator for the whole test program. The deletes below are replaced too,
// because memory from malloc must go back through free.
void* operator new(size_t size) {
  return Allocate(size);
}
void* operator new[](size_t size) {
  return Allocate(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
  std::free(memory);
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete[](void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, size_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, size_t) noexcept {
  std::free(memory);
}

namespace tilor::cli {
namespace {

TEST(ExportCommand, RunningOutOfMemoryIsSaidInWords) {
  tilor::testing::TemporaryFolder folder;
  constexpr size_t kLargeName = 1 << 20;
  // Built before the failures start, so the 1 MiB name itself can still be allocated.
  std::vector<std::string> args = {
      "export",      "--kml",      folder.File("route.kml"), "--name", std::string(kLargeName, 'n'),
      "-5995,13000", "-5994,13000"};
  std::ostringstream out, err;
  int status = 0;
  {
    const ScopedFailingAllocations failing(kLargeName);
    // Moving hands over the strings without a new allocation of the name's size.
    status = RunCli(std::move(args), out, err);
  }
  // The failing scope has ended here, so the checks can allocate freely.
  EXPECT_EQ(status, kExitRefused);
  EXPECT_EQ(err.str(), "tilor-cli export: Not enough memory to finish this work.\n");
}

}  // namespace
}  // namespace tilor::cli

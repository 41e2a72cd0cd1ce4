// Whole-command timing of the railway listing on a generated extract of
// 10 M nodes and 1 M ways, 50,000 of them railways: `tilor-cli railways FILE`
// against `osmium tags-filter FILE w/railway=rail`, the usual first step
// today, each with its wall time and peak memory.
//
//   bench_railways [FILE]   FILE is generated once when it does not exist
//                           (default: bench-railways.osm.pbf in the working folder)

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "synthetic_extract.h"

extern char** environ;

namespace {

constexpr int64_t kNodes = 10'000'000;
constexpr int64_t kWays = 1'000'000;
constexpr int64_t kRailways = 50'000;
constexpr char kDefaultFile[] = "bench-railways.osm.pbf";

struct Run {
  double seconds = 0;
  double cpuSeconds = 0;  // user and system
  long peakKilobytes = 0;
  int status = -1;
};

// Runs `args` with its output thrown away; time and peak memory from the kernel.
Run Measure(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  Run run;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) return run;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.peakKilobytes = usage.ru_maxrss;
  run.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  posix_spawn_file_actions_destroy(&actions);
  return run;
}

void Print(const char* name, const Run& run) {
  std::printf("%-34s %8.2f s wall %8.2f s cpu %8.1f MB peak  exit %d\n", name, run.seconds,
              run.cpuSeconds, run.peakKilobytes / 1024.0, run.status);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string file = argc > 1 ? argv[1] : kDefaultFile;
  if (!std::filesystem::exists(file)) {
    std::printf("writing %s (%lld nodes, %lld ways, %lld railways)...\n", file.c_str(),
                static_cast<long long>(kNodes), static_cast<long long>(kWays),
                static_cast<long long>(kRailways));
    tilor::bench::WriteSyntheticExtract(file, kNodes, kWays, kRailways);
  }
  std::printf("%s: %.1f MB\n", file.c_str(), std::filesystem::file_size(file) / 1048576.0);
  const std::string cli =
      (std::filesystem::canonical("/proc/self/exe").parent_path() / "tilor-cli").string();
  const std::string filtered =
      (std::filesystem::temp_directory_path() / "bench-railways-filtered.osm.pbf").string();
  Print("tilor-cli railways", Measure({cli, "railways", file}));
  Print("osmium tags-filter w/railway=rail",
        Measure({"osmium", "tags-filter", file, "w/railway=rail", "-o", filtered, "-O"}));
  std::filesystem::remove(filtered);
  return 0;
}

// Whole-command timing of tilor-cli's one-shot commands, which load neither
// GDAL nor the module: `corners` and `locate` of one place, against
// GeographicLib's GeoConvert (geographiclib-tools) converting one point, each
// with its median wall time over many runs and its peak memory.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kRuns = 31;

struct Figures {
  double medianSeconds = 0;
  long peakKilobytes = 0;
  int status = 0;  // the first failing run's, or 0
};

// Runs `args` kRuns times with its output thrown away; wall time from a
// monotonic clock, peak memory from the kernel.
Figures Measure(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  Figures figures;
  std::vector<double> seconds;
  for (int run = 0; run < kRuns && figures.status == 0; ++run) {
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
      figures.status = 127;
      break;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    seconds.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    figures.peakKilobytes = std::max(figures.peakKilobytes, usage.ru_maxrss);
    figures.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  if (!seconds.empty()) {
    std::nth_element(seconds.begin(), seconds.begin() + seconds.size() / 2, seconds.end());
    figures.medianSeconds = seconds[seconds.size() / 2];
  }
  return figures;
}

void Print(const char* name, const Figures& figures) {
  std::printf("%-36s %8.1f ms wall (median of %d) %7.1f MB peak  exit %d\n", name,
              figures.medianSeconds * 1e3, kRuns, figures.peakKilobytes / 1024.0, figures.status);
}

}  // namespace

int main() {
  const std::string cli =
      (std::filesystem::canonical("/proc/self/exe").parent_path() / "tilor-cli").string();
  Print("tilor-cli corners -5995 13000", Measure({cli, "corners", "-5995", "13000"}));
  Print("tilor-cli locate \"50.1 14.4\"", Measure({cli, "locate", "50.1 14.4"}));
  Print("GeoConvert -p 0 --input-string ...",
        Measure({"GeoConvert", "-p", "0", "--input-string", "50.1 14.4"}));
  return 0;
}

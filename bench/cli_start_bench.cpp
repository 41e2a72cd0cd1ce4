// Whole-command timing of tilor-cli's one-shot commands, which load neither
// GDAL nor the module: `corners`, `locate` of one place and `export` of a
// small route to a GPX file, against GeoConvert (geographiclib-tools)
// converting one point.
//
// Each command runs in turn with GeoConvert, many times: the ratio of each
// pair's wall times, and of their processor times, is taken pair by pair, so
// that a machine busy with other work slows both sides of a pair alike. Each
// line gives the command's median wall and processor time, its peak memory
// and the median ratios; a last line says whether all stay within the aim:
// twice GeoConvert's wall time and 16 MB of peak memory.
//
// The route is written to a memory-backed folder where there is one: the
// safe writer syncs the file and its folder to the disk, which on a disk
// takes longer than the whole start-up being measured here.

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
// The aim for a one-shot command against the converter of the field.
constexpr double kAimTimeRatio = 2.0;
constexpr long kAimPeakKilobytes = 16 * 1024;
// A folder in memory on Linux, where the system has one.
constexpr char kMemoryFolder[] = "/dev/shm";

struct Run {
  double wallSeconds = 0;
  double cpuSeconds = 0;
  long peakKilobytes = 0;
  int status = 0;
};

double Seconds(const timeval& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
}

// Runs `args` once with its output thrown away; wall time from a monotonic
// clock, processor time and peak memory from the kernel.
Run RunOnce(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  Run run;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    run.status = 127;
    return run;
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  run.peakKilobytes = usage.ru_maxrss;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  posix_spawn_file_actions_destroy(&actions);
  return run;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

struct Figures {
  double wall = 0;
  double cpu = 0;
  long peakKilobytes = 0;
  int status = 0;  // the first failing run's, or 0
  double wallRatio = 0;
  double cpuRatio = 0;
};

// `args` and `reference` in turn, kRuns times each: the figures of `args`,
// and the medians of its pairs' ratios to `reference`.
Figures Measure(const std::vector<std::string>& args, const std::vector<std::string>& reference,
                Figures* referenceFigures) {
  std::vector<double> wall, cpu, refWall, refCpu, wallRatios, cpuRatios;
  Figures figures;
  for (int k = 0; k < kRuns && figures.status == 0; ++k) {
    const Run a = RunOnce(args);
    const Run b = RunOnce(reference);
    figures.status = a.status;
    referenceFigures->status = b.status;
    figures.peakKilobytes = std::max(figures.peakKilobytes, a.peakKilobytes);
    referenceFigures->peakKilobytes = std::max(referenceFigures->peakKilobytes, b.peakKilobytes);
    wall.push_back(a.wallSeconds);
    cpu.push_back(a.cpuSeconds);
    refWall.push_back(b.wallSeconds);
    refCpu.push_back(b.cpuSeconds);
    wallRatios.push_back(a.wallSeconds / b.wallSeconds);
    // The kernel counts processor time in coarse steps: a pair without any
    // is left out of the ratio.
    if (b.cpuSeconds > 0) cpuRatios.push_back(a.cpuSeconds / b.cpuSeconds);
  }
  figures.wall = Median(wall);
  figures.cpu = Median(cpu);
  figures.wallRatio = Median(wallRatios);
  figures.cpuRatio = Median(cpuRatios);
  referenceFigures->wall = Median(refWall);
  referenceFigures->cpu = Median(refCpu);
  return figures;
}

void Print(const std::string& name, const Figures& figures) {
  std::printf("%-44s %6.2f ms wall %6.2f ms cpu (medians of %d) %5.1f MB peak  exit %d",
              name.c_str(), figures.wall * 1e3, figures.cpu * 1e3, kRuns,
              figures.peakKilobytes / 1024.0, figures.status);
}

}  // namespace

int main() {
  namespace fs = std::filesystem;
  const std::string cli = (fs::canonical("/proc/self/exe").parent_path() / "tilor-cli").string();
  std::error_code error;
  const bool inMemory = fs::is_directory(kMemoryFolder, error);
  const fs::path folder = (inMemory ? fs::path(kMemoryFolder) : fs::temp_directory_path()) /
                          ("tilor-cli-start-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const std::string gpx = (folder / "route.gpx").string();
  const std::vector<std::string> reference = {"GeoConvert", "-p", "0", "--input-string",
                                              "50.1 14.4"};
  struct Command {
    std::string name;
    std::vector<std::string> args;
  };
  const std::vector<Command> commands = {
      {"tilor-cli corners -5995 13000", {cli, "corners", "-5995", "13000"}},
      {"tilor-cli locate \"50.1 14.4\"", {cli, "locate", "50.1 14.4"}},
      {std::string("tilor-cli export --gpx (4 tiles") + (inMemory ? ", in memory)" : ")"),
       {cli, "export", "--gpx", gpx, "-5995,13000", "-5994,13000", "-5994,13001", "-5993,13001"}}};
  bool withinAim = true;
  Figures referenceFigures;
  for (const Command& command : commands) {
    const Figures figures = Measure(command.args, reference, &referenceFigures);
    Print(command.name, figures);
    std::printf("  %.2fx wall %.2fx cpu of GeoConvert\n", figures.wallRatio, figures.cpuRatio);
    withinAim = withinAim && figures.status == 0 && referenceFigures.status == 0 &&
                figures.wallRatio <= kAimTimeRatio && figures.peakKilobytes < kAimPeakKilobytes;
  }
  Print("GeoConvert -p 0 --input-string ... (last)", referenceFigures);
  std::printf("\nwithin %.0fx GeoConvert's wall time and %ld MB peak: %s\n", kAimTimeRatio,
              kAimPeakKilobytes / 1024, withinAim ? "yes" : "no");
  fs::remove_all(folder, error);
  return 0;
}

// Start-up until the window is shown: Tilor's own main() against a bare Qt
// window of the same size, both built by the benchmark build and linked with
// startup_probe.cpp, which reports when the first window has been exposed and
// painted. The runs alternate so that a busy machine slows both alike; the
// medians and their ratio are printed. Two more programs are timed alongside
// for diagnosis only: the bare window with one label, which pays what any
// window that shows text pays (the font database, the first glyphs), and
// Tilor's controls alone, built by the window description's setup code
// without any of the program's own work. Together they tell how much of the
// gap is the toolkit's price of the controls and how much is Tilor's own. The
// ratio stays against the bare window. The platform is
// QT_QPA_PLATFORM, or offscreen when it is not set (run under xvfb-run with QT_QPA_PLATFORM=xcb for
// a real X server).
//   bench_startup [--runs=N]

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kDefaultRuns = 15;

struct Shown {
  double milliseconds;
  int width;
  int height;
};

std::string ProgramFolder() {
  std::vector<char> path(4096);
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) return ".";
  std::string text(path.data(), static_cast<size_t>(length));
  return text.substr(0, text.rfind('/'));
}

// Starts `args[0]` and waits for its "shown W H" line.
std::optional<Shown> TimeToShown(const std::vector<std::string>& args) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  // Qt's start-up notes would fill the table with noise.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    return std::nullopt;
  }
  std::string line;
  char c = 0;
  while (read(pipeFds[0], &c, 1) == 1 && c != '\n') line += c;
  const auto end = std::chrono::steady_clock::now();
  close(pipeFds[0]);
  int status = 0;
  waitpid(child, &status, 0);

  Shown shown{std::chrono::duration<double, std::milli>(end - start).count(), 0, 0};
  if (std::sscanf(line.c_str(), "shown %d %d", &shown.width, &shown.height) != 2) {
    return std::nullopt;
  }
  return shown;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char* argv[]) {
  int runs = kDefaultRuns;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--runs=", 7) == 0) runs = std::max(1, std::atoi(argv[i] + 7));
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const std::string folder = ProgramFolder();

  // A first run warms the file cache and tells the window's size.
  const std::vector<std::string> tilor = {folder + "/startup_probe/Tilor"};
  const std::optional<Shown> first = TimeToShown(tilor);
  if (!first) {
    std::fprintf(stderr, "bench_startup: %s did not show a window\n", tilor[0].c_str());
    return 1;
  }
  const auto sized = [&](const char* probe) {
    return std::vector<std::string>{folder + "/" + probe, std::to_string(first->width),
                                    std::to_string(first->height)};
  };
  struct Timed {
    const char* what;
    std::vector<std::string> args;
    std::vector<double> milliseconds;
  };
  // Tilor against the bare window; the other two are for diagnosis only.
  std::vector<Timed> programs = {
      {"Tilor", tilor, {}},
      {"bare Qt window", sized("startup_probe_bare"), {}},
      {"bare window with one label", sized("startup_probe_label"), {}},
      {"Tilor's controls alone, without the program", sized("startup_probe_controls"), {}},
  };
  for (int run = 0; run < runs; ++run) {
    for (Timed& program : programs) {
      const std::optional<Shown> shown = TimeToShown(program.args);
      if (!shown) {
        std::fprintf(stderr, "bench_startup: %s did not show a window\n", program.args[0].c_str());
        return 1;
      }
      program.milliseconds.push_back(shown->milliseconds);
    }
  }
  const double tilorMedian = Median(programs[0].milliseconds);
  const double bareMedian = Median(programs[1].milliseconds);
  std::printf("start-up until the window is shown (%s, %d x %d, median of %d alternating runs)\n",
              std::getenv("QT_QPA_PLATFORM"), first->width, first->height, runs);
  std::printf("  Tilor            %8.1f ms\n", tilorMedian);
  std::printf("  bare Qt window   %8.1f ms\n", bareMedian);
  std::printf("  ratio            %8.2fx\n", tilorMedian / bareMedian);
  for (size_t i = 2; i < programs.size(); ++i) {
    const double median = Median(programs[i].milliseconds);
    std::printf("  diagnosis: %s %.1f ms (%.2fx the bare window)\n", programs[i].what, median,
                median / bareMedian);
  }
  return 0;
}

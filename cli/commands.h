#pragma once
// The commands of the command line. Each takes the arguments after its name,
// writes its result to `out` and refusals to `err`, returns the exit status,
// and throws UsageError for a command line it cannot use. locate also reads
// places from `in`, and
// cover a file named "-".

#include <iosfwd>
#include <string>
#include <vector>

namespace tilor::cli {

int RunCorners(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunLocate(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
              std::ostream& err);
int RunExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunCover(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
             std::ostream& err);
int RunTerrain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunImagery(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunRailways(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunProfile(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tilor::cli

#pragma once
// The --help texts of the command line.

#include <string>

namespace tilor::cli {

std::string OverallHelp();
std::string CornersHelp();
std::string LocateHelp();
std::string ExportHelp();
std::string CoverHelp();
std::string TerrainHelp();
std::string ImageryHelp();
std::string RailwaysHelp();
std::string ProfileHelp();

}  // namespace tilor::cli

#include "terrain/gdal_environment.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <gdal.h>

#include <array>
#include <mutex>

namespace tilor::terrain {

void EnsureGdal() {
  static std::once_flag once;
  std::call_once(once, [] {
    GDALAllRegister();
    GDALSetCacheMax64(kBlockCacheBytes);
    // Messages come back through CPLGetLastErrorMsg and are worded by the
    // caller; GDAL's handler would print them on standard error.
    CPLSetErrorHandler(CPLQuietErrorHandler);
  });
}

namespace {

// GDAL's options that the scope sets, and their values inside it.
constexpr std::array<std::pair<const char*, const char*>, 2> kElevationOptions = {{
    {"GDAL_VRT_ENABLE_RAWRASTERBAND", "NO"},
    {"GDAL_VRT_ENABLE_PYTHON", "NO"},
}};

}  // namespace

ElevationGdalScope::ElevationGdalScope() {
  for (const auto& [name, value] : kElevationOptions) {
    const char* before = CPLGetThreadLocalConfigOption(name, nullptr);
    saved_.emplace_back(name,
                        before != nullptr ? std::optional<std::string>(before) : std::nullopt);
    CPLSetThreadLocalConfigOption(name, value);
  }
}

ElevationGdalScope::~ElevationGdalScope() {
  for (const auto& [name, before] : saved_) {
    CPLSetThreadLocalConfigOption(name.c_str(), before ? before->c_str() : nullptr);
  }
}

std::string LastGdalMessage() {
  const char* message = CPLGetLastErrorMsg();
  return message != nullptr ? message : "";
}

}  // namespace tilor::terrain

#include "terrain/gdal_environment.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <gdal.h>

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

std::string LastGdalMessage() {
  const char* message = CPLGetLastErrorMsg();
  return message != nullptr ? message : "";
}

}  // namespace tilor::terrain

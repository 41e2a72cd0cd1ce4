#include "terrain/projection_header.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "terrain/tiff_layout.h"

namespace tilor::terrain {
namespace {

struct ProjectionHeader {
  std::string file;
  TiffLayout layout;
};

// The GeoTIFF tag of the georeference's corner, which differs per tile.
constexpr uint16_t kModelTiepointTag = 33922;
// The GeoTIFF tags that spell the projection out: its keys, their numbers
// and their texts.
constexpr uint16_t kGeoKeyDirectoryTag = 34735;
constexpr uint16_t kGeoDoubleParamsTag = 34736;
constexpr uint16_t kGeoAsciiParamsTag = 34737;
// Shapes whose header is kept; a process meets one or two.
constexpr size_t kHeadersKept = 8;

// The header of `shape`; null when GDAL lays its files out otherwise than
// WithHeaderOf expects.
std::shared_ptr<const ProjectionHeader> HeaderFor(const std::string& shape,
                                                  const std::function<std::string()>& model) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const ProjectionHeader>> headers;
  // Held while the header is made: the other threads wait for it rather than
  // make their own.
  const std::lock_guard lock(mutex);
  if (const auto found = headers.find(shape); found != headers.end()) return found->second;
  if (headers.size() >= kHeadersKept) headers.clear();
  auto header = std::make_shared<ProjectionHeader>();
  header->file = model();
  std::optional<TiffLayout> layout = ReadTiffLayout(header->file);
  if (layout) header->layout = std::move(*layout);
  return headers[shape] = layout ? std::move(header) : nullptr;
}

}  // namespace

std::optional<std::string> WithProjectionHeader(std::string_view plain, const std::string& shape,
                                                const std::function<std::string()>& model) {
  const std::shared_ptr<const ProjectionHeader> header = HeaderFor(shape, model);
  if (!header) return std::nullopt;
  return WithHeaderOf(header->file, header->layout, plain, {kModelTiepointTag},
                      {kGeoKeyDirectoryTag, kGeoDoubleParamsTag, kGeoAsciiParamsTag});
}

}  // namespace tilor::terrain

#include "tracks/track_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tracks/geojson_reader.h"
#include "tracks/gpx_reader.h"
#include "tracks/kml_reader.h"
#include "tracks/track_read_error.h"

namespace tilor::tracks {
namespace {

constexpr std::string_view kZipMagic = "PK\x03\x04";
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kBlanks = " \t\r\n";
// The root element's name is looked for this far into an XML file, past the
// declaration, comments and a document type.
constexpr size_t kRootSearchBytes = 4096;

struct FileCloser {
  int fd;
  ~FileCloser() { ::close(fd); }
};

std::string ReadWholeFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw TrackReadError(path, 0, std::string("cannot open: ") + std::strerror(errno));
  const FileCloser closer{fd};
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    throw TrackReadError(path, 0, "not a regular file");
  }
  std::string bytes;
  // Room for the JSON parser's padding, so that it need not copy the file.
  bytes.reserve(static_cast<size_t>(status.st_size) + GeoJsonPadding());
  bytes.resize(static_cast<size_t>(status.st_size));
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw TrackReadError(path, 0, std::string("cannot read: ") + std::strerror(errno));
    if (got == 0) break;  // the file shrank while being read
    done += static_cast<size_t>(got);
  }
  bytes.resize(done);
  return bytes;
}

bool HasGpxRoot(std::string_view text) {
  const std::string_view head = text.substr(0, kRootSearchBytes);
  size_t at = 0;
  while ((at = head.find('<', at)) != std::string_view::npos) {
    ++at;
    if (at < head.size() && (head[at] == '?' || head[at] == '!')) continue;
    std::string_view name = head.substr(at, head.find_first_of(" \t\r\n/>", at) - at);
    if (const size_t colon = name.find(':'); colon != std::string_view::npos) {
      name.remove_prefix(colon + 1);
    }
    return name == "gpx";
  }
  return false;
}

}  // namespace

TrackFormat DetectTrackFormat(std::string_view bytes) {
  if (bytes.starts_with(kZipMagic)) return TrackFormat::kKmz;
  if (bytes.starts_with(kUtf8Mark)) bytes.remove_prefix(kUtf8Mark.size());
  const size_t first = bytes.find_first_not_of(kBlanks);
  if (first != std::string_view::npos && bytes[first] == '{') return TrackFormat::kGeoJson;
  return HasGpxRoot(bytes) ? TrackFormat::kGpx : TrackFormat::kKml;
}

void ReadTrackFile(const std::string& path, ShapeSink& sink) {
  ReadTrackBytes(ReadWholeFile(path), path, sink);
}

void ReadTrackBytes(std::string bytes, const std::string& fileName, ShapeSink& sink) {
  switch (DetectTrackFormat(bytes)) {
    case TrackFormat::kKmz:
      ReadKmz(bytes, fileName, sink);
      return;
    case TrackFormat::kGeoJson:
      ReadGeoJson(std::move(bytes), fileName, sink);
      return;
    case TrackFormat::kGpx:
      ReadGpx(std::move(bytes), fileName, sink);
      return;
    case TrackFormat::kKml:
      ReadKml(std::move(bytes), fileName, sink);
      return;
  }
}

}  // namespace tilor::tracks

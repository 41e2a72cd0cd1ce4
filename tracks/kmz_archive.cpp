#include "tracks/kmz_archive.h"

#include <zip.h>

#include <optional>
#include <string_view>

#include "tracks/track_read_error.h"

namespace tilor::tracks {
namespace {

constexpr std::string_view kMainEntry = "doc.kml";
constexpr std::string_view kKmlSuffix = ".kml";

bool EndsWithKml(std::string_view name) {
  if (name.size() < kKmlSuffix.size()) return false;
  const std::string_view end = name.substr(name.size() - kKmlSuffix.size());
  for (size_t i = 0; i < end.size(); ++i) {
    // Folds ASCII letters only, whatever the locale: "Tour.KML" matches.
    const char c = end[i] >= 'A' && end[i] <= 'Z' ? static_cast<char>(end[i] - 'A' + 'a') : end[i];
    if (c != kKmlSuffix[i]) return false;
  }
  return true;
}

zip_t* OpenArchive(const std::string& bytes, const std::string& fileName) {
  zip_error_t error;
  zip_error_init(&error);
  // The 0 leaves the buffer owned by the caller; libzip reads from it in place for as long as the
  // archive is open.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  zip_t* archive = source == nullptr ? nullptr : zip_open_from_source(source, ZIP_RDONLY, &error);
  if (archive == nullptr) {
    const std::string reason = zip_error_strerror(&error);
    // A successful open hands the source to the archive; after a failed one it is still ours to
    // free.
    if (source != nullptr) zip_source_free(source);
    zip_error_fini(&error);
    throw TrackReadError(fileName, 0, TrackProblem::kKmzUnreadable, {reason});
  }
  zip_error_fini(&error);
  return archive;
}

std::optional<zip_uint64_t> FindKmlEntry(zip_t* archive) {
  std::optional<zip_uint64_t> firstKml;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
    if (name == nullptr) continue;
    // Matches the whole path and its case, and wins even after another match: "a.kml", "doc.kml"
    // gives index 1.
    if (name == kMainEntry) return static_cast<zip_uint64_t>(i);
    if (!firstKml && EndsWithKml(name)) firstKml = static_cast<zip_uint64_t>(i);
  }
  return firstKml;
}

}  // namespace

void KmzKmlEntry::ArchiveCloser::operator()(zip_t* archive) const {
  // Closes without writing anything back.
  zip_discard(archive);
}

void KmzKmlEntry::FileCloser::operator()(zip_file_t* file) const {
  zip_fclose(file);
}

KmzKmlEntry::KmzKmlEntry(const std::string& archive, const std::string& fileName)
    : fileName_(fileName), archive_(OpenArchive(archive, fileName)) {
  const std::optional<zip_uint64_t> index = FindKmlEntry(archive_.get());
  if (!index) throw TrackReadError(fileName_, 0, TrackProblem::kKmzNoKml);
  name_ = zip_get_name(archive_.get(), *index, 0);
  file_.reset(zip_fopen_index(archive_.get(), *index, 0));
  if (!file_) {
    throw TrackReadError(fileName_, 0, TrackProblem::kKmzCannotUnpack,
                         {Quote(name_), zip_strerror(archive_.get())});
  }
}

KmzKmlEntry::~KmzKmlEntry() = default;

size_t KmzKmlEntry::Read(char* buffer, size_t size) {
  const zip_int64_t read = zip_fread(file_.get(), buffer, size);
  if (read < 0) {
    throw TrackReadError(fileName_, 0, TrackProblem::kKmzCannotUnpack,
                         {Quote(name_), zip_file_strerror(file_.get())});
  }
  unpacked_ += static_cast<size_t>(read);
  // Counts bytes really unpacked, not a size the archive states; exactly 1 << 30 still passes, and
  // the message gives the bound as 1024.
  if (unpacked_ > kMaxKmlBytes) {
    throw TrackReadError(fileName_, 0, TrackProblem::kKmzTooLarge,
                         {Quote(name_), std::to_string(kMaxKmlBytes >> 20)});
  }
  return static_cast<size_t>(read);
}

}  // namespace tilor::tracks

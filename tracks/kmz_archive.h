#pragma once
// The KML file inside a KMZ archive (a zip file), unpacked piece by piece so
// that it never needs to be held whole.

#include <cstddef>
#include <memory>
#include <string>

struct zip;
struct zip_file;

namespace tilor::tracks {

// A bound on the uncompressed KML: a few bytes of zip can claim gigabytes.
inline constexpr size_t kMaxKmlBytes = size_t{1} << 30;

class KmzKmlEntry {
 public:
  // Opens the archive's doc.kml, or else its first entry ending in ".kml"
  // (any case). Throws TrackReadError naming `fileName` when `archive` is not
  // a readable zip, holds no KML file or cannot unpack it. `archive` must
  // outlive the entry.
  KmzKmlEntry(const std::string& archive, const std::string& fileName);
  ~KmzKmlEntry();
  KmzKmlEntry(const KmzKmlEntry&) = delete;
  KmzKmlEntry& operator=(const KmzKmlEntry&) = delete;

  // The path inside the archive, "doc.kml".
  const std::string& Name() const { return name_; }

  // Unpacks the next piece of the KML into `buffer` and returns its size, 0
  // at the end. Throws TrackReadError naming the file when unpacking fails
  // or the KML grows beyond kMaxKmlBytes.
  size_t Read(char* buffer, size_t size);

 private:
  struct ArchiveCloser {
    void operator()(zip* archive) const;
  };
  struct FileCloser {
    void operator()(zip_file* file) const;
  };

  std::string fileName_;
  std::string name_;
  // Declared before the file, so that the file closes first.
  std::unique_ptr<zip, ArchiveCloser> archive_;
  std::unique_ptr<zip_file, FileCloser> file_;
  size_t unpacked_ = 0;
};

}  // namespace tilor::tracks

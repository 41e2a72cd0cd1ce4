#pragma once
// GDAL datasets and files in GDAL's memory file system, released with the
// objects that hold them: GDAL's drivers write there and the bytes are handed
// to the safe writer, or read encoded bytes from there.

#include <cpl_vsi.h>
#include <gdal.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "terrain/gdal_environment.h"

namespace tilor::terrain {

struct DatasetCloser {
  void operator()(void* dataset) const { GDALClose(dataset); }
};
using DatasetHandle = std::unique_ptr<void, DatasetCloser>;

class MemoryFile {
 public:
  explicit MemoryFile(std::string_view extension) {
    static std::atomic<unsigned long long> counter{0};
    path_ = "/vsimem/tilor-" + std::to_string(++counter) + std::string(extension);
  }
  // A file holding `bytes` (copied), to be opened by GDAL.
  MemoryFile(std::string_view extension, std::string_view bytes) : MemoryFile(extension) {
    auto* copy = static_cast<GByte*>(VSIMalloc(bytes.size() + 1));
    if (copy == nullptr) throw std::bad_alloc();
    std::copy(bytes.begin(), bytes.end(), copy);
    VSILFILE* file = VSIFileFromMemBuffer(path_.c_str(), copy, bytes.size(), TRUE);
    if (file == nullptr) {
      VSIFree(copy);
      throw std::runtime_error("GDAL cannot hold a file in memory");
    }
    VSIFCloseL(file);
  }
  ~MemoryFile() {
    VSIUnlink(path_.c_str());
    VSIUnlink((path_ + ".aux.xml").c_str());
  }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  const std::string& path() const { return path_; }
  std::string Bytes() const {
    vsi_l_offset length = 0;
    GByte* data = VSIGetMemFileBuffer(path_.c_str(), &length, FALSE);
    if (data == nullptr) throw std::runtime_error("GDAL wrote no file: " + LastGdalMessage());
    return std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
  }

 private:
  std::string path_;
};

}  // namespace tilor::terrain

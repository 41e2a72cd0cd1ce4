#pragma once
// The layout of a classic little-endian TIFF of one image, as GDAL's GeoTIFF
// driver writes it: the directory first, then the tags' values, then the
// image's pieces (strips or tiles) back to back. Enough to give one file the
// header of another of the same shape (see WithHeaderOf); no image reader.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tilor::terrain {

struct TiffEntry {
  uint16_t tag = 0;
  uint16_t type = 0;
  uint32_t count = 0;
  size_t value = 0;  // where the value's bytes lie: in the entry itself when they fit in 4
  size_t size = 0;   // the value's bytes
};

struct TiffLayout {
  std::vector<TiffEntry> entries;  // in the directory's order
  // The image's pieces: their offsets and sizes, as the file lists them.
  std::vector<uint32_t> pieceOffsets;
  std::vector<uint32_t> pieceSizes;
  // Where the pieces begin: the directory and every value lie before, and
  // nothing but the pieces after.
  size_t dataStart = 0;
};

// Nothing when `bytes` are not laid out so (another byte order, BigTIFF,
// several images, values among the pieces, offsets as SHORT).
std::optional<TiffLayout> ReadTiffLayout(std::string_view bytes);

// `own`'s image in the header of `model`: `model`'s bytes up to its pieces,
// with the values of `ownTags` and of the pieces' offsets and sizes taken
// from `own`, then `own`'s pieces. This is the file that the writer of
// `model` makes of `own`'s image when each tag of `own` has the same type and
// count in `model`, every other tag of `own` the same value, and `model` has
// no tags beside them but `modelTags`; nothing when not so.
std::optional<std::string> WithHeaderOf(std::string_view model, const TiffLayout& modelLayout,
                                        std::string_view own,
                                        std::initializer_list<uint16_t> ownTags,
                                        std::initializer_list<uint16_t> modelTags);

}  // namespace tilor::terrain

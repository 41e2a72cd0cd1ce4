/*
 * Reads the directory of a simple TIFF and grafts one file's pixel data onto another's header.
 * ReadTiffLayout accepts only a strict layout: little-endian classic TIFF, one directory, and the
 * pieces packed without gaps from the end of the header to the end of the file. WithHeaderOf
 * depends on that strictness, since it can then treat a file as a header followed by data and
 * correct nothing but the piece offsets. Anything unexpected gives an empty result rather than a
 * doubtful file.
 */
#include "terrain/tiff_layout.h"

#include <algorithm>
#include <cstring>

namespace tilor::terrain {
namespace {

// The length is given because the literal contains a zero byte, where a plain conversion would
// stop.
constexpr std::string_view kLittleEndianTiff("II*\0", 4);
constexpr size_t kHeaderBytes = 8;
constexpr size_t kEntryBytes = 12;
constexpr size_t kInlineValueBytes = 4;
constexpr uint16_t kTypeLong = 4;

// The pieces' offsets and sizes: strips or tiles.
constexpr uint16_t kStripOffsets = 273;
constexpr uint16_t kStripByteCounts = 279;
constexpr uint16_t kTileOffsets = 324;
constexpr uint16_t kTileByteCounts = 325;

// Bytes per value of each TIFF type; 0 for a type this reader does not know.
size_t TypeBytes(uint16_t type) {
  switch (type) {
    case 1:  // BYTE
    case 2:  // ASCII
    case 6:  // SBYTE
    case 7:  // UNDEFINED
      return 1;
    case 3:  // SHORT
    case 8:  // SSHORT
      return 2;
    case 4:   // LONG
    case 9:   // SLONG
    case 11:  // FLOAT
      return 4;
    case 5:   // RATIONAL
    case 10:  // SRATIONAL
    case 12:  // DOUBLE
      return 8;
    default:
      return 0;
  }
}

// The bytes go through uint8_t so that those above 127 are not sign-extended. The readers do not
// check bounds; callers must.
uint16_t Read16(std::string_view bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1])
                                                                     << 8);
}

uint32_t Read32(std::string_view bytes, size_t at) {
  return static_cast<uint32_t>(Read16(bytes, at)) | static_cast<uint32_t>(Read16(bytes, at + 2))
                                                        << 16;
}

void Write32(std::string& bytes, size_t at, uint32_t value) {
  for (size_t k = 0; k < 4; ++k) bytes[at + k] = static_cast<char>(value >> (8 * k) & 0xff);
}

bool IsPieceOffsets(uint16_t tag) {
  return tag == kStripOffsets || tag == kTileOffsets;
}
bool IsPieceSizes(uint16_t tag) {
  return tag == kStripByteCounts || tag == kTileByteCounts;
}

const TiffEntry* Find(const TiffLayout& layout, uint16_t tag) {
  for (const TiffEntry& entry : layout.entries) {
    if (entry.tag == tag) return &entry;
  }
  return nullptr;
}

// Expects an entry of type LONG whose range was checked. A single value lies inside the directory
// entry, and entry.value points there too.
std::vector<uint32_t> Longs(std::string_view bytes, const TiffEntry& entry) {
  std::vector<uint32_t> values(entry.count);
  for (size_t k = 0; k < values.size(); ++k) values[k] = Read32(bytes, entry.value + 4 * k);
  return values;
}

}  // namespace

std::optional<TiffLayout> ReadTiffLayout(std::string_view bytes) {
  if (bytes.size() < kHeaderBytes || !bytes.starts_with(kLittleEndianTiff)) return std::nullopt;
  const size_t directory = Read32(bytes, 4);
  if (directory < kHeaderBytes || directory + 2 > bytes.size()) return std::nullopt;
  const size_t entries = Read16(bytes, directory);
  const size_t next = directory + 2 + entries * kEntryBytes;
  // A non-zero link means that another directory follows, which this layout does not cover.
  if (next + 4 > bytes.size() || Read32(bytes, next) != 0) return std::nullopt;
  TiffLayout layout;
  size_t headerEnd = next + 4;
  const TiffEntry* offsets = nullptr;
  const TiffEntry* sizes = nullptr;
  for (size_t k = 0; k < entries; ++k) {
    const size_t at = directory + 2 + k * kEntryBytes;
    TiffEntry entry;
    entry.tag = Read16(bytes, at);
    entry.type = Read16(bytes, at + 2);
    entry.count = Read32(bytes, at + 4);
    const size_t typeBytes = TypeBytes(entry.type);
    if (typeBytes == 0) return std::nullopt;
    entry.size = typeBytes * entry.count;
    // TIFF keeps a value of up to four bytes in the entry itself and otherwise stores its offset
    // there: two SHORTs fit, three (6 bytes) do not.
    if (entry.size <= kInlineValueBytes) {
      entry.value = at + 8;
    } else {
      entry.value = Read32(bytes, at + 8);
      // The size is compared with what remains after the offset, so no sum can overflow.
      if (entry.value > bytes.size() || entry.size > bytes.size() - entry.value) {
        return std::nullopt;
      }
      headerEnd = std::max(headerEnd, entry.value + entry.size);
    }
    layout.entries.push_back(entry);
  }
  // The pointers are taken only once the list is complete, because push_back may move the entries.
  for (const TiffEntry& entry : layout.entries) {
    if (IsPieceOffsets(entry.tag)) offsets = &entry;
    if (IsPieceSizes(entry.tag)) sizes = &entry;
  }
  if (offsets == nullptr || sizes == nullptr || offsets->type != kTypeLong ||
      sizes->type != kTypeLong || offsets->count != sizes->count || offsets->count == 0) {
    return std::nullopt;
  }
  layout.pieceOffsets = Longs(bytes, *offsets);
  layout.pieceSizes = Longs(bytes, *sizes);
  layout.dataStart = *std::min_element(layout.pieceOffsets.begin(), layout.pieceOffsets.end());
  // Every directory value has to end before the first piece, or cutting the file at dataStart
  // would lose part of the header.
  if (layout.dataStart < headerEnd) return std::nullopt;
  // The pieces fill the rest of the file, none overlapping another.
  std::vector<std::pair<size_t, size_t>> pieces;
  for (size_t k = 0; k < layout.pieceOffsets.size(); ++k) {
    pieces.emplace_back(layout.pieceOffsets[k], layout.pieceSizes[k]);
  }
  std::sort(pieces.begin(), pieces.end());
  size_t end = layout.dataStart;
  for (const auto& [start, size] : pieces) {
    // Sorted by offset, each piece must start where the last one ended: with data from 200, pieces
    // (200, 50) and (250, 30) pass only in a file of 280 bytes.
    if (start != end) return std::nullopt;
    end = start + size;
  }
  if (end != bytes.size()) return std::nullopt;
  return layout;
}

std::optional<std::string> WithHeaderOf(std::string_view model, const TiffLayout& modelLayout,
                                        std::string_view own,
                                        std::initializer_list<uint16_t> ownTags,
                                        std::initializer_list<uint16_t> modelTags) {
  const std::optional<TiffLayout> ownLayout = ReadTiffLayout(own);
  if (!ownLayout || ownLayout->pieceOffsets.size() != modelLayout.pieceOffsets.size()) {
    return std::nullopt;
  }
  for (const TiffEntry& entry : modelLayout.entries) {
    const bool modelOnly =
        std::find(modelTags.begin(), modelTags.end(), entry.tag) != modelTags.end();
    // The model may have extra tags only if modelTags lists them. The loop below checks the other
    // direction: every tag of the own file must be in the model with the same type and count.
    if (!modelOnly && Find(*ownLayout, entry.tag) == nullptr) return std::nullopt;
  }
  std::string file(model.substr(0, modelLayout.dataStart));
  for (const TiffEntry& entry : ownLayout->entries) {
    const TiffEntry* there = Find(modelLayout, entry.tag);
    if (there == nullptr || there->type != entry.type || there->count != entry.count) {
      return std::nullopt;
    }
    const std::string_view value = own.substr(entry.value, entry.size);
    const bool isOwn = IsPieceOffsets(entry.tag) || IsPieceSizes(entry.tag) ||
                       std::find(ownTags.begin(), ownTags.end(), entry.tag) != ownTags.end();
    if (isOwn) {
      // Type and count match, so the value fills exactly the model's slot. Piece offsets copied
      // here are still the own file's and are overwritten below.
      std::memcpy(file.data() + there->value, value.data(), value.size());
    } else if (model.substr(there->value, there->size) != value) {
      return std::nullopt;
    }
  }
  // The pieces move by the difference of the headers' lengths.
  const TiffEntry* offsets = Find(modelLayout, kStripOffsets);
  if (offsets == nullptr) offsets = Find(modelLayout, kTileOffsets);
  for (size_t k = 0; k < ownLayout->pieceOffsets.size(); ++k) {
    // If the own data starts at 400 and the model's at 900, a piece at 1000 moves to 1500.
    const uint64_t moved =
        uint64_t{ownLayout->pieceOffsets[k]} - ownLayout->dataStart + modelLayout.dataStart;
    // Classic TIFF stores offsets in 32 bits, so a piece beyond that cannot be addressed.
    if (moved > UINT32_MAX) return std::nullopt;
    Write32(file, offsets->value + 4 * k, static_cast<uint32_t>(moved));
  }
  // The pieces are copied as one block, which keeps their order and distances and so matches the
  // offsets just written.
  file.append(own.substr(ownLayout->dataStart));
  return file;
}

}  // namespace tilor::terrain

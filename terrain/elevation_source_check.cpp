#include "terrain/elevation_source_check.h"

#include <cpl_conv.h>
#include <cpl_minixml.h>
#include <cpl_string.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string_view>
#include <system_error>

namespace tilor::terrain {
namespace {

namespace fs = std::filesystem;

// A VRT whose sources are VRTs, so deep, is refused rather than followed on.
constexpr int kMaxNesting = 8;
// A description larger than this is refused rather than read into memory:
// a VRT of a whole continent's cells is a few megabytes.
constexpr std::uintmax_t kMaxDescriptionBytes = 64ULL * 1024 * 1024;
// Bytes read to tell an XML description from a binary raster.
constexpr size_t kSniffBytes = 512;
constexpr std::string_view kVrtRoot = "VRTDataset";
constexpr std::string_view kRawBand = "VRTRawRasterBand";

struct XmlFree {
  void operator()(CPLXMLNode* node) const { CPLDestroyXMLNode(node); }
};

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// The file named in a sentence: "it" for the elevation file itself, whose
// name the sentence follows.
std::string Who(const std::string& path, int depth) {
  return depth == 0 ? "it" : Quoted(path);
}

// The file starts with '<' after blanks and a byte-order mark.
bool LooksLikeXml(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string head(kSniffBytes, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<size_t>(in.gcount()));
  std::string_view text = head;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  const size_t first = text.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && text[first] == '<';
}

// A source that names no plain local file: a virtual file system (the
// network ones, and chains through them), a URL, a driver's connection
// string, or a description written inline.
bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name.starts_with("/vsi") || name.find("://") != std::string::npos ||
      name.find('<') != std::string::npos) {
    return false;
  }
  const size_t colon = name.find(':');
  return colon == std::string::npos || name.find('/') < colon;
}

class Checker {
 public:
  std::optional<std::string> Check(const std::string& path, int depth) {
    if (!LooksLikeXml(path)) return std::nullopt;
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error || size > kMaxDescriptionBytes) {
      return Who(path, depth) + " is an XML description too large to be an elevation model's";
    }
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::unique_ptr<CPLXMLNode, XmlFree> tree(CPLParseXMLString(text.c_str()));
    // GDAL cannot read it either, and says so when it tries.
    if (!tree) return std::nullopt;
    const CPLXMLNode* root = tree.get();
    while (root != nullptr && (root->eType != CXT_Element || root->pszValue[0] == '?')) {
      root = root->psNext;
    }
    if (root == nullptr) return std::nullopt;
    if (root->pszValue != kVrtRoot) {
      return Who(path, depth) + " describes a data source (" + root->pszValue +
             ") that may lie on the network; elevation files are read from this computer only";
    }
    return CheckNode(root, path, depth);
  }

 private:
  std::optional<std::string> CheckNode(const CPLXMLNode* node, const std::string& vrt, int depth) {
    for (const CPLXMLNode* child = node->psChild; child != nullptr; child = child->psNext) {
      if (child->eType == CXT_Attribute) {
        if (std::strcmp(child->pszValue, "subClass") == 0 && child->psChild != nullptr &&
            child->psChild->pszValue == kRawBand) {
          return Who(vrt, depth) +
                 " has a raw band, which takes any file's bytes as heights; elevation files are "
                 "read through their formats only";
        }
        continue;
      }
      if (child->eType != CXT_Element) continue;
      const std::string_view name = child->pszValue;
      if (name == "PixelFunctionCode" || name == "PixelFunctionLanguage") {
        return Who(vrt, depth) + " holds code to run; elevation files hold heights only";
      }
      // Warped rasters name their source SourceDataset, the others SourceFilename.
      if (name == "SourceFilename" || name == "SourceDataset") {
        if (std::optional<std::string> refusal = CheckSource(child, vrt, depth)) return refusal;
        continue;
      }
      if (std::optional<std::string> refusal = CheckNode(child, vrt, depth)) return refusal;
    }
    return std::nullopt;
  }

  std::optional<std::string> CheckSource(const CPLXMLNode* element, const std::string& vrt,
                                         int depth) {
    const std::string name = CPLGetXMLValue(element, nullptr, "");
    if (!IsPlainFileName(name)) {
      return Who(vrt, depth) + " reads " + Quoted(name) +
             ", which is no file on this computer; elevation files are read from this computer "
             "only";
    }
    const bool relative =
        CPLTestBool(CPLGetXMLValue(element, "relativeToVRT", "0")) && !fs::path(name).is_absolute();
    const std::string source =
        relative ? (fs::path(vrt).parent_path() / name).lexically_normal().string() : name;
    std::error_code error;
    const fs::file_status status = fs::status(source, error);
    // A missing source is GDAL's to report when the heights are read.
    if (error || !fs::exists(status)) return std::nullopt;
    if (!fs::is_regular_file(status)) {
      return Who(vrt, depth) + " reads " + Quoted(source) +
             ", which is a device, a pipe, a socket or a folder, not a file";
    }
    if (depth + 1 >= kMaxNesting) {
      return Who(vrt, depth) + " reads virtual rasters nested more than " +
             std::to_string(kMaxNesting) + " deep";
    }
    return Check(source, depth + 1);
  }
};

}  // namespace

std::optional<std::string> ElevationSourceRefusal(const std::string& path) {
  return Checker().Check(path, 0);
}

std::string LocalGdalPath(const std::string& path) {
  if (path.empty() || path.front() == '/' || IsPlainFileName(path)) return path;
  return "./" + path;
}

}  // namespace tilor::terrain

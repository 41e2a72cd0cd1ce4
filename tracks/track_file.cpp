#include "tracks/track_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <istream>
#include <vector>

#include "tracks/geojson_reader.h"
#include "tracks/gpx_reader.h"
#include "tracks/kml_reader.h"
#include "tracks/track_read_error.h"
#include "tracks/xml_stream.h"

namespace tilor::tracks {
namespace {

constexpr std::string_view kZipMagic = "PK\x03\x04";
constexpr std::string_view kUtf16LittleMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigMark = "\xFE\xFF";
constexpr size_t kUtf16Bytes = 2;
constexpr unsigned char kFirstNonAscii = 0x80;
constexpr std::string_view kBlanks = " \t\r\n";
// The root element's name is looked for this far into an XML file, past the
// declaration, comments and a document type.
constexpr size_t kRootSearchBytes = 4096;

// The first bytes of a file, enough to tell its kind; an XML file is
// streamed on from there in pieces of kStreamChunk.
constexpr size_t kHeadBytes = size_t{1} << 16;
constexpr size_t kStreamChunk = size_t{1} << 18;
// Blanks are read on to the first character that tells the kind, but not
// without end: past this many the file is no line file of any kind.
constexpr size_t kMaxLeadingBlanks = size_t{1} << 20;

// Where the bytes of a line file come from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to `size` bytes into `buffer`; 0 at the end.
  virtual size_t Read(char* buffer, size_t size) = 0;
  // The bytes expected in all, for reserving memory; 0 when not known.
  virtual size_t Size() const { return 0; }
};

class OpenFile : public ByteSource {
 public:
  explicit OpenFile(const std::string& path) : path_(path) {
    // Opening a pipe waits for its writer, perhaps for ever: opened without
    // waiting, it is refused below like any other file that is not regular.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) throw TrackReadError(path, 0, TrackProblem::kCannotOpen, {std::strerror(errno)});
    struct stat status {};
    if (::fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode)) {
      ::close(fd_);
      throw TrackReadError(path, 0, TrackProblem::kNotRegularFile);
    }
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    size_ = static_cast<size_t>(status.st_size);
  }
  ~OpenFile() { ::close(fd_); }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  // The size when opened; the file may shrink or grow while it is read.
  size_t Size() const override { return size_; }

  size_t Read(char* buffer, size_t size) override {
    while (true) {
      const ssize_t got = ::read(fd_, buffer, size);
      if (got >= 0) return static_cast<size_t>(got);
      if (errno != EINTR) {
        throw TrackReadError(path_, 0, TrackProblem::kCannotRead, {std::strerror(errno)});
      }
    }
  }

 private:
  std::string path_;
  int fd_ = -1;
  size_t size_ = 0;
};

// A stream read to its end, such as standard input.
class StreamSource : public ByteSource {
 public:
  StreamSource(std::istream& in, const std::string& name) : in_(in), name_(name) {}

  size_t Read(char* buffer, size_t size) override {
    in_.read(buffer, static_cast<std::streamsize>(size));
    if (in_.bad()) throw TrackReadError(name_, 0, TrackProblem::kCannotRead, {std::strerror(EIO)});
    return static_cast<size_t>(in_.gcount());
  }

 private:
  std::istream& in_;
  const std::string& name_;
};

// Appends up to `limit` bytes (to the end when npos) of `source` to `bytes`,
// within the capacity reserved for them while it lasts.
void AppendTo(ByteSource& source, std::string& bytes, size_t limit = std::string::npos) {
  size_t done = 0;
  while (done < limit) {
    const size_t room = bytes.capacity() - bytes.size();
    const size_t want = std::min(limit - done, room > 0 ? room : kStreamChunk);
    const size_t start = bytes.size();
    bytes.resize(start + want);
    const size_t got = source.Read(bytes.data() + start, want);
    bytes.resize(start + got);
    if (got == 0) return;
    done += got;
  }
}

bool HoldsOnlyBlanks(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Mark)) bytes.remove_prefix(kUtf8Mark.size());
  return bytes.find_first_not_of(kBlanks) == std::string_view::npos;
}

// The head of the file: kHeadBytes, and more while it holds only blanks, so
// that the first character that tells the kind is in it.
std::string ReadHead(ByteSource& file) {
  std::string head;
  head.reserve(kHeadBytes);
  while (true) {
    const size_t before = head.size();
    AppendTo(file, head, kHeadBytes);
    if (head.size() == before || !HoldsOnlyBlanks(head) || head.size() > kMaxLeadingBlanks) {
      return head;
    }
  }
}

void StreamXml(ByteSource& file, std::string_view head, const std::string& path,
               XmlHandler& handler) {
  XmlStream stream(path, handler);
  // A file that cannot be read to its end is reported before a fault of
  // the XML in it: after an XML fault the rest is still read.
  std::exception_ptr xmlFault;
  const auto feed = [&](std::string_view piece) {
    try {
      if (!xmlFault) stream.Feed(piece);
    } catch (const TrackReadLimitError&) {
      throw;  // nothing after it is worth reading
    } catch (const TrackReadError&) {
      xmlFault = std::current_exception();
    }
  };
  feed(head);
  std::vector<char> chunk(kStreamChunk);
  while (const size_t got = file.Read(chunk.data(), chunk.size())) {
    feed(std::string_view(chunk.data(), got));
  }
  if (xmlFault) std::rethrow_exception(xmlFault);
  stream.Finish();
}

// The characters of a UTF-16 head (byte order mark or '<' first), each
// non-ASCII one as '?': enough to find the root's name. Empty when `bytes`
// do not start as UTF-16 XML.
std::string Utf16Head(std::string_view bytes) {
  size_t low = 0;  // which byte of each pair holds the ASCII
  if (bytes.starts_with(kUtf16LittleMark) || bytes.starts_with(std::string_view("<\0", 2))) {
    low = 0;
  } else if (bytes.starts_with(kUtf16BigMark) || bytes.starts_with(std::string_view("\0<", 2))) {
    low = 1;
  } else {
    return {};
  }
  std::string text;
  for (size_t at = 0; at + 1 < bytes.size() && at < kRootSearchBytes; at += kUtf16Bytes) {
    const bool ascii =
        bytes[at + 1 - low] == '\0' && static_cast<unsigned char>(bytes[at + low]) < kFirstNonAscii;
    text += ascii ? bytes[at + low] : '?';
  }
  return text;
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

// A file of no kind read (kEmpty or kUnknown).
[[noreturn]] void RefuseKind(TrackFormat kind, const std::string& fileName) {
  throw TrackReadError(
      fileName, 0,
      kind == TrackFormat::kEmpty ? TrackProblem::kEmptyFile : TrackProblem::kUnknownFormat);
}

}  // namespace

TrackFormat DetectTrackFormat(std::string_view bytes) {
  if (bytes.starts_with(kZipMagic)) return TrackFormat::kKmz;
  if (const std::string text = Utf16Head(bytes); !text.empty()) {
    return HasGpxRoot(text) ? TrackFormat::kGpx : TrackFormat::kKml;
  }
  if (bytes.starts_with(kUtf8Mark)) bytes.remove_prefix(kUtf8Mark.size());
  const size_t first = bytes.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return TrackFormat::kEmpty;
  switch (bytes[first]) {
    case '{':
    case '[':
      return TrackFormat::kGeoJson;
    case '<':
      return HasGpxRoot(bytes) ? TrackFormat::kGpx : TrackFormat::kKml;
    default:
      return TrackFormat::kUnknown;
  }
}

namespace {

// Reads what `file` holds, named `path` in messages, into `sink`.
void ReadTrackSource(ByteSource& file, const std::string& path, ShapeSink& sink) {
  std::string head = ReadHead(file);
  const TrackFormat format = DetectTrackFormat(head);
  switch (format) {
    case TrackFormat::kGpx:
      StreamXml(file, head, path, *MakeGpxHandler(path, sink));
      return;
    case TrackFormat::kKml:
      StreamXml(file, head, path, *MakeKmlHandler(path, sink));
      return;
    case TrackFormat::kEmpty:
    case TrackFormat::kUnknown:
      // Blanks not read to their end may hide anything: no kind, but not empty.
      RefuseKind(head.size() > kMaxLeadingBlanks ? TrackFormat::kUnknown : format, path);
    case TrackFormat::kKmz:
    case TrackFormat::kGeoJson:
      break;
  }
  // Read whole, with room for the JSON parser's padding so that it need not
  // copy the file.
  head.reserve(std::max(file.Size(), head.size()) + GeoJsonPadding());
  AppendTo(file, head);
  ReadTrackBytes(std::move(head), path, sink);
}

}  // namespace

void ReadTrackFile(const std::string& path, ShapeSink& sink) {
  OpenFile file(path);
  ReadTrackSource(file, path, sink);
}

void ReadTrackStream(std::istream& in, const std::string& name, ShapeSink& sink) {
  StreamSource source(in, name);
  ReadTrackSource(source, name, sink);
}

void ReadTrackBytes(std::string bytes, const std::string& fileName, ShapeSink& sink) {
  const TrackFormat format = DetectTrackFormat(bytes);
  switch (format) {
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
    case TrackFormat::kEmpty:
    case TrackFormat::kUnknown:
      RefuseKind(format, fileName);
  }
}

}  // namespace tilor::tracks

#include "i18n/po_catalogue.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <iterator>
#include <utility>

#include "i18n/charset_conversion.h"
#include "i18n/po_string.h"

namespace tilor::i18n {
namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (AsciiLower(s[i]) != AsciiLower(prefix[i])) return false;
  }
  return true;
}

// If line starts with keyword followed by a blank or a quote, the rest of the line.
std::optional<std::string_view> AfterKeyword(std::string_view line, std::string_view keyword) {
  if (line.substr(0, keyword.size()) != keyword) return std::nullopt;
  const std::string_view rest = line.substr(keyword.size());
  if (!rest.empty() && !IsBlank(rest.front()) && rest.front() != '"') return std::nullopt;
  return rest;
}

// The charset named by the "Content-Type:" line of a header, "" if none.
std::string CharsetOfHeader(std::string_view header) {
  std::size_t pos = 0;
  while (pos <= header.size()) {
    std::size_t end = header.find('\n', pos);
    if (end == std::string_view::npos) end = header.size();
    const std::string_view line = Trim(header.substr(pos, end - pos));
    if (StartsWithNoCase(line, "content-type:")) {
      for (std::size_t i = 0; i + 8 <= line.size(); ++i) {
        if (!StartsWithNoCase(line.substr(i), "charset=")) continue;
        std::size_t start = i + 8;
        std::size_t stop = start;
        while (stop < line.size() && !IsBlank(line[stop]) && line[stop] != ';') ++stop;
        return std::string(line.substr(start, stop - start));
      }
      return {};
    }
    pos = end + 1;
  }
  return {};
}

}  // namespace

// Reads a catalogue line by line. An entry ends at a blank line, or where a
// comment, msgctxt or msgid line follows an entry that already has its msgid.
class PoParser {
 public:
  explicit PoParser(std::string_view bytes, PoCatalogue::Selection* selection = nullptr)
      : text_(bytes), selection_(selection) {
    if (text_.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) {
      text_.remove_prefix(kUtf8ByteOrderMark.size());
    }
  }

  PoCatalogue Run() {
    std::size_t pos = 0;
    while (pos < text_.size()) {
      if (done_) {
        complete_ = true;
        return std::move(catalogue_);
      }
      const std::size_t line_start = pos;
      std::size_t end = text_.find('\n', pos);
      if (end == std::string_view::npos) end = text_.size();
      pos = end + 1;
      const std::string_view line = Trim(text_.substr(line_start, end - line_start));

      if (line.empty()) {
        if (EndEntry(pos)) pos = 0;
        continue;
      }
      if (StartsEntry(line) && entry_.has_msgid && EndEntry(line_start)) {
        pos = 0;  // read the current line again, now from the converted text
        continue;
      }
      ReadLine(line);
    }
    EndEntry(text_.size());
    return std::move(catalogue_);
  }

  // Whether Run stopped because every selected identifier was found.
  bool complete() const { return complete_; }

 private:
  struct Entry {
    std::optional<std::string> reference;
    bool has_msgid = false;
    std::string msgid;
    std::string msgstr;
    bool plural = false;                                    // has msgid_plural
    std::array<std::string, PluralForms::kMaxForms> forms;  // msgstr[N]
    std::size_t form_count = 0;
    std::string ignored;            // msgctxt, msgid_plural, forms beyond the bound
    std::string* target = nullptr;  // receives the continuation lines
  };

  static bool StartsEntry(std::string_view line) {
    return line.front() == '#' || AfterKeyword(line, "msgid") || AfterKeyword(line, "msgctxt");
  }

  void ReadLine(std::string_view line) {
    if (line.front() == '#') {
      ReadComment(line);
    } else if (line.front() == '"') {
      if (entry_.target != nullptr) *entry_.target += DecodePoString(line);
    } else if (auto rest = AfterKeyword(line, "msgid")) {
      entry_.has_msgid = true;
      entry_.msgid = DecodePoString(*rest);
      entry_.target = &entry_.msgid;
    } else if (auto rest = AfterKeyword(line, "msgstr")) {
      entry_.msgstr = DecodePoString(*rest);
      entry_.target = &entry_.msgstr;
    } else if (line.substr(0, 7) == "msgstr[") {
      ReadForm(line.substr(7));
    } else if (AfterKeyword(line, "msgid_plural")) {
      entry_.plural = true;
      entry_.target = &entry_.ignored;
    } else if (AfterKeyword(line, "msgctxt")) {
      entry_.target = &entry_.ignored;
    } else {
      entry_.target = nullptr;  // unrecognised line: skipped
    }
  }

  // "N] \"text\"" after "msgstr[": the form N, unless N is beyond the bound.
  void ReadForm(std::string_view rest) {
    entry_.target = &entry_.ignored;
    std::size_t digits = 0;
    while (digits < rest.size() && digits < 2 && rest[digits] >= '0' && rest[digits] <= '9') {
      ++digits;
    }
    if (digits == 0 || rest.size() <= digits || rest[digits] != ']') return;
    const std::size_t index =
        digits == 1 ? static_cast<std::size_t>(rest[0] - '0')
                    : static_cast<std::size_t>((rest[0] - '0') * 10 + (rest[1] - '0'));
    if (index >= entry_.forms.size()) return;
    std::string& form = entry_.forms[index];
    form = DecodePoString(rest.substr(digits + 1));
    entry_.form_count = std::max(entry_.form_count, index + 1);
    entry_.target = &form;
  }

  void ReadComment(std::string_view line) {
    entry_.target = nullptr;
    if (line.substr(0, 2) != "#:") return;  // flags, previous msgid, translator notes, ...
    const std::string_view reference = Trim(line.substr(2));
    if (!reference.empty()) entry_.reference = std::string(reference);
  }

  // Files the entry read so far and starts a new one. Returns true when the
  // entry was the header and the text after rest_from has been replaced by its
  // conversion to UTF-8; reading then restarts at the beginning of text_.
  bool EndEntry(std::size_t rest_from) {
    Entry entry = std::exchange(entry_, Entry{});
    if (!entry.has_msgid) return false;
    if (entry.reference) {
      std::vector<std::string> forms;
      if (entry.form_count > 0) entry.msgstr = entry.forms[0];
      if (entry.plural) {
        forms.assign(std::make_move_iterator(entry.forms.begin()),
                     std::make_move_iterator(entry.forms.begin() +
                                             static_cast<std::ptrdiff_t>(entry.form_count)));
      }
      Use(PoCatalogue::NormaliseId(*entry.reference), std::move(entry.msgid),
          std::move(entry.msgstr), std::move(forms));
      return false;
    }
    if (header_seen_) return false;
    header_seen_ = true;
    catalogue_.header_ = std::move(entry.msgstr);
    catalogue_.charset_ = CharsetOfHeader(catalogue_.header_);
    catalogue_.plural_ = PluralForms::OfHeader(catalogue_.header_);
    if (IsUtf8Charset(catalogue_.charset_) || rest_from >= text_.size()) return false;
    std::optional<std::string> converted =
        ConvertToUtf8(text_.substr(rest_from), catalogue_.charset_);
    if (!converted) return false;  // unknown charset: keep the bytes
    converted_ = std::move(*converted);
    text_ = converted_;
    return true;
  }

  void Use(std::string id, std::string msgid, std::string msgstr, std::vector<std::string> forms) {
    if (selection_ != nullptr) {
      if (!Select(id, msgid, msgstr)) return;
      Store(std::move(id), std::move(msgid), std::move(msgstr), std::move(forms));
      NoteWhetherDecided();
      return;
    }
    Store(std::move(id), std::move(msgid), std::move(msgstr), std::move(forms));
  }

  // forms: every form of a plural entry, else empty.
  void Store(std::string id, std::string msgid, std::string msgstr,
             std::vector<std::string> forms) {
    if (!forms.empty()) StorePlural(id, msgid, msgstr, std::move(forms));
    if (!msgstr.empty()) {
      catalogue_.by_id_.try_emplace(std::move(id), msgstr);
      catalogue_.by_msgid_.try_emplace(std::move(msgid), std::move(msgstr));
      return;
    }
    const auto earlier = catalogue_.by_msgid_.find(msgid);
    if (earlier != catalogue_.by_msgid_.end())
      catalogue_.by_id_.try_emplace(std::move(id), earlier->second);
  }

  void StorePlural(const std::string& id, const std::string& msgid, const std::string& msgstr,
                   std::vector<std::string> forms) {
    if (!msgstr.empty()) {
      catalogue_.plural_by_id_.try_emplace(id, forms);
      catalogue_.plural_by_msgid_.try_emplace(msgid, std::move(forms));
      return;
    }
    const auto earlier = catalogue_.plural_by_msgid_.find(msgid);
    if (earlier != catalogue_.plural_by_msgid_.end())
      catalogue_.plural_by_id_.try_emplace(id, earlier->second);
  }

  // Whether a selective read keeps the entry.
  bool Select(const std::string& id, const std::string& msgid, const std::string& msgstr) {
    const bool selected_id = selection_->ids.contains(id);
    if (!selected_id && !selection_->msgids.contains(msgid)) return false;
    // Such an entry borrows the translation of an earlier one with its msgid,
    // which this read may have skipped: the caller reads again with it.
    if (selected_id && msgstr.empty()) selection_->msgids.insert(msgid);
    return true;
  }

  void NoteWhetherDecided() {
    done_ = std::all_of(selection_->ids.begin(), selection_->ids.end(),
                        [this](const std::string& id) { return catalogue_.by_id_.contains(id); });
  }

  std::string_view text_;
  PoCatalogue::Selection* selection_;
  bool done_ = false;
  bool complete_ = false;
  std::string converted_;
  Entry entry_;
  bool header_seen_ = false;
  PoCatalogue catalogue_;
};

std::string PoCatalogue::NormaliseId(std::string_view id) {
  std::string result(id);
  for (char& c : result) c = (c == ':') ? '.' : AsciiLower(c);
  return result;
}

PoCatalogue PoCatalogue::Parse(std::string_view bytes) {
  return PoParser(bytes).Run();
}

namespace {

// A catalogue file opened for reading; only regular files count.
class CatalogueFile {
 public:
  explicit CatalogueFile(const std::string& path)
      // O_NONBLOCK keeps a FIFO from blocking the open.
      : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {
    struct stat info {};
    if (fd_ >= 0 && (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode))) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~CatalogueFile() {
    if (fd_ >= 0) close(fd_);
  }
  CatalogueFile(const CatalogueFile&) = delete;
  CatalogueFile& operator=(const CatalogueFile&) = delete;

  bool is_open() const { return fd_ >= 0; }

  // Appends up to count further bytes to bytes; false on a read error.
  // at_end becomes true once the whole file has been read.
  bool Append(std::string& bytes, std::size_t count, bool& at_end) {
    const std::size_t wanted = bytes.size() + count;
    char buffer[65536];
    while (bytes.size() < wanted) {
      const std::size_t chunk = std::min(sizeof buffer, wanted - bytes.size());
      const ssize_t n = read(fd_, buffer, chunk);
      if (n > 0) {
        bytes.append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0) {
        at_end = true;
        return true;
      } else if (errno != EINTR) {
        return false;
      }
    }
    return true;
  }

 private:
  int fd_;
};

// First read of a selective load; each further read doubles what has been read.
constexpr std::size_t kFirstSelectiveRead = 64 * 1024;

}  // namespace

std::optional<PoCatalogue> PoCatalogue::Load(const std::string& path) {
  CatalogueFile file(path);
  if (!file.is_open()) return std::nullopt;
  std::string bytes;
  bool at_end = false;
  while (!at_end) {
    if (!file.Append(bytes, kFirstSelectiveRead, at_end)) return std::nullopt;
  }
  return Parse(bytes);
}

PoCatalogue PoCatalogue::ParseFor(std::string_view bytes, std::string_view id,
                                  std::string_view msgid, bool* complete) {
  Selection selection{{NormaliseId(id)}, {std::string(msgid)}};
  for (;;) {
    const std::size_t selected = selection.msgids.size();
    PoParser parser(bytes, &selection);
    PoCatalogue catalogue = parser.Run();
    // The identifier's entry borrows the translation of a msgid that was not
    // kept: read again keeping it too.
    if (selection.msgids.size() != selected) continue;
    if (complete != nullptr) *complete = parser.complete();
    return catalogue;
  }
}

std::optional<PoCatalogue> PoCatalogue::LoadFor(const std::string& path, std::string_view id,
                                                std::string_view msgid) {
  CatalogueFile file(path);
  if (!file.is_open()) return std::nullopt;
  std::string bytes;
  bool at_end = false;
  for (std::size_t count = kFirstSelectiveRead;; count = bytes.size()) {
    if (!file.Append(bytes, count, at_end)) return std::nullopt;
    // Until the end, read only whole lines: a line cut in two could end an
    // entry early or split a character of the declared charset.
    const std::size_t whole_lines = at_end ? bytes.size() : bytes.rfind('\n') + 1;
    bool complete = false;
    PoCatalogue catalogue =
        ParseFor(std::string_view(bytes.data(), whole_lines), id, msgid, &complete);
    if (complete || at_end) return catalogue;
  }
}

std::optional<std::string> PoCatalogue::Translation(std::string_view id,
                                                    std::string_view msgid) const {
  if (auto translation = FindById(id)) return translation;
  return FindByMsgid(msgid);
}

std::optional<std::vector<std::string>> PoCatalogue::PluralTranslation(
    std::string_view id, std::string_view msgid) const {
  if (const auto it = plural_by_id_.find(NormaliseId(id)); it != plural_by_id_.end()) {
    return it->second;
  }
  if (const auto it = plural_by_msgid_.find(std::string(msgid)); it != plural_by_msgid_.end()) {
    return it->second;
  }
  return std::nullopt;
}

std::optional<std::string> PoCatalogue::FindById(std::string_view id) const {
  const auto it = by_id_.find(NormaliseId(id));
  if (it == by_id_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> PoCatalogue::FindByMsgid(std::string_view msgid) const {
  const auto it = by_msgid_.find(std::string(msgid));
  if (it == by_msgid_.end()) return std::nullopt;
  return it->second;
}

}  // namespace tilor::i18n

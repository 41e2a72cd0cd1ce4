#pragma once
// Standard output as tilor-cli writes it: a buffer over a file descriptor that
// keeps the cause of the first failed write, so that a command that ends with
// its output lost (a full disk, a closed pipe) can say why, where a standard
// stream keeps only its failbit and errno is long overwritten.

#include <array>
#include <iosfwd>
#include <stdexcept>
#include <streambuf>

namespace tilor::cli {

class DescriptorOutputBuffer : public std::streambuf {
 public:
  explicit DescriptorOutputBuffer(int fd);
  ~DescriptorOutputBuffer() override;
  DescriptorOutputBuffer(const DescriptorOutputBuffer&) = delete;
  DescriptorOutputBuffer& operator=(const DescriptorOutputBuffer&) = delete;

  // The errno value of the first write that failed; 0 while none has.
  int error() const { return error_; }

 protected:
  int_type overflow(int_type ch) override;
  std::streamsize xsputn(const char* bytes, std::streamsize count) override;
  int sync() override;

 private:
  // Writes the buffered bytes, then `bytes`; false once a write has failed.
  bool WriteOut(const char* bytes, std::streamsize count);

  static constexpr std::streamsize kBufferSize = std::streamsize{1} << 16;
  int fd_;
  int error_ = 0;
  std::array<char, kBufferSize> buffer_{};
};

// Thrown by a command whose writing to standard output failed, so that the
// failure is reported once, in the same words as a failure found at the end.
class StandardOutputError : public std::runtime_error {
 public:
  explicit StandardOutputError(int systemError);
  int systemError() const { return systemError_; }

 private:
  int systemError_;
};

// Flushes `out` and, when it failed, returns the cause: the errno its
// DescriptorOutputBuffer kept, else EIO. 0 when everything was written.
int FinishOutput(std::ostream& out);

}  // namespace tilor::cli

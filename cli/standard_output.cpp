/*
 * Gathers output bytes in a fixed buffer and hands them to a file descriptor, remembering the
 * cause of the first failed write. The stream hooks drain through WriteOut, and once error_ is set
 * no further write is tried. FinishOutput flushes and turns a failed stream into an errno value.
 */
#include "cli/standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <ostream>

namespace tilor::cli {

DescriptorOutputBuffer::DescriptorOutputBuffer(int fd) : fd_(fd) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

DescriptorOutputBuffer::~DescriptorOutputBuffer() {
  // The result of this last flush is dropped, so a caller that needs the cause calls FinishOutput
  // first.
  sync();
}

bool DescriptorOutputBuffer::WriteOut(const char* bytes, std::streamsize count) {
  const auto write = [this](const char* data, std::streamsize size) {
    while (size > 0 && error_ == 0) {
      const ssize_t written = ::write(fd_, data, static_cast<size_t>(size));
      if (written < 0 && errno == EINTR) continue;
      // A write may take only part of the bytes, hence the loop. A return of 0 sets no errno and
      // is recorded as EIO.
      if (written <= 0) {
        error_ = written < 0 ? errno : EIO;
        break;
      }
      data += written;
      size -= written;
    }
  };
  write(pbase(), pptr() - pbase());
  // The buffer is emptied even after a failure: its bytes are dropped, not retried.
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  write(bytes, count);
  return error_ == 0;
}

DescriptorOutputBuffer::int_type DescriptorOutputBuffer::overflow(int_type ch) {
  if (error_ != 0) return traits_type::eof();
  if (traits_type::eq_int_type(ch, traits_type::eof())) {
    return WriteOut(nullptr, 0) ? traits_type::not_eof(ch) : traits_type::eof();
  }
  const char byte = traits_type::to_char_type(ch);
  if (pptr() < epptr()) {
    *pptr() = byte;
    pbump(1);
    return ch;
  }
  return WriteOut(&byte, 1) ? ch : traits_type::eof();
}

std::streamsize DescriptorOutputBuffer::xsputn(const char* bytes, std::streamsize count) {
  if (error_ != 0) return 0;
  // Small pieces gather in the buffer; a large one goes out at once.
  if (count <= epptr() - pptr()) {
    traits_type::copy(pptr(), bytes, static_cast<size_t>(count));
    pbump(static_cast<int>(count));
    return count;
  }
  return WriteOut(bytes, count) ? count : 0;
}

int DescriptorOutputBuffer::sync() {
  return WriteOut(nullptr, 0) ? 0 : -1;
}

StandardOutputError::StandardOutputError(int systemError)
    : std::runtime_error("the standard output cannot be written"), systemError_(systemError) {}

int FinishOutput(std::ostream& out) {
  out.flush();
  if (out) return 0;
  // The cast gives null for a stream over another kind of buffer.
  const auto* buffer = dynamic_cast<const DescriptorOutputBuffer*>(out.rdbuf());
  if (buffer != nullptr && buffer->error() != 0) return buffer->error();
  return EIO;
}

}  // namespace tilor::cli

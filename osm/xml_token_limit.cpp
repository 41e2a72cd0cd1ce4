#include "osm/xml_token_limit.h"

#include <cstring>
#include <exception>
#include <future>
#include <mutex>
#include <osmium/io/detail/input_format.hpp>
#include <osmium/io/detail/queue_util.hpp>
#include <osmium/io/detail/xml_input_format.hpp>
#include <string>
#include <thread>

#include "tracks/xml_stream.h"

namespace tilor::osm {
namespace {

namespace io = osmium::io::detail;

// Chunks that may wait between the check and the XML parser: a few of the
// decompressors' chunks of about a megabyte.
constexpr size_t kCheckedChunks = 4;

// libosmium's XML parser, fed from a queue of checked chunks that a thread of
// its own fills from the reader's queue of raw ones.
class CheckedXmlParser final : public io::Parser {
 public:
  explicit CheckedXmlParser(io::parser_arguments& args)
      : io::Parser(args),
        args_(args),
        checked_(kCheckedChunks, "checked_xml"),
        limit_(tracks::kMaxMarkupBytes) {}

  void run() override {
    // The inner parser tells the header through a promise of its own, passed
    // on from here, so that a failure after the header is told once only.
    std::promise<osmium::io::Header> innerHeader;
    std::future<osmium::io::Header> header = innerHeader.get_future();
    io::parser_arguments innerArgs{args_.pool,
                                   args_.fd,
                                   checked_,
                                   args_.output_queue,
                                   innerHeader,
                                   args_.offset_ptr,
                                   args_.read_which_entities,
                                   args_.read_metadata,
                                   args_.buffers_kind,
                                   args_.want_buffered_pages_removed};
    std::thread checker([this] { Check(); });
    std::thread forwarder([this, &header] {
      try {
        set_header_value(header.get());
      } catch (...) {
        // No header: the failure reaches the reader from parse().
      }
    });
    // Once the parser stops, early or at the end: the header promise is kept,
    // and the checker must not wait for room in the queue: shutting it down
    // lets every push through.
    struct Join {
      std::promise<osmium::io::Header>& header;
      io::future_string_queue_type& queue;
      std::thread& checker;
      std::thread& forwarder;
      ~Join() {
        try {
          header.set_exception(std::make_exception_ptr(std::runtime_error("no OSM header")));
        } catch (const std::future_error&) {
          // Told already.
        }
        queue.shutdown();
        checker.join();
        forwarder.join();
      }
    } join{innerHeader, checked_, checker, forwarder};
    io::XMLParser inner{innerArgs};
    inner.run();
  }

 private:
  // Moves the raw chunks to the checked queue, up to the end of the data or
  // the first run too long, which the parser then receives as its failure.
  // The rest of the raw chunks are taken and dropped, so that the reading
  // thread that fills them never waits.
  void Check() {
    bool failed = false;
    while (true) {
      std::string data;
      try {
        data = get_input();
      } catch (...) {
        if (!failed) io::add_to_queue<std::string>(checked_, std::current_exception());
        failed = true;
        continue;
      }
      const bool end = io::at_end_of_data(data);
      if (!failed && !end) {
        try {
          limit_.Check(data);
        } catch (const XmlTokenTooLong&) {
          io::add_to_queue<std::string>(checked_, std::current_exception());
          failed = true;
        }
      }
      if (!failed || end) io::add_to_queue(checked_, std::move(data));
      if (end || input_done()) break;
    }
  }

  io::parser_arguments args_;
  io::future_string_queue_type checked_;
  XmlTokenLimit limit_;
};

}  // namespace

XmlTokenTooLong::XmlTokenTooLong() : std::runtime_error("an XML token is too long") {}

void XmlTokenLimit::Check(std::string_view chunk) {
  size_t at = 0;
  while (at < chunk.size()) {
    const void* found = std::memchr(chunk.data() + at, '<', chunk.size() - at);
    const size_t next =
        found == nullptr ? chunk.size() : size_t(static_cast<const char*>(found) - chunk.data());
    run_ += next - at;
    if (run_ > maxRun_) throw XmlTokenTooLong();
    if (found == nullptr) break;
    run_ = 0;
    at = next + 1;
  }
}

void LimitOsmXmlTokens() {
  static std::once_flag once;
  std::call_once(once, [] {
    io::ParserFactory::instance().register_parser(
        osmium::io::file_format::xml, [](io::parser_arguments& args) {
          return std::unique_ptr<io::Parser>(new CheckedXmlParser{args});
        });
  });
}

}  // namespace tilor::osm

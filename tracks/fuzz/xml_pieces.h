#pragma once
// The XML readers' fuzzers read each input twice: whole, and fed to the
// stream in pieces of a size the input's length picks. Pieces may split a
// document anywhere, so both reads must hand on the same and fail the same,
// at the same line; the run stops when they differ. Only expat's own words
// for XML that is not well-formed may differ: which of two faults close
// together it names first depends on where its input ended.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "tracks/fuzz/fuzz_sink.h"
#include "tracks/xml_stream.h"

namespace tilor::tracks {

struct FuzzOutcome {
  std::string calls;
  std::string problem;  // of the TrackReadError, empty when none
  size_t line = 0;
  bool operator==(const FuzzOutcome&) const = default;
};

inline constexpr std::string_view kNotWellFormed = "not well-formed XML";

template <typename Read>
FuzzOutcome Outcome(Read read) {
  FuzzSink sink;
  FuzzOutcome outcome;
  try {
    read(sink);
  } catch (const TrackReadError& error) {
    outcome.problem = error.problem();
    if (outcome.problem.starts_with(kNotWellFormed)) outcome.problem = kNotWellFormed;
    outcome.line = error.line();
  }
  outcome.calls = sink.Calls();
  return outcome;
}

// `readWhole(bytes, name, sink)`; `makeHandler(name, sink)`.
template <typename ReadWhole, typename MakeHandler>
void ReadWholeAndInPieces(std::string_view bytes, ReadWhole readWhole, MakeHandler makeHandler) {
  constexpr size_t kPieceSizes = 61;  // a prime, so piece ends fall everywhere
  const std::string name = "fuzz.xml";
  const FuzzOutcome whole = Outcome([&](FuzzSink& sink) { readWhole(bytes, name, sink); });
  const size_t pieceSize = 1 + bytes.size() % kPieceSizes;
  const FuzzOutcome pieces = Outcome([&](FuzzSink& sink) {
    const std::unique_ptr<XmlHandler> handler = makeHandler(name, sink);
    XmlStream stream(name, *handler);
    for (size_t at = 0; at < bytes.size(); at += pieceSize)
      stream.Feed(bytes.substr(at, pieceSize));
    stream.Finish();
  });
  if (!(whole == pieces)) std::abort();
}

}  // namespace tilor::tracks

// The GPX and KML readers parse as the bytes arrive: what that newly risks.
// A document fed in pieces of any size reads as when fed whole, faults name
// the same line wherever the pieces split it, a fault deep in a large file
// or a file cut off names its line, and the parser's own dangers (entities,
// defaulted attributes) stay shut.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "recording_sink.h"
#include "support/test_files.h"
#include "tracks/cancellable_sink.h"
#include "tracks/gpx_reader.h"
#include "tracks/kml_reader.h"
#include "tracks/track_file.h"
#include "tracks/track_read_error.h"
#include "tracks/xml_stream.h"

namespace tilor::tracks {
namespace {

using ::testing::HasSubstr;
using testing::RecordingSink;

using MakeHandler = std::function<std::unique_ptr<XmlHandler>(const std::string&, ShapeSink&)>;

struct Outcome {
  std::string shapes;   // what the sink was given, when the read succeeded
  std::string problem;  // else the error
  size_t line = 0;
};

// Feeds `document` in pieces of `pieceSize` bytes (whole when 0).
Outcome ReadInPieces(const MakeHandler& make, const std::string& document, size_t pieceSize) {
  RecordingSink sink;
  Outcome outcome;
  try {
    const std::unique_ptr<XmlHandler> handler = make("in.file", sink);
    XmlStream stream("in.file", *handler);
    const size_t step = pieceSize == 0 ? document.size() : pieceSize;
    for (size_t at = 0; at < document.size(); at += step) {
      stream.Feed(std::string_view(document).substr(at, step));
    }
    stream.Finish();
    outcome.shapes = sink.Text();
  } catch (const TrackReadError& error) {
    outcome.problem = error.problem();
    outcome.line = error.line();
  }
  return outcome;
}

// Every piece size from one byte up, so that each tag, number and line end
// is split at every place once.
void ExpectSameInAnyPieces(const MakeHandler& make, const std::string& document,
                           const Outcome& expected) {
  for (size_t pieceSize : {0, 1, 2, 3, 5, 7, 11, 64}) {
    SCOPED_TRACE("pieces of " + std::to_string(pieceSize));
    const Outcome outcome = ReadInPieces(make, document, pieceSize);
    EXPECT_EQ(outcome.shapes, expected.shapes);
    EXPECT_THAT(outcome.problem, HasSubstr(expected.problem));
    EXPECT_EQ(outcome.line, expected.line);
  }
}

std::string DataFile(const std::string& name) {
  return tilor::testing::ReadFile(tilor::testing::DataPath("tracks", name));
}

TEST(XmlTrackStream, FixturesReadTheSameInPiecesOfAnySize) {
  ExpectSameInAnyPieces(
      MakeGpxHandler, DataFile("track.gpx"),
      {"line 50.08 14.42, 50.09 14.45\nline 50.1 14.5\nline -33.9 18.4, -33.8 18.5\n", "", 0});
  ExpectSameInAnyPieces(MakeKmlHandler, DataFile("shapes.kml"),
                        {"line 50.08 14.42, 50.09 14.45\n"
                         "area 0 0, 0 1, 1 1, 1 0, 0 0 | 0.2 0.2, 0.2 0.8, 0.8 0.8, 0.2 0.2\n"
                         "line 5 5, 5 6, 6 6, 5 5\n"
                         "line 15.66 10.6, 15.7 10.7\n",
                         "", 0});
}

// Found by the fuzzer: expat takes a byte and a zero byte at the start for
// UTF-16, but a first piece of one byte for UTF-8; and in UTF-16 a CR is two
// bytes, which a piece may end between, or after with half the LF.
TEST(XmlTrackStream, TheEncodingIsToldAlikeHoweverShortTheFirstPiece) {
  ExpectSameInAnyPieces(MakeGpxHandler, DataFile("zero_second_byte.gpx"),
                        {"", "not well-formed XML", 2});
  ExpectSameInAnyPieces(MakeGpxHandler, DataFile("utf16_crlf_cut.gpx"),
                        {"", "not well-formed XML", 5});
}

TEST(XmlTrackStream, KmlTextReadsAsOneWhateverSplitsIt) {
  const struct {
    const char* kml;
    Outcome expected;
  } cases[] = {
      // Entity and character references do not end a text; CDATA is text.
      {"<kml><LineString><coordinates>1,2 3&#x2C;4 5,&#54;</coordinates></LineString></kml>",
       {"line 2 1, 4 3, 6 5\n", "", 0}},
      {"<kml><LineString><coordinates><![CDATA[1,2 3,4]]></coordinates></LineString></kml>",
       {"line 2 1, 4 3\n", "", 0}},
      // Only the first text is read: a comment ends it. Blank text before it is none.
      {"<kml><LineString><coordinates>\n <!-- c --> 1,2 <!-- c --> 3,4</coordinates>"
       "</LineString></kml>",
       {"line 2 1\n", "", 0}},
      // Holes written before the outline wait for it: the outline comes first.
      {"<kml><Polygon><innerBoundaryIs><LinearRing><coordinates>1,1 2,2</coordinates>"
       "</LinearRing></innerBoundaryIs><outerBoundaryIs><LinearRing><coordinates>0,0 9,9"
       "</coordinates></LinearRing></outerBoundaryIs></Polygon></kml>",
       {"area 0 0, 9 9 | 1 1, 2 2\n", "", 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kml);
    ExpectSameInAnyPieces(MakeKmlHandler, c.kml, c.expected);
  }
}

TEST(XmlTrackStream, FaultsNameTheirLineWhereverThePiecesSplit) {
  const struct {
    MakeHandler make;
    const char* document;
    Outcome expected;
  } cases[] = {
      {MakeGpxHandler,
       "<gpx>\r\n<trk><trkseg>\r\n<trkpt lat=\"1\" lon=\"2\"/>\r\n<trkpt\r\n lat=\"x\"/>"
       "</trkseg></trk></gpx>",
       {"", "lat \"x\" is not a number", 4}},
      {MakeGpxHandler,
       "<gpx>\n<trk><trkseg>\n<trkpt lat=\"1\" lon=\"2\">\n</gpx>",
       {"", "not well-formed XML", 4}},
      // A tuple at the end of its text, after line ends, and one in CDATA.
      {MakeKmlHandler,
       "<kml><LineString><coordinates>\n1,2\r\n\n 3,4 5;6</coordinates></LineString></kml>",
       {"", "coordinates \"5;6\" are not lon,lat", 4}},
      {MakeKmlHandler,
       "<kml><LineString><coordinates>\n1,2\n 3,4\n5;6\n</coordinates></LineString></kml>",
       {"", "coordinates \"5;6\"", 4}},
      {MakeKmlHandler,
       "<kml>\n<LineString><coordinates><![CDATA[\n1,2\n\n9,99]]></coordinates></LineString></kml>",
       {"", "coordinates \"9,99\"", 5}},
      // A hole's fault waits with it; a missing outline still comes first.
      {MakeKmlHandler,
       "<kml><Polygon><innerBoundaryIs><LinearRing><coordinates>\n1,2\nx</coordinates>"
       "</LinearRing></innerBoundaryIs>\n<outerBoundaryIs><LinearRing><coordinates>0,0"
       "</coordinates></LinearRing></outerBoundaryIs></Polygon></kml>",
       {"", "coordinates \"x\"", 3}},
      {MakeKmlHandler,
       "<kml>\n<Polygon><innerBoundaryIs><LinearRing><coordinates>x</coordinates>"
       "</LinearRing></innerBoundaryIs></Polygon></kml>",
       {"", "Polygon without outerBoundaryIs", 2}},
      {MakeKmlHandler,
       "<kml>\n<gx:Track>\n<gx:coord>1 2\n 3</gx:coord><gx:coord>\n4 x "
       "0</gx:coord></gx:Track></kml>",
       {"", "gx:coord \"4 x 0\" is not", 4}},
      // XML that is not well-formed is the fault reported, wherever it lies.
      {MakeGpxHandler,
       "<gpx>\n<trk><trkseg><trkpt lat=\"x\" lon=\"1\"/>\n</trkseg></trk>\n</wrong>",
       {"", "not well-formed XML", 4}},
      {MakeKmlHandler,
       "<kml><Polygon><innerBoundaryIs><LinearRing><coordinates>x</coordinates>"
       "</LinearRing></innerBoundaryIs></Polygon>\n<",
       {"", "not well-formed XML", 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.document);
    ExpectSameInAnyPieces(c.make, c.document, c.expected);
  }
}

// A CR ending one piece and the LF starting the next are one line end, also
// after the root element, where expat would count them as two: junk there
// names its own line wherever the document is cut.
TEST(XmlTrackStream, ACrlfCutBetweenPiecesIsOneLineEnd) {
  const struct {
    MakeHandler make;
    std::string document;
    size_t junkLine;
  } cases[] = {
      {MakeGpxHandler,
       "<?xml version=\"0.0\"?>\r\n<gpx version=\"1.1\" xmlns=\"h0.62\"/>\r\n"
       "<trkpt lat=\"15.69\" lon=\"10.66\"/>\r\n</trkseg>\r\n</trk>\r\n</gpx>",
       3},
      {MakeKmlHandler, "<kml>\r\n<Placemark/>\r\n</kml>\r\n<!-- c -->\r\n\r\n<junk/>\r\n", 6},
  };
  for (const auto& c : cases) {
    for (size_t cut = 1; cut < c.document.size(); ++cut) {
      SCOPED_TRACE(c.document.substr(0, cut));
      RecordingSink sink;
      const std::unique_ptr<XmlHandler> handler = c.make("in.file", sink);
      XmlStream stream("in.file", *handler);
      try {
        stream.Feed(std::string_view(c.document).substr(0, cut));
        stream.Feed(std::string_view(c.document).substr(cut));
        stream.Finish();
        ADD_FAILURE() << "no error";
      } catch (const TrackReadError& error) {
        EXPECT_EQ(error.problem(), "not well-formed XML: junk after document element");
        EXPECT_EQ(error.line(), c.junkLine);
      }
    }
  }
}

// A file of `points` track points, one a line after two lines of header, with
// `fault` written in place of point number `faultAt` (none when empty).
std::string LongGpx(int points, int faultAt, const std::string& fault) {
  std::string gpx = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\"><trk><trkseg>\n";
  for (int i = 0; i < points; ++i) {
    gpx += i == faultAt && !fault.empty()
               ? fault
               : "<trkpt lat=\"50." + std::to_string(i) + "\" lon=\"14\"><ele>1</ele></trkpt>";
    gpx += '\n';
  }
  return gpx + "</trkseg></trk></gpx>\n";
}

std::string LongKml(int points, int faultAt, const std::string& fault) {
  std::string kml = "<?xml version=\"1.0\"?>\n<kml><Placemark><LineString><coordinates>\n";
  for (int i = 0; i < points; ++i) {
    kml += (i == faultAt && !fault.empty() ? fault : "14,50." + std::to_string(i) + ",0") + "\n";
  }
  return kml + "</coordinates></LineString></Placemark></kml>\n";
}

class CountingSink : public ShapeSink {
 public:
  void BeginLine() override { ++shapes; }
  void BeginArea() override { ++shapes; }
  void BeginRing() override {}
  void AddPoint(geodesy::LatLon) override { ++points; }
  void EndShape() override {}
  int shapes = 0;
  int points = 0;
};

// Files of some megabytes, read from disk in the reader's own pieces.
TEST(XmlTrackStream, LargeFilesReadWholeAndNameTheLineOfALateFault) {
  constexpr int kPoints = 60'000;
  constexpr int kFaultAt = 54'321;  // past the first pieces read from the file
  const tilor::testing::TemporaryFolder folder;
  const struct {
    std::string name;
    std::string good;
    std::string bad;
    const char* problem;
  } cases[] = {
      {"long.gpx", LongGpx(kPoints, -1, ""),
       LongGpx(kPoints, kFaultAt, "<trkpt lat=\"50\" lon=\"east\"/>"),
       "lon \"east\" is not a number"},
      {"long.kml", LongKml(kPoints, -1, ""), LongKml(kPoints, kFaultAt, "14;50"),
       "coordinates \"14;50\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    folder.Write(c.name, c.good);
    CountingSink counted;
    ReadTrackFile(folder.File(c.name), counted);
    EXPECT_EQ(counted.shapes, 1);
    EXPECT_EQ(counted.points, kPoints);

    folder.Write(c.name, c.bad);
    CountingSink sink;
    try {
      ReadTrackFile(folder.File(c.name), sink);
      ADD_FAILURE() << "no error";
    } catch (const TrackReadError& error) {
      EXPECT_EQ(error.file(), folder.File(c.name));
      EXPECT_THAT(error.problem(), HasSubstr(c.problem));
      EXPECT_EQ(error.line(), 3u + kFaultAt);
    }

    // Cut off in the middle of a line: refused at its last line.
    const std::string cut = c.good.substr(0, c.good.size() / 2);
    folder.Write(c.name, cut);
    try {
      ReadTrackFile(folder.File(c.name), sink);
      ADD_FAILURE() << "no error";
    } catch (const TrackReadError& error) {
      EXPECT_THAT(error.problem(), HasSubstr("not well-formed XML"));
      EXPECT_EQ(error.line(), LineOfOffset(cut, cut.size()));
    }
  }
}

// The file's first piece (64 KiB) ends between a CR and its LF, after the
// root element; junk follows on the next lines.
TEST(XmlTrackStream, ACrlfAtTheEndOfTheFilesFirstPieceIsOneLineEnd) {
  constexpr size_t kFirstPiece = size_t{1} << 16;
  constexpr size_t kLineEnds = 40'000;
  const tilor::testing::TemporaryFolder folder;
  for (const std::string root : {"<gpx version=\"1.1\"/>", "<kml/>"}) {
    SCOPED_TRACE(root);
    // Spaces put a CR on the last byte of the first piece.
    const std::string padding((kFirstPiece - 1 - root.size()) % 2, ' ');
    std::string document = root + padding;
    for (size_t i = 0; i < kLineEnds; ++i) document += "\r\n";
    ASSERT_EQ(document[kFirstPiece - 1], '\r');
    folder.Write("junk.xml", document + "<junk/>\r\n");
    RecordingSink sink;
    try {
      ReadTrackFile(folder.File("junk.xml"), sink);
      ADD_FAILURE() << "no error";
    } catch (const TrackReadError& error) {
      EXPECT_THAT(error.problem(), HasSubstr("junk after document element"));
      EXPECT_EQ(error.line(), 1 + kLineEnds);
    }
  }
}

// A single token of megabytes, where a number belongs or in markup, is
// refused once it has grown far beyond any sensible length: the message
// quotes only its start, and reading stops there (the broken end tag after
// it is never reached), whether it comes from a file in pieces or whole.
TEST(XmlTrackStream, AHugeTokenIsRefusedAtOnceWithAShortMessage) {
  const std::string huge(size_t{10} << 20, '1');
  const std::string quoted = "\"" + std::string(40, '1') + "\u2026\"";
  const tilor::testing::TemporaryFolder folder;
  const struct {
    std::string document;
    std::string problem;
    size_t line;
  } cases[] = {
      {"<kml><Placemark><LineString>\n<coordinates>1,2\n" + huge + " 5,6</coordinates>",
       "coordinates " + quoted + " are not lon,lat", 3},
      {"<kml>\n<gx:Track>\n<gx:coord> " + huge + "</gx:coord>", "gx:coord " + quoted, 3},
      {"<gpx><trk>\n<trkseg><trkpt lon=\"1\"\n lat=\"" + huge + "\"/>",
       "a tag or comment is longer than 1 MiB", 2},
      {"<gpx>\n<!-- " + huge + " -->", "a tag or comment is longer than 1 MiB", 2},
      {"<kml>\n\n<" + std::string(huge.size(), 'a') + "/>", "a tag or comment is longer than 1 MiB",
       3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.problem);
    const std::string document = c.document + "\n</wrong>";
    folder.Write("huge.xml", document);
    for (const bool whole : {false, true}) {
      RecordingSink sink;
      try {
        if (whole) {
          ReadTrackBytes(document, "huge.xml", sink);
        } else {
          ReadTrackFile(folder.File("huge.xml"), sink);
        }
        ADD_FAILURE() << "no error";
      } catch (const TrackReadError& error) {
        EXPECT_EQ(error.problem().rfind(c.problem, 0), 0u) << error.problem();
        EXPECT_EQ(error.line(), c.line);
        EXPECT_LT(std::string_view(error.what()).size(), folder.File("huge.xml").size() + 200);
      }
    }
  }
}

// Opening a pipe for reading waits for a writer; the reader must refuse it
// at once instead. Should it wait after all, opening the pipe's other end
// lets it go, so that the test fails rather than hangs.
TEST(XmlTrackStream, APipeIsRefusedWithoutWaitingForAWriter) {
  const tilor::testing::TemporaryFolder folder;
  const std::string pipe = folder.File("line.gpx");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::promise<std::string> problem;
  std::future<std::string> outcome = problem.get_future();
  std::thread reader([&] {
    RecordingSink sink;
    try {
      ReadTrackFile(pipe, sink);
      problem.set_value("no error");
    } catch (const TrackReadError& error) {
      problem.set_value(error.problem());
    }
  });
  const bool answered = outcome.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  if (!answered) ::close(::open(pipe.c_str(), O_WRONLY | O_NONBLOCK));
  reader.join();
  EXPECT_TRUE(answered) << "the reader waited for a writer";
  EXPECT_EQ(outcome.get(), "not a regular file");
}

TEST(XmlTrackStream, CancellingStopsTheReadingWithoutAnError) {
  const tilor::testing::TemporaryFolder folder;
  folder.Write("long.gpx", LongGpx(10'000, -1, ""));
  folder.Write("long.kml", LongKml(10'000, -1, ""));
  for (const char* name : {"long.gpx", "long.kml"}) {
    SCOPED_TRACE(name);
    CountingSink counted;
    const std::atomic<bool> cancel{true};
    CancellableSink sink(counted, cancel);
    EXPECT_THROW(ReadTrackFile(folder.File(name), sink), ReadCancelled);
    EXPECT_EQ(counted.points, 0);
  }
}

TEST(XmlTrackStream, DeclaredEntitiesAreRefusedAndDefaultedAttributesUnseen) {
  std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE gpx [\n<!ENTITY a0 \"ha\">\n";
  for (int i = 1; i < 10; ++i) {
    const std::string prev = "&a" + std::to_string(i - 1) + ";";
    laughs += "<!ENTITY a" + std::to_string(i) + " \"" + prev + prev + prev + prev + prev + prev +
              prev + prev + prev + prev + "\">\n";
  }
  laughs += "]>\n<gpx><trk><trkseg><trkpt lat=\"&a9;\" lon=\"1\"/></trkseg></trk></gpx>";
  const struct {
    std::string document;
    Outcome expected;
  } cases[] = {
      {laughs, {"", "declares the entity \"a0\"", 3}},
      {"<!DOCTYPE gpx [\n<!ENTITY secret SYSTEM \"/etc/passwd\">]>\n<gpx><trk><trkseg>"
       "<trkpt lat=\"1\" lon=\"2\"><name>&secret;</name></trkpt></trkseg></trk></gpx>",
       {"", "declares the entity \"secret\"", 2}},
      // A document type without entities reads; its attribute defaults do not count.
      {"<!DOCTYPE gpx [\n<!ATTLIST trkpt lat CDATA \"5\">]>\n<gpx><trk><trkseg>\n"
       "<trkpt lon=\"2\"/></trkseg></trk></gpx>",
       {"", "trkpt without lat", 4}},
      {"<!DOCTYPE gpx SYSTEM \"http://127.0.0.1:9/gpx.dtd\">\n<gpx><rte>"
       "<rtept lat=\"1\" lon=\"2\"/></rte></gpx>",
       {"line 1 2\n", "", 0}},
      // An encoding expat does not know reads as Latin-1.
      {"<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<gpx><rte><name>\x80\xE9</name>"
       "<rtept lat=\"1\" lon=\"2\"/></rte></gpx>",
       {"line 1 2\n", "", 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.document);
    const Outcome outcome = ReadInPieces(MakeGpxHandler, c.document, 0);
    EXPECT_EQ(outcome.shapes, c.expected.shapes);
    EXPECT_THAT(outcome.problem, HasSubstr(c.expected.problem));
    EXPECT_EQ(outcome.line, c.expected.line);
  }
}

}  // namespace
}  // namespace tilor::tracks

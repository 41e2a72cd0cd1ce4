#include "export/line_export.h"

#include "export/export_preparation.h"
#include "export/gpx_export.h"
#include "export/kml_export.h"

namespace tilor::exports {
namespace {

void WriteGpx(const LineFile& file, ByteSink& sink) {
  XmlStreamWriter writer(sink);
  OpenGpxRoot(writer, file.datasetName);
  for (const NamedPoint& point : file.points) {
    WriteGpxWaypoint(writer, point.point.lat, point.point.lon, point.name);
  }
  for (const NamedLine& line : file.lines) {
    writer.OpenElement("trk");
    writer.TextElement("name", line.name);
    writer.OpenElement("trkseg");
    for (const tracks::GeoPoint& p : line.points) {
      const std::string lat = CoordinateText(p.lat);
      const std::string lon = CoordinateText(p.lon);
      writer.EmptyElement("trkpt", {{"lat", lat}, {"lon", lon}});
    }
    writer.CloseElement();
    writer.CloseElement();
  }
  writer.CloseElement();
  writer.Finish();
}

void WriteKml(const LineFile& file, ByteSink& sink) {
  XmlStreamWriter writer(sink);
  OpenKmlRoot(writer);
  OpenKmlFolder(writer, file.datasetName, true);
  for (const NamedLine& line : file.lines) {
    OpenKmlPlacemark(writer, line.name);
    writer.OpenElement("LineString");
    std::string coordinates;
    for (const tracks::GeoPoint& p : line.points) {
      if (!coordinates.empty()) coordinates += ' ';
      coordinates += KmlCoordinates(p.lat, p.lon);
    }
    writer.TextElement(kKmlCoordinatesElement, coordinates);
    writer.CloseElement();
    writer.CloseElement();
  }
  for (const NamedPoint& point : file.points) {
    WriteKmlPointPlacemark(writer, point.name, KmlCoordinates(point.point.lat, point.point.lon));
  }
  writer.CloseElement();
  writer.CloseElement();
  writer.Finish();
}

std::string JsonText(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      static constexpr char kHex[] = "0123456789abcdef";
      quoted += "\\u00";
      quoted += kHex[(c >> 4) & 0xf];
      quoted += kHex[c & 0xf];
    } else {
      quoted += c;
    }
  }
  return quoted + '"';
}

std::string JsonPosition(tracks::GeoPoint p) {
  // Built by appends: g++ 12 at -O2 warns of an overlapping copy in a chain of +.
  std::string text = "[";
  text += CoordinateText(p.lon);
  text += ", ";
  text += CoordinateText(p.lat);
  text += ']';
  return text;
}

void WriteGeoJson(const LineFile& file, ByteSink& sink) {
  std::string text = "{\"type\": \"FeatureCollection\", \"name\": " + JsonText(file.datasetName) +
                     ", \"features\": [\n";
  bool first = true;
  auto feature = [&](const std::string& name, const std::string& geometry) {
    text += first ? "" : ",\n";
    first = false;
    text += "{\"type\": \"Feature\", \"properties\": {\"name\": " + JsonText(name) +
            "}, \"geometry\": " + geometry + "}";
  };
  for (const NamedLine& line : file.lines) {
    std::string positions;
    for (const tracks::GeoPoint& p : line.points) {
      positions += (positions.empty() ? "" : ", ") + JsonPosition(p);
    }
    feature(line.name, "{\"type\": \"LineString\", \"coordinates\": [" + positions + "]}");
  }
  for (const NamedPoint& point : file.points) {
    feature(point.name,
            "{\"type\": \"Point\", \"coordinates\": " + JsonPosition(point.point) + "}");
  }
  text += "\n]}\n";
  sink.Write(text);
}

}  // namespace

void WriteLineFile(const LineFile& file, LineFileFormat format, ByteSink& sink) {
  switch (format) {
    case LineFileFormat::kGpx:
      WriteGpx(file, sink);
      return;
    case LineFileFormat::kKml:
      WriteKml(file, sink);
      return;
    case LineFileFormat::kGeoJson:
      WriteGeoJson(file, sink);
      return;
  }
}

}  // namespace tilor::exports

/*
 * Draws the profile at fixed page coordinates by appending SVG elements to one string. ProfileSvg
 * first finds the range of the heights and the steepest gradient, builds from them the three
 * Scales that turn chainage, height and gradient into pixels, and then adds the parts through Svg.
 * SVG paints in document order, so the order of the calls decides what covers what: background and
 * tile boundaries come first, the curves and station names later.
 */
#include "profile_picture/profile_svg.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace tilor::profile_picture {
namespace {

// The page: about 1:1 with CSS pixels, 297 mm wide landscape A4 at ~4 px/mm.
constexpr double kWidth = 1200;
constexpr double kHeight = 640;
constexpr double kLeft = 90;  // room for the height labels
constexpr double kRight = 30;
constexpr double kTop = 50;  // the title
// The panels are stacked from the top: heights from 50 to 410, the gap to 450, gradients to 560.
// What is left of the 640 holds the key, so a taller panel needs a larger kHeight.
constexpr double kHeightPanel = 360;
constexpr double kPanelGap = 40;  // the chainage labels between the panels
constexpr double kGradientPanel = 110;
constexpr double kStructureBand = 8;  // tunnels and bridges, under the height panel
constexpr double kFontSize = 14;
constexpr double kSmallFont = 12;
constexpr double kMetresPerKilometre = 1000;
constexpr int kHeightTicks = 5;
constexpr int kGradientTicks = 2;  // above and below zero
constexpr std::array<double, 3> kNiceSteps = {1, 2, 5};
constexpr int kChainageTicksWanted = 10;

std::string Number(double value, int decimals) {
  // No "-0.0": a value that rounds to zero is written as zero.
  if (std::round(value * std::pow(10.0, decimals)) == 0) value = 0;
  // to_chars ignores the locale, so the decimal sign is a point, as SVG requires, even where the
  // system writes a comma. Number(-0.04, 1) gives "0.0".
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return std::string(buffer, result.ptr);
}

// Makes text fit for element content and quoted attributes. The cast to unsigned char matters:
// bytes of UTF-8 letters are 0x80 and above and must pass, while a signed char would make them
// negative and drop them. Line breaks are dropped, tabs stay.
std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        // Control characters have no place in XML text.
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
    }
  }
  return out;
}

// A round step for about `wanted` ticks over `span`.
double NiceStep(double span, int wanted) {
  // Written as a negation so that NaN is caught along with zero and negative spans, for which the
  // logarithm below has no use.
  if (!(span > 0)) return 1;
  const double raw = span / wanted;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  // The smallest of 1, 2 and 5 times the power of ten that reaches the raw step: a span of 42 with
  // 10 ticks wanted gives 4.2, a power of 1 and so a step of 5.
  for (const double step : kNiceSteps) {
    if (step * power >= raw) return step * power;
  }
  // Reached when the raw step lies above 5 times the power: 7 gives 10.
  return 10 * power;
}

// A linear map from data to pixels. pixelFrom may be the larger one, which turns the axis over:
// heights 100 to 300 on pixels 410 to 50 put 200 at 410 - 0.5 * 360 = 230. Values outside the
// range are not clamped.
struct Scale {
  double from = 0, to = 1;  // data
  double pixelFrom = 0, pixelTo = 1;
  double operator()(double value) const {
    // A range without extent would divide by zero; a level line is drawn through the middle
    // instead.
    if (to == from) return (pixelFrom + pixelTo) / 2;
    return pixelFrom + (value - from) / (to - from) * (pixelTo - pixelFrom);
  }
};

// Collects the elements as text. The `attributes` are pasted in as they are, so they must be
// well-formed XML already; the content given to Text is escaped here.
class Svg {
 public:
  void Line(double x1, double y1, double x2, double y2, const std::string& attributes) {
    text_ += "<line x1=\"" + Number(x1, 1) + "\" y1=\"" + Number(y1, 1) + "\" x2=\"" +
             Number(x2, 1) + "\" y2=\"" + Number(y2, 1) + "\" " + attributes + "/>\n";
  }
  // The width is raised to at least one pixel, so that a very short bridge or tunnel still shows.
  void Rect(double x, double y, double width, double height, const std::string& attributes) {
    text_ += "<rect x=\"" + Number(x, 1) + "\" y=\"" + Number(y, 1) + "\" width=\"" +
             Number(std::max(width, 1.0), 1) + "\" height=\"" + Number(height, 1) + "\" " +
             attributes + "/>\n";
  }
  void Text(double x, double y, const std::string& text, const std::string& attributes) {
    text_ += "<text x=\"" + Number(x, 1) + "\" y=\"" + Number(y, 1) + "\" " + attributes + ">" +
             Escaped(text) + "</text>\n";
  }
  void Raw(const std::string& text) { text_ += text; }
  std::string& Text() { return text_; }

 private:
  std::string text_;
};

// A stretch of one structure, its ends given as chainages.
struct Run {
  double from, to;
  osm::Structure structure;
};

// The stretches on bridges and in tunnels, by chainage.
std::vector<Run> StructureRuns(const std::vector<osm::ProfilePoint>& points) {
  // Each point's structure holds up to the next point: with points at 0, 100, 200 and 300 and a
  // bridge at 100 and 200, the run goes from 100 to 300.
  std::vector<Run> runs;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const osm::Structure structure = points[i].structure;
    if (structure == osm::Structure::kGround) continue;
    const double at = points[i].chainage;
    // The last point has no successor, so a run that starts there has no length; Rect still gives
    // it a pixel.
    const double next = i + 1 < points.size() ? points[i + 1].chainage : at;
    // The point just before must have the same structure too: without that test two tunnels with
    // open ground between them would become one.
    if (!runs.empty() && runs.back().structure == structure && i > 0 &&
        points[i - 1].structure == structure) {
      runs.back().to = next;
    } else {
      runs.push_back({at, next, structure});
    }
  }
  return runs;
}

}  // namespace

std::string ProfileSvg(const osm::RailProfile& profile, const std::string& title) {
  const std::vector<osm::ProfilePoint>& points = profile.points;
  // The last point stands for the whole length, so the points must come in order of chainage.
  const double length = points.empty() ? 0 : points.back().chainage;
  double low = std::numeric_limits<double>::infinity();
  double high = -low;
  double steepest = 0;
  for (const osm::ProfilePoint& p : points) {
    if (p.height) {
      low = std::min(low, *p.height);
      high = std::max(high, *p.height);
    }
    if (p.gradient) steepest = std::max(steepest, std::abs(*p.gradient));
  }
  // The infinities leave low above high until a first height is met, so this is false exactly when
  // no point has one. They must not reach the scales and labels, hence the zeros.
  const bool heights = low <= high;
  if (!heights) low = high = 0;
  // Rounded up to a round figure so that the steepest point stays inside the strip: 12.5 gives 20.
  // Without gradients, or on the level, the strip runs from -1 to 1.
  const double gradientLimit = steepest > 0 ? NiceStep(steepest, 1) : 1;

  const double plotRight = kWidth - kRight;
  const Scale x{0, length, kLeft, plotRight};
  const double heightBottom = kTop + kHeightPanel;
  // The bottom pixel belongs to the lowest height, since y grows downwards in SVG.
  const Scale y{low, high, heightBottom, kTop};
  const double gradientTop = heightBottom + kPanelGap;
  const double gradientBottom = gradientTop + kGradientPanel;
  // Equal limits on both sides put zero in the middle of the strip, at 505.
  const Scale g{-gradientLimit, gradientLimit, gradientBottom, gradientTop};

  Svg svg;
  svg.Raw(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
      "width=\"" +
      Number(kWidth, 0) + "\" height=\"" + Number(kHeight, 0) + "\" viewBox=\"0 0 " +
      Number(kWidth, 0) + ' ' + Number(kHeight, 0) +
      "\" font-family=\"DejaVu Sans, Liberation Sans, sans-serif\" font-size=\"" +
      Number(kFontSize, 0) + "\">\n");
  svg.Rect(0, 0, kWidth, kHeight, "fill=\"white\"");
  svg.Text(kLeft, kTop - 20, title, "class=\"title\" font-size=\"18\" font-weight=\"bold\"");

  // Tile boundaries: where the next point lies in another tile.
  for (std::size_t i = 1; i < points.size(); ++i) {
    if (points[i].tile == points[i - 1].tile) continue;
    // Where exactly the line crosses is not known from the points, so the mark goes halfway: tiles
    // that change between 980 and 1020 are parted at 1000.
    const double at = x((points[i].chainage + points[i - 1].chainage) / 2);
    svg.Line(at, kTop, at, gradientBottom,
             "class=\"tile-boundary\" stroke=\"#c8d0e0\" stroke-width=\"1\"");
  }

  // Height axis: its ends are the lowest and highest heights.
  svg.Line(kLeft, kTop, kLeft, heightBottom, "stroke=\"black\"");
  svg.Line(kLeft, heightBottom, plotRight, heightBottom, "stroke=\"black\"");
  for (int i = 0; i <= kHeightTicks; ++i) {
    // The range is cut into equal parts, not round steps: 100 to 200 m is labelled 100, 120 and so
    // on up to 200.
    const double value = low + (high - low) * i / kHeightTicks;
    const double at = y(value);
    // The ends get no grid line; at i == 0 it would paint over the black axis drawn above.
    if (i > 0 && i < kHeightTicks) {
      svg.Line(kLeft, at, plotRight, at, "stroke=\"#eeeeee\"");
    }
    const std::string cls =
        i == 0 ? "class=\"height-min\" " : (i == kHeightTicks ? "class=\"height-max\" " : "");
    svg.Text(kLeft - 6, at + 5, Number(value, 1), cls + "text-anchor=\"end\"");
  }
  svg.Text(20, (kTop + heightBottom) / 2, "height (m)",
           "transform=\"rotate(-90 20 " + Number((kTop + heightBottom) / 2, 1) +
               ")\" text-anchor=\"middle\"");

  // Chainage axis, labelled between the panels.
  const double kmStep = NiceStep(length / kMetresPerKilometre, kChainageTicksWanted);
  // As many decimals as the step needs: 3 km gives a step of 0.5 and one decimal, a step of 0.05
  // two, a step of 2 none.
  const int kmDecimals = kmStep < 1 ? (kmStep < 0.1 ? 2 : 1) : 0;
  // Adding up steps such as 0.1 gathers rounding errors; the small allowance keeps the tick at the
  // very end. A length of zero still gets the tick at 0.
  for (double km = 0; km * kMetresPerKilometre <= length + 1e-9; km += kmStep) {
    const double at = x(km * kMetresPerKilometre);
    svg.Line(at, heightBottom, at, heightBottom + 5, "stroke=\"black\"");
    svg.Text(at, heightBottom + 20, Number(km, kmDecimals), "text-anchor=\"middle\"");
  }
  svg.Text(plotRight, heightBottom + 36, "chainage (km)", "text-anchor=\"end\"");

  // Tunnels and bridges as bands along the bottom of the height panel.
  for (const Run& run : StructureRuns(points)) {
    const bool tunnel = run.structure == osm::Structure::kTunnel;
    svg.Rect(x(run.from), heightBottom - kStructureBand, x(run.to) - x(run.from), kStructureBand,
             std::string(tunnel ? "class=\"tunnel\" fill=\"#555555\""
                                : "class=\"bridge\" fill=\"#d08020\""));
  }

  // The height line, broken where a height is missing.
  std::string path;
  // False means the next point starts a new piece with "M" instead of joining on with "L". Heights
  // at two points, a gap and one more point give M, L, M, so nothing is drawn across the gap.
  bool drawing = false;
  for (const osm::ProfilePoint& p : points) {
    if (!p.height) {
      drawing = false;
      continue;
    }
    path += (drawing ? " L" : " M") + Number(x(p.chainage), 2) + ',' + Number(y(*p.height), 2);
    drawing = true;
  }
  if (!path.empty()) {
    // substr(1) drops the space that stands before the first "M".
    svg.Raw("<path class=\"height\" d=\"" + path.substr(1) +
            "\" fill=\"none\" stroke=\"#1f5fa8\" stroke-width=\"2\"/>\n");
  }

  // Stations: a dashed line and the name at the chainage.
  for (const osm::ProfileStation& station : profile.stations) {
    const double at = x(station.chainage);
    svg.Line(at, kTop, at, heightBottom,
             "stroke=\"#2a8a2a\" stroke-dasharray=\"4 3\" stroke-width=\"1\"");
    // The name is turned about its own starting point and so reads downwards beside the line. A
    // nameless station gets a dash, which keeps one text element per station.
    svg.Text(at + 4, kTop + 4, station.station.name.empty() ? "-" : station.station.name,
             "class=\"station\" font-size=\"" + Number(kSmallFont, 0) +
                 "\" fill=\"#2a8a2a\" transform=\"rotate(90 " + Number(at + 4, 1) + ' ' +
                 Number(kTop + 4, 1) + ")\"");
  }

  // The gradient strip: per mille around zero.
  svg.Line(kLeft, gradientTop, kLeft, gradientBottom, "stroke=\"black\"");
  // Five ticks around zero: a limit of 20 gives -20, -10, 0, 10 and 20.
  for (int i = -kGradientTicks; i <= kGradientTicks; ++i) {
    const double value = gradientLimit * i / kGradientTicks;
    const double at = g(value);
    svg.Line(kLeft, at, plotRight, at, i == 0 ? "stroke=\"#999999\"" : "stroke=\"#eeeeee\"");
    svg.Text(kLeft - 6, at + 5, Number(value, 1),
             "text-anchor=\"end\" font-size=\"" + Number(kSmallFont, 0) + "\"");
  }
  svg.Text(20, (gradientTop + gradientBottom) / 2, "gradient (‰)",
           "transform=\"rotate(-90 20 " + Number((gradientTop + gradientBottom) / 2, 1) +
               ")\" text-anchor=\"middle\" font-size=\"" + Number(kSmallFont, 0) + "\"");
  std::string gradient;
  // Must be reset after the height line, or the first gradient could open the path with "L", which
  // is not valid path data.
  drawing = false;
  for (const osm::ProfilePoint& p : points) {
    if (!p.gradient) {
      drawing = false;
      continue;
    }
    gradient +=
        (drawing ? " L" : " M") + Number(x(p.chainage), 2) + ',' + Number(g(*p.gradient), 2);
    drawing = true;
  }
  if (!gradient.empty()) {
    svg.Raw("<path class=\"gradient\" d=\"" + gradient.substr(1) +
            "\" fill=\"none\" stroke=\"#a83232\" stroke-width=\"1.5\"/>\n");
  }

  // The key.
  const double keyY = kHeight - 14;
  // The colours repeat those of the bands and boundary lines above; change them together.
  svg.Rect(kLeft, keyY - 9, 18, kStructureBand, "fill=\"#555555\"");
  svg.Text(kLeft + 24, keyY, "tunnel", "font-size=\"" + Number(kSmallFont, 0) + "\"");
  svg.Rect(kLeft + 90, keyY - 9, 18, kStructureBand, "fill=\"#d08020\"");
  svg.Text(kLeft + 114, keyY, "bridge", "font-size=\"" + Number(kSmallFont, 0) + "\"");
  svg.Line(kLeft + 180, keyY - 5, kLeft + 198, keyY - 5, "stroke=\"#c8d0e0\"");
  svg.Text(kLeft + 204, keyY, "tile boundary", "font-size=\"" + Number(kSmallFont, 0) + "\"");
  svg.Raw("</svg>\n");
  // Text() returns a reference to the buffer, so the move hands the document over without a copy;
  // `svg` is not used after it.
  return std::move(svg.Text());
}

}  // namespace tilor::profile_picture

/*
 * Reads a small subset of SVG and renders it into a square Raster. scanTags cuts the text into a
 * flat list of tags, and parse walks that list with a stack of open elements while shapeOf turns
 * shape tags into contours of straight edges. Shapes to be drawn collect in `shapes_` in document
 * order, which is also the painting order. render scales them and lays them over one another with
 * the coverage from fillCoverage. Elements, attributes and path commands outside the subset throw
 * instead of being skipped.
 */
#include "SvgDocument.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>

namespace zalvek::picturetool {

namespace {

constexpr double pi = 3.14159265358979323846;
// Straight pieces per Bézier curve; a rounded rectangle corner, being a quarter arc, uses half as
// many.
constexpr int curveSteps = 32;
// One edge for every 360 / 180 = 2 degrees.
constexpr int ellipseSteps = 180;

using Attributes = std::map<std::string, std::string>;

struct Tag {
  std::string name;
  Attributes attributes;
  bool closing = false;      // </name>
  bool selfClosing = false;  // <name ... />
};

// Throws errors that begin with the document's name. The call does not return, so code after a
// failed check can use the iterator or optional it has just tested without an else branch.
class Failure {
 public:
  explicit Failure(std::string name) : name_(std::move(name)) {}
  [[noreturn]] void operator()(const std::string& what) const {
    throw std::runtime_error(name_ + ": " + what);
  }

 private:
  std::string name_;
};

// The tags of the document in order; comments, declarations and text between tags are dropped.
std::vector<Tag> scanTags(const std::string& text, const Failure& fail) {
  std::vector<Tag> tags;
  std::size_t i = 0;
  // Moves `i` just behind the next end marker, or fails when the text has none.
  auto skipTo = [&](const char* end) {
    const std::size_t found = text.find(end, i);
    if (found == std::string::npos) fail(std::string("missing ") + end);
    i = found + std::char_traits<char>::length(end);
  };
  while ((i = text.find('<', i)) != std::string::npos) {
    // This test has to come before the one for "<!", which also matches a comment and would end it
    // at the first ">" inside it.
    if (text.compare(i, 4, "<!--") == 0) {
      skipTo("-->");
      continue;
    }
    if (text.compare(i, 2, "<?") == 0) {
      skipTo("?>");
      continue;
    }
    if (text.compare(i, 2, "<!") == 0) {
      skipTo(">");
      continue;
    }
    Tag tag;
    ++i;
    if (i < text.size() && text[i] == '/') {
      tag.closing = true;
      ++i;
    }
    auto isNameChar = [](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == ':' || c == '-' || c == '_';
    };
    const std::size_t nameStart = i;
    while (i < text.size() && isNameChar(text[i])) ++i;
    tag.name = text.substr(nameStart, i - nameStart);
    if (tag.name.empty()) fail("tag without a name");
    // Each pass reads one name="value" pair, with either kind of quote and optional blanks around
    // the equals sign, until ">" or "/>" ends the tag.
    for (;;) {
      while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0) ++i;
      if (i >= text.size()) fail("unterminated tag <" + tag.name + ">");
      if (text[i] == '>') {
        ++i;
        break;
      }
      if (text.compare(i, 2, "/>") == 0) {
        tag.selfClosing = true;
        i += 2;
        break;
      }
      const std::size_t attrStart = i;
      while (i < text.size() && isNameChar(text[i])) ++i;
      const std::string attr = text.substr(attrStart, i - attrStart);
      while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0) ++i;
      if (attr.empty() || i + 1 >= text.size() || text[i] != '=') {
        fail("bad attribute in <" + tag.name + ">");
      }
      ++i;
      while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0) ++i;
      const char quote = i < text.size() ? text[i] : '\0';
      if (quote != '"' && quote != '\'') fail("unquoted attribute " + attr);
      const std::size_t end = text.find(quote, i + 1);
      if (end == std::string::npos) fail("unterminated attribute " + attr);
      tag.attributes[attr] = text.substr(i + 1, end - i - 1);
      i = end + 1;
    }
    tags.push_back(std::move(tag));
  }
  return tags;
}

// The whole text has to be one number, with blanks allowed around it. strtod alone would take
// "12px" as 12; here the "p" left over makes it fail.
double number(const std::string& text, const std::string& what, const Failure& fail) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  while (end != nullptr && std::isspace(static_cast<unsigned char>(*end)) != 0) ++end;
  if (end == text.c_str() || *end != '\0') fail("bad number for " + what + ": " + text);
  return value;
}

// Commas count as blanks, so "0,0 48 48" gives four numbers. Empty text gives an empty list and no
// error, so callers check the count themselves.
std::vector<double> numberList(const std::string& text, const std::string& what,
                               const Failure& fail) {
  std::string spaced = text;
  std::replace(spaced.begin(), spaced.end(), ',', ' ');
  std::istringstream in(spaced);
  std::vector<double> values;
  std::string token;
  while (in >> token) values.push_back(number(token, what, fail));
  return values;
}

// An empty result stands for "none", which keeps it apart from black, whose value is 0. Short
// colours are widened by doubling each digit: #1af becomes 11aaff. Text without a leading "#"
// leaves `hex` empty and fails the length check.
std::optional<std::uint32_t> colour(const std::string& text, const Failure& fail) {
  if (text == "none") return std::nullopt;
  std::string hex = text.size() > 1 && text[0] == '#' ? text.substr(1) : "";
  if (hex.size() == 3) hex = {hex[0], hex[0], hex[1], hex[1], hex[2], hex[2]};
  if (hex.size() != 6 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
    fail("fill must be #rgb, #rrggbb or none: " + text);
  }
  return static_cast<std::uint32_t>(std::strtoul(hex.c_str(), nullptr, 16));
}

// One number moves along x only: translate(4) gives {4, 0}. Empty text already differs from the
// prefix, so back() is not called on it.
Vec2 translation(const std::string& text, const Failure& fail) {
  const std::string prefix = "translate(";
  if (text.compare(0, prefix.size(), prefix) != 0 || text.back() != ')') {
    fail("only translate(x y) transforms are drawn: " + text);
  }
  const std::vector<double> v =
      numberList(text.substr(prefix.size(), text.size() - prefix.size() - 1), "translate", fail);
  if (v.empty() || v.size() > 2) fail("translate takes one or two numbers: " + text);
  return {v[0], v.size() == 2 ? v[1] : 0.0};
}

// Path data: M L H V C Q Z in both cases, with implicit repetition of the last command.
std::vector<Contour> pathContours(const std::string& d, const Failure& fail) {
  // `current` gathers the points of the contour being drawn, `pen` is the point reached so far,
  // and `start` is where the contour began, to which Z returns.
  std::vector<Contour> contours;
  Contour current;
  Vec2 pen;
  Vec2 start;
  char command = '\0';
  std::size_t i = 0;
  auto skipSeparators = [&] {
    while (i < d.size() && (std::isspace(static_cast<unsigned char>(d[i])) != 0 || d[i] == ',')) {
      ++i;
    }
  };
  // strtod stops at the first character that cannot continue the number, so "10-5" is read as 10
  // and then -5 without a separator between them.
  auto next = [&]() -> double {
    skipSeparators();
    char* end = nullptr;
    const double v = std::strtod(d.c_str() + i, &end);
    if (end == d.c_str() + i) fail("path data: number expected at " + std::to_string(i));
    i = static_cast<std::size_t>(end - d.c_str());
    return v;
  };
  // Relative coordinates count from the pen, which moves only in lineTo, M and Z. The control
  // points and the end point of one curve are therefore all measured from the point where that
  // curve starts.
  auto point = [&](bool relative) -> Vec2 {
    const double x = next();
    const double y = next();
    return relative ? Vec2{pen.x + x, pen.y + y} : Vec2{x, y};
  };
  // Fewer than three points enclose no area and are dropped. No closing edge is added, because
  // fillCoverage joins the last point to the first; open subpaths are filled the same way.
  auto finish = [&] {
    if (current.size() >= 3) contours.push_back(current);
    current.clear();
  };
  // After Z the contour is empty, so a drawing command that follows without a new M begins with
  // the pen, which Z has put back on the start point.
  auto lineTo = [&](Vec2 p) {
    if (current.empty()) current.push_back(pen);
    current.push_back(p);
    pen = p;
  };
  // When a number comes where a letter could stand, the last command runs again. "M0 0 10 0 10 10"
  // therefore gives a start point and two lines, as M turns itself into L after its first pair.
  for (;;) {
    skipSeparators();
    if (i >= d.size()) break;
    if (std::isalpha(static_cast<unsigned char>(d[i])) != 0) {
      command = d[i++];
    } else if (command == '\0') {
      fail("path data must start with M");
    }
    const bool relative = std::islower(static_cast<unsigned char>(command)) != 0;
    switch (std::toupper(static_cast<unsigned char>(command))) {
      case 'M':
        finish();
        pen = point(relative);
        start = pen;
        current.push_back(pen);
        command = relative ? 'l' : 'L';  // further pairs are lines
        break;
      case 'L':
        lineTo(point(relative));
        break;
      case 'H': {
        const double x = next();
        lineTo({relative ? pen.x + x : x, pen.y});
        break;
      }
      case 'V': {
        const double y = next();
        lineTo({pen.x, relative ? pen.y + y : y});
        break;
      }
      case 'C': {
        // A copy is needed, since lineTo moves the pen at each step while the formula keeps using
        // the curve's start.
        const Vec2 p0 = pen;
        const Vec2 c1 = point(relative);
        const Vec2 c2 = point(relative);
        const Vec2 p3 = point(relative);
        // Step 0 is left out because it is the pen's present position. At the last step t is 1 and
        // u is 0, so the curve ends exactly on p3 and the next command starts there without drift.
        for (int s = 1; s <= curveSteps; ++s) {
          const double t = static_cast<double>(s) / curveSteps;
          const double u = 1 - t;
          lineTo(
              {u * u * u * p0.x + 3 * u * u * t * c1.x + 3 * u * t * t * c2.x + t * t * t * p3.x,
               u * u * u * p0.y + 3 * u * u * t * c1.y + 3 * u * t * t * c2.y + t * t * t * p3.y});
        }
        break;
      }
      case 'Q': {
        const Vec2 p0 = pen;
        const Vec2 c = point(relative);
        const Vec2 p2 = point(relative);
        for (int s = 1; s <= curveSteps; ++s) {
          const double t = static_cast<double>(s) / curveSteps;
          const double u = 1 - t;
          lineTo({u * u * p0.x + 2 * u * t * c.x + t * t * p2.x,
                  u * u * p0.y + 2 * u * t * c.y + t * t * p2.y});
        }
        break;
      }
      case 'Z':
        finish();
        pen = start;
        // Z takes no numbers. If it stayed the current command, numbers behind it would repeat it
        // without being consumed and the loop would not end; cleared, they make the path fail.
        command = '\0';
        break;
      default:
        fail(std::string("path command not drawn: ") + command);
    }
  }
  finish();
  return contours;
}

// The points stop one step short of a full turn, because the contour closes itself.
Contour ellipseContour(double cx, double cy, double rx, double ry) {
  Contour c;
  for (int s = 0; s < ellipseSteps; ++s) {
    const double a = 2 * pi * s / ellipseSteps;
    c.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
  return c;
}

// Radii are limited to half a side, and if either is zero the corners are square. Otherwise the
// outline consists of four quarter arcs, and the straight sides appear where the end of one arc is
// joined to the start of the next.
Contour rectContour(double x, double y, double w, double h, double rx, double ry) {
  rx = std::min(rx, w / 2);
  ry = std::min(ry, h / 2);
  if (rx <= 0 || ry <= 0) return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
  Contour c;
  const Vec2 centres[4] = {
      {x + w - rx, y + ry}, {x + w - rx, y + h - ry}, {x + rx, y + h - ry}, {x + rx, y + ry}};
  // With y pointing down, corner 0 is the top right one and runs from -90 to 0 degrees; bottom
  // right, bottom left and top left follow. The order of `centres` has to match these angles.
  for (int corner = 0; corner < 4; ++corner) {
    for (int s = 0; s <= curveSteps / 2; ++s) {
      const double a = pi * (-0.5 + 0.5 * corner) + (pi / 2) * s / (curveSteps / 2);
      c.push_back({centres[corner].x + rx * std::cos(a), centres[corner].y + ry * std::sin(a)});
    }
  }
  return c;
}

// A shape before it is painted: shapeOf returns it, <defs> keeps it under its id and <use> works
// on a copy. Fill and opacity stay unset when the tag does not give them, so that <use> or the
// defaults can be applied later.
struct Definition {
  std::vector<Contour> contours;
  std::optional<std::optional<std::uint32_t>> fill;  // unset, none, or a colour
  std::optional<double> opacity;
};

// Throws for an attribute that is not listed, so that styling the renderer does not draw, such as
// a stroke, stops the read and is not silently lost.
void checkAttributes(const Tag& tag, const std::set<std::string>& allowed, const Failure& fail) {
  for (const auto& [attr, value] : tag.attributes) {
    if (allowed.count(attr) == 0) fail("attribute not drawn: " + attr + " on <" + tag.name + ">");
  }
}

// Without a fallback the attribute is required. A present attribute has to be a valid number even
// when there is a fallback.
double attribute(const Tag& tag, const std::string& attr, const Failure& fail,
                 std::optional<double> fallback = std::nullopt) {
  const auto found = tag.attributes.find(attr);
  if (found == tag.attributes.end()) {
    if (!fallback) fail("<" + tag.name + "> needs " + attr);
    return *fallback;
  }
  return number(found->second, attr, fail);
}

// Builds the contours first and then moves their points by the transform, so a Definition carries
// no transform of its own. The last branch handles <rect>, as parse passes only the four shape
// names.
Definition shapeOf(const Tag& tag, const Failure& fail) {
  Definition def;
  static const std::set<std::string> paint = {"id", "fill", "fill-opacity", "transform"};
  auto allow = [&](std::set<std::string> geometry) {
    geometry.insert(paint.begin(), paint.end());
    checkAttributes(tag, geometry, fail);
  };
  if (tag.name == "path") {
    allow({"d"});
    const auto d = tag.attributes.find("d");
    if (d == tag.attributes.end()) fail("<path> needs d");
    def.contours = pathContours(d->second, fail);
  } else if (tag.name == "circle") {
    allow({"cx", "cy", "r"});
    const double r = attribute(tag, "r", fail);
    def.contours = {
        ellipseContour(attribute(tag, "cx", fail, 0), attribute(tag, "cy", fail, 0), r, r)};
  } else if (tag.name == "ellipse") {
    allow({"cx", "cy", "rx", "ry"});
    def.contours = {ellipseContour(attribute(tag, "cx", fail, 0), attribute(tag, "cy", fail, 0),
                                   attribute(tag, "rx", fail), attribute(tag, "ry", fail))};
  } else {
    allow({"x", "y", "width", "height", "rx", "ry"});
    const auto has = [&](const char* a) { return tag.attributes.count(a) != 0; };
    double rx = attribute(tag, "rx", fail, 0);
    double ry = attribute(tag, "ry", fail, 0);
    // A radius given alone serves for both axes. `has` looks at the tag and not at the variables,
    // so the first line does not influence the second.
    if (has("rx") && !has("ry")) ry = rx;
    if (has("ry") && !has("rx")) rx = ry;
    def.contours = {rectContour(attribute(tag, "x", fail, 0), attribute(tag, "y", fail, 0),
                                attribute(tag, "width", fail), attribute(tag, "height", fail), rx,
                                ry)};
  }
  if (const auto f = tag.attributes.find("fill"); f != tag.attributes.end()) {
    def.fill = colour(f->second, fail);
  }
  if (const auto o = tag.attributes.find("fill-opacity"); o != tag.attributes.end()) {
    def.opacity = number(o->second, "fill-opacity", fail);
  }
  if (const auto t = tag.attributes.find("transform"); t != tag.attributes.end()) {
    const Vec2 by = translation(t->second, fail);
    for (Contour& c : def.contours) {
      for (Vec2& p : c) p = {p.x + by.x, p.y + by.y};
    }
  }
  return def;
}

}  // namespace

SvgDocument SvgDocument::read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": cannot open");
  std::ostringstream text;
  text << in.rdbuf();
  return parse(text.str(), path);
}

SvgDocument SvgDocument::parse(const std::string& text, const std::string& name) {
  const Failure fail(name);
  SvgDocument doc;
  std::map<std::string, Definition> definitions;
  // Names of the elements entered but not yet closed, innermost last. Closing tags have to match
  // its end, and it has to be empty when the document ends.
  std::vector<std::string> open;
  bool sawRoot = false;
  auto draw = [&](const Definition& def) {
    // A shape whose fill was never given is black, the SVG default, while an explicit "none" means
    // that nothing is painted.
    const std::optional<std::uint32_t> fill =
        def.fill ? *def.fill : std::optional<std::uint32_t>{0};
    if (!fill) return;
    doc.shapes_.push_back({def.contours, *fill, def.opacity.value_or(1.0)});
  };
  for (const Tag& tag : scanTags(text, fail)) {
    if (tag.closing) {
      if (open.empty()) fail("</" + tag.name + "> closes nothing");
      if (open.back() != tag.name) fail("</" + tag.name + "> while <" + open.back() + "> is open");
      open.pop_back();
      continue;
    }
    // The whole stack is searched, so shapes in a group inside <defs> count as definitions too.
    const bool inDefs = std::find(open.begin(), open.end(), "defs") != open.end();
    if (tag.name == "svg") {
      checkAttributes(tag, {"xmlns", "xmlns:xlink", "version", "width", "height", "viewBox", "id"},
                      fail);
      const auto box = tag.attributes.find("viewBox");
      if (box == tag.attributes.end()) fail("<svg> needs a viewBox");
      const std::vector<double> v = numberList(box->second, "viewBox", fail);
      // Both sides have to be positive because render divides by the larger one.
      if (v.size() != 4 || v[2] <= 0 || v[3] <= 0) fail("bad viewBox");
      doc.minX_ = v[0];
      doc.minY_ = v[1];
      doc.width_ = v[2];
      doc.height_ = v[3];
      sawRoot = true;
    } else if (tag.name == "defs" || tag.name == "g" || tag.name == "title" || tag.name == "desc") {
      // Groups may carry nothing but an id, so they have no paint or transform to hand down and
      // need no state beyond the stack.
      checkAttributes(tag, {"id"}, fail);
    } else if (tag.name == "path" || tag.name == "circle" || tag.name == "ellipse" ||
               tag.name == "rect") {
      Definition def = shapeOf(tag, fail);
      if (inDefs) {
        const auto id = tag.attributes.find("id");
        if (id == tag.attributes.end()) fail("a shape in <defs> needs an id");
        definitions[id->second] = std::move(def);
      } else {
        draw(def);
      }
    } else if (tag.name == "use") {
      checkAttributes(
          tag, {"id", "href", "xlink:href", "fill", "fill-opacity", "transform", "x", "y"}, fail);
      auto ref = tag.attributes.find("xlink:href");
      if (ref == tag.attributes.end()) ref = tag.attributes.find("href");
      if (ref == tag.attributes.end() || ref->second.empty() || ref->second[0] != '#') {
        fail("<use> needs xlink:href=\"#id\"");
      }
      // Definitions are stored as the tags are walked, so a shape has to stand before the <use>
      // that names it.
      const auto target = definitions.find(ref->second.substr(1));
      if (target == definitions.end()) fail("<use> of an unknown shape " + ref->second);
      // The copy leaves the stored definition unchanged for further uses with another position or
      // paint.
      Definition def = target->second;
      // Position and transform are both plain shifts, so they are added up. The shape's own
      // transform is already contained in its points.
      Vec2 by{attribute(tag, "x", fail, 0), attribute(tag, "y", fail, 0)};
      if (const auto t = tag.attributes.find("transform"); t != tag.attributes.end()) {
        const Vec2 more = translation(t->second, fail);
        by = {by.x + more.x, by.y + more.y};
      }
      for (Contour& c : def.contours) {
        for (Vec2& p : c) p = {p.x + by.x, p.y + by.y};
      }
      // A fill on the shape itself, "none" included, wins over the one on <use>.
      if (!def.fill) {
        if (const auto f = tag.attributes.find("fill"); f != tag.attributes.end()) {
          def.fill = colour(f->second, fail);
        }
      }
      if (const auto o = tag.attributes.find("fill-opacity"); o != tag.attributes.end()) {
        def.opacity = def.opacity.value_or(1.0) * number(o->second, "fill-opacity", fail);
      }
      if (!inDefs) draw(def);
    } else {
      fail("element not drawn: <" + tag.name + ">");
    }
    if (!tag.selfClosing) open.push_back(tag.name);
  }
  if (!sawRoot) fail("no <svg> element");
  if (!open.empty()) fail("<" + open.back() + "> is not closed");
  return doc;
}

Raster SvgDocument::render(int size) const {
  // The larger side of the view box fills the picture. A 48 by 24 box at size 96 gets the scale 2
  // and takes up 96 by 48 pixels from the top left corner.
  const double scale = size / std::max(width_, height_);
  std::vector<float> r(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0.0f);
  std::vector<float> g = r;
  std::vector<float> b = r;
  std::vector<float> a = r;
  for (const Shape& shape : shapes_) {
    // Works on a copy, so the stored shapes keep their view box coordinates and can be rendered at
    // other sizes.
    std::vector<Contour> placed = shape.contours;
    for (Contour& c : placed) {
      for (Vec2& p : c) p = {(p.x - minX_) * scale, (p.y - minY_) * scale};
    }
    // The contours of one shape are filled together, so an inner one running the opposite way cuts
    // a hole under the non-zero rule.
    const std::vector<float> coverage = fillCoverage(placed, size, size);
    const float sr = static_cast<float>((shape.rgb >> 16) & 0xFF) / 255.0f;
    const float sg = static_cast<float>((shape.rgb >> 8) & 0xFF) / 255.0f;
    const float sb = static_cast<float>(shape.rgb & 0xFF) / 255.0f;
    for (std::size_t i = 0; i < coverage.size(); ++i) {
      // Source over, premultiplied.
      const float sa = coverage[i] * static_cast<float>(shape.opacity);
      r[i] = sr * sa + r[i] * (1 - sa);
      g[i] = sg * sa + g[i] * (1 - sa);
      b[i] = sb * sa + b[i] * (1 - sa);
      a[i] = sa + a[i] * (1 - sa);
    }
  }
  Raster out(size, size);
  // Takes the alpha back out of a colour sum. Opaque red covering half of an empty pixel leaves r
  // = 0.5 and a = 0.5, which gives 255 for red and 128 for alpha.
  auto channel = [](float premultiplied, float alpha) {
    return static_cast<std::uint32_t>(
        std::lround(std::clamp(premultiplied / alpha, 0.0f, 1.0f) * 255));
  };
  for (std::size_t i = 0; i < out.pixels.size(); ++i) {
    const auto alpha = static_cast<std::uint32_t>(std::lround(std::clamp(a[i], 0.0f, 1.0f) * 255));
    // Skipped pixels keep the 0 that Raster filled in, and `channel` is not called with an alpha
    // of zero, by which it would divide.
    if (alpha == 0) continue;
    out.pixels[i] =
        alpha << 24 | channel(r[i], a[i]) << 16 | channel(g[i], a[i]) << 8 | channel(b[i], a[i]);
  }
  return out;
}

}  // namespace zalvek::picturetool

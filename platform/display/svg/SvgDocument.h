#pragma once
// The subset of SVG that library clips are drawn in, read into a plain tree:
// groups, shapes as paths of moves, lines and cubic curves, texts and uses,
// with their styles resolved (inherited properties applied) and gradients by
// id. See docs/clips.md for the subset and the conventions.

#include "platform/display/Affine.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform::svg {

// Limits against hostile or broken files.
inline constexpr int kMaxDepth = 32;
inline constexpr size_t kMaxElements = 20000;
inline constexpr size_t kMaxPathCommands = 100000;
inline constexpr size_t kMaxFileBytes = 8u << 20;
// Coordinates, lengths and sizes are clamped to +-kMaxNumber.
inline constexpr double kMaxNumber = 1e6;

struct Stop {
    double offset = 0;  // 0..1
    uint32_t color = 0;
    double opacity = 1;
};

struct Gradient {
    bool radial = false;
    bool userSpace = false;  // gradientUnits="userSpaceOnUse"; else the bounding box's units
    double x1 = 0, y1 = 0, x2 = 1, y2 = 0;
    double cx = 0.5, cy = 0.5, r = 0.5;
    Affine transform;
    uint8_t spread = 0;  // 0 pad, 1 reflect, 2 repeat
    std::vector<Stop> stops;
};

struct Paint {
    enum class Kind : uint8_t { None, Color, Gradient };
    Kind kind = Kind::None;
    uint32_t color = 0;
    std::string gradient;  // id, for Kind::Gradient
};

// Resolved presentation of an element (inherited properties already applied).
struct Style {
    Paint fill{Paint::Kind::Color, 0, {}};
    Paint stroke;
    double strokeWidth = 1;
    double fillOpacity = 1, strokeOpacity = 1;
    std::string lineCap = "butt", lineJoin = "miter";
    double miterLimit = 4;
    std::string fontFamily = "_sans";
    double fontSize = 16;
    bool bold = false, italic = false;
    std::string textAnchor = "start";
};

struct PathCmd {
    enum class Op : uint8_t { Move, Line, Cubic, Close };
    Op op;
    double x[3] = {0, 0, 0}, y[3] = {0, 0, 0};  // Move/Line: point 0; Cubic: control 1, control 2, end
};

struct Node {
    enum class Kind : uint8_t { Group, Shape, Text, Use };
    Kind kind = Kind::Group;
    std::string tag;  // the element's name, for messages
    std::string id;
    Affine transform;
    Style style;
    double opacity = 1;
    bool hidden = false;  // display="none"
    // Frames: a group whose children include frame groups is a clip with frames.
    int frame = 0;  // > 0 on a frame group: its number
    std::string label;
    // Shape
    std::vector<PathCmd> path;
    // Text: lines separated by '\r'; (x, y) is the first line's baseline start.
    std::string text;
    double x = 0, y = 0;
    // Where the spans put each line (the first is (x, y)): x is the line's
    // anchor; y its baseline when a y places it, else NaN, and then dy is the
    // step from the line above (NaN: the font's own line height).
    struct TextLine {
        double x = 0, y = 0, dy = 0;
    };
    std::vector<TextLine> lines;
    // Use: "file.svg#id", "#id" or "name"
    std::string href;
    std::vector<Node> children;

    bool hasFrames() const;
};

struct Document {
    std::string source;  // the file name, for messages
    bool ok = false;     // false: the file is unusable and the clip is empty
    double width = 0, height = 0;
    // viewBox to the viewport; only a browser uses it: clip coordinates are
    // the file's user units, so a clip's origin is the user space's origin.
    Affine viewBox;
    Node root;
    std::map<std::string, Gradient> gradients;

    // The element with that id (depth first), or null.
    const Node* find(std::string_view id) const;
};

// Parses a document; problems are written to the log, one line each, naming
// the source and the element.
Document parse(std::string_view xml, const std::string& source);
// Reads and parses a file; a missing or oversized file gives a document that is not ok.
Document load(const std::string& path);

// Parsers of attribute forms, open for tests.
bool parsePath(std::string_view d, std::vector<PathCmd>& out, std::string& error);
bool parseTransform(std::string_view t, Affine& out);
bool parseColor(std::string_view v, uint32_t& rgb);
// Extents of a path (curves followed, not their control points).
Box pathBounds(const std::vector<PathCmd>& path);

}  // namespace platform::svg

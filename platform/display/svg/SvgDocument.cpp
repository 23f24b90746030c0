/*
 * Reads SVG text into a tree of nodes that carry their style, transform and path. The file's bytes
 * go through the XML parser, then a Reader descends the elements, handing each child its parent's
 * style before the child's own properties are applied. Basic shapes and path data alike end as
 * move, line, cubic and close commands in absolute coordinates. Gradients are stored in the
 * document as they are met, so one that borrows from another finds it only if that one comes
 * earlier. A bad element is logged and left out, whereas passing the limit on elements or depth
 * gives up the whole document and leaves ok false.
 */
#include "platform/display/svg/SvgDocument.h"

#include "platform/core/Log.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <numbers>
#include <sstream>

namespace platform::svg {

namespace {

// Bounds both signs alike, so a huge number in a file doesn't carry on into the geometry.
double clampNumber(double v) { return std::clamp(v, -kMaxNumber, kMaxNumber); }

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// The result is a view into the argument and must not outlive the text behind it.
std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

std::string lower(std::string_view s) {
    std::string out(s);
    // std::tolower is defined only for values of unsigned char, and a plain char above 127 may be
    // negative, hence the cast.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A reader of SVG number lists: numbers separated by blanks and/or one comma,
// signs and points also starting a new number ("1-2", "1.5.5").
class NumberReader {
public:
    // Keeps only a view, so the string passed in has to live as long as the reader.
    explicit NumberReader(std::string_view s) : s_(s) {}
    void skipSeparators() {
        while (i_ < s_.size() && isSpace(s_[i_])) ++i_;
        // Takes one comma at most, so in "1,,2" the second comma stops the reading.
        if (i_ < s_.size() && s_[i_] == ',') ++i_;
        while (i_ < s_.size() && isSpace(s_[i_])) ++i_;
    }
    // Blanks don't count as input here but a comma does. A number() that failed has already
    // stepped over the separators in front of it, so a list read until then may end with a comma.
    bool atEnd() {
        skipBlanks();
        return i_ >= s_.size();
    }
    // Gives a zero character at the end of input, which matches no command letter or percent sign,
    // so callers need no test of their own.
    char peek() {
        skipBlanks();
        return i_ < s_.size() ? s_[i_] : '\0';
    }
    // Has no bounds check; callers use it only on a character that peek() has just shown them.
    void advance() { ++i_; }
    // Finds the extent of the number by hand and gives only that piece to strtod, so forms that
    // strtod knows but SVG doesn't, such as "inf" or hexadecimal, are not read. On failure out
    // stays unchanged and nothing but separators has been consumed.
    bool number(double& out) {
        skipSeparators();
        size_t start = i_, j = i_;
        if (j < s_.size() && (s_[j] == '+' || s_[j] == '-')) ++j;
        bool digits = false;
        while (j < s_.size() && std::isdigit(static_cast<unsigned char>(s_[j]))) ++j, digits = true;
        if (j < s_.size() && s_[j] == '.') {
            ++j;
            while (j < s_.size() && std::isdigit(static_cast<unsigned char>(s_[j]))) ++j, digits = true;
        }
        // Digits on either side of the point will do: "5." and ".5" are numbers, "." or a lone
        // sign is not.
        if (!digits) return false;
        if (j < s_.size() && (s_[j] == 'e' || s_[j] == 'E')) {
            // An e belongs to the number only when digits follow it, so "2em" reads as 2 and
            // leaves "em" behind.
            size_t k = j + 1;
            if (k < s_.size() && (s_[k] == '+' || s_[k] == '-')) ++k;
            if (k < s_.size() && std::isdigit(static_cast<unsigned char>(s_[k]))) {
                while (k < s_.size() && std::isdigit(static_cast<unsigned char>(s_[k]))) ++k;
                j = k;
            }
        }
        std::string text(s_.substr(start, j - start));
        double v = std::strtod(text.c_str(), nullptr);
        // A value too large for a double, such as 1e999, comes back as infinity and is replaced by
        // the limit of the same sign.
        if (!std::isfinite(v)) v = v > 0 ? kMaxNumber : -kMaxNumber;
        out = clampNumber(v);
        i_ = j;
        return true;
    }
    // Arc flags may be written without separators ("a1 1 0 0110 10").
    bool flag(bool& out) {
        // Takes exactly one character, so "0110 10" gives the flags 0 and 1 and leaves 10 and 10
        // as the end point.
        skipSeparators();
        if (i_ < s_.size() && (s_[i_] == '0' || s_[i_] == '1')) {
            out = s_[i_] == '1';
            ++i_;
            return true;
        }
        return false;
    }

private:
    void skipBlanks() {
        while (i_ < s_.size() && isSpace(s_[i_])) ++i_;
    }
    std::string_view s_;
    size_t i_ = 0;
};

// A length attribute: a number with an optional "px"; false when absent or not a number.
bool readLength(const pugi::xml_node& n, const char* name, double& out) {
    pugi::xml_attribute a = n.attribute(name);
    if (!a) return false;
    NumberReader r(a.value());
    double v = 0;
    // Text after the number is not looked at, which is how "12px" gives 12.
    if (!r.number(v)) return false;
    out = v;
    return true;
}

double lengthOr(const pugi::xml_node& n, const char* name, double fallback) {
    // readLength leaves v alone when it fails, so the fallback serves for a missing attribute and
    // an unreadable one.
    double v = fallback;
    readLength(n, name, v);
    return v;
}

// Arc from the current point to (x, y) as cubic curves (SVG's endpoint form).
void arcToCubics(double x0, double y0, double rx, double ry, double angleDeg, bool large, bool sweep, double x,
                 double y, std::vector<PathCmd>& out) {
    // With both ends on one point the centre is not determined, so nothing is added.
    if (x0 == x && y0 == y) return;
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    // The radii are divisors further down, so an arc with a zero radius becomes a straight line
    // here.
    if (rx == 0 || ry == 0) {
        PathCmd c{PathCmd::Op::Line};
        c.x[0] = x;
        c.y[0] = y;
        out.push_back(c);
        return;
    }
    double phi = angleDeg * std::numbers::pi / 180;
    double cs = std::cos(phi), sn = std::sin(phi);
    // Half the chord, then turned into the ellipse's own axes, where the centre is worked out.
    double dx = (x0 - x) / 2, dy = (y0 - y) / 2;
    double x1p = cs * dx + sn * dy, y1p = -sn * dx + cs * dy;
    // Above 1 the ellipse is too small to reach both points, and its radii grow by the square
    // root. Radii of 5 over a chord of 20 give a lambda of 4 and so radii of 10.
    double lambda = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
    if (lambda > 1) {
        double s = std::sqrt(lambda);
        rx *= s;
        ry *= s;
    }
    double num = rx * rx * ry * ry - rx * rx * y1p * y1p - ry * ry * x1p * x1p;
    double den = rx * rx * y1p * y1p + ry * ry * x1p * x1p;
    // When the radii have just been enlarged the quotient should be 0, and rounding can push it
    // slightly below; max keeps the root real.
    double coef = den == 0 ? 0 : std::sqrt(std::max(0.0, num / den));
    // Two ellipses pass through both points, with their centres on opposite sides of the chord,
    // and the two flags together choose one by this sign.
    if (large == sweep) coef = -coef;
    double cxp = coef * rx * y1p / ry, cyp = -coef * ry * x1p / rx;
    double cx = cs * cxp - sn * cyp + (x0 + x) / 2, cy = sn * cxp + cs * cyp + (y0 + y) / 2;
    // Signed angle from the first vector to the second, between -pi and pi.
    auto angle = [](double ux, double uy, double vx, double vy) {
        double a = std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
        return a;
    };
    double t1 = angle(1, 0, (x1p - cxp) / rx, (y1p - cyp) / ry);
    double dt = angle((x1p - cxp) / rx, (y1p - cyp) / ry, (-x1p - cxp) / rx, (-y1p - cyp) / ry);
    // The angle found is the short way round. A full turn is added or taken away where needed, so
    // that dt has the direction that sweep asks for.
    if (!sweep && dt > 0) dt -= 2 * std::numbers::pi;
    if (sweep && dt < 0) dt += 2 * std::numbers::pi;
    // Cuts the arc into pieces of about a quarter turn at most, which one cubic follows closely.
    // The small subtraction keeps rounding from turning an exact half circle into three pieces
    // instead of two.
    int segments = std::max(1, static_cast<int>(std::ceil(std::fabs(dt) / (std::numbers::pi / 2) - 1e-9)));
    double delta = dt / segments;
    // Length of the control arms relative to the derivative at either end; for a quarter turn it
    // is about 0.5523.
    double k = 4.0 / 3.0 * std::tan(delta / 4);
    auto point = [&](double t, double& px, double& py) {
        double ex = rx * std::cos(t), ey = ry * std::sin(t);
        px = cs * ex - sn * ey + cx;
        py = sn * ex + cs * ey + cy;
    };
    auto deriv = [&](double t, double& px, double& py) {
        double ex = -rx * std::sin(t), ey = ry * std::cos(t);
        px = cs * ex - sn * ey;
        py = sn * ex + cs * ey;
    };
    double t = t1;
    for (int i = 0; i < segments; ++i) {
        double ax, ay, bx, by, dax, day, dbx, dby;
        point(t, ax, ay);
        point(t + delta, bx, by);
        deriv(t, dax, day);
        deriv(t + delta, dbx, dby);
        PathCmd c{PathCmd::Op::Cubic};
        c.x[0] = ax + k * dax;
        c.y[0] = ay + k * day;
        c.x[1] = bx - k * dbx;
        c.y[1] = by - k * dby;
        c.x[2] = bx;
        c.y[2] = by;
        // The last piece ends on the given point itself and not on the computed one, so rounding
        // leaves no gap before the next command.
        if (i == segments - 1) {
            c.x[2] = x;
            c.y[2] = y;
        }
        out.push_back(c);
        t += delta;
    }
}

}  // namespace

// Turns path data into commands with absolute coordinates; numbers without a letter in front
// repeat the last command. On an error it returns false with a message, and out keeps what was
// read up to there.
bool parsePath(std::string_view d, std::vector<PathCmd>& out, std::string& error) {
    NumberReader r(d);
    double cx = 0, cy = 0;    // current point
    double sx = 0, sy = 0;    // start of the subpath
    double lcx = 0, lcy = 0;  // last cubic's second control, for S
    double lqx = 0, lqy = 0;  // last quadratic's control, for T
    // prev is the command carried out last, which S and T look at, while cmd is the one that the
    // next numbers belong to.
    char prev = 0;
    char cmd = 0;
    auto move = [&](double x, double y) {
        PathCmd c{PathCmd::Op::Move};
        c.x[0] = x;
        c.y[0] = y;
        out.push_back(c);
        cx = sx = x;
        cy = sy = y;
    };
    auto line = [&](double x, double y) {
        PathCmd c{PathCmd::Op::Line};
        c.x[0] = x;
        c.y[0] = y;
        out.push_back(c);
        cx = x;
        cy = y;
    };
    auto cubic = [&](double x1, double y1, double x2, double y2, double x, double y) {
        PathCmd c{PathCmd::Op::Cubic};
        c.x[0] = x1, c.y[0] = y1, c.x[1] = x2, c.y[1] = y2, c.x[2] = x, c.y[2] = y;
        out.push_back(c);
        // Quadratics pass through here too and set these, but S tests prev first, so it doesn't
        // mirror a control point left by a quadratic.
        lcx = x2;
        lcy = y2;
        cx = x;
        cy = y;
    };
    auto quad = [&](double qx, double qy, double x, double y) {
        // Raises the quadratic to an equal cubic whose controls lie two thirds of the way from
        // either end to q. From 0 to 6 with a control at 3 they are 2 and 4.
        cubic(cx + 2.0 / 3 * (qx - cx), cy + 2.0 / 3 * (qy - cy), x + 2.0 / 3 * (qx - x), y + 2.0 / 3 * (qy - y), x, y);
        lqx = qx;
        lqy = qy;
    };
    while (!r.atEnd()) {
        // Tested once for each command and not for each entry, so an arc can carry the list a few
        // entries past the limit.
        if (out.size() > kMaxPathCommands) {
            error = "too many path commands";
            return false;
        }
        char c = r.peek();
        // In path data an e belongs to a number, so it is not taken as a command letter; a stray
        // one fails later as a bad number.
        if (std::isalpha(static_cast<unsigned char>(c)) && c != 'e' && c != 'E') {
            if (cmd == 0 && c != 'M' && c != 'm') {
                error = "path data does not start with a move";
                return false;
            }
            cmd = c;
            r.advance();
            // A close takes no numbers, so the loop goes on at once. The pen returns to the start
            // of the subpath, and a relative command that follows counts from there.
            if (cmd == 'Z' || cmd == 'z') {
                out.push_back(PathCmd{PathCmd::Op::Close});
                cx = sx;
                cy = sy;
                prev = cmd;
                continue;
            }
        } else if (cmd == 0) {
            error = "path data does not start with a command";
            return false;
        } else if (cmd == 'Z' || cmd == 'z') {
            error = "numbers after a close command";
            return false;
        }
        bool rel = std::islower(static_cast<unsigned char>(cmd));
        // Taken once per command, before the pen moves, so all the points of a relative curve
        // count from its starting point.
        double ox = rel ? cx : 0, oy = rel ? cy : 0;
        double v[7];
        // Fills v from the front; n must not exceed the size of v.
        auto need = [&](int n) {
            for (int i = 0; i < n; ++i)
                if (!r.number(v[i])) return false;
            return true;
        };
        char up = static_cast<char>(std::toupper(static_cast<unsigned char>(cmd)));
        bool ok = true;
        switch (up) {
            case 'M':
                if ((ok = need(2))) {
                    move(ox + v[0], oy + v[1]);
                    cmd = rel ? 'l' : 'L';  // further pairs are lines
                }
                break;
            case 'L':
                if ((ok = need(2))) line(ox + v[0], oy + v[1]);
                break;
            case 'H':
                // cy is absolute for both h and H, so no origin is added to it; V does the same
                // with cx.
                if ((ok = need(1))) line(ox + v[0], cy);
                break;
            case 'V':
                if ((ok = need(1))) line(cx, oy + v[0]);
                break;
            case 'C':
                if ((ok = need(6))) cubic(ox + v[0], oy + v[1], ox + v[2], oy + v[3], ox + v[4], oy + v[5]);
                break;
            case 'S':
                if ((ok = need(4))) {
                    bool after = prev == 'C' || prev == 'c' || prev == 'S' || prev == 's';
                    // Mirrors the last control point about the pen: with the pen at 10 and the
                    // control at 7 the new one is 13. After a command other than C or S the pen
                    // itself serves as the control.
                    double x1 = after ? 2 * cx - lcx : cx, y1 = after ? 2 * cy - lcy : cy;
                    cubic(x1, y1, ox + v[0], oy + v[1], ox + v[2], oy + v[3]);
                }
                break;
            case 'Q':
                if ((ok = need(4))) quad(ox + v[0], oy + v[1], ox + v[2], oy + v[3]);
                break;
            case 'T':
                if ((ok = need(2))) {
                    bool after = prev == 'Q' || prev == 'q' || prev == 'T' || prev == 't';
                    // quad() stores the mirrored control, so in a run of T commands each one
                    // mirrors the control implied by the one before.
                    double qx = after ? 2 * cx - lqx : cx, qy = after ? 2 * cy - lqy : cy;
                    quad(qx, qy, ox + v[0], oy + v[1]);
                }
                break;
            case 'A': {
                bool large = false, sweep = false;
                // The && chain runs from left to right and so reads the values in the order they
                // are written, stopping at the first bad one.
                ok = r.number(v[0]) && r.number(v[1]) && r.number(v[2]) && r.flag(large) && r.flag(sweep) &&
                     r.number(v[3]) && r.number(v[4]);
                if (ok) {
                    double x = ox + v[3], y = oy + v[4];
                    // The arc needs the old pen position, so cx and cy move only after this call.
                    arcToCubics(cx, cy, v[0], v[1], v[2], large, sweep, x, y, out);
                    cx = x;
                    cy = y;
                }
                break;
            }
            default:
                error = std::string("unknown path command '") + cmd + "'";
                return false;
        }
        if (!ok) {
            error = std::string("missing or bad numbers after path command '") + cmd + "'";
            return false;
        }
        // A move has already changed cmd into a line command for further pairs, so the move is
        // recorded under its own letter.
        prev = (up == 'M') ? 'M' : cmd;
    }
    return true;
}

// Folds a list of transform functions into one matrix. out is written only when the whole list was
// read, and an empty list gives the identity.
bool parseTransform(std::string_view t, Affine& out) {
    Affine result;
    size_t i = 0;
    while (true) {
        while (i < t.size() && (isSpace(t[i]) || t[i] == ',')) ++i;
        if (i >= t.size()) break;
        size_t nameStart = i;
        while (i < t.size() && std::isalpha(static_cast<unsigned char>(t[i]))) ++i;
        std::string name(t.substr(nameStart, i - nameStart));
        while (i < t.size() && isSpace(t[i])) ++i;
        if (name.empty() || i >= t.size() || t[i] != '(') return false;
        size_t close = t.find(')', i);
        if (close == std::string_view::npos) return false;
        // The reader sees only what stands between the parentheses, so numbers can't run on into
        // the next function.
        NumberReader r(t.substr(i + 1, close - i - 1));
        std::vector<double> v;
        double n = 0;
        while (r.number(n)) v.push_back(n);
        // Anything left over fails the transform, as in "rotate(10deg)", where "deg" remains.
        if (!r.atEnd()) return false;
        i = close + 1;
        Affine m;
        auto rad = [](double deg) { return deg * std::numbers::pi / 180; };
        if (name == "matrix" && v.size() == 6) {
            m = {v[0], v[1], v[2], v[3], v[4], v[5]};
        } else if (name == "translate" && (v.size() == 1 || v.size() == 2)) {
            m.tx = v[0];
            m.ty = v.size() == 2 ? v[1] : 0;
        } else if (name == "scale" && (v.size() == 1 || v.size() == 2)) {
            m.a = v[0];
            // A single argument scales both axes.
            m.d = v.size() == 2 ? v[1] : v[0];
        } else if (name == "rotate" && (v.size() == 1 || v.size() == 3)) {
            double a = rad(v[0]);
            Affine rot{std::cos(a), std::sin(a), -std::sin(a), std::cos(a), 0, 0};
            if (v.size() == 3) {
                Affine to{1, 0, 0, 1, -v[1], -v[2]}, back{1, 0, 0, 1, v[1], v[2]};
                // Brings the given point to the origin, turns, and moves back. "rotate(90 10 0)"
                // leaves (10, 0) in place and takes (20, 0) to (10, 10).
                m = to.then(rot).then(back);
            } else {
                m = rot;
            }
        } else if (name == "skewX" && v.size() == 1) {
            m.c = std::tan(rad(v[0]));
        } else if (name == "skewY" && v.size() == 1) {
            m.b = std::tan(rad(v[0]));
        } else {
            return false;
        }
        // "A B" maps a point through B first, then A.
        result = m.then(result);
    }
    out = result;
    return true;
}

namespace {
struct NamedColor {
    const char* name;
    uint32_t rgb;
};
// Compared with text already in lower case, so names added here have to be lower case as well.
constexpr NamedColor kColors[] = {
    {"black", 0x000000},   {"white", 0xFFFFFF},  {"red", 0xFF0000},    {"green", 0x008000},    {"lime", 0x00FF00},
    {"blue", 0x0000FF},    {"yellow", 0xFFFF00}, {"cyan", 0x00FFFF},   {"aqua", 0x00FFFF},     {"magenta", 0xFF00FF},
    {"fuchsia", 0xFF00FF}, {"gray", 0x808080},   {"grey", 0x808080},   {"silver", 0xC0C0C0},   {"maroon", 0x800000},
    {"olive", 0x808000},   {"navy", 0x000080},   {"purple", 0x800080}, {"teal", 0x008080},     {"orange", 0xFFA500},
    {"pink", 0xFFC0CB},    {"brown", 0xA52A2A},  {"gold", 0xFFD700},   {"darkgray", 0xA9A9A9}, {"lightgray", 0xD3D3D3},
};
}  // namespace

// Takes three or six hex digits after '#', the rgb() form and the names in the table, in upper or
// lower case. rgb is written only on success.
bool parseColor(std::string_view value, uint32_t& rgb) {
    std::string v = lower(trim(value));
    if (v.empty()) return false;
    if (v[0] == '#') {
        std::string h = v.substr(1);
        // strtoul would stop quietly at the first character that is no hex digit, so all of them
        // are tested beforehand.
        if (!std::all_of(h.begin(), h.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
            return false;
        if (h.size() == 3) {
            uint32_t r = std::strtoul(h.substr(0, 1).c_str(), nullptr, 16);
            uint32_t g = std::strtoul(h.substr(1, 1).c_str(), nullptr, 16);
            uint32_t b = std::strtoul(h.substr(2, 1).c_str(), nullptr, 16);
            // Multiplying by 17 doubles a hex digit: f is 15, and 15 * 17 is 255. So "#f80" gives
            // the same colour as "#ff8800".
            rgb = (r * 17) << 16 | (g * 17) << 8 | (b * 17);
            return true;
        }
        if (h.size() == 6) {
            rgb = static_cast<uint32_t>(std::strtoul(h.c_str(), nullptr, 16));
            return true;
        }
        return false;
    }
    if (v.rfind("rgb(", 0) == 0 && v.back() == ')') {
        std::string inner = v.substr(4, v.size() - 5);
        uint32_t out = 0;
        NumberReader r(inner);
        for (int i = 0; i < 3; ++i) {
            double n = 0;
            if (!r.number(n)) return false;
            // Each component may carry its own percent sign; 50% gives 127.5, which rounds to 128.
            if (r.peek() == '%') {
                r.advance();
                n = n * 255 / 100;
            }
            // The earlier components move up by 8 bits each time, so the first one read ends as
            // red in the top byte.
            out = out << 8 | static_cast<uint32_t>(std::clamp(std::lround(n), 0L, 255L));
        }
        if (!r.atEnd()) return false;
        rgb = out;
        return true;
    }
    for (const NamedColor& c : kColors)
        if (v == c.name) {
            rgb = c.rgb;
            return true;
        }
    return false;
}

Box pathBounds(const std::vector<PathCmd>& path) {
    Box b;
    double cx = 0, cy = 0;
    for (const PathCmd& c : path) {
        switch (c.op) {
            case PathCmd::Op::Move:
            case PathCmd::Op::Line:
                cx = c.x[0];
                cy = c.y[0];
                b.add(cx, cy);
                break;
            case PathCmd::Op::Cubic:
                // Samples the curve at 16 points, as the control points can lie well outside it.
                // The box is therefore close to the curve's extent but not exact. Sampling begins
                // at i = 1 because t = 0 is the point where the command before ended.
                for (int i = 1; i <= 16; ++i) {
                    double t = i / 16.0, u = 1 - t;
                    double px = u * u * u * cx + 3 * u * u * t * c.x[0] + 3 * u * t * t * c.x[1] + t * t * t * c.x[2];
                    double py = u * u * u * cy + 3 * u * u * t * c.y[0] + 3 * u * t * t * c.y[1] + t * t * t * c.y[2];
                    b.add(px, py);
                }
                cx = c.x[2];
                cy = c.y[2];
                break;
            case PathCmd::Op::Close:
                break;
        }
    }
    return b;
}

// Looks at direct children only; a frame group further down belongs to the group around it.
bool Node::hasFrames() const {
    return std::any_of(children.begin(), children.end(), [](const Node& n) { return n.frame > 0; });
}

namespace {
// Searches depth first in file order, so the first of several equal ids wins. The pointer leads
// into the tree and is good only while that tree stays in place.
const Node* findIn(const Node& n, std::string_view id) {
    if (n.id == id) return &n;
    for (const Node& c : n.children)
        if (const Node* f = findIn(c, id)) return f;
    return nullptr;
}
}  // namespace

const Node* Document::find(std::string_view id) const {
    // Nodes without an id hold an empty string, so an empty search would match the first of them.
    if (id.empty()) return nullptr;
    return findIn(root, id);
}

// ---------------------------------------------------------------------------
// The reader

namespace {

// Descends the XML of one document, filling nodes and adding gradients to the document it refers
// to. Once failed_ is set, the element() calls still open all return false, which ends the
// descent.
class Reader {
public:
    Reader(Document& doc) : doc_(doc) {}

    void warn(const pugi::xml_node& n, const std::string& problem) {
        logLine("Clips: " + doc_.source + ": " + describe(n) + ": " + problem);
    }
    void fail(const pugi::xml_node& n, const std::string& problem) {
        // Just the first failure is logged; warnings about single elements don't set the flag.
        if (!failed_) warn(n, problem);
        failed_ = true;
    }
    bool failed() const { return failed_; }

    static std::string describe(const pugi::xml_node& n) {
        std::string s = "<" + std::string(n.name());
        if (pugi::xml_attribute id = n.attribute("id")) s += " id=\"" + std::string(id.value()) + "\"";
        return s + ">";
    }

    // Presentation properties of an element: its attributes, then its style attribute.
    static std::map<std::string, std::string> properties(const pugi::xml_node& n) {
        std::map<std::string, std::string> p;
        static const char* names[] = {
            "fill",        "stroke",       "stroke-width",   "stroke-linecap", "stroke-linejoin", "stroke-miterlimit",
            "opacity",     "fill-opacity", "stroke-opacity", "display",        "font-family",     "font-size",
            "font-weight", "font-style",   "text-anchor",    "stop-color",     "stop-opacity"};
        // Attributes go into the map first so that the style attribute overwrites them: fill="red"
        // with style="fill: blue" gives blue.
        for (const char* name : names)
            if (pugi::xml_attribute a = n.attribute(name)) p[name] = std::string(trim(a.value()));
        if (pugi::xml_attribute st = n.attribute("style")) {
            std::string_view s = st.value();
            size_t i = 0;
            while (i < s.size()) {
                size_t semi = s.find(';', i);
                // The last declaration may come without a semicolon, and then ends with the text.
                // A piece without a colon is dropped.
                if (semi == std::string_view::npos) semi = s.size();
                std::string_view decl = s.substr(i, semi - i);
                size_t colon = decl.find(':');
                if (colon != std::string_view::npos)
                    p[lower(trim(decl.substr(0, colon)))] = std::string(trim(decl.substr(colon + 1)));
                i = semi + 1;
            }
        }
        return p;
    }

    // When it returns false, out is unchanged, so in applyStyle the inherited paint stays.
    bool paint(const pugi::xml_node& n, const std::string& v, Paint& out) {
        std::string lv = lower(v);
        if (lv == "none" || lv == "transparent") {
            out = Paint{};
            return true;
        }
        if (lv.rfind("url(", 0) == 0) {
            // The id is cut from v and not from the lower-case copy, because ids keep their case:
            // "url(#Sky)" refers to "Sky".
            size_t hash = v.find('#'), close = v.find(')');
            if (hash == std::string::npos || close == std::string::npos || close < hash) {
                warn(n, "bad paint \"" + v + "\"");
                return false;
            }
            // Only the id is noted. Whether such a gradient exists is found out when the shape is
            // drawn, so it may be defined later in the file.
            out.kind = Paint::Kind::Gradient;
            out.gradient = v.substr(hash + 1, close - hash - 1);
            return true;
        }
        if (lv == "currentcolor") {
            // The color property is not followed, so black stands for it.
            out = Paint{Paint::Kind::Color, 0, {}};
            return true;
        }
        uint32_t rgb = 0;
        if (!parseColor(v, rgb)) {
            warn(n, "bad colour \"" + v + "\"");
            return false;
        }
        out = Paint{Paint::Kind::Color, rgb, {}};
        return true;
    }

    // Reads the number at the start of a property's text; an unreadable one is logged and gives
    // the fallback. With percent set "40%" reads as 0.4, otherwise the sign is ignored and it
    // reads as 40.
    double number(const pugi::xml_node& n, const std::string& name, const std::string& v, double fallback,
                  bool percent = false) {
        NumberReader r(v);
        double d = 0;
        if (!r.number(d)) {
            warn(n, "bad number in " + name + " \"" + v + "\"");
            return fallback;
        }
        if (percent && r.peek() == '%') d /= 100;
        return d;
    }

    // node.style already holds the parent's values when this runs, so a property that is absent
    // leaves the inherited one. Opacity and display go to the node and not into the style, because
    // the builder carries them down the tree itself and inheriting them too would apply an opacity
    // twice.
    void applyStyle(const pugi::xml_node& n, Node& node) {
        auto p = properties(n);
        Style& s = node.style;
        for (auto& [k, v] : p) {
            if (k == "fill")
                paint(n, v, s.fill);
            else if (k == "stroke")
                paint(n, v, s.stroke);
            else if (k == "stroke-width")
                s.strokeWidth = std::max(0.0, number(n, k, v, s.strokeWidth));
            else if (k == "stroke-linecap") {
                // An unknown keyword is passed over without a log line and leaves the inherited
                // value; joins and text anchors are treated alike.
                if (v == "butt" || v == "round" || v == "square") s.lineCap = v;
            } else if (k == "stroke-linejoin") {
                if (v == "miter" || v == "round" || v == "bevel") s.lineJoin = v;
            } else if (k == "stroke-miterlimit")
                s.miterLimit = std::max(1.0, number(n, k, v, s.miterLimit));
            else if (k == "opacity")
                node.opacity = std::clamp(number(n, k, v, 1, true), 0.0, 1.0);
            else if (k == "fill-opacity")
                s.fillOpacity = std::clamp(number(n, k, v, 1, true), 0.0, 1.0);
            else if (k == "stroke-opacity")
                s.strokeOpacity = std::clamp(number(n, k, v, 1, true), 0.0, 1.0);
            else if (k == "display")
                node.hidden = v == "none";
            else if (k == "font-family") {
                // Takes the first family of the list and strips its quotes: "'My Font', serif"
                // gives My Font.
                std::string f = v.substr(0, v.find(','));
                f.erase(std::remove(f.begin(), f.end(), '\''), f.end());
                f.erase(std::remove(f.begin(), f.end(), '"'), f.end());
                s.fontFamily = std::string(trim(f));
            } else if (k == "font-size")
                s.fontSize = std::clamp(number(n, k, v, s.fontSize), 1.0, 1000.0);
            else if (k == "font-weight")
                s.bold = v == "bold" || v == "bolder" || std::atoi(v.c_str()) >= 600;
            else if (k == "font-style")
                s.italic = v == "italic" || v == "oblique";
            else if (k == "text-anchor") {
                if (v == "start" || v == "middle" || v == "end") s.textAnchor = v;
            }
        }
    }

    // A transform that can't be read makes element() leave out the element with all its children,
    // where the identity would show it in the wrong place. A missing attribute is fine.
    bool readTransform(const pugi::xml_node& n, Node& node) {
        pugi::xml_attribute t = n.attribute("transform");
        if (!t) return true;
        Affine m;
        if (!parseTransform(t.value(), m)) {
            warn(n, "bad transform \"" + std::string(t.value()) + "\"");
            return false;
        }
        node.transform = m;
        return true;
    }

    // Required attributes of a shape; a missing one skips the element.
    bool required(const pugi::xml_node& n, std::initializer_list<const char*> names) {
        // Only tests the attributes. The caller reads them again through lengthOr, whose fallback
        // then doesn't come into play.
        for (const char* name : names) {
            double v;
            if (!readLength(n, name, v)) {
                warn(n, std::string(n.attribute(name) ? "bad" : "missing") + " attribute \"" + name + "\"");
                return false;
            }
        }
        return true;
    }

    static void rectPath(double x, double y, double w, double h, double rx, double ry, std::vector<PathCmd>& out) {
        auto mv = [&](double px, double py) {
            PathCmd c{PathCmd::Op::Move};
            c.x[0] = px, c.y[0] = py;
            out.push_back(c);
        };
        auto ln = [&](double px, double py) {
            PathCmd c{PathCmd::Op::Line};
            c.x[0] = px, c.y[0] = py;
            out.push_back(c);
        };
        // A radius of zero on either axis means square corners.
        if (rx <= 0 || ry <= 0) {
            mv(x, y);
            ln(x + w, y);
            ln(x + w, y + h);
            ln(x, y + h);
            out.push_back(PathCmd{PathCmd::Op::Close});
            return;
        }
        // Begins behind the top left corner and goes round by the right side, with a quarter arc
        // at each corner. With radii of half the width the top and bottom edges shrink to no
        // length.
        mv(x + rx, y);
        ln(x + w - rx, y);
        arcToCubics(x + w - rx, y, rx, ry, 0, false, true, x + w, y + ry, out);
        ln(x + w, y + h - ry);
        arcToCubics(x + w, y + h - ry, rx, ry, 0, false, true, x + w - rx, y + h, out);
        ln(x + rx, y + h);
        arcToCubics(x + rx, y + h, rx, ry, 0, false, true, x, y + h - ry, out);
        ln(x, y + ry);
        arcToCubics(x, y + ry, rx, ry, 0, false, true, x + rx, y, out);
        out.push_back(PathCmd{PathCmd::Op::Close});
    }

    // Drawn as two half arcs from the rightmost point, since arcToCubics adds nothing for an arc
    // that ends where it starts.
    static void ellipsePath(double cx, double cy, double rx, double ry, std::vector<PathCmd>& out) {
        PathCmd m{PathCmd::Op::Move};
        m.x[0] = cx + rx, m.y[0] = cy;
        out.push_back(m);
        arcToCubics(cx + rx, cy, rx, ry, 0, false, true, cx - rx, cy, out);
        arcToCubics(cx - rx, cy, rx, ry, 0, false, true, cx + rx, cy, out);
        out.push_back(PathCmd{PathCmd::Op::Close});
    }

    // Turns the basic shapes into path commands, so the later steps deal with paths alone. False
    // means that the problem has been logged and the element is to be left out.
    bool shape(const pugi::xml_node& n, const std::string& tag, Node& node) {
        node.kind = Node::Kind::Shape;
        auto& p = node.path;
        if (tag == "rect") {
            if (!required(n, {"width", "height"})) return false;
            double w = lengthOr(n, "width", 0), h = lengthOr(n, "height", 0);
            if (w < 0 || h < 0) {
                warn(n, "negative size");
                return false;
            }
            double rx = -1, ry = -1;
            bool hasRx = readLength(n, "rx", rx), hasRy = readLength(n, "ry", ry);
            // A missing radius takes the value of the other, and with neither both are 0. The
            // clamp then holds them to half the side, so an rx of 8 on a width of 10 becomes 5,
            // and a negative one becomes 0.
            if (!hasRx) rx = hasRy ? ry : 0;
            if (!hasRy) ry = rx;
            rx = std::clamp(rx, 0.0, w / 2);
            ry = std::clamp(ry, 0.0, h / 2);
            rectPath(lengthOr(n, "x", 0), lengthOr(n, "y", 0), w, h, rx, ry, p);
        } else if (tag == "circle") {
            if (!required(n, {"r"})) return false;
            double r = lengthOr(n, "r", 0);
            if (r < 0) {
                warn(n, "negative radius");
                return false;
            }
            ellipsePath(lengthOr(n, "cx", 0), lengthOr(n, "cy", 0), r, r, p);
        } else if (tag == "ellipse") {
            if (!required(n, {"rx", "ry"})) return false;
            double rx = lengthOr(n, "rx", 0), ry = lengthOr(n, "ry", 0);
            if (rx < 0 || ry < 0) {
                warn(n, "negative radius");
                return false;
            }
            ellipsePath(lengthOr(n, "cx", 0), lengthOr(n, "cy", 0), rx, ry, p);
        } else if (tag == "line") {
            // Goes through path text so that parsePath does the work; std::to_string writes six
            // decimals, so finer coordinates are rounded.
            std::string d = "M" + std::to_string(lengthOr(n, "x1", 0)) + "," + std::to_string(lengthOr(n, "y1", 0)) +
                            "L" + std::to_string(lengthOr(n, "x2", 0)) + "," + std::to_string(lengthOr(n, "y2", 0));
            std::string err;
            parsePath(d, p, err);
        } else if (tag == "polyline" || tag == "polygon") {
            pugi::xml_attribute pts = n.attribute("points");
            if (!pts) {
                warn(n, "missing attribute \"points\"");
                return false;
            }
            NumberReader r(pts.value());
            std::vector<double> v;
            double d = 0;
            while (r.number(d)) {
                v.push_back(d);
                // Stops one number past the limit, which is an odd count, so the test below
                // rejects the list.
                if (v.size() > 2 * kMaxPathCommands) break;
            }
            // Asks for whole pairs, at least one of them, and nothing unread behind them.
            if (!r.atEnd() || v.size() < 2 || v.size() % 2) {
                warn(n, "bad attribute \"points\"");
                return false;
            }
            for (size_t i = 0; i < v.size(); i += 2) {
                PathCmd c{i == 0 ? PathCmd::Op::Move : PathCmd::Op::Line};
                c.x[0] = v[i];
                c.y[0] = v[i + 1];
                p.push_back(c);
            }
            if (tag == "polygon") p.push_back(PathCmd{PathCmd::Op::Close});
        } else {  // path
            pugi::xml_attribute d = n.attribute("d");
            if (!d) {
                warn(n, "missing attribute \"d\"");
                return false;
            }
            std::string err;
            // A path with an error is left out as a whole, even when its first commands could be
            // read.
            if (!parsePath(d.value(), p, err)) {
                warn(n, err);
                return false;
            }
        }
        return true;
    }

    // Turns each run of blanks into one space. A run at the start is dropped, while one at the end
    // leaves a space that keeps the next piece of text apart: "  a   b " gives "a b ".
    static std::string collapse(std::string_view s) {
        std::string out;
        bool blank = false;
        for (char c : s) {
            if (isSpace(c)) {
                blank = true;
                continue;
            }
            if (blank && !out.empty()) out.push_back(' ');
            blank = false;
            out.push_back(c);
        }
        if (blank && !out.empty()) out.push_back(' ');
        return out;
    }

    // Whether nothing but blanks stands on the last line so far.
    static bool atLineStart(const std::string& t) {
        size_t from = t.find_last_of('\r');
        from = from == std::string::npos ? 0 : from + 1;
        return t.find_first_not_of(' ', from) == std::string::npos;
    }

    // A span with x, y or dy starts a new line; its x, y, dx and dy place that
    // line. Offsets within a line cannot be shown by a text field and are left out.
    void textContent(const pugi::xml_node& n, Node& node, bool first) {
        for (pugi::xml_node c : n.children()) {
            if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
                node.text += collapse(c.value());
            } else if (c.type() == pugi::node_element && std::string(c.name()) == "tspan") {
                double x = 0, y = 0, dx = 0, dy = 0;
                bool hasX = readLength(c, "x", x), hasY = readLength(c, "y", y);
                bool hasDx = readLength(c, "dx", dx), hasDy = readLength(c, "dy", dy);
                bool lineStart = atLineStart(node.text);
                // A dx alone doesn't open a line. At the start of a line there is nothing to end,
                // so the values just move the line that is already open.
                if ((hasX || hasY || hasDy) && !lineStart) {
                    while (!node.text.empty() && node.text.back() == ' ') node.text.pop_back();
                    // The break in the text and the new entry in lines have to go in together,
                    // because the builder matches laid-out lines with these entries one by one.
                    node.text += '\r';
                    // NaN stands for a value that was not given. The line starts at the x of the
                    // one before it, and its y is worked out once the line heights are known.
                    Node::TextLine next{node.lines.back().x, std::nan(""), std::nan("")};
                    node.lines.push_back(next);
                    lineStart = true;
                }
                if (lineStart) {
                    Node::TextLine& line = node.lines.back();
                    if (hasX) line.x = x;
                    if (hasDx) line.x += dx;
                    if (hasY) {
                        // An absolute y takes the place of a step set by an outer span, so that
                        // step is forgotten.
                        line.y = y;
                        line.dy = std::nan("");
                    }
                    if (hasDy) {
                        // With a known y the step is added to it at once. Otherwise the steps of
                        // nested spans add up: 10 outside and 4 inside give 14.
                        if (!std::isnan(line.y))
                            line.y += dy;
                        else
                            line.dy = std::isnan(line.dy) ? dy : line.dy + dy;
                    }
                }
                // Nested spans write to the same text and lines, so they go on from wherever the
                // outer one stopped.
                textContent(c, node, false);
            } else if (c.type() == pugi::node_element) {
                warn(c, "unknown element inside text, skipped");
            }
        }
        // Only the outermost call trims; done in a nested one, it would take away the blank
        // between a span and the text behind it.
        if (first) {
            std::string& t = node.text;
            while (!t.empty() && t.front() == ' ') t.erase(t.begin());
            while (!t.empty() && t.back() == ' ') t.pop_back();
        }
    }

    // Stores one gradient under its id; a later one with the same id replaces it.
    void gradient(const pugi::xml_node& n, bool radial) {
        std::string id = n.attribute("id").value();
        if (id.empty()) {
            warn(n, "gradient without id, skipped");
            return;
        }
        Gradient g;
        // A gradient may take its stops and settings from another by href.
        std::string href = n.attribute("href") ? n.attribute("href").value() : n.attribute("xlink:href").value();
        if (!href.empty() && href[0] == '#') {
            // The other gradient is copied as a starting point, and what follows overrides only
            // the settings given here. With an unknown id the defaults stay.
            auto it = doc_.gradients.find(href.substr(1));
            if (it != doc_.gradients.end()) g = it->second;
        }
        g.radial = radial;
        // The units have to be settled before the coordinates, because a percent sign counts only
        // for fractions of the box: "50%" is 0.5 there.
        if (pugi::xml_attribute u = n.attribute("gradientUnits"))
            g.userSpace = std::string(u.value()) == "userSpaceOnUse";
        auto coord = [&](const char* name, double& out) {
            if (pugi::xml_attribute a = n.attribute(name)) out = number(n, name, a.value(), out, !g.userSpace);
        };
        coord("x1", g.x1);
        coord("y1", g.y1);
        coord("x2", g.x2);
        coord("y2", g.y2);
        coord("cx", g.cx);
        coord("cy", g.cy);
        coord("r", g.r);
        if (pugi::xml_attribute t = n.attribute("gradientTransform")) {
            // parseTransform leaves its result alone when it fails, so a borrowed transform stays
            // in force.
            if (!parseTransform(t.value(), g.transform)) warn(n, "bad gradientTransform, ignored");
        }
        if (pugi::xml_attribute s = n.attribute("spreadMethod")) {
            std::string v = s.value();
            // These numbers index the builder's list of spread names, so both have to keep the
            // same order.
            g.spread = v == "reflect" ? 1 : v == "repeat" ? 2 : 0;
        }
        std::vector<Stop> stops;
        for (pugi::xml_node st : n.children("stop")) {
            Stop stop;
            auto p = properties(st);
            if (pugi::xml_attribute o = st.attribute("offset"))
                stop.offset = std::clamp(number(st, "offset", o.value(), 0, true), 0.0, 1.0);
            if (p.count("stop-color") && !parseColor(p["stop-color"], stop.color)) warn(st, "bad stop-color");
            if (p.count("stop-opacity"))
                stop.opacity = std::clamp(number(st, "stop-opacity", p["stop-opacity"], 1, true), 0.0, 1.0);
            // Offsets can't go back: 0.6 followed by 0.4 gives 0.6 twice, which makes a hard edge.
            if (!stops.empty()) stop.offset = std::max(stop.offset, stops.back().offset);
            stops.push_back(stop);
        }
        // The gradient's own stops replace a borrowed set as a whole, and without any the borrowed
        // ones stay.
        if (!stops.empty()) g.stops = std::move(stops);
        doc_.gradients[id] = g;
    }

    // Reads an element into node; false when it is skipped.
    bool element(const pugi::xml_node& n, const Node& parent, Node& node, int depth) {
        if (failed_) return false;
        // Each call counts, so elements that are skipped later use up the limit as well.
        if (++elements_ > kMaxElements) {
            fail(n, "more than " + std::to_string(kMaxElements) + " elements");
            return false;
        }
        if (depth > kMaxDepth) {
            fail(n, "nested deeper than " + std::to_string(kMaxDepth) + " levels");
            return false;
        }
        std::string tag = n.name();
        // Only the literal prefix "svg:" is removed, so <svg:rect> reads like <rect>; a tag with
        // another prefix ends as unknown.
        if (auto colon = tag.find(':'); colon != std::string::npos && tag.rfind("svg:", 0) == 0) tag = tag.substr(4);
        node.tag = tag;
        node.id = n.attribute("id").value();
        // Must come before applyStyle, which changes only what the element itself sets.
        node.style = parent.style;
        // Gradients go into the document, and nothing else is taken from defs. The false result
        // keeps the element out of the tree.
        if (tag == "defs") {
            for (pugi::xml_node c : n.children()) {
                if (c.type() != pugi::node_element) continue;
                std::string ct = c.name();
                if (ct == "linearGradient" || ct == "radialGradient")
                    gradient(c, ct == "radialGradient");
                else
                    warn(c, "unsupported inside defs, skipped");
            }
            return false;
        }
        if (tag == "linearGradient" || tag == "radialGradient") {
            gradient(n, tag == "radialGradient");
            return false;
        }
        if (tag == "title" || tag == "desc" || tag == "metadata") return false;
        applyStyle(n, node);
        if (!readTransform(n, node)) return false;
        if (tag == "g" || tag == "svg") {
            node.kind = Node::Kind::Group;
            if (pugi::xml_attribute f = n.attribute("data-frame")) {
                // std::atoi gives 0 for text that is no number, so that is caught here too. The
                // group then stays as ordinary content that shows on every frame.
                int frame = std::atoi(f.value());
                if (frame <= 0)
                    warn(n, "bad data-frame \"" + std::string(f.value()) + "\", not a frame");
                else
                    node.frame = frame;
                node.label = n.attribute("data-label").value();
            }
            for (pugi::xml_node c : n.children()) {
                if (c.type() != pugi::node_element) continue;
                Node child;
                if (element(c, node, child, depth + 1)) node.children.push_back(std::move(child));
                if (failed_) return false;
            }
            return true;
        }
        if (tag == "rect" || tag == "circle" || tag == "ellipse" || tag == "line" || tag == "polyline" ||
            tag == "polygon" || tag == "path")
            return shape(n, tag, node);
        if (tag == "text") {
            node.kind = Node::Kind::Text;
            // The element's own position opens the first line. textContent reads lines.back(), so
            // the list must hold an entry before it is called.
            node.lines = {{lengthOr(n, "x", 0) + lengthOr(n, "dx", 0), lengthOr(n, "y", 0) + lengthOr(n, "dy", 0), 0}};
            textContent(n, node, true);
            // Read only now, because a span at the very start can have moved the first line.
            node.x = node.lines.front().x;
            node.y = node.lines.front().y;
            return true;
        }
        if (tag == "use") {
            node.kind = Node::Kind::Use;
            node.href = n.attribute("href") ? n.attribute("href").value() : n.attribute("xlink:href").value();
            if (node.href.empty()) {
                warn(n, "missing attribute \"href\"");
                return false;
            }
            double x = lengthOr(n, "x", 0), y = lengthOr(n, "y", 0);
            // The shift by x and y comes before the element's transform, so an x of 5 under a
            // scale of 2 moves the copy by 10.
            node.transform = Affine{1, 0, 0, 1, x, y}.then(node.transform);
            return true;
        }
        warn(n, "unknown element, skipped");
        return false;
    }

private:
    Document& doc_;
    size_t elements_ = 0;
    bool failed_ = false;
};

}  // namespace

// Returns a document in all cases. ok is set only at the very end, so callers test that and not
// whether the tree is empty.
Document parse(std::string_view xml, const std::string& source) {
    Document doc;
    doc.source = source;
    if (xml.size() > kMaxFileBytes) {
        logLine("Clips: " + source + ": file larger than " + std::to_string(kMaxFileBytes) + " bytes");
        return doc;
    }
    pugi::xml_document x;
    // No entity expansion beyond the predefined ones; DOCTYPE declarations are not read.
    pugi::xml_parse_result res = x.load_buffer(xml.data(), xml.size(), pugi::parse_default & ~pugi::parse_doctype);
    if (!res) {
        logLine("Clips: " + source + ": malformed XML (" + res.description() + ") at offset " +
                std::to_string(res.offset));
        return doc;
    }
    pugi::xml_node svg = x.document_element();
    std::string rootName = svg.name();
    if (rootName != "svg" && rootName != "svg:svg") {
        logLine("Clips: " + source + ": <" + rootName + ">: root element is not <svg>");
        return doc;
    }
    Reader reader(doc);
    doc.width = std::max(0.0, lengthOr(svg, "width", 0));
    doc.height = std::max(0.0, lengthOr(svg, "height", 0));
    if (pugi::xml_attribute vb = svg.attribute("viewBox")) {
        NumberReader r(vb.value());
        double v[4];
        // The sizes are tested for being above zero here because they are divisors below.
        bool ok = r.number(v[0]) && r.number(v[1]) && r.number(v[2]) && r.number(v[3]) && v[2] > 0 && v[3] > 0;
        if (!ok) {
            reader.warn(svg, "bad viewBox, ignored");
        } else {
            // A width of 200 over a viewBox 100 wide scales by 2, and a box starting at x = 10 is
            // then moved by -20 to bring its corner to 0. Without a width the scale is 1 and the
            // width is taken from the box.
            double sx = doc.width > 0 ? doc.width / v[2] : 1, sy = doc.height > 0 ? doc.height / v[3] : 1;
            doc.viewBox = {sx, 0, 0, sy, -v[0] * sx, -v[1] * sy};
            if (doc.width == 0) doc.width = v[2];
            if (doc.height == 0) doc.height = v[3];
        }
    }
    // Stands in as the root's parent, so that the root starts from the default style.
    Node top;
    bool kept = reader.element(svg, top, doc.root, 0);
    if (reader.failed() || !kept) {
        // Drops the nodes read before a limit was passed, so no half picture remains. A root whose
        // own transform is bad ends here as well.
        doc.root = Node{};
        return doc;
    }
    doc.ok = true;
    return doc;
}

Document load(const std::string& path) {
    // Log lines carry only the file name. Without a '/' in the path npos + 1 wraps to 0 and the
    // whole path is kept.
    std::string name = path.substr(path.find_last_of('/') + 1);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        logLine("Clips: " + name + ": cannot read the file");
        Document d;
        d.source = name;
        return d;
    }
    in.seekg(0, std::ios::end);
    // tellg gives -1 when it fails; max turns that into 0 before the cast could make it a huge
    // size.
    auto size = static_cast<size_t>(std::max<std::streamoff>(0, in.tellg()));
    // Tested before memory is taken for the file; parse() tests again for callers that bring their
    // own text.
    if (size > kMaxFileBytes) {
        logLine("Clips: " + name + ": file larger than " + std::to_string(kMaxFileBytes) + " bytes");
        Document d;
        d.source = name;
        return d;
    }
    in.seekg(0);
    std::string data(size, '\0');
    in.read(data.data(), static_cast<std::streamsize>(size));
    return parse(data, name);
}

}  // namespace platform::svg

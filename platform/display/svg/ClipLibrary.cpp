/*
 * Turns parsed SVG documents into trees of display objects and makes each symbol file creatable as
 * a class. Registration fills the symbol table and the class registry; creating a symbol parses
 * its file on first need and lets a Builder walk the nodes into a LibraryClip, which swaps frame
 * content as the current frame changes. A use of another symbol goes back through the class
 * registry, so builds nest. The nested builds share a stack of symbol names that stops cycles and
 * a budget that bounds their total size; both are plain static state, so builds belong on one
 * thread.
 */
#include "platform/display/svg/ClipLibrary.h"

#include "platform/core/Log.h"
#include "platform/core/SourceDir.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/display/TextField.h"
#include "platform/display/svg/SvgDocument.h"
#include "platform/display/text/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace platform {

// ---------------------------------------------------------------------------
// Clips with frames

PLATFORM_DEFINE_CLASS_NAMED_NO_MEMBERS(LibraryClip, "platform.display", "LibraryClip")

void LibraryClip::setFrames(std::vector<std::vector<Ref<DisplayObject>>> frames, int slot) {
    // The old frame's objects have to come off before frames_ is replaced, because hideFrame finds
    // them through it.
    if (!frames_.empty()) hideFrame(currentFrame());
    frames_ = std::move(frames);
    // Counted after the old frame content is gone, so the slot is measured against the children
    // that stay: with 3 of them a slot of 5 becomes 3.
    slot_ = std::clamp(slot, 0, numChildren());
    setTotalFrames(static_cast<int>(std::max<size_t>(1, frames_.size())));
    showFrame(currentFrame());
}

// Frames are numbered from 1, so frame 1 is frames_[0], and a number outside the list does
// nothing. An object that has moved to another parent in the meantime is left there.
void LibraryClip::hideFrame(int frame) {
    if (frame < 1 || frame > static_cast<int>(frames_.size())) return;
    for (auto& o : frames_[static_cast<size_t>(frame - 1)]) {
        if (o->parent() == this) removeChild(o.get());
        // Clears the member only while it still holds this object, so a value stored under the
        // same name since then survives.
        if (!o->name().empty() && getDynamic(o->name()).asObject() == o.get()) setDynamic(o->name(), Value::null());
    }
}

void LibraryClip::showFrame(int frame) {
    if (frame < 1 || frame > static_cast<int>(frames_.size())) return;
    // Shared children may have been removed since setFrames, so the slot is capped to the current
    // count. The index then grows with each object to keep their order: three objects at slot 2
    // land at 2, 3 and 4.
    int at = std::min(slot_, numChildren());
    for (auto& o : frames_[static_cast<size_t>(frame - 1)]) {
        addChildAt(o, at++);
        if (!o->name().empty()) setDynamic(o->name(), Value(o));
    }
}

// currentFrame() already gives the new frame here, which is why the old number has to come in as
// the argument.
void LibraryClip::frameChanged(int oldFrame) {
    if (frames_.empty()) return;
    hideFrame(oldFrame);
    showFrame(currentFrame());
}

// ---------------------------------------------------------------------------
// Building display objects from a document

namespace {

// Largest distance allowed between a cubic and the quadratic drawn in its place, in the path's own
// units, before any transform scales the shape.
constexpr double kCurveTolerance = 0.02;

// The symbol files being built right now, so a file that uses itself stops.
std::vector<std::string>& buildStack() {
    // Holds symbol names, pushed and popped by buildFrom. An empty stack marks an outermost build,
    // which is where the budget starts afresh.
    static std::vector<std::string> s;
    return s;
}

// Uses can multiply a small file into a huge tree; one instance, with every
// symbol it uses, gets at most this many elements.
constexpr size_t kMaxBuiltElements = 100000;
// Shared by an outermost build and the builds nested in it. The flags keep each limit to one log
// line, however many nodes run into it.
struct BuildBudget {
    size_t used = 0;
    bool reported = false;
    bool deepReported = false;  // one line for all the parts too deep
};
BuildBudget& budget() {
    static BuildBudget b;
    return b;
}

// Drops the fragment, the folders and the ending: "parts/wheel.svg#rim" gives "wheel", and a bare
// "wheel" stays as it is. Without a '#' substr keeps the whole string, and without a '/' npos + 1
// wraps round to 0.
std::string symbolOfHref(const std::string& href) {
    std::string file = href.substr(0, href.find('#'));
    file = file.substr(file.find_last_of('/') + 1);
    if (file.size() > 4 && file.compare(file.size() - 4, 4, ".svg") == 0) file.resize(file.size() - 4);
    return file;
}

// Makes display objects from the nodes of one document. It keeps a reference to that document,
// which must outlive it; ClipLibrary::create holds a shared pointer for this reason.
class Builder {
public:
    explicit Builder(const svg::Document& doc) : doc_(doc) {}

    // Fills a container from a group node: shared children, then frames.
    void fillClip(const svg::Node& group, LibraryClip& clip, int depth) {
        std::vector<std::vector<Ref<DisplayObject>>> frames;
        // Stays -1 until the first frame group, then holds the number of shared children in front
        // of it.
        int slot = -1;
        Pending pending;
        for (const svg::Node& c : group.children) {
            if (c.frame > 0) {
                // Shapes gathered so far must be in the clip before its children are counted, or
                // the slot would come out one short and the frame content would sit below them.
                flush(pending, clip);
                if (slot < 0) slot = clip.numChildren();
                // A frame's content: its children, placed by the frame group's own transform.
                auto holder = make<Sprite>();
                // Frame content gathers into its own pending shape, so it doesn't merge with
                // drawing that shows on every frame.
                Pending framePending;
                for (const svg::Node& fc : c.children)
                    add(fc, *holder, c.transform, c.opacity, false, framePending, depth + 1);
                flush(framePending, *holder);
                // The references are copied out before the holder lets go of its children, which
                // keeps the objects alive until setFrames takes them over.
                std::vector<Ref<DisplayObject>> objects(holder->children().begin(), holder->children().end());
                holder->removeChildren();
                // Frames are numbered by their order in the file, not by the value that marks
                // them: groups marked 5 and 9 become frames 1 and 2, and the label follows that
                // number.
                frames.push_back(std::move(objects));
                if (!c.label.empty()) clip.addLabel(c.label, static_cast<int>(frames.size()));
                continue;
            }
            // Children start from the identity because the group's own transform and opacity are
            // not applied here; for a group inside a document, add() places the finished clip by
            // them.
            add(c, clip, Affine{}, 1, c.hidden, pending, depth + 1);
        }
        flush(pending, clip);
        // Frame content is not among the children yet; showFrame sets its names when the frame
        // comes up.
        for (auto& o : clip.children())
            if (!o->name().empty()) clip.setDynamic(o->name(), Value(o));
        if (!frames.empty()) clip.setFrames(std::move(frames), slot);
    }

private:
    // Consecutive unnamed shapes under one transform and alpha share a Shape.
    struct Pending {
        // Null while nothing is being gathered, and the other fields have a meaning only while it
        // is set.
        Ref<Shape> shape;
        Affine m;
        double alpha = 1;
        bool hidden = false;
    };

    // Puts the gathered shape into the container. Callers do this before they add another object,
    // because a shape added late would be drawn above things that come after it in the file.
    void flush(Pending& p, DisplayContainer& into) {
        if (!p.shape) return;
        place(*p.shape, p.m, p.alpha, p.hidden);
        into.addChild(p.shape);
        p.shape = nullptr;
    }

    static void place(DisplayObject& o, const Affine& m, double alpha, bool hidden) {
        o.setLocalAffine(m);
        o.setAlpha(alpha);
        if (hidden) o.setVisible(false);
    }

    // Compares exactly. Two transforms that differ by rounding just cost one more Shape, and
    // nothing is drawn out of place.
    static bool sameAffine(const Affine& a, const Affine& b) {
        return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
    }

    // Adds a node to a container. `outer` is the transform of unnamed groups
    // around the node (they leave no object of their own), `alpha` their
    // opacity and `hidden` whether one of them is not displayed.
    void add(const svg::Node& n, DisplayContainer& into, const Affine& outer, double alpha, bool hidden,
             Pending& pending, int depth) {
        BuildBudget& b = budget();
        // Depth runs on through uses of elements in the same document, so a group that holds a use
        // of itself ends here. A use of another symbol starts again at 0, and there the build
        // stack stops cycles.
        if (depth > svg::kMaxDepth) {
            if (!b.deepReported)
                logLine("Clips: " + doc_.source + ": <" + n.tag + ">: nested deeper than " +
                        std::to_string(svg::kMaxDepth) + " levels with the uses, skipped");
            b.deepReported = true;
            return;
        }
        // Counts each node that gets here, including groups and uses that leave no object of their
        // own.
        if (++b.used > kMaxBuiltElements) {
            if (!b.reported)
                logLine("Clips: " + doc_.source + ": <" + n.tag + ">: more than " + std::to_string(kMaxBuiltElements) +
                        " elements with the uses, the rest left out");
            b.reported = true;
            return;
        }
        // then() applies its left side first, so the node's own transform works inside the outer
        // one: x = 1 under a scale of 2 in a group moved by 10 lands at 12. Opacities multiply, so
        // 0.5 within 0.5 gives 0.25.
        Affine m = n.transform.then(outer);
        double a = alpha * n.opacity;
        bool hid = hidden || n.hidden;
        switch (n.kind) {
            case svg::Node::Kind::Shape: {
                // A named shape needs an object of its own for the name to refer to, so it neither
                // joins the gathered shape nor lets later ones join it.
                if (!n.id.empty()) {
                    flush(pending, into);
                    auto s = make<Shape>();
                    draw(n, *s->graphics());
                    s->setName(n.id);
                    place(*s, m, a, hid);
                    into.addChild(s);
                    return;
                }
                // Placement is set once for a whole Shape, so outlines can share one only while
                // transform, alpha and visibility are all equal.
                if (pending.shape && (!sameAffine(pending.m, m) || pending.alpha != a || pending.hidden != hid))
                    flush(pending, into);
                if (!pending.shape) {
                    pending.shape = make<Shape>();
                    pending.m = m;
                    pending.alpha = a;
                    pending.hidden = hid;
                }
                draw(n, *pending.shape->graphics());
                return;
            }
            case svg::Node::Kind::Group: {
                // Such a group leaves no object. Its children go straight into the surrounding
                // container and may share a Shape with drawing outside the group.
                if (n.id.empty() && !n.hasFrames()) {
                    for (const svg::Node& c : n.children) add(c, into, m, a, hid, pending, depth + 1);
                    return;
                }
                flush(pending, into);
                auto clip = make<LibraryClip>();
                if (!n.id.empty()) clip->setName(n.id);
                // Depth is passed on unchanged because fillClip adds 1 for the children itself.
                fillClip(n, *clip, depth);
                place(*clip, m, a, hid);
                into.addChild(clip);
                return;
            }
            case svg::Node::Kind::Text: {
                flush(pending, into);
                into.addChild(text(n, m, a, hid));
                return;
            }
            case svg::Node::Kind::Use: {
                flush(pending, into);
                // Null when the target is missing, is already being built or makes no object; the
                // rest of the document is still built.
                if (Ref<DisplayObject> o = use(n, m, a, hid, depth)) into.addChild(o);
                return;
            }
        }
    }

    // Makes the one object that a use stands for. An href starting with '#' copies an element of
    // this document, and any other is reduced to a symbol name and created through the class
    // registry.
    Ref<DisplayObject> use(const svg::Node& n, const Affine& m, double alpha, bool hidden, int depth) {
        const std::string& href = n.href;
        if (!href.empty() && href[0] == '#') {
            const svg::Node* target = doc_.find(href.substr(1));
            if (!target) {
                logLine("Clips: " + doc_.source + ": <use href=\"" + href + "\">: no element of that id, skipped");
                return nullptr;
            }
            // The copy is an object of its own, named by the use.
            auto holder = make<Sprite>();
            Pending p;
            // The document is shared between instances, so the id is changed on a copy. With the
            // use's id in place add() gives the right name by itself: a use "left" of a shape
            // "wheel" makes an object "left". Without an id a group that has no frames falls apart
            // into its parts, which are gathered below.
            svg::Node copy = *target;
            copy.id = n.id;
            add(copy, *holder, m, alpha, hidden, p, depth + 1);
            // Unnamed shapes reach the holder only with this flush, so it must come before the
            // children are counted.
            flush(p, *holder);
            if (holder->numChildren() == 0) return nullptr;
            if (holder->numChildren() == 1) {
                Ref<DisplayObject> only = holder->removeChildAt(0);
                if (!n.id.empty()) only->setName(n.id);
                return only;
            }
            // An unnamed group copied: its parts stay together in one clip.
            auto wrap = make<LibraryClip>();
            if (!n.id.empty()) wrap->setName(n.id);
            while (holder->numChildren() > 0) wrap->addChild(holder->removeChildAt(0));
            return wrap;
        }
        std::string symbol = symbolOfHref(href);
        auto& stack = buildStack();
        // Only symbols under construction are on the stack, so one symbol may be used many times
        // side by side, while A using B using A stops at the inner A.
        if (std::find(stack.begin(), stack.end(), symbol) != stack.end()) {
            logLine("Clips: " + doc_.source + ": <use href=\"" + href + "\">: the symbol uses itself, skipped");
            return nullptr;
        }
        // May run a whole nested build, since a library symbol's class calls ClipLibrary::create.
        // The name can also belong to another registered class; the cast then drops an object that
        // can't be displayed.
        Ref<Object> made = ClassRegistry::instance().create(symbol);
        auto obj = cast<DisplayObject>(made);
        if (!obj) {
            logLine("Clips: " + doc_.source + ": <use href=\"" + href + "\">: no library symbol \"" + symbol +
                    "\", skipped");
            return nullptr;
        }
        if (!n.id.empty()) obj->setName(n.id);
        place(*obj, m, alpha, hidden);
        return obj;
    }

    // Makes a field for a text node; an id starting with "txt_" gives a TextField and other ids a
    // StaticText. The box width and baseline are read after placeLines, because the margins and
    // leading it sets can change them.
    Ref<DisplayObject> text(const svg::Node& n, const Affine& m, double alpha, bool hidden) {
        Ref<TextField> tf = n.id.rfind("txt_", 0) == 0 ? make<TextField>() : Ref<TextField>(make<StaticText>());
        if (!n.id.empty()) tf->setName(n.id);
        const svg::Style& s = n.style;
        std::string align = s.textAnchor == "middle" ? "center" : s.textAnchor == "end" ? "right" : "left";
        // The field takes one colour, so a gradient fill falls back to 0, black. A fill of none
        // gets the same colour and is made invisible through alpha at the end.
        auto fmt = make<TextFormat>(Value(s.fontFamily), Value(s.fontSize),
                                    Value(s.fill.kind == svg::Paint::Kind::Color ? s.fill.color : 0u), Value(s.bold),
                                    Value(s.italic));
        fmt->setAlign(Value(align));
        tf->setDefaultTextFormat(fmt);
        tf->setEmbedFonts(true);
        tf->setSelectable(false);
        // The carriage return is the break that the document reader puts between lines.
        tf->setMultiline(n.text.find('\r') != std::string::npos);
        tf->setAutoSize(align);
        tf->setText(n.text);
        double anchor = placeLines(n, *tf, align);
        // The first line's baseline stands at its y; the field's origin is its box corner.
        double baseline = tf->firstBaseline();
        double w = tf->boxWidth();
        // Left and right boxes reach 2 units beyond the anchor on their aligned side. With the
        // anchor at 100 and a width of 54 the box starts at 98 for left, 73 for center and 48 for
        // right.
        double ox = align == "center" ? anchor - w / 2 : align == "right" ? anchor - w + 2 : anchor - 2;
        // The offset is in the text's own space, so it comes before m, which then scales or turns
        // it together with the text.
        place(*tf, Affine{1, 0, 0, 1, ox, n.y - baseline}.then(m),
              alpha * (s.fill.kind == svg::Paint::Kind::None ? 0 : s.fillOpacity), hidden);
        return tf;
    }

    // Gives each paragraph of the field the place its spans ask for: the step
    // to the next baseline becomes the paragraph's leading, and a line's own x
    // becomes margins about the field's anchor. Returns that anchor's x.
    static double placeLines(const svg::Node& n, TextField& tf, const std::string& align) {
        const std::vector<svg::Node::TextLine>& lines = n.lines;
        const std::vector<text::Line>& laid = tf.layout().lines;
        // Placing needs one laid-out line for each source line. With fewer than two lines, or when
        // the field broke the text differently, the formats stay as they are and just the anchor
        // is returned.
        if (lines.size() < 2 || laid.size() != lines.size()) return lines.empty() ? n.x : lines.front().x;
        double anchor = lines.front().x;
        // Moves the anchor to the outermost line so that no margin comes out negative: left lines
        // at 10 and 4 give an anchor of 4 and margins of 6 and 0.
        for (const auto& l : lines) {
            if (align == "left") anchor = std::min(anchor, l.x);
            if (align == "right") anchor = std::max(anchor, l.x);
        }
        // Formatting lays the field out again: the ranges are taken first.
        std::vector<std::pair<int, int>> ranges;
        for (const text::Line& l : laid) ranges.emplace_back(static_cast<int>(l.start), static_cast<int>(l.end));
        // All formats are worked out before one is applied, because the loop still reads line
        // heights from the present layout.
        std::vector<Ref<TextFormat>> formats(lines.size());
        double baseline = lines.front().y;
        for (size_t i = 0; i < lines.size(); ++i) {
            auto f = make<TextFormat>();
            bool set = false;
            if (i + 1 < lines.size()) {
                const svg::Node::TextLine& next = lines[i + 1];
                double height = laid[i].ascent + laid[i].descent;
                // A y of the next line is absolute, a dy counts from this baseline, and with
                // neither the natural height is used and needs no leading. A baseline of 20, a
                // height of 14 and a dy of 18 give 38 and a leading of 4.
                double below = !std::isnan(next.y) ? next.y : baseline + (std::isnan(next.dy) ? height : next.dy);
                if (below - baseline != height) {
                    f->setLeading(Value(below - baseline - height));
                    set = true;
                }
                baseline = below;
            }
            // Left and right lines stand off the anchor inward; a centred one
            // takes twice its shift on one side, so the box still holds it.
            double shift = lines[i].x - anchor;
            if (shift != 0) {
                set = true;
                if (align == "left")
                    f->setLeftMargin(Value(shift));
                else if (align == "right")
                    f->setRightMargin(Value(-shift));
                else if (shift > 0)
                    f->setLeftMargin(Value(2 * shift));
                else
                    f->setRightMargin(Value(-2 * shift));
            }
            if (set) formats[i] = f;
        }
        for (size_t i = 0; i < lines.size(); ++i) {
            if (!formats[i]) continue;
            auto [begin, end] = ranges[i];
            // An empty line is reached through its break.
            tf.setTextFormat(formats[i], begin, std::max(end, begin + 1));
        }
        return anchor;
    }

    // --- vector drawing -----------------------------------------------------

    static void quadsOfCubic(Graphics& g, double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                             double y3, int depth) {
        // The third difference of the control points, zero when the cubic is really a quadratic.
        // Its length times sqrt(3)/36 bounds the distance to the quadratic drawn below. A length
        // of 1 gives about 0.048 and is split; halving divides the error by 8, so both halves then
        // pass.
        double ex = x3 - 3 * x2 + 3 * x1 - x0, ey = y3 - 3 * y2 + 3 * y1 - y0;
        double err = std::sqrt(ex * ex + ey * ey) * std::sqrt(3.0) / 36;
        // The depth limit ends the recursion whatever the numbers are, so one cubic gives at most
        // 64 curves.
        if (err <= kCurveTolerance || depth >= 6) {
            // The average of the two control points, (3 * p1 - p0) / 2 and (3 * p2 - p3) / 2, that
            // would match the tangent at either end.
            double qx = (3 * (x1 + x2) - x0 - x3) / 4, qy = (3 * (y1 + y2) - y0 - y3) / 4;
            g.curveTo(qx, qy, x3, y3);
            return;
        }
        // Splits the curve at its middle by repeated averaging. Both halves share the point m, so
        // the pieces join without a gap.
        double ax = (x0 + x1) / 2, ay = (y0 + y1) / 2, bx = (x1 + x2) / 2, by = (y1 + y2) / 2;
        double cx = (x2 + x3) / 2, cy = (y2 + y3) / 2, dx = (ax + bx) / 2, dy = (ay + by) / 2;
        double fx = (bx + cx) / 2, fy = (by + cy) / 2, mx = (dx + fx) / 2, my = (dy + fy) / 2;
        quadsOfCubic(g, x0, y0, ax, ay, dx, dy, mx, my, depth + 1);
        quadsOfCubic(g, mx, my, fx, fy, cx, cy, x3, y3, depth + 1);
    }

    static void trace(const std::vector<svg::PathCmd>& path, Graphics& g) {
        // The pen position is tracked here because a cubic needs its starting point and a close
        // needs the start of its subpath.
        double cx = 0, cy = 0, sx = 0, sy = 0;
        for (const svg::PathCmd& c : path) {
            switch (c.op) {
                case svg::PathCmd::Op::Move:
                    g.moveTo(c.x[0], c.y[0]);
                    cx = sx = c.x[0];
                    cy = sy = c.y[0];
                    break;
                case svg::PathCmd::Op::Line:
                    g.lineTo(c.x[0], c.y[0]);
                    cx = c.x[0];
                    cy = c.y[0];
                    break;
                case svg::PathCmd::Op::Cubic:
                    quadsOfCubic(g, cx, cy, c.x[0], c.y[0], c.x[1], c.y[1], c.x[2], c.y[2], 0);
                    cx = c.x[2];
                    cy = c.y[2];
                    break;
                case svg::PathCmd::Op::Close:
                    // The closing edge is drawn only when the pen is not back at the start, which
                    // avoids a line of no length.
                    if (cx != sx || cy != sy) g.lineTo(sx, sy);
                    // Closed, so the stroke joins at the start; a path may go on from there.
                    g.closeShape(sx, sy);
                    cx = sx;
                    cy = sy;
                    break;
            }
        }
    }

    // The gradient's matrix from the fill square of gradient fills into the shape's space.
    Affine gradientMatrix(const svg::Gradient& gr, const Box& box) const {
        constexpr double kSquare = 1638.4;
        Affine m;
        if (gr.radial) {
            // Half the square's side maps to the radius and its middle to the centre.
            m = {gr.r * 2 / kSquare, 0, 0, gr.r * 2 / kSquare, gr.cx, gr.cy};
        } else {
            // Lays the square's x axis along the gradient line, so its left edge falls on (x1, y1)
            // and its right edge on (x2, y2). The second column is the same vector turned by 90
            // degrees, which keeps the colour bands square to the line.
            double a = (gr.x2 - gr.x1) / kSquare, b = (gr.y2 - gr.y1) / kSquare;
            m = {a, b, -b, a, (gr.x1 + gr.x2) / 2, (gr.y1 + gr.y2) / 2};
        }
        m = m.then(gr.transform);
        // Comes after the gradient's own transform, which therefore works in fractions of the box:
        // x = 0.5 in a box from 10 to 30 becomes 20.
        if (!gr.userSpace) m = m.then(Affine{box.width(), 0, 0, box.height(), box.x0, box.y0});
        return m;
    }

    // Starts a fill and tells whether it did, so that draw() knows whether there is one to end. An
    // unknown gradient, or one without stops, leaves the shape unfilled.
    bool beginPaint(const svg::Node& n, const svg::Paint& p, double opacity, Graphics& g, const Box& box) {
        if (p.kind == svg::Paint::Kind::Color) {
            g.beginFill(p.color, opacity);
            return true;
        }
        if (p.kind != svg::Paint::Kind::Gradient) return false;
        auto it = doc_.gradients.find(p.gradient);
        if (it == doc_.gradients.end() || it->second.stops.empty()) {
            logLine("Clips: " + doc_.source + ": <" + n.tag + (n.id.empty() ? "" : " id=\"" + n.id + "\"") +
                    ">: no gradient \"" + p.gradient + "\", not filled");
            return false;
        }
        const svg::Gradient& gr = it->second;
        Affine m = gradientMatrix(gr, box);
        double det = m.a * m.d - m.b * m.c;
        // One stop, a matrix that flattens the plane or an empty box can't span a gradient, so the
        // last stop's colour fills the shape. The negated comparison also catches a determinant
        // that is not a number.
        if (gr.stops.size() == 1 || !(std::fabs(det) > 1e-12) || box.empty()) {
            g.beginFill(gr.stops.back().color, gr.stops.back().opacity * opacity);
            return true;
        }
        auto colors = make<Array>(), alphas = make<Array>(), ratios = make<Array>();
        for (const svg::Stop& s : gr.stops) {
            colors->push(Value(s.color));
            alphas->push(Value(s.opacity * opacity));
            ratios->push(Value(s.offset * 255));
        }
        auto matrix = make<Matrix>(m.a, m.b, m.c, m.d, m.tx, m.ty);
        // In the order of the numbers that the document reader stores in spread: 0, 1 and 2.
        static const char* spreads[] = {"pad", "reflect", "repeat"};
        g.beginGradientFill(gr.radial ? "radial" : "linear", colors, alphas, ratios, matrix, spreads[gr.spread % 3]);
        return true;
    }

    void draw(const svg::Node& n, Graphics& g) {
        const svg::Style& s = n.style;
        // The outline's box without the stroke width, needed by gradients given in fractions of
        // the box.
        Box box = svg::pathBounds(n.path);
        bool filled = beginPaint(n, s.fill, s.fillOpacity, g, box);
        if (s.stroke.kind != svg::Paint::Kind::None && s.strokeWidth > 0) {
            uint32_t colour = s.stroke.color;
            double alpha = s.strokeOpacity;
            if (s.stroke.kind == svg::Paint::Kind::Gradient) {
                // Lines take one colour: the gradient's first stop.
                auto it = doc_.gradients.find(s.stroke.gradient);
                if (it != doc_.gradients.end() && !it->second.stops.empty()) {
                    colour = it->second.stops.front().color;
                    alpha *= it->second.stops.front().opacity;
                }
            }
            std::string caps = s.lineCap == "butt" ? "none" : s.lineCap;
            g.lineStyle(s.strokeWidth, colour, alpha, false, "normal", caps, s.lineJoin, s.miterLimit);
        } else {
            g.lineStyle();
        }
        trace(n.path, g);
        // The fill closes an open outline by itself; the stroke keeps it open.
        g.lineStyle();
        if (filled) g.endFill();
    }

    const svg::Document& doc_;
};

}  // namespace

// ---------------------------------------------------------------------------
// The library

// Kept for the whole run: the class registry points at the symbols' classes until exit.
ClipLibrary& ClipLibrary::instance() {
    static ClipLibrary* lib = new ClipLibrary();
    return *lib;
}

std::string ClipLibrary::defaultDir() { return std::string(HALVORINE_SOURCE_DIR) + "/assets/clips"; }

int ClipLibrary::registerAll(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) {
        logLine("Clips: cannot read the folder \"" + dir + "\"");
        return 0;
    }
    std::vector<fs::path> files;
    for (const auto& e : it)
        if (e.is_regular_file(ec) && e.path().extension() == ".svg") files.push_back(e.path());
    // A directory iterator promises no order; sorting makes registration run the same way each
    // time.
    std::sort(files.begin(), files.end());
    int count = 0;
    for (const fs::path& f : files) {
        std::string name = f.stem().string();
        // A known name keeps its entry and its ClassInfo, because the class registry and clips
        // already made point at that object. Only the path changes, and the parsed document is
        // dropped.
        Symbol& s = symbols_[name];
        s.path = f.string();
        s.doc.reset();
        if (!s.info) {
            s.info = std::make_unique<ClassInfo>();
            s.info->name = name;
            s.info->qualifiedName = name;
            s.info->parent = &Clip::staticClass();
            // Looks the symbol up by name at each call, so a path replaced later takes effect
            // without registering the class again.
            s.info->create = [name]() -> Ref<Object> { return ClipLibrary::instance().create(name); };
            ClassRegistry::instance().add(*s.info);
        }
        ++count;
    }
    return count;
}

bool ClipLibrary::has(std::string_view symbol) const { return symbols_.find(symbol) != symbols_.end(); }

// Parses on first need and keeps the result, a failed one too, so a file that can't be read is
// tried once until reload() or registerAll() drops it.
const svg::Document& ClipLibrary::document(Symbol& s) {
    if (!s.doc) s.doc = std::make_shared<const svg::Document>(svg::load(s.path));
    return *s.doc;
}

namespace {
// Builds the clip for one document, for registered symbols and loose files alike. A document that
// failed to load gives an empty clip, not null.
Ref<LibraryClip> buildFrom(const svg::Document& doc, const std::string& symbol) {
    auto clip = make<LibraryClip>();
    if (!doc.ok) return clip;
    auto& stack = buildStack();
    // Nested builds count into the budget of the outermost one, so repeated uses of a big symbol
    // add up.
    if (stack.empty()) budget() = BuildBudget{};
    // Must be matched by the pop below. A name left behind would make later uses of the symbol
    // look recursive and would keep the budget from starting afresh.
    stack.push_back(symbol);
    // A file whose only content is a group named after the symbol holds the
    // symbol in that group (so other files can show it with a plain use).
    const svg::Node* root = &doc.root;
    if (doc.root.children.size() == 1) {
        const svg::Node& only = doc.root.children.front();
        // A group that is moved, faded or hidden stays a child, because fillClip does not apply
        // those settings to the group it is given.
        if (only.kind == svg::Node::Kind::Group && only.id == symbol && only.transform.isIdentity() &&
            only.opacity == 1 && !only.hidden)
            root = &only;
    }
    Builder(doc).fillClip(*root, *clip, 0);
    stack.pop_back();
    return clip;
}
}  // namespace

Ref<LibraryClip> ClipLibrary::create(std::string_view symbol) {
    auto it = symbols_.find(symbol);
    if (it == symbols_.end()) return nullptr;
    // Keep the document alive while building: a nested use may reload the library.
    std::shared_ptr<const svg::Document> keep;
    document(it->second);
    keep = it->second.doc;
    Ref<LibraryClip> clip = buildFrom(*keep, it->first);
    // The clip reports the symbol's own class from here on; the ClassInfo belongs to the entry in
    // symbols_.
    clip->setSymbol(it->second.info.get());
    return clip;
}

Ref<LibraryClip> ClipLibrary::loadFile(const std::string& path) {
    svg::Document doc = svg::load(path);
    // The file's stem goes on the build stack as its symbol name, so a use of a registered symbol
    // with the same name inside it is skipped as recursive.
    std::string stem = std::filesystem::path(path).stem().string();
    return buildFrom(doc, stem);
}

// Clips already made stay as they are, and a running build keeps its document through the pointer
// held in create.
void ClipLibrary::reload() {
    for (auto& [name, s] : symbols_) s.doc.reset();
}

}  // namespace platform

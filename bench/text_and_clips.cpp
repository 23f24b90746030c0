// Costs of laying out text and of making library clips from their files.
#include "platform/display/PixelBuffer.h"
#include "platform/display/TextField.h"
#include "platform/display/svg/ClipLibrary.h"

#include "Ratio.h"

#include <cairo.h>
#include <pugixml.hpp>

#include <sstream>
#include <string>
#include <vector>

using namespace platform;

// The field is set up once and its text set again in each pass; reading the height also takes in a
// layout put off until it is asked for.
static void LayoutWrappedParagraph(benchmark::State& state) {
    auto tf = make<TextField>();
    tf->setDefaultTextFormat(make<TextFormat>(Value("font_2"), Value(48)));
    tf->setWordWrap(true);
    tf->setWidth(1000);
    tf->setAutoSize("left");
    std::string text;
    // Ten sentences of 49 characters make 490, far too wide for one line of 1000 at size 48, so
    // the text wraps many times.
    for (int i = 0; i < 10; ++i) text += "We'd love to hear what you think about this app. ";
    for (auto _ : state) {
        tf->setText(text);
        benchmark::DoNotOptimize(tf->textHeight());
    }
}
BENCHMARK(LayoutWrappedParagraph);

// Wrapping by hand with cairo's own text measuring: words placed on a line
// until the next would pass the width, at the same face and size.
double wrapPlain(cairo_t* cr, const std::string& text, double width) {
    cairo_text_extents_t e;
    cairo_font_extents_t f;
    cairo_font_extents(cr, &f);
    cairo_text_extents(cr, " ", &e);
    // The advance, not the ink width: a space leaves no ink, so its width would be 0.
    const double space = e.x_advance;
    // Starts at one line, so a text without words still measures one line high.
    double x = 0, height = f.height;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        cairo_text_extents(cr, word.c_str(), &e);
        // With 900 taken, a space of 15 and a word of 100, the sum of 1015 passes 1000: a line is
        // added and the word starts it, leaving x at 100. The x > 0 test keeps a word wider than
        // the whole line from adding a line while the current one is empty.
        if (x > 0 && x + space + e.x_advance > width) {
            height += f.height;
            x = 0;
        }
        x += (x > 0 ? space : 0) + e.x_advance;
    }
    return height;
}

// The caller must destroy the returned context; it holds its own reference to the surface, which
// the caller releases separately.
cairo_t* plainContext(cairo_surface_t* surface, double size, bool bold) {
    cairo_t* cr = cairo_create(surface);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    return cr;
}

static void LayoutWrappedParagraphRaw(benchmark::State& state) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = plainContext(surface, 48, true);
    std::string text;
    for (int i = 0; i < 10; ++i) text += "We'd love to hear what you think about this app. ";
    for (auto _ : state) benchmark::DoNotOptimize(wrapPlain(cr, text, 1000));
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(LayoutWrappedParagraphRaw);
BENCH_RAW_EQUIVALENT(LayoutWrappedParagraph, LayoutWrappedParagraphRaw);

static void DrawTextField(benchmark::State& state) {
    auto tf = make<TextField>();
    tf->setDefaultTextFormat(make<TextFormat>(Value("font_1"), Value(80)));
    tf->setAutoSize("left");
    tf->setText("Tell us what you think!");
    auto b = make<PixelBuffer>(1080, 120, true, 0);
    for (auto _ : state) b->draw(tf);
}
BENCHMARK(DrawTextField);

// One line of text drawn by hand into a cleared transparent surface of the same size.
static void DrawTextFieldRaw(benchmark::State& state) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1080, 120);
    cairo_t* cr = plainContext(surface, 80, false);
    for (auto _ : state) {
        // The clear operator is confined to this save and restore; left on, it would make the text
        // below erase instead of paint. Without the clearing, soft glyph edges would build up from
        // pass to pass.
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        // This is the left end of the baseline, not the top of the text. It is set in every pass
        // because showing text moves the current point to the end of the line.
        cairo_move_to(cr, 2, 82);
        cairo_show_text(cr, "Tell us what you think!");
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(DrawTextFieldRaw);
BENCH_RAW_EQUIVALENT(DrawTextField, DrawTextFieldRaw);

static void MakeRecordPageClip(benchmark::State& state) {
    // Registered before the loop, so that its cost stays out of the timing.
    ClipLibrary::instance().registerAll(ClipLibrary::defaultDir());
    for (auto _ : state) benchmark::DoNotOptimize(ClipLibrary::instance().create("page_record_clip"));
}
BENCHMARK(MakeRecordPageClip);

// A yardstick: a copy of the parsed tree by hand, where ours builds display objects.
static void MakeRecordPageClipRaw(benchmark::State& state) {
    pugi::xml_document parsed;
    parsed.load_file((ClipLibrary::defaultDir() + "/page_record_clip.svg").c_str());
    for (auto _ : state) {
        // Declared inside the loop, so freeing the copied tree is timed along with the copying.
        pugi::xml_document copy;
        copy.reset(parsed);
        benchmark::DoNotOptimize(copy.first_child());
    }
}
BENCHMARK(MakeRecordPageClipRaw);
BENCH_RAW_YARDSTICK(MakeRecordPageClip, MakeRecordPageClipRaw, "copies the parsed tree, builds no display objects");

static void ReadRecordPageFile(benchmark::State& state) {
    std::string path = ClipLibrary::defaultDir() + "/page_record_clip.svg";
    for (auto _ : state) benchmark::DoNotOptimize(ClipLibrary::loadFile(path));
}
BENCHMARK(ReadRecordPageFile);

// A yardstick: the file parsed by hand and every element and attribute visited
// once, where ours also builds the clip's display objects.
static void ReadRecordPageFileRaw(benchmark::State& state) {
    std::string path = ClipLibrary::defaultDir() + "/page_record_clip.svg";
    for (auto _ : state) {
        pugi::xml_document doc;
        doc.load_file(path.c_str());
        size_t seen = 0;
        std::vector<pugi::xml_node> todo{doc.document_element()};
        while (!todo.empty()) {
            pugi::xml_node n = todo.back();
            todo.pop_back();
            // An empty attribute gives an empty string, never null, so the first character can be
            // read; x="1" y="" adds 1 to the count. Text nodes are stacked too but have no
            // attributes.
            for (auto a : n.attributes()) seen += a.value()[0] != 0;
            for (auto c : n.children()) todo.push_back(c);
        }
        benchmark::DoNotOptimize(seen);
    }
}
BENCHMARK(ReadRecordPageFileRaw);
BENCH_RAW_YARDSTICK(ReadRecordPageFile, ReadRecordPageFileRaw, "parses and visits the tree, builds no display objects");

BENCH_RATIO_MAIN()

// Text typed into a form's input items: the bytes are a run of operations
// (typed text through the stage and straight into a field, editing keys,
// selections, maxChars, restrict, focus) over a plain item and a number item.
// After each one every field must keep its selection within its text, and
// typing must never bring in more characters than maxChars leaves room for
// nor a character that restrict refuses: only the item's own default text,
// put back by the form when the field is emptied, may break those rules.
#include "fuzz/FuzzSupport.h"

#include "application/global/E.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/text/TextLayout.h"
#include "platform/runtime/StageInput.h"
#include "ui/form/Form.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

using platform::Ref;
using platform::StageInput;
using platform::TextField;

// Reads the operations' arguments; past the end everything is zero.
struct Bytes {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool done() const { return at >= size; }
    uint8_t next() { return at < size ? data[at++] : 0; }
    std::string text(size_t most) {
        size_t n = std::min<size_t>(next() % (most + 1), size - std::min(at, size));
        std::string s(reinterpret_cast<const char*>(data + at), n);
        at += n;
        return s;
    }
};

// Editing keys and a few that do not edit (Tab moves the focus, letters none).
constexpr uint32_t kKeys[] = {8, 46, 37, 38, 39, 40, 36, 35, 13, 9, 65, 32};

struct Entry {
    Ref<TextField> field;
    Ref<ui::form::InputItem> item;
    std::u32string before;
};

void checkSelection(const TextField& f) {
    const int length = f.length();
    if (f.selectionBeginIndex() < 0 || f.selectionBeginIndex() > f.selectionEndIndex() ||
        f.selectionEndIndex() > length || f.caretIndex() < 0 || f.caretIndex() > length)
        std::abort();
    if (static_cast<size_t>(length) != platform::text::toUtf32(f.text()).size()) std::abort();
}

// What typing may have done to a field since `before`.
void checkTyped(const Entry& e) {
    const TextField& f = *e.field;
    const std::u32string now = platform::text::toUtf32(f.text());
    if (now == e.before || f.text() == e.item->default_value) return;
    const int most = f.maxChars();
    if (most > 0 && static_cast<int>(now.size()) > std::max<int>(most, static_cast<int>(e.before.size()))) std::abort();
    const std::u32string defaults = platform::text::toUtf32(e.item->default_value);
    for (char32_t c : now) {
        if (f.allowsTyped(c) && (c >= 0x20 || (c == U'\r' && f.multiline())) && c != 0x7F) continue;
        // A character typing refuses can only be one that was there already.
        if (e.before.find(c) == std::u32string::npos && defaults.find(c) == std::u32string::npos) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::startSystem();
    auto stage = platform::make<platform::Stage>();
    stage->setSize(540, 960);
    application::global::E::stage = stage.get();
    Ref<ui::form::Form> form = ui::form::Form::build();
    Entry entries[2];
    const char* defaults[2] = {"Name", "0"};
    for (int i = 0; i < 2; ++i) {
        auto f = platform::make<TextField>();
        f->setType("input");
        f->setY(10 + 50 * i);
        f->setWidth(200);
        f->setHeight(24);
        f->setText(defaults[i]);
        stage->addChild(f);
        entries[i].field = f;
    }
    entries[0].item = form->addField(entries[0].field.get());
    entries[1].item = form->addNumber(entries[1].field.get(), 4);

    Bytes in{data, size};
    for (int step = 0; step < 64 && !in.done(); ++step) {
        for (Entry& e : entries) e.before = platform::text::toUtf32(e.field->text());
        const uint8_t op = in.next();
        Entry& target = entries[(op >> 3) & 1];
        TextField& f = *target.field;
        switch (op & 7) {
            case 0: {
                StageInput typed{StageInput::Text};
                typed.text = in.text(12);
                platform::deliverInput(*stage, typed);
                break;
            }
            case 1: {
                const uint8_t k = in.next();
                StageInput key{StageInput::KeyDown, 0, 0, 0, kKeys[k % std::size(kKeys)]};
                key.charCode = key.keyCode == 8 || key.keyCode == 9 || key.keyCode == 13 ? key.keyCode : 0;
                key.shift = k & 0x80;
                platform::deliverInput(*stage, key);
                key.kind = StageInput::KeyUp;
                platform::deliverInput(*stage, key);
                break;
            }
            case 2: {
                // A little past either end of the text, and the wrong way round.
                const int begin = static_cast<int8_t>(in.next()) % (f.length() + 3) - 1;
                const int end = static_cast<int8_t>(in.next()) % (f.length() + 3) - 1;
                f.setSelection(begin, end);
                break;
            }
            case 3:
                f.setMaxChars(static_cast<int8_t>(in.next()) % 12);
                break;
            case 4:
                f.setRestrict(in.text(8));
                break;
            case 5:
                stage->setFocus(target.field);
                break;
            case 6:
                f.typeText(in.text(12));
                break;
            case 7: {
                const uint8_t k = in.next();
                f.editKey(kKeys[k % std::size(kKeys)], k & 0x80);
                break;
            }
        }
        for (Entry& e : entries) {
            checkSelection(*e.field);
            if ((op & 7) == 0 || (op & 7) == 1 || (op & 7) >= 6) checkTyped(e);
        }
    }
    form->destroy();
    application::global::E::stage = nullptr;
    return 0;
}

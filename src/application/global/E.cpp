/*
 * Answers questions about the running environment: sizes, scales, platform, address and stored
 * values. Main fills the shared state at start-up, and the measurements fall back to the native
 * size while there is no stage. The address, the platform word and the local store are held apart
 * from that state in function-local statics, filled on demand and emptied together by reset.
 */
#include "application/global/E.h"

#include "application/global/A.h"

#include "platform/core/Convert.h"
#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

namespace application::global {

using platform::Runtime;
using platform::Value;

E::State E::state_;

namespace {
std::optional<std::string>& loadAddress() {
    static std::optional<std::string> a;
    return a;
}
std::optional<std::string>& platformWord() {
    static std::optional<std::string> w;
    return w;
}
platform::Ref<platform::LocalStore>& store() {
    static platform::Ref<platform::LocalStore> s;
    return s;
}
}  // namespace

platform::LocalStore& E::so() {
    // The name comes from the default application name, whatever start-up writes later.
    if (!store()) store() = platform::LocalStore::getLocal("trevalon_app");
    return *store();
}

// On a desktop any reported value but 72 becomes 127, so 96 gives 127 while 72 stays. A device's
// figure passes unchanged.
double E::dpi() {
    double reported = capabilities().screenDPI();
    if (is_pc() && reported != 72) return 127;
    return reported;
}

double E::width() {
    platform::Stage* s = stage.get();
    if (!s) return native_width;
    if (is_device() && use_device_resolution_for_measurements) return capabilities().screenResolutionX();
    return s->stageWidth();
}

double E::height() {
    platform::Stage* s = stage.get();
    if (!s) return native_height;
    if (is_device() && use_device_resolution_for_measurements) return capabilities().screenResolutionY();
    return s->stageHeight();
}

double E::scale_max() { return std::max(scale_x(), scale_y()); }
double E::scale_min() { return std::min(scale_x(), scale_y()); }

// Half the room left beside the design, cut to a whole number: a width of 1280 against a native
// 1024 gives 128, and a width of 800 gives -112.
int32_t E::offset_x() { return platform::toInt32((width() - native_width) / 2); }
int32_t E::offset_y() { return platform::toInt32((height() - native_height) / 2); }

int32_t E::mouseX() {
    platform::Stage* s = stage.get();
    return s ? platform::toInt32(s->mouseX()) : 0;
}

int32_t E::mouseY() {
    platform::Stage* s = stage.get();
    return s ? platform::toInt32(s->mouseY()) : 0;
}

std::string E::url() {
    if (loadAddress()) return *loadAddress();
    if (!stage.get()) return "";
    std::string address = Runtime::instance().contentURL();
    loadAddress() = address.substr(0, address.find(':'));
    return *loadAddress();
}

void E::setUrl(const std::string& address) { loadAddress() = address; }

std::string E::protocol() {
    std::string u = url();
    // Text without a colon comes back whole, since find then returns npos and substr takes
    // everything.
    return u.substr(0, u.find(':'));
}

Runtime& E::capabilities() { return Runtime::instance(); }

// Makes a new empty bag on each call, so what a caller writes into it is not seen by the next.
platform::Ref<platform::Bag> E::flash_vars() { return platform::make<platform::Bag>(); }

// Takes the first word of the version text in lower case, so "WIN 10" gives "win", and keeps it
// for later calls.
std::string E::platform() {
    if (!platformWord()) {
        std::string text = capabilities().versionText();
        std::string word = text.substr(0, text.find(' '));
        std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return std::tolower(c); });
        platformWord() = word;
    }
    return *platformWord();
}

bool E::on_server() {
    std::string p = protocol();
    return p == "http" || p == "shttp";
}

bool E::is_pc() {
    std::string p = platform();
    return p == "win" || p == "mac" || p == "lnx";
}

// Reads the major version from the third word: "iPhone OS 9.3.1" gives "9.3.1", then 9. Fewer than
// three words give NaN, which fails any ordered comparison.
double E::ios_version() {
    std::string text = capabilities().osText();
    std::vector<std::string> words;
    size_t start = 0;
    while (start <= text.size()) {
        size_t blank = text.find(' ', start);
        words.push_back(text.substr(start, blank == std::string::npos ? std::string::npos : blank - start));
        if (blank == std::string::npos) break;
        start = blank + 1;
    }
    if (words.size() < 3) return std::nan("");
    return platform::textToNumber(words[2].substr(0, words[2].find('.')));
}

// The two parts are joined without a separator, so development_url has to end with its own slash.
std::string E::base_url() {
    _base_url = (on_server() || force_local) ? std::string() : development_url + app_name;
    return _base_url;
}

void E::setQuality(const std::string& quality) {
    if (platform::Stage* s = stage.get()) s->setQuality(quality.empty() ? play_quality : quality);
}

void E::setSO(const std::string& key, const Value& value) {
    so().set(key, value);
    // Flushed on each write, so a stored value does not wait for a later save.
    so().flush();
}

Value E::getSO(const std::string& key) { return so().get(key); }

int64_t E::getCountSO(const std::string& key) {
    double n = platform::toNumber(getSO(key));
    // Written as a negated test so that NaN, which a value that is not a number can give, also
    // counts as 0.
    if (!(n > 0)) return 0;
    // Held before the conversion, which has no meaning past the 64-bit range.
    if (n >= static_cast<double>(MAX_COUNT)) return MAX_COUNT;
    return static_cast<int64_t>(n);
}

// A missing or unusable count starts at 1, and a stored 7 becomes 8; the result is held at
// MAX_COUNT.
int64_t E::addCountSO(const std::string& key) {
    int64_t count = getCountSO(key);
    int64_t next = count > 0 ? std::min(count + 1, MAX_COUNT) : 1;
    setSO(key, Value(next));
    return next;
}

void E::reset() {
    state_ = State{};
    loadAddress().reset();
    platformWord().reset();
    // Drops the held store, so a reference obtained from so() must not be kept across a reset.
    store() = nullptr;
    // A's scale may have been taken from the state just cleared, so it is emptied too.
    A::reset();
}

}  // namespace application::global

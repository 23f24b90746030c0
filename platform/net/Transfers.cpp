/*
 * Runs HTTP and data folder transfers on the main loop, with no thread of its own. A request is
 * checked and built into a Transfer, then given to a single engine that advances all of them from
 * one frame handler. Transfers that end by themselves are taken out of the list before their done
 * event runs, so that event may start or cancel others. Cancelled transfers, and those dropped by
 * a loop reset, end without an event.
 */
#include "platform/net/Transfers.h"

#include "platform/core/ByteArray.h"
#include "platform/core/Convert.h"
#include "platform/core/Log.h"
#include "platform/loop/FrameLoop.h"
#include "platform/net/CurlLibrary.h"
#include "platform/store/LocalStore.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

namespace platform::net {

namespace {

// A steady clock, so a change of the system time cannot cause or delay a time-out.
double steadyMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Only code that holds a handle of the library calls this: it is loaded then.
const CurlLibrary& curl() { return *CurlLibrary::get(); }

bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Curl holds raw pointers to this object, its body and its header list while the transfer runs. It
// therefore stays at one heap address, and its handle must leave the multi handle before it is
// destroyed.
struct Transfer {
    uint64_t id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;  // the request body, kept while curl reads it
    std::vector<uint8_t> received;
    TransferEvents events;
    double idleMs = 0;
    double lastActivity = 0;
    // No real size equals this value, so the first bytes always count as new.
    size_t reported = SIZE_MAX;
    std::string localPath;  // set for a file of the data folder, read without curl
    ~Transfer() {
        if (headers) curl().slist_free_all(headers);
        if (easy) curl().easy_cleanup(easy);
    }
};

// Curl calls this from within multi_perform with body bytes only, so headers do not count as
// activity. Returning any number other than the one received would make curl end the transfer with
// an error.
size_t onBytes(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    t->received.insert(t->received.end(), data, data + size * count);
    t->lastActivity = steadyMs();
    return size * count;
}

class Engine {
public:
    static Engine& instance() {
        static Engine e;
        return e;
    }

    // Nothing is sent or read in here: the first work happens in a later poll, so no event can run
    // before the caller has the id.
    uint64_t start(std::unique_ptr<Transfer> t) {
        ensureRunning();
        t->id = nextId_++;
        t->lastActivity = steadyMs();
        if (t->easy) {
            if (!multi_) multi_ = curl().multi_init();
            curl().multi_add_handle(multi_, t->easy);
        }
        uint64_t id = t->id;
        transfers_.push_back(std::move(t));
        return id;
    }

    // An unknown id is ignored, which covers 0 and transfers that have already ended.
    void cancel(uint64_t id) {
        auto it = std::find_if(transfers_.begin(), transfers_.end(), [&](auto& t) { return t->id == id; });
        if (it == transfers_.end()) return;
        if ((*it)->easy) curl().multi_remove_handle(multi_, (*it)->easy);
        transfers_.erase(it);
    }

    size_t running() const { return transfers_.size(); }

    void poll() {
        if (transfers_.empty()) return;
        readLocalFiles();
        if (multi_) {
            int still = 0;
            curl().multi_perform(multi_, &still);
            int left = 0;
            while (CURLMsg* msg = curl().multi_info_read(multi_, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                // Removing the handle inside finish makes the message invalid, so its two fields
                // are passed along and the message is not touched again.
                finish(msg->easy_handle, msg->data.result);
            }
        }
        // Read after curl has run, so bytes that came in this frame count as activity.
        double now = steadyMs();
        // Events may start or cancel transfers; walk a list of ids.
        std::vector<uint64_t> ids;
        for (auto& t : transfers_) ids.push_back(t->id);
        for (uint64_t id : ids) {
            Transfer* t = find(id);
            // An event earlier in this walk may have cancelled this one.
            if (!t) continue;
            // The time counts from the last bytes, or from the start if none came. With a limit of
            // 5000 and last activity at 12000, a poll at 17000 lets the transfer go on and one at
            // 17001 ends it.
            if (now - t->lastActivity > t->idleMs) {
                fail(id, "idle time-out after " + numberToText(t->idleMs) + " ms", 0);
                continue;
            }
            report(*t);
        }
    }

    // A progress event when bytes arrived since the last one.
    static void report(Transfer& t) {
        if (t.received.size() == t.reported || t.received.empty() || !t.events.progress) return;
        t.reported = t.received.size();
        // Curl leaves -1 here when the answer names no length, and that is passed on as 0. With
        // 300 bytes received of a stated 1200 the event gets 300 and 1200; without a length it
        // gets 300 and 0. A local file is already complete, so both numbers are its size.
        curl_off_t total = t.easy ? -1 : static_cast<curl_off_t>(t.received.size());
        if (t.easy) curl().easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
        t.events.progress(static_cast<double>(t.received.size()), total > 0 ? static_cast<double>(total) : 0);
    }

    void dropAll() {
        for (auto& t : transfers_)
            if (t->easy) curl().multi_remove_handle(multi_, t->easy);
        transfers_.clear();
        // The reset loop no longer has the handler, so the next start must add it again.
        handler_ = 0;
    }

private:
    // The network library's multi handle comes with the first transfer over the network.
    Engine() {
        // A fresh main loop has no handlers: transfers of the old run end silently.
        FrameLoop::instance().addResetHook([this] { dropAll(); });
    }

    void ensureRunning() {
        // Added once and then kept; with no transfers, poll returns at once.
        if (handler_) return;
        handler_ = FrameLoop::instance().addHandler(FramePhase::Platform, [this] { poll(); });
    }

    Transfer* find(uint64_t id) {
        for (auto& t : transfers_)
            if (t->id == id) return t.get();
        return nullptr;
    }

    // Takes the transfer out before its event runs, so the event may start others.
    std::unique_ptr<Transfer> take(uint64_t id) {
        auto it = std::find_if(transfers_.begin(), transfers_.end(), [&](auto& t) { return t->id == id; });
        if (it == transfers_.end()) return nullptr;
        std::unique_ptr<Transfer> t = std::move(*it);
        transfers_.erase(it);
        // The handle leaves the multi handle while the transfer still owns it; the caller then
        // destroys both together.
        if (t->easy) curl().multi_remove_handle(multi_, t->easy);
        return t;
    }

    // Local files are read whole in the first frame after their start. The
    // folder is checked again here, as a link may have changed meanwhile.
    void readLocalFiles() {
        // The ids are listed first because a done event may change the list. A local file started
        // by such an event waits for the next frame.
        std::vector<uint64_t> ids;
        for (auto& t : transfers_)
            if (!t->localPath.empty()) ids.push_back(t->id);
        for (uint64_t id : ids) {
            auto t = take(id);
            if (!t) continue;
            Outcome out;
            std::error_code ec;
            const std::string& path = t->localPath;
            if (!LocalStore::holds(LocalStore::defaultDirectory(), path)) {
                out.error = "the file left the data folder";
            } else if (!std::filesystem::is_regular_file(path, ec)) {
                out.error = "no such file";
            } else {
                std::ifstream in(path, std::ios::binary);
                if (in) t->received.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                if (!in || in.bad()) out.error = "the file could not be read";
            }
            if (out.error.empty()) report(*t);
            out.body = std::move(t->received);
            out.ok = out.error.empty();
            if (t->events.done) t->events.done(out);
        }
    }

    void finish(CURL* easy, CURLcode code) {
        // Curl names only its handle, so the owner is searched for. Ids begin at 1, so 0 finds
        // nothing in take.
        uint64_t id = 0;
        for (auto& t : transfers_)
            if (t->easy == easy) id = t->id;
        auto t = take(id);
        if (!t) return;
        // The last bytes are reported before the end, as every earlier batch was.
        report(*t);
        Outcome out;
        long status = 0;
        // The handle is still valid, as the transfer taken above owns it until this method
        // returns.
        curl().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        out.status = static_cast<int>(status);
        out.body = std::move(t->received);
        // To curl an answer of 404 is a success, so the status is checked separately: the error
        // becomes "HTTP status 404", and the page sent with it is still handed over as the body.
        if (code != CURLE_OK)
            out.error = curl().easy_strerror(code);
        else if (status >= 400)
            out.error = "HTTP status " + std::to_string(status);
        out.ok = out.error.empty();
        if (t->events.done) t->events.done(out);
    }

    void fail(uint64_t id, const std::string& why, int status) {
        auto t = take(id);
        if (!t) return;
        Outcome out;
        out.status = status;
        out.error = why;
        // What arrived before the time-out is handed over too.
        out.body = std::move(t->received);
        if (t->events.done) t->events.done(out);
    }

    CURLM* multi_ = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers_;
    // Begins at 1 because startTransfer returns 0 for a refusal.
    uint64_t nextId_ = 1;
    uint64_t handler_ = 0;
};

}  // namespace

std::string schemeOf(std::string_view url) {
    auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return "";
    std::string scheme;
    for (char c : url.substr(0, colon)) {
        bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
        if (!ok) return "";
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return std::isalpha(static_cast<unsigned char>(scheme[0])) ? scheme : "";
}

std::string localFileOf(std::string_view url) {
    if (schemeOf(url) != "file") return "";
    std::string_view rest = url.substr(5);
    if (rest.substr(0, 2) != "//") return "";
    rest.remove_prefix(2);
    const size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return "";
    std::string host(rest.substr(0, slash));
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
    if (!host.empty() && host != "localhost") return "";
    rest.remove_prefix(slash);
    // Cut before decoding, so a "%3F" in the name stays part of it as a question mark.
    rest = rest.substr(0, rest.find_first_of("?#"));
    std::string path;
    for (size_t i = 0; i < rest.size(); ++i) {
        char c = rest[i];
        if (c == '%') {
            // Both digits must be there: "%20" gives 2 and 0, thus 32, while "%4" at the end
            // refuses the whole address.
            int hi = i + 2 < rest.size() ? platform::hexDigit(rest[i + 1]) : -1;
            int lo = hi >= 0 ? platform::hexDigit(rest[i + 2]) : -1;
            if (lo < 0) return "";
            c = static_cast<char>(hi * 16 + lo);
            i += 2;
        }
        // A NUL or a line break has no place in a file name we wrote.
        if (c == '\0' || c == '\r' || c == '\n') return "";
        path += c;
    }
    const std::string folder = LocalStore::defaultDirectory();
    // Dots are folded before the folder check, so "/d/../e" is checked as "/e".
    const std::filesystem::path normal = std::filesystem::path(path).lexically_normal();
    if (!LocalStore::holds(folder, normal.string())) return "";
    std::error_code ec;
    // Follows links, but accepts a file that does not exist; that one fails later with "no such
    // file" instead of being refused here.
    std::filesystem::path real = std::filesystem::weakly_canonical(normal, ec);
    return ec ? "" : real.string();
}

// Returns the id of a started transfer, or 0 with the reason in refusal. After a refusal none of
// the events will run, so telling the user is up to the caller.
uint64_t startTransfer(const URLRequest& request, TransferEvents events, std::string& refusal) {
    std::string scheme = schemeOf(request.url);
    if (scheme == "file") {
        std::string path = localFileOf(request.url);
        std::string method = request.method;
        std::transform(method.begin(), method.end(), method.begin(), [](unsigned char c) { return std::toupper(c); });
        // An empty method counts as GET, and case does not matter.
        if (path.empty() || (!method.empty() && method != "GET")) {
            refusal = "only http and https addresses are loaded: " + request.url;
            return 0;
        }
        auto t = std::make_unique<Transfer>();
        t->events = std::move(events);
        t->localPath = std::move(path);
        t->idleMs = request.idleTimeout > 0 ? request.idleTimeout : URLRequest::defaultIdleTimeout();
        return Engine::instance().start(std::move(t));
    }
    if (scheme != "http" && scheme != "https") {
        refusal = "only http and https addresses are loaded: " + request.url;
        return 0;
    }
    if (request.url.find_first_of(" \r\n\t") != std::string::npos) {
        refusal = "the address holds blanks or line breaks: " + request.url;
        return 0;
    }
    std::string method = request.method.empty() ? "GET" : request.method;
    std::transform(method.begin(), method.end(), method.begin(), [](unsigned char c) { return std::toupper(c); });
    // The method goes into the request line as it is: letters only.
    if (!std::all_of(method.begin(), method.end(), [](unsigned char c) { return c >= 'A' && c <= 'Z'; })) {
        refusal = "not a method: " + request.method;
        return 0;
    }
    // On failure the library's own reason becomes the refusal.
    const CurlLibrary* c = CurlLibrary::get(&refusal);
    if (!c) return 0;
    auto t = std::make_unique<Transfer>();
    t->events = std::move(events);
    t->idleMs = request.idleTimeout > 0 ? request.idleTimeout : URLRequest::defaultIdleTimeout();
    t->easy = c->easy_init();
    CURL* e = t->easy;

    std::string url = request.url;
    bool sendsBody = method != "GET";
    const auto* variables = request.data.as<URLVariables>();
    const auto* bytes = request.data.as<ByteArray>();
    std::string formText = variables ? variables->toText() : request.data.isString() ? request.data.asString() : "";
    // With the text "a=1", "/p" becomes "/p?a=1" and "/p?x=2" becomes "/p?x=2&a=1". A byte array
    // is not sent with GET.
    if (!sendsBody) {
        // GET carries its variables (or its text) in the query.
        if (!formText.empty()) url += (url.find('?') == std::string::npos ? "?" : "&") + formText;
    } else if (bytes) {
        t->body.assign(reinterpret_cast<const char*>(bytes->data()), bytes->length());
    } else {
        t->body = formText;
    }

    // Curl copies string options such as this one, so a local is enough. The post fields below are
    // not copied, which is why the body lives in the transfer.
    c->easy_setopt(e, CURLOPT_URL, url.c_str());
    c->easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are held to the same two schemes, so an answer cannot lead to a file address.
    c->easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    c->easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    c->easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    // Keeps curl from using signals, which act on the whole process, for its time-outs.
    c->easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    c->easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    c->easy_setopt(e, CURLOPT_WRITEFUNCTION, onBytes);
    // Moving the unique_ptr into the engine later does not move the object, so this pointer stays
    // good.
    c->easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    if (method == "GET") {
        c->easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else {
        if (method == "POST")
            c->easy_setopt(e, CURLOPT_POST, 1L);
        else
            c->easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
        // A POST sets the fields even when empty, as curl would otherwise ask its read callback
        // for a body. Another method without a body, such as DELETE, goes out with none.
        if (!t->body.empty() || method == "POST") {
            c->easy_setopt(e, CURLOPT_POSTFIELDS, t->body.data());
            // The size is given because a body may hold zero bytes, at which curl would stop if it
            // measured the text itself.
            c->easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
        }
    }
    bool typed = false;
    for (auto& h : request.requestHeaders) {
        // A line break would start a header of the caller's choosing.
        if (h.name.empty() || hasLineBreak(h.name) || hasLineBreak(h.value) || h.name.find(':') != std::string::npos) {
            logLine("URLRequest - header refused: " + h.name);
            // Only the header is dropped; the request still goes out.
            continue;
        }
        // Header names ignore case, so "Content-TYPE" from the caller also keeps the default type
        // below from being added.
        std::string ci = h.name;
        std::transform(ci.begin(), ci.end(), ci.begin(), [](unsigned char c) { return std::tolower(c); });
        typed = typed || ci == "content-type";
        t->headers = c->slist_append(t->headers, (h.name + ": " + h.value).c_str());
    }
    if (sendsBody && !typed && !hasLineBreak(request.contentType) && !t->body.empty())
        t->headers = c->slist_append(t->headers, ("Content-Type: " + request.contentType).c_str());
    // No "Expect: 100-continue" pause before bodies.
    t->headers = c->slist_append(t->headers, "Expect:");
    // Curl keeps the pointer without copying the list, so the list is freed only with the
    // transfer.
    c->easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    return Engine::instance().start(std::move(t));
}

void cancelTransfer(uint64_t id) { Engine::instance().cancel(id); }

size_t runningTransfers() { return Engine::instance().running(); }

}  // namespace platform::net

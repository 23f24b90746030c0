/*
 * Opens a listening socket and hands it to one background thread, which takes each connection
 * through reading, recording, looking up an answer, sending and closing before it accepts the
 * next. Tests register answers and read the record from their own thread, so both containers are
 * shared under one mutex, while the stop flag and the finished count are atomic. An answer has to
 * be registered before its request is read, or the client gets a 404. A hanging answer keeps the
 * thread until the server is destroyed, and later connections wait in the socket's queue
 * meanwhile.
 */
#pragma once
// A small HTTP/1.1 server on 127.0.0.1 with a port the system picks, for the
// web tests: fixed answers per path, answers sent in slow chunks, and
// requests left unanswered. It records every request it read.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testnet {

// Tests fill this by position, as in {200, "text/plain", body, 2, 200}, so the order of the fields
// matters.
struct Answer {
    int status = 200;
    std::string contentType = "text/plain";
    std::string body;
    int chunks = 1;        // the body is sent in this many parts...
    int chunkDelayMs = 0;  // ...with this pause before each
    bool hang = false;     // read the request, then say nothing
};

struct Seen {
    std::string method;
    std::string target;
    std::map<std::string, std::string> headers;  // lower-case names
    std::string body;
};

class LoopbackServer {
public:
    LoopbackServer() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free port; getsockname below reads back which one it
        // was.
        addr.sin_port = 0;
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(fd_, 16);
        socklen_t len = sizeof addr;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Comes last: the thread uses the listening socket and the members declared after thread_,
        // all of which exist by now.
        thread_ = std::thread([this] { run(); });
    }
    ~LoopbackServer() {
        // Set before the join so that the loops in the thread end early. The socket is closed
        // after the join because run() still polls it until then.
        stop_ = true;
        thread_.join();
        close(fd_);
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // Give the path without a query: "/text" also answers "/text?a=1". A second call for the same
    // path replaces the first.
    void answer(const std::string& path, Answer a) {
        std::lock_guard<std::mutex> lock(m_);
        answers_[path] = std::move(a);
    }
    std::vector<Seen> seen() const {
        std::lock_guard<std::mutex> lock(m_);
        // A copy made under the lock, so a test can walk through it while the thread records more.
        return seen_;
    }
    // Connections done with: answered to the end, or given up by the client.
    int finished() const { return finished_; }

    // A port on which nothing listens (taken and given back at once).
    static int closedPort() {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        // The port was bound but never listened on, so a connection to it is refused.
        close(fd);
        return ntohs(addr.sin_port);
    }

private:
    void run() {
        // Bounded: the server ends by itself after a minute whatever happens.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!stop_ && std::chrono::steady_clock::now() < deadline) {
            pollfd p{fd_, POLLIN, 0};
            // Waits at most 20 ms at a time, so that stop_ is noticed soon even when nobody
            // connects.
            if (poll(&p, 1, 20) <= 0) continue;
            int c = accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            serve(c);
            close(c);
            // Also counts connections that ended before a full request was read, so the count can
            // exceed the number of recorded requests.
            ++finished_;
        }
    }

    // Appends whatever arrives next. Returns false when the client has closed, on an error, on
    // stop, or after about 3 seconds of silence (150 waits of 20 ms).
    bool readMore(int c, std::string& buf) {
        for (int waited = 0; waited < 3000 && !stop_; waited += 20) {
            pollfd p{c, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            char tmp[4096];
            ssize_t n = recv(c, tmp, sizeof tmp, 0);
            if (n <= 0) return false;
            buf.append(tmp, static_cast<size_t>(n));
            return true;
        }
        return false;
    }

    void serve(int c) {
        std::string buf;
        size_t end;
        // The head may come in several pieces, and buf may already hold the start of the body
        // behind the blank line.
        while ((end = buf.find("\r\n\r\n")) == std::string::npos)
            if (!readMore(c, buf)) return;
        Seen s;
        std::string head = buf.substr(0, end);
        size_t lineEnd = head.find("\r\n");
        std::string first = head.substr(0, lineEnd);
        s.method = first.substr(0, first.find(' '));
        // For "GET /text?a=1 HTTP/1.1" the method has 3 characters and the last space is at 13, so
        // the target is the 9 characters from position 4.
        s.target = first.substr(s.method.size() + 1, first.rfind(' ') - s.method.size() - 1);
        size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
        while (pos < head.size()) {
            size_t next = head.find("\r\n", pos);
            std::string line = head.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
            size_t colon = line.find(':');
            if (colon != std::string::npos) {
                std::string name = line.substr(0, colon);
                std::transform(name.begin(), name.end(), name.begin(), ::tolower);
                std::string value = line.substr(colon + 1);
                value.erase(0, value.find_first_not_of(' '));
                s.headers[name] = value;
            }
            // The head was cut before its final line break, so the last header has none and ends
            // the loop here.
            if (next == std::string::npos) break;
            pos = next + 2;
        }
        size_t length = s.headers.count("content-length") ? std::stoul(s.headers["content-length"]) : 0;
        s.body = buf.substr(end + 4);
        // If the rest of the body does not come, what has arrived is recorded and answered all the
        // same.
        while (s.body.size() < length)
            if (!readMore(c, s.body)) break;
        Answer a;
        std::string path = s.target.substr(0, s.target.find('?'));
        {
            // The answer is copied and the lock released before anything is sent, so a slow or
            // hanging answer does not block seen() or answer().
            std::lock_guard<std::mutex> lock(m_);
            seen_.push_back(s);
            auto it = answers_.find(path);
            if (it != answers_.end())
                a = it->second;
            else
                a = Answer{404, "text/plain", "no such page"};
        }
        if (a.hang) {
            while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return;
        }
        std::string reply = "HTTP/1.1 " + std::to_string(a.status) + " Status\r\nContent-Type: " + a.contentType +
                            "\r\nContent-Length: " + std::to_string(a.body.size()) + "\r\nConnection: close\r\n\r\n";
        sendAll(c, reply);
        // Rounded up so that no rest is left over: 10 bytes in 4 chunks go as 3, 3, 3 and 1. An
        // empty body skips the loop, so a part size of 0 does no harm.
        size_t part = a.chunks > 0 ? (a.body.size() + a.chunks - 1) / a.chunks : a.body.size();
        for (size_t at = 0; at < a.body.size() && !stop_; at += part) {
            if (a.chunkDelayMs) std::this_thread::sleep_for(std::chrono::milliseconds(a.chunkDelayMs));
            sendAll(c, a.body.substr(at, part));
        }
    }

    static void sendAll(int c, const std::string& data) {
        size_t sent = 0;
        while (sent < data.size()) {
            // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns writing to a
            // closed connection into an error return; the signal would otherwise end the test
            // process.
            ssize_t n = send(c, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<size_t>(n);
        }
    }

    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> finished_{0};
    std::thread thread_;
    // Guards answers_ and seen_. It is mutable because seen() is const and still has to lock.
    mutable std::mutex m_;
    std::map<std::string, Answer> answers_;
    std::vector<Seen> seen_;
};

}  // namespace testnet

/*
 * Serves scripted HTTP answers from real sockets. One accept thread starts a thread per
 * connection, which reads a single request, records it, runs the handler and writes the answer.
 * mutex_ guards what these threads share with the test, and changed_ signals both a recorded
 * request and a stop. Waits on sockets go through WaitFor, which also watches a pipe, so Stop
 * reaches threads in poll through the pipe and stalled answers through changed_.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace platform::testing {

// A loopback HTTP/1.1 server for tests: listens on 127.0.0.1 at an ephemeral port, answers every request
// with what the handler scripts, records what it received, and closes each connection after one answer.
// Stopping (the destructor) is prompt, also while an answer is stalled or a client stopped reading.
class HttpTestServer {
public:
    using Headers = std::vector<std::pair<std::string, std::string>>;

    struct Request {
        std::string method{};
        // As sent on the request line, query included ("/remote.json?x=1").
        std::string path{};
        Headers headers{};
        std::string body{};

        // The first header of that name (case-insensitive), or empty.
        std::string Header(std::string_view name) const {
            // The first match wins when a header is repeated, and an empty result may mean either
            // a missing header or one without a value.
            for (const auto& [key, value] : headers) {
                if (EqualsNoCase(key, name)) return value;
            }
            return {};
        }
    };

    // Waits until the server stops: a connection that never gets its answer.
    static constexpr std::chrono::milliseconds kForever = std::chrono::milliseconds::max();

    struct Answer {
        int status = 200;
        // Sent as given; Content-Length and "Connection: close" are added unless present.
        Headers headers{};
        std::string body{};
        // Delay before anything of the answer is sent; kForever never answers.
        std::chrono::milliseconds stall{0};
        // No Content-Length is added, so the body ends when the connection closes.
        bool omitContentLength = false;
    };

    using Handler = std::function<Answer(const Request&)>;

    // Without a handler every request gets an empty 200.
    explicit HttpTestServer(Handler handler = {}) : handler_(std::move(handler)) {
        // Created before the accept thread starts, because its very first wait already polls the
        // read end.
        if (::pipe(wakePipe_) != 0) throw std::runtime_error("HttpTestServer: pipe failed");
        listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (listenFd_ < 0) throw std::runtime_error("HttpTestServer: socket failed");
        int yes = 1;
        ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free one, so servers in parallel tests do not collide;
        // getsockname below finds out which it was.
        address.sin_port = 0;
        if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listenFd_, 64) != 0) {
            throw std::runtime_error("HttpTestServer: bind/listen failed");
        }
        socklen_t length = sizeof address;
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // Started last: the thread uses the listener and the pipe at once, and port_ is never
        // written again, so port() can read it without the lock.
        acceptThread_ = std::thread([this] { AcceptLoop(); });
    }

    ~HttpTestServer() { Stop(); }

    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    // Closes the listener and every open connection and joins all threads; safe to call twice.
    void Stop() {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            // Set under the lock so that a thread between testing its wait condition and going to
            // sleep cannot miss the notification that follows.
            stopping_ = true;
        }
        changed_.notify_all();
        char byte = 1;
        // One byte is enough for all threads. Nobody reads it, so the pipe stays readable and
        // every present or later WaitFor returns false.
        [[maybe_unused]] auto written = ::write(wakePipe_[1], &byte, 1);
        // Joined before the connections are collected: once the accept thread has ended, no new
        // entry can join the list.
        if (acceptThread_.joinable()) acceptThread_.join();
        std::vector<std::thread> connections;
        {
            std::lock_guard lock(mutex_);
            // Moved out so that the joins run without the lock. Serve takes mutex_ itself, and
            // joining while holding it would deadlock.
            connections.swap(connections_);
        }
        for (std::thread& connection : connections) connection.join();
        ::close(listenFd_);
        ::close(wakePipe_[0]);
        ::close(wakePipe_[1]);
    }

    void SetHandler(Handler handler) {
        // Takes effect for requests recorded from now on; a connection that has already copied the
        // old handler finishes with it.
        std::lock_guard lock(mutex_);
        handler_ = std::move(handler);
    }

    int port() const { return port_; }
    // "http://127.0.0.1:PORT" followed by `path` (which should start with '/').
    std::string url(std::string_view path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
    }

    // Every complete request received so far, in arrival order (recorded before the handler answers).
    std::vector<Request> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    std::size_t requestCount() const {
        std::lock_guard lock(mutex_);
        return requests_.size();
    }
    // A bounded wait for transfers that run on another thread; true once `count` requests arrived.
    bool WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
        std::unique_lock lock(mutex_);
        // The condition is tested before sleeping, so requests that came earlier count too. On
        // time-out the result is the condition's last value, normally false.
        return changed_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
    }

private:
    static bool EqualsNoCase(std::string_view a, std::string_view b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   // Through unsigned char, because std::tolower is undefined for negative values,
                   // which a plain char above 127 may have.
                   return std::tolower(static_cast<unsigned char>(x)) ==
                          std::tolower(static_cast<unsigned char>(y));
               });
    }

    static std::string Trim(std::string_view text) {
        std::size_t begin = text.find_first_not_of(" \t");
        if (begin == std::string_view::npos) return {};
        // A character other than blank or tab exists at this point, so `begin` is valid. For "
        // text/plain " begin is 1 and end is 10, which gives the ten characters between the
        // blanks.
        std::size_t end = text.find_last_not_of(" \t\r");
        return std::string(text.substr(begin, end - begin + 1));
    }

    static const char* Reason(int status) {
        switch (status) {
            case 100:
                return "Continue";
            case 200:
                return "OK";
            case 201:
                return "Created";
            case 204:
                return "No Content";
            case 301:
                return "Moved Permanently";
            case 302:
                return "Found";
            case 307:
                return "Temporary Redirect";
            case 400:
                return "Bad Request";
            case 404:
                return "Not Found";
            case 429:
                return "Too Many Requests";
            case 500:
                return "Internal Server Error";
            case 503:
                return "Service Unavailable";
            default:
                return "Status";
        }
    }

    bool Stopping() const {
        std::lock_guard lock(mutex_);
        return stopping_;
    }

    // Waits for `fd` to become ready for `events`, waking early when the server stops.
    bool WaitFor(int fd, short events) const {
        while (true) {
            // The wait has no time-out; the second entry is what lets Stop end it.
            pollfd fds[2] = {{fd, events, 0}, {wakePipe_[0], POLLIN, 0}};
            int ready = ::poll(fds, 2, -1);
            // An interrupted poll is simply repeated.
            if (ready < 0) continue;
            // Looked at first, so a stop wins even when the socket is ready as well.
            if (fds[1].revents != 0) return false;
            if (fds[0].revents != 0) return true;
        }
    }

    bool SendAll(int fd, std::string_view data) const {
        while (!data.empty()) {
            if (!WaitFor(fd, POLLOUT)) return false;
            // MSG_DONTWAIT keeps a client that stopped reading from blocking the thread inside
            // send, where the pipe could not wake it. MSG_NOSIGNAL turns a closed peer into an
            // error instead of a SIGPIPE that would end the test program.
            ssize_t sent = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
                return false;
            }
            // send may take only part of the data; the rest goes out in the next round.
            data.remove_prefix(static_cast<std::size_t>(sent));
        }
        return true;
    }

    // Reads more bytes into `buffer`; false on end of stream, error or stop.
    bool ReadMore(int fd, std::string& buffer) const {
        if (!WaitFor(fd, POLLIN)) return false;
        char chunk[16 * 1024];
        ssize_t received = ::recv(fd, chunk, sizeof chunk, 0);
        // Zero means that the peer closed its side, a negative value an error; either way the
        // request cannot be completed.
        if (received <= 0) return false;
        buffer.append(chunk, static_cast<std::size_t>(received));
        return true;
    }

    void AcceptLoop() {
        while (WaitFor(listenFd_, POLLIN)) {
            int fd = ::accept(listenFd_, nullptr, nullptr);
            if (fd < 0) continue;
            std::lock_guard lock(mutex_);
            // The stop may come between the wait and this lock. The socket has no serving thread
            // yet, so it is closed right here.
            if (stopping_) {
                ::close(fd);
                return;
            }
            // The thread owns `fd` and closes it after Serve, whichever way Serve returns. Its
            // std::thread stays in the list until Stop joins it, even when the connection ended
            // long ago.
            connections_.emplace_back([this, fd] {
                Serve(fd);
                ::close(fd);
            });
        }
    }

    std::optional<Request> ReadRequest(int fd) const {
        std::string buffer;
        std::size_t headerEnd;
        // Searches the whole buffer each time, since the blank line that ends the headers may be
        // split between two reads.
        while ((headerEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
            if (!ReadMore(fd, buffer)) return std::nullopt;
        }
        Request request;
        std::string_view head(buffer.data(), headerEnd);
        std::size_t lineEnd = head.find("\r\n");
        std::string_view requestLine = head.substr(0, lineEnd);
        std::size_t space1 = requestLine.find(' ');
        std::size_t space2 = requestLine.find(' ', space1 + 1);
        // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the method is the first 3 characters
        // and the path the 2 from position 4. A line without two spaces gets no answer and is not
        // recorded.
        if (space1 == std::string_view::npos || space2 == std::string_view::npos) return std::nullopt;
        request.method = std::string(requestLine.substr(0, space1));
        request.path = std::string(requestLine.substr(space1 + 1, space2 - space1 - 1));
        while (lineEnd != std::string_view::npos) {
            std::size_t start = lineEnd + 2;
            // Advances before the line is examined, so the `continue` below for a line without a
            // colon cannot loop for ever. With the request line above, lineEnd is 15 and the first
            // header starts at 17.
            lineEnd = head.find("\r\n", start);
            std::string_view line =
                head.substr(start, lineEnd == std::string_view::npos ? head.npos : lineEnd - start);
            std::size_t colon = line.find(':');
            if (colon == std::string_view::npos) continue;
            request.headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
        }
        // Without a Content-Length the body is taken as empty; it is the only framing read here.
        std::size_t length = 0;
        if (std::string value = request.Header("Content-Length"); !value.empty()) {
            length = static_cast<std::size_t>(std::stoull(value));
        }
        // Such a client holds its body back until it sees this interim answer, or until it tires
        // of waiting.
        if (EqualsNoCase(request.Header("Expect"), "100-continue")) {
            if (!SendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n")) return std::nullopt;
        }
        // The last read may already have brought part of the body; the 4 skips the blank line's
        // "\r\n\r\n".
        std::string body = buffer.substr(headerEnd + 4);
        while (body.size() < length) {
            if (!ReadMore(fd, body)) return std::nullopt;
        }
        // Drops bytes that arrived beyond the announced length.
        body.resize(length);
        request.body = std::move(body);
        return request;
    }

    void Serve(int fd) {
        std::optional<Request> request = ReadRequest(fd);
        if (!request) return;
        Handler handler;
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(*request);
            // Copied so that it runs outside the lock: a handler may then call requests() or
            // SetHandler without deadlock, and a slow one does not hold up other connections.
            // Handlers of parallel connections can therefore overlap.
            handler = handler_;
        }
        changed_.notify_all();
        Answer answer = handler ? handler(*request) : Answer{};
        if (answer.stall.count() > 0) {
            std::unique_lock lock(mutex_);
            auto stopped = [this] { return stopping_; };
            // Kept apart from wait_for, where adding the largest duration to the current time
            // would overflow.
            if (answer.stall == kForever) {
                changed_.wait(lock, stopped);
            } else if (changed_.wait_for(lock, answer.stall, stopped)) {
                return;
            }
            if (stopping_) return;
        }
        std::string head = "HTTP/1.1 " + std::to_string(answer.status) + " " + Reason(answer.status) + "\r\n";
        bool hasLength = false;
        bool hasConnection = false;
        for (const auto& [key, value] : answer.headers) {
            // A length given by the handler is kept even if it differs from the body's size, so a
            // test can script a body that is cut short.
            hasLength = hasLength || EqualsNoCase(key, "Content-Length");
            hasConnection = hasConnection || EqualsNoCase(key, "Connection");
            head += key + ": " + value + "\r\n";
        }
        if (!hasLength && !answer.omitContentLength)
            head += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n";
        if (!hasConnection) head += "Connection: close\r\n";
        head += "\r\n";
        // The body is skipped when the head could not be sent. Closing the write side afterwards
        // marks the end of the body for an answer without a length.
        if (SendAll(fd, head)) SendAll(fd, answer.body);
        ::shutdown(fd, SHUT_WR);
    }

    // Guards stopping_, handler_, requests_ and connections_; mutable so that const readers can
    // lock it.
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool stopping_ = false;
    Handler handler_;
    std::vector<Request> requests_;
    std::vector<std::thread> connections_;
    int listenFd_ = -1;
    int wakePipe_[2] = {-1, -1};
    int port_ = 0;
    std::thread acceptThread_;
};

}  // namespace platform::testing

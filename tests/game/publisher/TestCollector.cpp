#include "TestCollector.h"

#include <nettle/base64.h>
#include <nettle/hmac.h>
#include <zlib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <ctime>

namespace {
// The cast matters: tolower is undefined for a negative char other than EOF.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// True only if the gzip stream reached its end. A body cut short gives false, though out may
// already hold part of the text.
bool Inflate(const std::string& in, std::string& out) {
    z_stream z{};
    // 15 is the largest window; adding 16 makes zlib take a gzip wrapper and nothing else.
    if (inflateInit2(&z, 15 + 16) != Z_OK) return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    char buf[16384];
    int rc = Z_OK;
    // Each round empties up to 16 KB into out. When input runs out early, inflate can make no
    // progress and its error ends the loop.
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(buf, sizeof buf - z.avail_out);
        if (rc == Z_BUF_ERROR && z.avail_in == 0) break;
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END;
}

std::string Hmac(const std::string& body, const std::string& key) {
    hmac_sha256_ctx ctx;
    hmac_sha256_set_key(&ctx, key.size(), reinterpret_cast<const uint8_t*>(key.data()));
    hmac_sha256_update(&ctx, body.size(), reinterpret_cast<const uint8_t*>(body.data()));
    uint8_t digest[SHA256_DIGEST_SIZE];
    hmac_sha256_digest(&ctx, SHA256_DIGEST_SIZE, digest);
    // 32 digest bytes make 44 base64 characters. The encoder writes no terminator, so the string
    // is sized exactly.
    std::string out(BASE64_ENCODE_RAW_LENGTH(SHA256_DIGEST_SIZE), '\0');
    base64_encode_raw(out.data(), SHA256_DIGEST_SIZE, digest);
    return out;
}

void SendAll(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        // send may take only part of the data, hence the loop. The flag turns a closed peer into
        // an error return; otherwise SIGPIPE could end the test process.
        ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

// Reads until the predicate over what arrived holds; false when the peer hangs up, the server
// stops, or nothing comes for five seconds.
bool ReadUntil(int fd, std::string& data, const std::function<bool()>& enough, const std::atomic<bool>& stop) {
    char buf[65536];
    int idle = 0;
    while (!enough()) {
        if (stop.load()) return false;
        pollfd p{fd, POLLIN, 0};
        // Waits in slices of 50 ms so that a stop is noticed soon. Any arriving data sets the idle
        // count back to zero.
        int r = poll(&p, 1, 50);
        if (r == 0) {
            if (++idle > 100) return false;
            continue;
        }
        idle = 0;
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return false;
        data.append(buf, static_cast<size_t>(n));
    }
    return true;
}

std::string Response(int status, const char* text, const std::string& body, const std::string& extra = {}) {
    return "HTTP/1.1 " + std::to_string(status) + " " + text +
           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extra +
           "Connection: close\r\n\r\n" + body;
}
}  // namespace

const std::vector<std::string>& TestCollector::RequiredFields() {
    static const std::vector<std::string> fields = {"v",          "user_id",      "client_ts", "sdk_version",
                                                    "os_version", "manufacturer", "device",    "platform",
                                                    "session_id", "session_num",  "build",     "category"};
    return fields;
}

TestCollector::TestCollector(std::string gameKey, std::string secretKey)
    : _gameKey(std::move(gameKey)), _secretKey(std::move(secretKey)) {
    _listen = socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    setsockopt(_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    // A collector that could not listen shows as port 0, which every request to it then fails on.
    if (bind(_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(_listen, 16) != 0) return;
    socklen_t len = sizeof addr;
    getsockname(_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    _port = ntohs(addr.sin_port);
    _thread = std::thread([this] { Serve(); });
}

TestCollector::~TestCollector() {
    // The order counts: raise the flag, wait for the thread, then close the socket, which the
    // thread polls until it ends.
    _stop = true;
    if (_thread.joinable()) _thread.join();
    close(_listen);
}

std::string TestCollector::Endpoint() const { return "http://127.0.0.1:" + std::to_string(_port); }

void TestCollector::Script(const std::string& route, const std::vector<Answer>& answers) {
    std::lock_guard lock(_mutex);
    auto& q = _script[route];
    for (Answer a : answers) q.push_back(a);
}

TestCollector::Answer TestCollector::NextAnswer(const std::string& route) {
    std::lock_guard lock(_mutex);
    auto& q = _script[route];
    if (q.empty()) return Answer::Ok;
    Answer a = q.front();
    q.pop_front();
    return a;
}

std::vector<TestCollector::Request> TestCollector::Requests() const {
    std::lock_guard lock(_mutex);
    // Returns a copy made under the lock, so callers can walk it while the server goes on
    // recording.
    return _requests;
}

// Joins the batches in order of arrival. A batch answered with a scripted failure is left out, so
// its successful retry counts once.
std::vector<nlohmann::json> TestCollector::AcceptedEvents() const {
    std::vector<nlohmann::json> out;
    for (const Request& r : Requests())
        if (r.route == "events" && r.problem.empty() && r.answer == Answer::Ok)
            for (const auto& e : r.body) out.push_back(e);
    return out;
}

std::vector<size_t> TestCollector::AcceptedBatches() const {
    std::vector<size_t> out;
    for (const Request& r : Requests())
        if (r.route == "events" && r.problem.empty() && r.answer == Answer::Ok) out.push_back(r.body.size());
    return out;
}

bool TestCollector::WaitFor(const std::function<bool()>& condition, std::chrono::seconds bound) const {
    auto end = std::chrono::steady_clock::now() + bound;
    // Tested before the clock, so a condition that already holds succeeds even with a bound of
    // zero. No lock is held here, so the condition may call Requests.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void TestCollector::Serve() {
    while (!_stop.load()) {
        pollfd p{_listen, POLLIN, 0};
        // The timeout brings the loop back to the stop flag when nobody connects.
        if (poll(&p, 1, 50) <= 0) continue;
        int client = accept(_listen, nullptr, nullptr);
        if (client < 0) continue;
        Handle(client);
        // Closing here covers every way out of Handle, including the early returns.
        close(client);
    }
}

void TestCollector::Handle(int client) {
    std::string data;
    if (!ReadUntil(
            client, data, [&] { return data.find("\r\n\r\n") != std::string::npos; }, _stop))
        return;
    size_t headEnd = data.find("\r\n\r\n");
    std::string head = data.substr(0, headEnd);
    // Request line: POST /v2/<game key>/<route> HTTP/1.1
    size_t sp1 = head.find(' '), sp2 = head.find(' ', sp1 + 1);
    if (sp1 == std::string::npos || sp2 == std::string::npos) return;  // not HTTP (a TLS hello, say)
    std::string path = head.substr(sp1 + 1, sp2 - sp1 - 1);
    std::map<std::string, std::string> headers;
    for (size_t at = head.find("\r\n"); at != std::string::npos;) {
        size_t next = head.find("\r\n", at + 2);
        std::string line = head.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
        size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            headers[Lower(line.substr(0, colon))] = value;
        }
        at = next;
    }
    size_t length = headers.count("content-length") ? std::stoul(headers["content-length"]) : 0;
    if (!ReadUntil(
            client, data, [&] { return data.size() >= headEnd + 4 + length; }, _stop))
        return;
    std::string raw = data.substr(headEnd + 4, length);

    Request r;
    if (path.rfind("/v2/", 0) == 0) {
        std::string rest = path.substr(4);
        size_t slash = rest.find('/');
        r.gameKey = rest.substr(0, slash);
        r.route = slash == std::string::npos ? "" : rest.substr(slash + 1);
    }
    r.signedRight = headers["authorization"] == Hmac(raw, _secretKey);
    std::string json;
    r.gzip = Lower(headers["content-encoding"]) == "gzip" && Inflate(raw, json);
    r.body = nlohmann::json::parse(json, nullptr, false);
    if (r.gameKey != _gameKey || (r.route != "init" && r.route != "events")) r.problem = "unknown route " + path;
    else if (!r.signedRight) r.problem = "unauthorized";
    else if (!r.gzip) r.problem = "body is not gzip";
    else if (r.body.is_discarded()) r.problem = "body is not JSON";
    else if (r.route == "init") {
        for (const char* f : {"platform", "os_version", "sdk_version"})
            if (!r.body.contains(f)) r.problem = std::string("init lacks ") + f;
    } else if (!r.body.is_array()) r.problem = "events must be a list";
    else
        for (const auto& e : r.body)
            for (const auto& f : RequiredFields())
                if (!e.is_object() || !e.contains(f)) r.problem = "an event lacks " + f;

    r.answer = r.problem.empty() ? NextAnswer(r.route) : Answer::BadRequest;
    {
        std::lock_guard lock(_mutex);
        _requests.push_back(r);
    }
    if (r.problem == "unauthorized") return SendAll(client, Response(401, "Unauthorized", "{}"));
    if (!r.problem.empty()) return SendAll(client, Response(400, "Bad Request", nlohmann::json({{"error", r.problem}}).dump()));
    switch (r.answer) {
        case Answer::Ok: {
            std::string body = r.route == "init" ? nlohmann::json({{"enabled", true},
                                                                   {"server_ts", static_cast<int64_t>(std::time(nullptr))},
                                                                   {"flags", nlohmann::json::array()}})
                                                       .dump()
                                                 : "{}";
            return SendAll(client, Response(200, "OK", body));
        }
        case Answer::BadRequest:
            return SendAll(client,
                           Response(400, "Bad Request", R"({"errors":[{"error_type":"not_in_range","path":"/event_id"}]})"));
        case Answer::ServerError: return SendAll(client, Response(500, "Internal Server Error", "{}"));
        case Answer::Silent: {
            std::string rest;
            ReadUntil(
                client, rest, [] { return false; }, _stop);  // until the client gives up
            return;
        }
        case Answer::NotJson:
            return SendAll(client,
                           "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 21\r\nConnection: "
                           "close\r\n\r\n<html>portal</html>\r\n");
        case Answer::Endless: {
            SendAll(client, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 1000000000\r\n\r\n[");
            std::string chunk(65536, ' ');
            for (int i = 0; i < 16384 && !_stop.load(); ++i)
                if (send(client, chunk.data(), chunk.size(), MSG_NOSIGNAL) <= 0) return;
            return;
        }
        case Answer::Redirect:
            return SendAll(client, Response(302, "Found", "{}", "Location: http://127.0.0.2:9/v2/elsewhere\r\n"));
    }
}

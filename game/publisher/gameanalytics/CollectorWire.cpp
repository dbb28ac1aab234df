#include "game/publisher/gameanalytics/CollectorWire.h"

#include <nettle/base64.h>
#include <nettle/hmac.h>
#include <zlib.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <random>

namespace GameAnalyticsSDK {

PostResult ClassifyAnswer(long status, std::string body) {
    PostResult r;
    r.status = status;
    r.body = std::move(body);
    if (r.status >= 200 && r.status < 300) {
        bool json = r.body.empty() || nlohmann::json::accept(r.body);
        // A page that is not JSON under a 200 (a captive portal, a proxy) is not the collector.
        r.outcome = json ? PostOutcome::Accepted : PostOutcome::TryLater;
        if (!json) r.reason = "the collector's answer was not JSON";
    } else if (r.status >= 400 && r.status < 500) {
        r.outcome = PostOutcome::Rejected;
        r.reason = "the collector refused the request (" + std::to_string(r.status) + ")";
    } else {
        r.reason = "the collector answered " + std::to_string(r.status);
    }
    return r;
}

std::string Gzip(std::string_view body) {
    z_stream z{};
    // 15 + 16: a gzip header and trailer rather than a bare zlib stream.
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    // Sized for the worst case, so one call with Z_FINISH does the whole body. An empty result
    // means failure, as even an empty body gives a gzip header and trailer.
    std::string out(deflateBound(&z, static_cast<uLong>(body.size())) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
    z.avail_in = static_cast<uInt>(body.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return rc == Z_STREAM_END ? out : std::string{};
}

std::string Sign(std::string_view body, std::string_view secretKey) {
    hmac_sha256_ctx ctx;
    hmac_sha256_set_key(&ctx, secretKey.size(), reinterpret_cast<const uint8_t*>(secretKey.data()));
    hmac_sha256_update(&ctx, body.size(), reinterpret_cast<const uint8_t*>(body.data()));
    uint8_t digest[SHA256_DIGEST_SIZE];
    hmac_sha256_digest(&ctx, SHA256_DIGEST_SIZE, digest);
    // The 32 digest bytes become 44 characters, and base64_encode_raw adds no terminating zero.
    std::string out(BASE64_ENCODE_RAW_LENGTH(SHA256_DIGEST_SIZE), '\0');
    base64_encode_raw(reinterpret_cast<char*>(out.data()), SHA256_DIGEST_SIZE, digest);
    return out;
}

std::string NewUuid() {
    std::random_device rd;
    std::mt19937_64 gen((static_cast<uint64_t>(rd()) << 32) ^ rd());
    uint64_t a = gen(), b = gen();
    char text[37];
    // The fixed 4 is the version; the mask and 0x8000 set the variant. Top bits of ffff come out
    // as bfff, so that group starts with 8, 9, a or b.
    std::snprintf(text, sizeof text, "%08x-%04x-4%03x-%04x-%012llx", static_cast<unsigned>(a >> 32),
                  static_cast<unsigned>((a >> 16) & 0xffff), static_cast<unsigned>(a & 0xfff),
                  static_cast<unsigned>(((b >> 48) & 0x3fff) | 0x8000), static_cast<unsigned long long>(b & 0xffffffffffffULL));
    return text;
}

}  // namespace GameAnalyticsSDK

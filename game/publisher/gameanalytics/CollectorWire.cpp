#include "game/publisher/gameanalytics/CollectorWire.h"

#include <nettle/base64.h>
#include <nettle/hmac.h>
#include <zlib.h>

#include <cstdint>

namespace GameAnalyticsSDK {

std::string Gzip(std::string_view body) {
    z_stream z{};
    // 15 + 16: a gzip header and trailer rather than a bare zlib stream.
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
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
    std::string out(BASE64_ENCODE_RAW_LENGTH(SHA256_DIGEST_SIZE), '\0');
    base64_encode_raw(reinterpret_cast<char*>(out.data()), SHA256_DIGEST_SIZE, digest);
    return out;
}

}  // namespace GameAnalyticsSDK

#include "game/helpers/StringHelper.h"

#include "engine/core/Log.h"

#include <fmt/format.h>
#include <nettle/aes.h>
#include <nettle/base64.h>
#include <nettle/cbc.h>
#include <nettle/des.h>
#include <nettle/md5.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace {

// Keeps empty pieces, so n separators always give n + 1 entries: "a,,b" gives "a", "" and "b", and
// "a," ends with an empty one.
std::vector<std::string> Split(std::string_view text, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(sep, start);
        out.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return out;
        start = at + 1;
    }
}

std::string TwoDigits(long long v) { return v > 9 ? std::to_string(v) : "0" + std::to_string(v); }

std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

std::vector<uint8_t> PadPkcs7(std::string_view plain, size_t block) {
    std::vector<uint8_t> out = Bytes(plain);
    // The pad is never zero, so the last byte always tells how much to remove. Five bytes in
    // blocks of 8 get three bytes of value 3, and a text that already fills its blocks gets a
    // whole extra block.
    size_t pad = block - out.size() % block;
    out.insert(out.end(), pad, static_cast<uint8_t>(pad));
    return out;
}

std::string UnpadPkcs7(const std::vector<uint8_t>& data, size_t block) {
    // Must come first: back() needs at least one byte.
    if (data.empty() || data.size() % block != 0) throw std::runtime_error("cipher text is not a whole number of blocks");
    uint8_t pad = data.back();
    // This bound also keeps data.size() - pad below from wrapping, since there is at least one
    // full block.
    if (pad == 0 || pad > block) throw std::runtime_error("padding is invalid");
    for (size_t i = data.size() - pad; i < data.size(); ++i)
        if (data[i] != pad) throw std::runtime_error("padding is invalid");
    return std::string(data.begin(), data.end() - pad);
}

// The ASCII bytes of a text: every character outside ASCII becomes '?', one per code point.
std::vector<uint8_t> AsciiBytes(std::string_view s) {
    std::vector<uint8_t> out;
    for (unsigned char c : s) {
        if (c < 0x80) out.push_back(c);
        else if ((c & 0xC0) != 0x80) out.push_back('?');  // the lead byte of a multi-byte character
    }
    return out;
}

std::string HexUpper(const std::vector<uint8_t>& data) {
    std::string out;
    out.reserve(data.size() * 2);
    for (uint8_t b : data) out += fmt::format("{:02X}", b);
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::vector<uint8_t> FromHex(std::string_view hex) {
    if (hex.size() % 2 != 0) throw std::invalid_argument("hexadecimal text has an odd number of digits");
    std::vector<uint8_t> out(hex.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) {
        int hi = HexDigit(hex[2 * i]), lo = HexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) throw std::invalid_argument("text is not hexadecimal");
        // "4F" becomes 4 * 16 + 15 = 79.
        out[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return out;
}

// Block functions in the shape nettle's CBC mode calls, so no function is called through a cast.
void DesEncryptBlocks(const void* ctx, size_t n, uint8_t* dst, const uint8_t* src) {
    des_encrypt(static_cast<const des_ctx*>(ctx), n, dst, src);
}
void DesDecryptBlocks(const void* ctx, size_t n, uint8_t* dst, const uint8_t* src) {
    des_decrypt(static_cast<const des_ctx*>(ctx), n, dst, src);
}
void AesEncryptBlocks(const void* ctx, size_t n, uint8_t* dst, const uint8_t* src) {
    aes128_encrypt(static_cast<const aes128_ctx*>(ctx), n, dst, src);
}
void AesDecryptBlocks(const void* ctx, size_t n, uint8_t* dst, const uint8_t* src) {
    aes128_decrypt(static_cast<const aes128_ctx*>(ctx), n, dst, src);
}

// The key bytes double as the CBC start vector, handed out as a separate copy because CBC
// overwrites its vector while running. The length is checked after the ASCII conversion, so a
// multi-byte character counts as one.
des_ctx DesKey(std::string_view sKey, std::vector<uint8_t>& iv) {
    std::vector<uint8_t> key = AsciiBytes(sKey);
    if (key.size() != DES_KEY_SIZE) throw std::invalid_argument("a DES key has exactly 8 characters");
    des_ctx ctx;
    des_set_key(&ctx, key.data());  // weak keys are accepted: the stored texts decide the key
    iv = key;
    return ctx;
}

void AesKeyAndVector(std::string_view key, std::string_view iv, uint8_t (&k)[AES128_KEY_SIZE], uint8_t (&v)[AES_BLOCK_SIZE]) {
    std::fill(std::begin(k), std::end(k), uint8_t{0});
    std::copy_n(key.begin(), std::min(key.size(), sizeof k), k);
    if (iv.size() != AES_BLOCK_SIZE) throw std::invalid_argument("an AES vector has exactly 16 bytes");
    std::copy_n(iv.begin(), sizeof v, v);
}

}  // namespace

std::string StringHelper::GetFirstCharToLower(std::string_view str) {
    std::string out(str);
    // The cast matters because std::tolower is undefined for negative values other than EOF. Only
    // the first byte is changed.
    if (!out.empty()) out[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[0])));
    return out;
}

std::string StringHelper::GetStringFromVec3(const glm::vec3& vec) { return fmt::format("{},{},{}", vec.x, vec.y, vec.z); }

std::optional<std::vector<std::string>> StringHelper::GetInfoList(std::string_view temp) {
    return GetInfoListBySymbol(temp, ',');
}

std::optional<std::vector<std::string>> StringHelper::GetInfoArrayList(std::string_view temp) { return GetInfoList(temp); }

// Reverses GetInfoList for a non-empty text. A null list and an empty one both give "".
std::string StringHelper::GetInfoString(const std::vector<std::string>* temp) {
    std::string out;
    if (!temp) return out;
    for (size_t i = 0; i < temp->size(); ++i) {
        if (i) out += ',';
        out += (*temp)[i];
    }
    return out;
}

std::optional<std::vector<std::string>> StringHelper::GetInfoListBySymbol(std::string_view temp, char charSymbol) {
    // Split would return one empty entry here; callers get no value instead.
    if (temp.empty()) return std::nullopt;
    return Split(temp, charSymbol);
}

std::optional<std::string> StringHelper::LineFeedStr(std::string_view temp) {
    if (temp.empty()) return std::nullopt;
    std::string out(temp);
    std::replace(out.begin(), out.end(), ',', '\n');
    return out;
}

// Bytes past the fourth are ignored: 01 02 00 00 reads as 1 + 2 * 256 = 513. The failure value -1
// is also what four FF bytes give, so the result alone cannot tell them apart.
int32_t StringHelper::Bytes2Int(const std::vector<uint8_t>* data) {
    if (!data || data->empty()) return -1;
    if (data->size() < 4) {
        engine::Log::Error("StringHelper Bytes2Int needs four bytes, got {}", data->size());
        return -1;
    }
    // Read as little-endian on every host, without touching the caller's bytes.
    uint32_t v = uint32_t((*data)[0]) | uint32_t((*data)[1]) << 8 | uint32_t((*data)[2]) << 16 | uint32_t((*data)[3]) << 24;
    return static_cast<int32_t>(v);
}

std::string StringHelper::GetTime(long long time) {
    long long h = time / 3600, m = time % 3600 / 60, s = time % 60;
    // 35999 is 9:59:59, the last time with a one-digit hour. 3725 gives "01:02:05" and 36000 gives
    // "10:00:00".
    std::string hours = time > 35999 ? std::to_string(h) : "0" + std::to_string(h);
    return hours + ":" + TwoDigits(m) + ":" + TwoDigits(s);
}

// Whole hours are dropped, not added to the minutes: 3725 gives "02:05".
std::string StringHelper::GetMinTime(long long time) { return TwoDigits(time % 3600 / 60) + ":" + TwoDigits(time % 60); }

std::string StringHelper::FloatToString(float num) {
    struct Row {
        float limit;
        const char* suffix;
    };
    // The suffixes are the code base's own, not SI prefixes; the thresholds are single precision.
    static constexpr Row rows[] = {{1e33f, "G"}, {1e30f, "N"}, {1e27f, "Y"}, {1e24f, "Z"}, {1e21f, "E"},
                                   {1e18f, "P"}, {1e15f, "Q"}, {1e12f, "T"}, {1e9f, "B"},  {1e6f, "M"}};
    // Rows run from the largest limit down, so the first match is the right one and the order must
    // stay. The comparison is strict: 1500000 gives "1.5M", but exactly 1000000 falls through to
    // "1000.0K". Values below 1000, negative ones included, are printed without a suffix.
    for (const Row& r : rows)
        if (num > r.limit) return fmt::format("{:.1f}{}", num / r.limit, r.suffix);
    if (num >= 1000.0f) return fmt::format("{:.1f}K", num / 1000.0f);
    return fmt::format("{}", num);
}

std::string StringHelper::getMd5Hash(std::string_view input) {
    md5_ctx ctx;
    md5_init(&ctx);
    md5_update(&ctx, input.size(), reinterpret_cast<const uint8_t*>(input.data()));
    uint8_t digest[MD5_DIGEST_SIZE];
    md5_digest(&ctx, sizeof digest, digest);
    std::string out;
    for (uint8_t b : digest) out += fmt::format("{:02x}", b);
    return out;
}

bool StringHelper::verifyMd5Hash(std::string_view input, std::string_view hash) {
    std::string mine = getMd5Hash(input);
    // Ignores letter case, since getMd5Hash writes lower case and the given hash may not. The size
    // check comes first because std::equal reads as many characters from hash as mine has.
    return mine.size() == hash.size() && std::equal(mine.begin(), mine.end(), hash.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

std::string StringHelper::DESEnCode(std::string_view pToEncrypt, std::string_view sKey) {
    std::vector<uint8_t> iv;
    des_ctx ctx = DesKey(sKey, iv);
    std::vector<uint8_t> data = PadPkcs7(pToEncrypt, DES_BLOCK_SIZE);
    cbc_encrypt(&ctx, DesEncryptBlocks, DES_BLOCK_SIZE, iv.data(), data.size(), data.data(), data.data());
    return HexUpper(data);
}

std::string StringHelper::DESDeCode(std::string_view pToDecrypt, std::string_view sKey) {
    std::vector<uint8_t> iv;
    des_ctx ctx = DesKey(sKey, iv);
    std::vector<uint8_t> data = FromHex(pToDecrypt);
    if (data.empty() || data.size() % DES_BLOCK_SIZE != 0) throw std::runtime_error("DES text is not a whole number of blocks");
    cbc_decrypt(&ctx, DesDecryptBlocks, DES_BLOCK_SIZE, iv.data(), data.size(), data.data(), data.data());
    return UnpadPkcs7(data, DES_BLOCK_SIZE);
}

std::string StringHelper::EncodeAES(std::string_view text, std::string_view key, std::string_view iv) {
    uint8_t k[AES128_KEY_SIZE], v[AES_BLOCK_SIZE];
    AesKeyAndVector(key, iv, k, v);
    aes128_ctx ctx;
    aes128_set_encrypt_key(&ctx, k);
    std::vector<uint8_t> data = PadPkcs7(text, AES_BLOCK_SIZE);
    cbc_encrypt(&ctx, AesEncryptBlocks, AES_BLOCK_SIZE, v, data.size(), data.data(), data.data());
    std::string out(BASE64_ENCODE_RAW_LENGTH(data.size()), '\0');
    base64_encode_raw(out.data(), data.size(), data.data());
    return out;
}

std::string StringHelper::DecodeAES(std::string_view text, std::string_view key, std::string_view iv) {
    uint8_t k[AES128_KEY_SIZE], v[AES_BLOCK_SIZE];
    AesKeyAndVector(key, iv, k, v);
    std::vector<uint8_t> data(BASE64_DECODE_LENGTH(text.size()));
    base64_decode_ctx b64;
    base64_decode_init(&b64);
    size_t length = data.size();
    if (!base64_decode_update(&b64, &length, data.data(), text.size(), text.data()) || !base64_decode_final(&b64))
        throw std::invalid_argument("text is not Base64");
    data.resize(length);
    if (data.empty() || data.size() % AES_BLOCK_SIZE != 0) throw std::runtime_error("AES text is not a whole number of blocks");
    aes128_ctx ctx;
    aes128_set_decrypt_key(&ctx, k);
    cbc_decrypt(&ctx, AesDecryptBlocks, AES_BLOCK_SIZE, v, data.size(), data.data(), data.data());
    return UnpadPkcs7(data, AES_BLOCK_SIZE);
}

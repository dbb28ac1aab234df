#pragma once
#include <glm/vec3.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Text chores: comma lists, clock times, large numbers with a suffix, an MD5 digest and two string
/// ciphers. Text is UTF-8 throughout, the encoding the platform's text defaults to.
///
/// Where a piece of text may be absent ("null"), an empty optional or a null pointer stands for it.
/// The cipher operations throw (std::invalid_argument, std::runtime_error) on a wrong key or
/// vector length, malformed input or bad padding: their callers decide what such a failure means.
class StringHelper {
public:
    StringHelper() = delete;

    /// The text with its first character lower-cased; empty text unchanged.
    static std::string GetFirstCharToLower(std::string_view str);
    /// x, y and z in the shortest number text that reads back the same, joined by ",".
    static std::string GetStringFromVec3(const glm::vec3& vec);
    /// The text split at every ","; empty pieces kept; nothing for empty text.
    static std::optional<std::vector<std::string>> GetInfoList(std::string_view temp);
    /// The same pieces as GetInfoList.
    static std::optional<std::vector<std::string>> GetInfoArrayList(std::string_view temp);
    /// The items joined by "," with no trailing comma; empty text for a null list.
    static std::string GetInfoString(const std::vector<std::string>* temp);
    /// The text split at every charSymbol; nothing for empty text.
    static std::optional<std::vector<std::string>> GetInfoListBySymbol(std::string_view temp, char charSymbol);
    /// The text with every "," replaced by a line feed; nothing for empty text.
    static std::optional<std::string> LineFeedStr(std::string_view temp);
    /// The signed little-endian 32-bit integer of the first four bytes; -1 for a null, empty or
    /// shorter array (a short array is logged as an error).
    static int32_t Bytes2Int(const std::vector<uint8_t>* data);
    /// Seconds as hours:minutes:seconds ("01:02:05").
    static std::string GetTime(long long time);
    /// Seconds as minutes within the hour and seconds ("02:05").
    static std::string GetMinTime(long long time);
    /// A short number with a size suffix: 1500 gives "1.5K".
    static std::string FloatToString(float num);

    /// MD5 of the text's bytes as 32 lower-case hexadecimal digits.
    static std::string getMd5Hash(std::string_view input);
    /// True when the text's MD5 equals the hash, ignoring letter case.
    static bool verifyMd5Hash(std::string_view input, std::string_view hash);

    /// DES-CBC with PKCS#7 padding, the 8-character key serving as key and vector; upper-case hex.
    /// DES is weak and kept only because texts already written this way must still read: use
    /// EncodeAES for anything new.
    static std::string DESEnCode(std::string_view pToEncrypt, std::string_view sKey);
    /// The reverse of DESEnCode.
    static std::string DESDeCode(std::string_view pToDecrypt, std::string_view sKey);
    /// AES-128-CBC with PKCS#7 padding; the key's bytes in 16 zero bytes (cut at 16), a 16-byte
    /// vector; Base64 text.
    static std::string EncodeAES(std::string_view text, std::string_view key, std::string_view iv);
    /// The reverse of EncodeAES.
    static std::string DecodeAES(std::string_view text, std::string_view key, std::string_view iv);
};

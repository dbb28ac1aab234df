#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

/// File chores with argument checks and log messages, and objects kept as JSON text.
///
/// Any path is allowed, but never one whose ".." pieces climb out of the folder its text names:
/// such a path is refused with an error and nothing is done. A failure of the file system or of the
/// JSON reader (a missing file, a folder that cannot be written, malformed JSON) is thrown to the
/// caller as std::runtime_error or nlohmann::json::exception.
class FileHelper {
public:
    FileHelper() = delete;

    /// The name of the folder that holds the path ("UI/Atlas/main.png" gives "Atlas"); empty on failure.
    static std::string GetDirNameByAssetPath(std::string_view assetPath);
    /// Writes the text as the whole file.
    static void WriteTextToPath(std::string_view filePath, std::string_view content);
    /// Writes the bytes as the whole file; a null array is an error.
    static void WriteAllBytesToPath(std::string_view filePath, const std::vector<uint8_t>* data);
    /// Appends the text to the file, making it when absent.
    static void AppendText(std::string_view filePath, std::string_view content);
    /// The whole file as text; empty text on a bad path.
    static std::string ReadText(std::string_view filePath);
    /// The file's lines; nothing on a bad path.
    static std::optional<std::vector<std::string>> ReadAllLineText(std::string_view filePath);
    /// The file's bytes; nothing on a bad path.
    static std::optional<std::vector<uint8_t>> ReadBytes(std::string_view filePath);
    /// Deletes the folder with everything in it, when it exists.
    static void ClearDir(std::string_view dirPath);
    /// Deletes the file when it exists.
    static void DeleteFile(std::string_view filePath);
    /// Makes the folder (and its parents) when absent.
    static void EnsureDir(std::string_view dirPath);
    /// True when the file exists; makes nothing.
    static bool EnsureFlie(std::string_view filePath);

    /// Writes the object's JSON text (empty text for null) as the whole file.
    static void SaveData(std::string_view fileName, const nlohmann::json* pObject);
    template <class T>
    static void SaveData(std::string_view fileName, const T& pObject) {
        const nlohmann::json j = pObject;
        SaveData(fileName, &j);
    }
    /// Logs the object's type, then appends its JSON text.
    template <class T>
    static void AppedData(std::string_view fileName, const T& pObject) {
        AppendJson(fileName, nlohmann::json(pObject), typeid(T));
    }
    /// The file's JSON array of objects.
    static std::vector<nlohmann::json> GetObjData(std::string_view fileName);
    /// The file's JSON object, as a map from text to value.
    static std::map<std::string, nlohmann::json> GetListData(std::string_view fileName);

    /// Make the file's folder when missing, then write.
    static void WriteAllBytes(std::string_view path, const std::vector<uint8_t>& bytes);
    static void WriteAllText(std::string_view path, std::string_view contents);
    static void WriteAllLines(std::string_view path, const std::vector<std::string>& contents);

private:
    static void AppendJson(std::string_view fileName, const nlohmann::json& value, const std::type_info& type);
};

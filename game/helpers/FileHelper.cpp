/*
 * Reads and writes whole files behind a check of the path's text. Public functions that touch the
 * disk pass the path through Usable or Unchecked first; a refused path is logged and the call
 * returns an empty or false result, while a file that cannot be opened throws std::runtime_error.
 * Usable also turns away an empty path with its own message. The writers ending in ToPath, and the
 * appending ones, need the folder to exist; WriteAllBytes, WriteAllText and WriteAllLines create
 * it.
 */
#include "game/helpers/FileHelper.h"

#include "engine/core/Log.h"

#include <cxxabi.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// A path the helpers may act on: no NUL, and no ".." that climbs above the folder the text starts in
// ("a/../b" stays inside, "../b" and "a/../../b" leave it).
bool Contained(std::string_view path) {
    // System calls end a path at the first NUL, so the path opened would differ from the one
    // checked here.
    if (path.find('\0') != std::string_view::npos) return false;
    int depth = 0;
    // The depth after each piece decides: "a/../../b" goes 1, 0, -1 and is refused at the third
    // piece, though it has names left. The root of an absolute path is not counted, and links are
    // not resolved.
    for (const fs::path& piece : fs::path(path).relative_path()) {
        if (piece == "..") {
            if (--depth < 0) return false;
        } else if (piece != "." && !piece.empty()) {
            ++depth;
        }
    }
    return true;
}

// Logs the message for an empty path, or the refusal of a climbing one; true when the path may be used.
bool Usable(std::string_view path, engine::LogLevel emptyLevel, std::string_view emptyMessage) {
    if (path.empty()) {
        engine::Log::Write(emptyLevel, emptyMessage);
        return false;
    }
    if (!Contained(path)) {
        engine::Log::Error("FileHelper refuses a path that climbs out of its folder: {}", path);
        return false;
    }
    return true;
}

// Lets an empty path through, unlike Usable; the readers and writers that call this then throw
// when the open fails.
bool Unchecked(std::string_view path) {
    if (Contained(path)) return true;
    engine::Log::Error("FileHelper refuses a path that climbs out of its folder: {}", path);
    return false;
}

[[noreturn]] void Fail(std::string_view what, std::string_view path) {
    throw std::runtime_error(std::string(what) + ": " + std::string(path));
}

std::ofstream OpenForWrite(std::string_view path, std::ios::openmode mode) {
    // Binary mode keeps line ends and bytes exactly as given on every platform.
    std::ofstream out{fs::path(path), mode | std::ios::binary};
    if (!out) Fail("cannot write the file", path);
    return out;
}

std::string ReadWhole(std::string_view path) {
    std::ifstream in{fs::path(path), std::ios::binary};
    if (!in) Fail("cannot read the file", path);
    std::ostringstream s;
    // An empty file sets the fail bit of s because nothing is inserted, but str() still returns
    // the empty text.
    s << in.rdbuf();
    return s.str();
}

void EnsureParent(std::string_view path) {
    fs::path parent = fs::path(path).parent_path();
    // A bare file name has no parent, so there is nothing to create. Folders that exist already
    // are no error.
    if (!parent.empty()) fs::create_directories(parent);
}

constexpr auto W = engine::LogLevel::Warning;

}  // namespace

std::string FileHelper::GetDirNameByAssetPath(std::string_view assetPath) {
    if (assetPath.empty()) {
        engine::Log::Error("FileHelper GetDirNameByAssetPath assetPath is null or empty! ");
        return {};
    }
    // Without a slash rfind returns npos, which min cuts down to the full length; the next line
    // takes that as "no folder". For "a/b/c.png" dir is "a/b" and the result is "b".
    std::string_view dir = assetPath.substr(0, std::min(assetPath.size(), assetPath.rfind('/')));
    if (dir.size() == assetPath.size()) return {};  // no folder part
    size_t slash = dir.rfind('/');
    return std::string(slash == std::string_view::npos ? dir : dir.substr(slash + 1));
}

void FileHelper::WriteTextToPath(std::string_view filePath, std::string_view content) {
    if (!Usable(filePath, W, "Filepath is null!")) return;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement.
    OpenForWrite(filePath, std::ios::trunc) << content;
}

void FileHelper::WriteAllBytesToPath(std::string_view filePath, const std::vector<uint8_t>* data) {
    if (!Usable(filePath, W, "Filepath is null or empty!")) return;
    if (!data) {
        engine::Log::Error("WriteAllBytesToPath data can not be null!");
        return;
    }
    OpenForWrite(filePath, std::ios::trunc).write(reinterpret_cast<const char*>(data->data()), std::streamsize(data->size()));
}

void FileHelper::AppendText(std::string_view filePath, std::string_view content) {
    if (!Usable(filePath, W, "Filepath is null!")) return;
    OpenForWrite(filePath, std::ios::app) << content;
}

// An empty result can mean a refused path or an empty file; a missing file throws.
std::string FileHelper::ReadText(std::string_view filePath) {
    if (!Usable(filePath, W, "Filepath is null!")) return {};
    return ReadWhole(filePath);
}

// Here nullopt stands for a refused path and an empty list for an empty file.
std::optional<std::vector<std::string>> FileHelper::ReadAllLineText(std::string_view filePath) {
    if (!Usable(filePath, W, "Filepath is null!")) return std::nullopt;
    std::istringstream in(ReadWhole(filePath));
    std::vector<std::string> lines;
    // A final line end adds no empty line: "a\r\nb\n" gives "a" and "b".
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
    }
    return lines;
}

std::optional<std::vector<uint8_t>> FileHelper::ReadBytes(std::string_view filePath) {
    if (!Usable(filePath, W, "Filepath is null!")) return std::nullopt;
    std::string bytes = ReadWhole(filePath);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// The folder itself is removed with its contents. A link to a folder is left alone, as
// symlink_status looks at the link and not its target.
void FileHelper::ClearDir(std::string_view dirPath) {
    if (!Usable(dirPath, W, "dirPath is null!")) return;
    // remove_all deletes links themselves, never what they point at.
    if (fs::is_directory(fs::symlink_status(dirPath))) fs::remove_all(dirPath);
}

// A missing file, a folder or a link is left as it is, without a message.
void FileHelper::DeleteFile(std::string_view filePath) {
    if (!Usable(filePath, W, "filePath is null!")) return;
    if (fs::is_regular_file(fs::symlink_status(filePath))) fs::remove(filePath);
}

void FileHelper::EnsureDir(std::string_view dirPath) {
    if (!Usable(dirPath, W, "dirPath is null!")) return;
    fs::create_directories(dirPath);
}

// Only tests and creates nothing. It follows links, so a link to a regular file counts, although
// DeleteFile would leave that link.
bool FileHelper::EnsureFlie(std::string_view filePath) {
    if (filePath.empty() || !Unchecked(filePath)) return false;
    return fs::is_regular_file(filePath);
}

void FileHelper::SaveData(std::string_view fileName, const nlohmann::json* pObject) {
    // A null object still truncates the file and leaves it empty, which the JSON readers below
    // reject by throwing.
    WriteTextToPath(fileName, pObject ? pObject->dump() : std::string());
}

void FileHelper::AppendJson(std::string_view fileName, const nlohmann::json& value, const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, so it must be released with free and not
    // delete. If it fails, the raw type name is logged.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    engine::Log::Info("{}", status == 0 && name ? name.get() : type.name());
    if (!Unchecked(fileName)) return;
    OpenForWrite(fileName, std::ios::app) << value.dump();
}

std::vector<nlohmann::json> FileHelper::GetObjData(std::string_view fileName) {
    if (!Unchecked(fileName)) return {};
    nlohmann::json j = nlohmann::json::parse(ReadWhole(fileName));
    // Checked before the conversion so that the error names the file; malformed text has already
    // thrown in parse.
    if (!j.is_array()) throw std::runtime_error("the file holds no JSON array: " + std::string(fileName));
    return j.get<std::vector<nlohmann::json>>();
}

std::map<std::string, nlohmann::json> FileHelper::GetListData(std::string_view fileName) {
    if (!Unchecked(fileName)) return {};
    nlohmann::json j = nlohmann::json::parse(ReadWhole(fileName));
    if (!j.is_object()) throw std::runtime_error("the file holds no JSON object: " + std::string(fileName));
    return j.get<std::map<std::string, nlohmann::json>>();
}

void FileHelper::WriteAllBytes(std::string_view path, const std::vector<uint8_t>& bytes) {
    if (!Unchecked(path)) return;
    EnsureParent(path);
    OpenForWrite(path, std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void FileHelper::WriteAllText(std::string_view path, std::string_view contents) {
    if (!Unchecked(path)) return;
    EnsureParent(path);
    OpenForWrite(path, std::ios::trunc) << contents;
}

void FileHelper::WriteAllLines(std::string_view path, const std::vector<std::string>& contents) {
    if (!Unchecked(path)) return;
    EnsureParent(path);
    std::ofstream out = OpenForWrite(path, std::ios::trunc);
    // The last line gets a line end too, and ReadAllLineText gives the same list back as long as
    // no entry holds a newline or ends in a carriage return.
    for (const std::string& line : contents) out << line << '\n';
}

#include "engine/assets/ArchiveSource.h"

#include "engine/core/Log.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

// Names go into log lines; a hostile one must not carry control bytes there.
std::string Printable(std::string_view name) {
    std::string out;
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f) out += fmt::format("\\x{:02x}", c);
        else out += static_cast<char>(c);
    }
    return out;
}

uint64_t ReadLE(const std::string& b, uint64_t at, int bytes) {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<uint64_t>(i)]);
    return v;
}

// The entry names exactly as the central directory holds them. libzip turns a NUL inside a name
// into a space, which would hide it, so the directory is walked here once more for the raw bytes.
// False when the walk does not come out even.
bool RawCentralNames(const std::string& b, std::vector<std::string>& names) {
    constexpr uint64_t kEnd = 22, kLocator = 20, kEnd64 = 56, kHeader = 46;
    const uint64_t size = b.size();
    if (size < kEnd) return false;
    uint64_t end = size;
    const uint64_t lowest = size - kEnd > 0xffff ? size - kEnd - 0xffff : 0;
    for (uint64_t at = size - kEnd + 1; at-- > lowest;) {
        if (ReadLE(b, at, 4) != 0x06054b50) continue;
        if (end == size) end = at;  // the last one, unless one whose comment ends the file comes first
        if (at + kEnd + ReadLE(b, at + 20, 2) == size) {
            end = at;
            break;
        }
    }
    if (end == size) return false;
    uint64_t count = ReadLE(b, end + 10, 2);
    uint64_t offset = ReadLE(b, end + 16, 4);
    if (count == 0xffff || offset == 0xffffffff) {
        if (end < kLocator || ReadLE(b, end - kLocator, 4) != 0x07064b50) return false;
        const uint64_t end64 = ReadLE(b, end - kLocator + 8, 8);
        if (end64 > size || size - end64 < kEnd64 || ReadLE(b, end64, 4) != 0x06064b50) return false;
        count = ReadLE(b, end64 + 32, 8);
        offset = ReadLE(b, end64 + 48, 8);
    }
    names.clear();
    for (uint64_t i = 0; i < count; ++i) {
        if (offset > size || size - offset < kHeader || ReadLE(b, offset, 4) != 0x02014b50) return false;
        const uint64_t nameLength = ReadLE(b, offset + 28, 2);
        const uint64_t rest = nameLength + ReadLE(b, offset + 30, 2) + ReadLE(b, offset + 32, 2);
        if (size - offset - kHeader < rest) return false;
        names.emplace_back(b, offset + kHeader, nameLength);
        offset += kHeader + rest;
    }
    return true;
}

}  // namespace

std::unique_ptr<ArchiveSource> ArchiveSource::OpenFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::unique_ptr<ArchiveSource> source(new ArchiveSource(path, {}));
        source->FailOpen(fmt::format("asset archive {} cannot be opened: {}", path, std::strerror(errno)));
        return source;
    }
    // One read of the whole file; going through a stream iterator a byte at a time doubled the open.
    std::string bytes;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size > 0) {
        bytes.resize(static_cast<size_t>(size));
        in.read(bytes.data(), size);
    }
    const bool readWhole = size >= 0 && in.gcount() == std::max<std::streamoff>(size, 0) && !in.bad();
    std::unique_ptr<ArchiveSource> source(new ArchiveSource(path, std::move(bytes)));
    if (!readWhole) source->FailOpen(fmt::format("asset archive {} cannot be read", path));
    else source->Open();
    return source;
}

std::unique_ptr<ArchiveSource> ArchiveSource::FromBytes(std::string name, std::string bytes) {
    std::unique_ptr<ArchiveSource> source(new ArchiveSource(std::move(name), std::move(bytes)));
    source->Open();
    return source;
}

bool ArchiveSource::LooksLikeArchive(std::string_view path) {
    auto endsWith = [path](std::string_view suffix) {
        if (path.size() < suffix.size()) return false;
        for (size_t i = 0; i < suffix.size(); ++i) {
            char c = path[path.size() - suffix.size() + i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != suffix[i]) return false;
        }
        return true;
    };
    return endsWith(".pack") || endsWith(".zip");
}

std::string ArchiveSource::RefusedName(std::string_view name) {
    if (name.empty()) return "it is empty";
    if (name.find('\0') != std::string_view::npos) return "it holds a NUL byte";
    if (name.find('\\') != std::string_view::npos) return "it holds a backslash";
    if (name.front() == '/') return "it is an absolute path";
    if (name.size() >= 2 && name[1] == ':' && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
        return "it starts with a drive letter";
    for (size_t start = 0;;) {
        const size_t slash = name.find('/', start);
        const std::string_view segment =
            name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (segment == "..") return "it climbs out with '..'";
        if (segment.empty() || segment == ".") return "it has an empty or '.' part";
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return {};
}

ArchiveSource::ArchiveSource(std::string name, std::string bytes) : AssetSource(std::move(name)), _bytes(std::move(bytes)) {}

ArchiveSource::~ArchiveSource() {
    if (_zip) zip_discard(_zip);
}

void ArchiveSource::Open() {
    // libzip opens an empty file as a new, empty archive; for a store that is a lost archive.
    if (_bytes.size() < 22) {
        FailOpen(fmt::format("asset archive {} cannot be read: {}", Location(),
                             _bytes.empty() ? "the file is empty" : "it is too short to be a zip archive"));
        return;
    }
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* src = zip_source_buffer_create(_bytes.data(), _bytes.size(), 0, &error);
    if (src) {
        _zip = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &error);
        if (!_zip) zip_source_free(src);
    }
    if (!_zip) {
        FailOpen(fmt::format("asset archive {} cannot be read: {}", Location(), zip_error_strerror(&error)));
        zip_error_fini(&error);
        return;
    }
    zip_error_fini(&error);
    std::vector<std::string> raw;
    const zip_int64_t count = zip_get_num_entries(_zip, 0);
    if (count < 0 || !RawCentralNames(_bytes, raw) || raw.size() != static_cast<uint64_t>(count)) {
        FailOpen(fmt::format("asset archive {} cannot be read: its central directory is damaged", Location()));
        return;
    }
    std::vector<std::string> files;
    for (zip_int64_t i = 0; i < count; ++i) {
        const std::string& name = raw[static_cast<size_t>(i)];
        zip_stat_t st;
        zip_stat_init(&st);
        const char* zipName = zip_get_name(_zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (zip_stat_index(_zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &st) != 0 || !zipName ||
            (name.find('\0') == std::string::npos && name != zipName)) {
            FailOpen(fmt::format("asset archive {} cannot be read: its central directory is damaged", Location()));
            return;
        }
        // Folder entries carry no data; the folders are implied by the file names.
        const bool folder = !name.empty() && name.back() == '/';
        const std::string_view plain = folder ? std::string_view(name).substr(0, name.size() - 1) : std::string_view(name);
        std::string why = RefusedName(plain);
        if (why.empty() && folder) continue;
        if (why.empty() && (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            why = "it is encrypted";
        if (why.empty() && (st.valid & ZIP_STAT_COMP_METHOD) && !zip_compression_method_supported(st.comp_method, 0))
            why = fmt::format("its compression method {} is not supported", st.comp_method);
        if (why.empty() && (st.valid & ZIP_STAT_SIZE) && st.size > kMaxEntryBytes)
            why = fmt::format("it unpacks to {} bytes, more than the {} an entry may hold", st.size, kMaxEntryBytes);
        if (why.empty() && _entries.count(name)) why = "an earlier entry has the same name";
        if (!why.empty()) {
            AddProblem(fmt::format("asset archive {}: entry \"{}\" is refused: {}", Location(), Printable(name), why));
            continue;
        }
        _entries.emplace(name, Entry{static_cast<uint64_t>(i), (st.valid & ZIP_STAT_SIZE) ? st.size : 0});
        files.push_back(name);
    }
    SetFiles(std::move(files));
}

bool ArchiveSource::Read(std::string_view fileName, std::string& out) const {
    auto it = _entries.find(fileName);
    if (it == _entries.end() || !_zip) {
        Log::Error("asset archive {} has no entry {}", Location(), Printable(fileName));
        return false;
    }
    auto fail = [&](std::string_view why) {
        Log::Error("asset archive {}: entry {} cannot be read: {}", Location(), it->first, why);
        return false;
    };
    zip_file_t* file = zip_fopen_index(_zip, it->second.index, 0);
    if (!file) return fail(zip_strerror(_zip));
    std::string bytes(it->second.size, '\0');
    uint64_t got = 0;
    zip_int64_t n = 0;
    while (got < bytes.size() && (n = zip_fread(file, bytes.data() + got, bytes.size() - got)) > 0)
        got += static_cast<uint64_t>(n);
    // libzip checks the CRC when a read reaches the end of the entry, so one more read is asked for.
    char past = 0;
    if (n >= 0) n = zip_fread(file, &past, 1);
    if (n < 0) {
        const std::string why = zip_file_strerror(file);
        zip_fclose(file);
        return fail(why);
    }
    zip_fclose(file);
    if (got != bytes.size() || n > 0) return fail("its data is not as long as its directory entry says");
    out = std::move(bytes);
    return true;
}

}  // namespace engine

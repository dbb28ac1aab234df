#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Where a store's files come from: a folder on disk or one packed archive. A source lists its
/// files once when it opens and reads only the files it listed, so no name a caller passes reaches
/// anything beside them.
class AssetSource {
public:
    virtual ~AssetSource() = default;

    /// Opens the folder at path, or the archive when path names a file. A source that could not be
    /// opened lists nothing and says why in OpenError() (logged once).
    static std::unique_ptr<AssetSource> Open(const std::string& path);

    /// The folder or archive as it was given.
    const std::string& Location() const { return _location; }
    /// False when the folder or archive could not be opened at all.
    bool IsOpen() const { return _openError.empty(); }
    /// Why the source could not be opened; empty when it is open.
    const std::string& OpenError() const { return _openError; }
    /// Every file, by its name relative to the root ('/' separators, with its extension), sorted.
    const std::vector<std::string>& Files() const { return _files; }
    /// Files that were left out when listing (a refused archive entry name, say), one line each, logged.
    const std::vector<std::string>& Problems() const { return _problems; }
    /// True when the file is one of Files().
    bool Has(std::string_view fileName) const;
    /// Reads a listed file's bytes; false (logged, naming the file) when it is not listed or cannot be read.
    virtual bool Read(std::string_view fileName, std::string& out) const = 0;

protected:
    explicit AssetSource(std::string location) : _location(std::move(location)) {}
    /// Marks the source as not opened, logging the reason.
    void FailOpen(std::string why);
    /// Records a file left out of the listing, logging the reason.
    void AddProblem(std::string why);
    /// Sets the listing (sorted here).
    void SetFiles(std::vector<std::string> files);

private:
    std::string _location;
    std::string _openError;
    std::vector<std::string> _files;
    std::vector<std::string> _problems;
};

}  // namespace engine

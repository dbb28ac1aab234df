#pragma once
#include <filesystem>
#include <string>

// A file of the source tree, for tests that read shipped fixtures. CTest runs every test from the
// source root; __FILE__ is no guide, as ccache's base directory makes it relative to the build folder.
inline std::filesystem::path SourceTreeFile(const std::string& relative) { return std::filesystem::current_path() / relative; }

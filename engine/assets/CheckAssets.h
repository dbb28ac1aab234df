#pragma once
#include <ostream>
#include <string>

namespace engine {

/// Loads every asset, scene and template of the store at the folder, prints one line per problem to
/// the stream, and returns 1 when there was any problem, 0 otherwise.
int CheckAssets(const std::string& assetsRoot, std::ostream& out);
/// As above, printing to standard output.
int CheckAssets(const std::string& assetsRoot);

}  // namespace engine

#pragma once
#include "engine/platform/HostOptions.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The options a page's query string may give ("?autoplay=win&levels=1&seed=7&debug-overlay=1"):
/// the command line's names and checks, through the same parser, without the options that name
/// files (the page reads only its asset store) or that belong to another host. A bad value, an
/// unknown name and an option the page does not take each get one line on stderr (the browser's
/// console) and leave the default; the page always starts.
struct PageOptions {
    HostOptions Options;
    /// The command-line arguments the query became, for the log.
    std::vector<std::string> Arguments;
};

/// Reads a query string, with or without its leading '?'; names and values are URL-decoded.
PageOptions ParsePageQuery(std::string_view query);

}  // namespace engine

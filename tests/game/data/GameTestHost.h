#pragma once
// A headless host on a throw-away data folder; the shared folder and environment helpers.
#include "engine/platform/HeadlessHost.h"
#include "support/EnvGuard.h"
#include "support/TempDir.h"

#include <filesystem>
#include <memory>

using testsupport::EnvGuard;

inline std::unique_ptr<engine::HeadlessHost> MakeHost(const std::filesystem::path& dataDir) {
    engine::HostOptions o;
    o.Headless = true;
    o.DataDir = dataDir.string();
    return std::make_unique<engine::HeadlessHost>(o);
}

#pragma once
// What the analytics sender's tests make and read: events with every field the collector requires,
// their sequence numbers back, and how many rows a queue file holds.
#include "game/publisher/gameanalytics/EventQueue.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace sender_test {

// A design event whose id carries a sequence number, as the platform named would send it.
inline std::string Event(int n, const char* osVersion, const char* platform) {
    nlohmann::json e = {{"category", "design"},
                        {"event_id", "Test:" + std::to_string(n)},
                        {"v", 2},
                        {"user_id", "u"},
                        {"client_ts", 1700000000},
                        {"sdk_version", "rest api v2"},
                        {"os_version", osVersion},
                        {"manufacturer", "unknown"},
                        {"device", "unknown"},
                        {"platform", platform},
                        {"session_id", "00000000-0000-4000-8000-000000000000"},
                        {"session_num", 1},
                        {"build", "1.0.0"}};
    return e.dump();
}

inline std::vector<int> Ids(const std::vector<nlohmann::json>& events) {
    std::vector<int> out;
    for (const auto& e : events) out.push_back(std::stoi(e["event_id"].get<std::string>().substr(5)));
    return out;
}

inline std::vector<int> Range(int from, int to) {
    std::vector<int> out;
    for (int i = from; i < to; ++i) out.push_back(i);
    return out;
}

inline size_t Queued(const std::filesystem::path& file) {
    GameAnalyticsSDK::EventQueue q;
    std::string why;
    q.Open(file, why);
    return q.Count();
}

}  // namespace sender_test

#pragma once
// The record of every request the test service received: one JSON object per
// line, written and flushed before the answer leaves, so a test that holds an
// answer finds its request in the file.

#include <filesystem>
#include <fstream>
#include <mutex>

#include <nlohmann/json.hpp>

namespace quilmora::testservice {

class Journal {
public:
    explicit Journal(const std::filesystem::path& file);

    // Adds the member "seq" (1 for the first request) and appends the record.
    void write(nlohmann::json record);

private:
    std::mutex mutex_;
    std::ofstream out_;
    long long next_seq_ = 1;
};

}  // namespace quilmora::testservice

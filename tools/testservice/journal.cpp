#include "tools/testservice/journal.h"

#include <stdexcept>

namespace quilmora::testservice {

Journal::Journal(const std::filesystem::path& file) : out_(file, std::ios::binary | std::ios::app) {
    if (!out_) throw std::runtime_error("cannot open the journal " + file.string());
}

void Journal::write(nlohmann::json record) {
    const std::lock_guard<std::mutex> lock(mutex_);
    record["seq"] = next_seq_++;
    // A body that is not valid UTF-8 is journaled with U+FFFD in place of
    // the bad bytes rather than not at all.
    out_ << record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    out_.flush();
}

}  // namespace quilmora::testservice

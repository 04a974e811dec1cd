#pragma once

#include <array>

namespace quilmora::erp {

// The id of a BLOB value as the server hands it out with its row; it stays
// valid for reading while the row is not deleted.
struct BlobId {
    std::array<unsigned char, 8> bytes{};
};

}  // namespace quilmora::erp

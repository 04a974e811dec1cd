#include "synchronizer/sales/document_error.h"

namespace sales {
namespace {

std::string describe(const std::string& receipt, const std::string& reason) {
    const std::string subject = receipt.empty() ? "document" : "document of receipt " + receipt;
    return subject + " cannot be built: " + reason;
}

}  // namespace

DocumentError::DocumentError(std::string receipt, std::string reason)
    : std::runtime_error(describe(receipt, reason)), receipt_(std::move(receipt)), reason_(std::move(reason)) {}

}  // namespace sales

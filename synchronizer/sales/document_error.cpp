/*
 * Composes the message of a document that cannot be built, naming the receipt when its number is
 * known.
 */
#include "synchronizer/sales/document_error.h"

namespace quilmora::sales {
namespace {

std::string describe(const std::string& receipt, const std::string& reason) {
    const std::string subject = receipt.empty() ? "documento" : "documento do cupom " + receipt;
    return subject + " não pode ser montado: " + reason;
}

}  // namespace

// The base is initialised first, so describe() reads both strings before they are moved.
DocumentError::DocumentError(std::string receipt, std::string reason)
    : std::runtime_error(describe(receipt, reason)), receipt_(std::move(receipt)), reason_(std::move(reason)) {}

}  // namespace quilmora::sales

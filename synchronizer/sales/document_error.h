#pragma once
// The one error of the document builders: the receipt's data cannot be turned
// into a document (a payment amount or receipt-copy field that is not a
// number, a missing totals line, a discounted item with quantity 0, ...).
// Nothing of the document is usable once it is raised.

#include <stdexcept>
#include <string>

namespace quilmora::sales {

class DocumentError : public std::runtime_error {
public:
    // `receipt` is the receipt number as text; empty when raised by a routine
    // that does not know it (the payment list), whose caller fills it in.
    DocumentError(std::string receipt, std::string reason);

    const std::string& receipt() const noexcept { return receipt_; }
    const std::string& reason() const noexcept { return reason_; }

private:
    std::string receipt_;
    std::string reason_;
};

// Runs `build` and names `receipt` in a DocumentError raised without one.
template <typename Build>
auto with_receipt(const std::string& receipt, Build&& build) -> decltype(build()) {
    try {
        return build();
    } catch (const DocumentError& error) {
        if (!error.receipt().empty()) throw;
        throw DocumentError(receipt, error.reason());
    }
}

}  // namespace quilmora::sales

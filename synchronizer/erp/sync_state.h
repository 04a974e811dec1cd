#pragma once
// The sync state of a receipt row (cupom_fiscal.sinc_quilmora) or a
// cancellation record (QUILMORA_DELETE.sinc_quil), as the ERP stores it.

#include <string>

namespace quilmora::erp {

enum class SyncState : long long {
    Pending = 1,   // waiting to be posted
    Accepted = 2,  // the service accepted its document
    Refused = 3,   // the service refused its document as incorrect data (400)
    // A QUILMORA_DELETE row that carries a receipt's payment text for its
    // sale and cancellation documents; never posted and never written back.
    PaymentTextCarrier = 99,
};

// The number the ERP stores for `state`.
constexpr long long state_number(SyncState state) { return static_cast<long long>(state); }

// The number as the text of a bound parameter or of a statement.
inline std::string state_text(SyncState state) { return std::to_string(state_number(state)); }

}  // namespace quilmora::erp

#pragma once
// What the ERP says was sent, held against what the service received: the
// checks every fault case ends with.

#include <iosfwd>
#include <string>
#include <vector>

#include "synchronizer/erp/connection.h"
#include "tests/support/test_service.h"

namespace quilmora::testing_support {

struct FaultAudit {
    long long rows = 0;                     // receipts and cancellation records
    long long accepted = 0;                 // in state 2
    long long refused = 0;                  // in state 3
    long long accepted_without_answer = 0;  // state 2 without a 200 or 208 for its own document (must be 0)
    long long refused_without_400 = 0;      // state 3 without a 400 for its own document (must be 0)
    long long unfinished = 0;               // neither 2 nor 3
    long long documents_posted_again = 0;   // documents the service received more than once
    long long documents_accepted_again = 0;  // documents it accepted more than once

    bool sound() const { return accepted_without_answer == 0 && refused_without_400 == 0; }
};

// Reads every receipt and cancellation record (the payment carriers left out)
// of `database` and the service's journal. A cancellation record counts as
// accepted only with its second pass ("-N") accepted after its first pass was
// accepted or refused with 400, as the posting cycle writes it back. Receipt
// and cancellation numbers must not overlap.
FaultAudit audit(const std::string& database, const std::string& user, const std::string& password,
                 const std::vector<JournalRecord>& journal);

// "rows=… accepted=… …", one line for the case's figures.
std::ostream& operator<<(std::ostream& out, const FaultAudit& audit);

}  // namespace quilmora::testing_support

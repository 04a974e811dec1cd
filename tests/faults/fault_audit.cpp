/*
 * Checks the ERP's row states against what the service really answered. The journal is first
 * grouped into a list of statuses for each document, which is enough to count repeated posts. Then
 * the sales and the cancellations are walked in turn, and each row's state is held against the
 * answers under its key. Both sides must build that key alike, or a row would seem never to have
 * been answered.
 */
#include "tests/faults/fault_audit.h"

#include <map>
#include <ostream>

#include <nlohmann/json.hpp>

#include "synchronizer/erp/query.h"

namespace quilmora::testing_support {
namespace {

bool is_accepted(int status) { return status == 200 || status == 208; }

// The statuses the service answered to each movement, by "register:numero".
std::map<std::string, std::vector<int>> answers_by_document(const std::vector<JournalRecord>& journal) {
    std::map<std::string, std::vector<int>> answers;
    const std::string suffix = "/movimientos";
    for (const JournalRecord& r : requests_ending_in(journal, suffix, "POST")) {
        // The register is the last path segment before the suffix: ".../cajas/1/movimientos" with
        // numero "2935" gives the key "1:2935".
        const std::string path = r.path.substr(0, r.path.size() - suffix.size());
        // With exceptions off, a malformed body parses to a discarded value, which is no object
        // and is skipped below.
        const auto body = nlohmann::json::parse(r.body, nullptr, false);
        if (!body.is_object() || !body.contains("numero")) continue;
        answers[path.substr(path.rfind('/') + 1) + ":" + body["numero"].get<std::string>()].push_back(r.status);
    }
    return answers;
}

// False for an empty list, so a document that was never answered backs no state. The plain
// function pointer takes only lambdas without captures.
bool any_of(const std::vector<int>& statuses, bool (*wanted)(int)) {
    for (int s : statuses) {
        if (wanted(s)) return true;
    }
    return false;
}

}  // namespace

FaultAudit audit(const std::string& database, const std::string& user, const std::string& password,
                 const std::vector<JournalRecord>& journal) {
    const auto answers = answers_by_document(journal);
    const auto statuses_of = [&](const std::string& key) {
        const auto found = answers.find(key);
        return found == answers.end() ? std::vector<int>{} : found->second;
    };
    FaultAudit result;
    for (const auto& [key, statuses] : answers) {
        // Statuses 500 then 200 count as posted again only; 200 then 208 count as accepted again
        // too.
        if (statuses.size() > 1) ++result.documents_posted_again;
        int accepted = 0;
        for (int s : statuses) accepted += is_accepted(s) ? 1 : 0;
        if (accepted > 1) ++result.documents_accepted_again;
    }

    erp::Connection connection;
    connection.connect(database, user, password);
    erp::Query q(connection);
    const auto walk = [&](const std::string& sql, bool cancellation) {
        for (q.open(sql); !q.eof(); q.next()) {
            ++result.rows;
            const std::string key = std::to_string(q.integer("NRO_CX")) + ":" + std::to_string(q.integer("NRO_CUPOM"));
            // A cancellation is posted under the negated receipt number: register 2, receipt 6 has
            // its own answers at "2:-6", while "2:6" holds those of the sale it cancels.
            const std::string own = cancellation ? std::to_string(q.integer("NRO_CX")) + ":-" +
                                                       std::to_string(q.integer("NRO_CUPOM"))
                                                 : key;
            const std::vector<int> answered = statuses_of(own);
            switch (q.integer("STATE")) {
            case 2: {
                ++result.accepted;
                bool backed = any_of(answered, is_accepted);
                if (cancellation) {
                    // An accepted cancellation also needs its sale to have been settled first or
                    // last, by acceptance or by a 400; a sale with only a 500 leaves it unbacked.
                    backed = backed && any_of(statuses_of(key), [](int s) { return is_accepted(s) || s == 400; });
                }
                if (!backed) ++result.accepted_without_answer;
                break;
            }
            case 3:
                ++result.refused;
                if (!any_of(answered, [](int s) { return s == 400; })) ++result.refused_without_400;
                break;
            // Any state other than 2 or 3 lands here, not just the waiting 1.
            default: ++result.unfinished;
            }
        }
        // Both walks share this query, so it is closed before the next statement is opened on it.
        q.close();
    };
    walk("SELECT nro_cx, nro_cupom, sinc_quilmora AS state FROM cupom_fiscal", false);
    walk("SELECT nro_cx, nro_cupom, sinc_quil AS state FROM QUILMORA_DELETE WHERE sinc_quil <> 99", true);
    // The audit has only read, so there is nothing to commit.
    connection.disconnect(erp::Connection::Ending::Rollback);
    return result;
}

std::ostream& operator<<(std::ostream& out, const FaultAudit& a) {
    return out << "rows=" << a.rows << " accepted=" << a.accepted << " refused=" << a.refused
               << " unfinished=" << a.unfinished << " accepted_without_answer=" << a.accepted_without_answer
               << " refused_without_400=" << a.refused_without_400
               << " documents_posted_again=" << a.documents_posted_again
               << " documents_accepted_again=" << a.documents_accepted_again;
}

}  // namespace quilmora::testing_support

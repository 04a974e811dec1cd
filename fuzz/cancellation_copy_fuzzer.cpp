// The receipt copy of a cancellation (MEMO_QUIL) and its payment text, as the
// ERP holds them, turned into both documents of the cancellation.
//
// Input: the receipt copy, "\f", the payment text, "\f", the receipt number.
// Each pass either builds a document with every movement property or raises
// DocumentError naming the receipt; both passes agree, and their documents
// differ only in "numero" and "cancelacion". Any other exception is a finding.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/encoding.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/movement_check.h"
#include "synchronizer/sales/cancellation_document.h"
#include "synchronizer/sales/document_error.h"
#include "synchronizer/sales/document_text.h"

using namespace quilmora;

namespace {

using fuzzing::require;

// What the document must carry, read from the receipt copy by its layout:
// line 0 the date-time, items from line 3 up to FIMITENS ("^" fields), the
// totals two lines below the marker. Only valid for a copy that was accepted.
fuzzing::ExpectedMovement expected_of(const sales::CancellationRecord& record, const std::string& oper) {
    const std::vector<std::string_view> lines = sales::split_lines(record.MEMO_QUIL);
    fuzzing::ExpectedMovement expected;
    expected.fecha = lines.empty() ? std::string() : std::string(lines[0]);
    expected.numero = oper + std::to_string(record.NRO_CUPOM);
    expected.cancelacion = oper == "-";
    std::size_t line = 3;
    for (; line < lines.size() && lines[line] != "FIMITENS"; ++line) {
        const std::string_view item = lines[line];
        expected.items.push_back(
            {fuzzing::caret_field(item, 0), fuzzing::caret_field(item, 1), fuzzing::caret_field(item, 2)});
    }
    expected.documentoCliente = fuzzing::caret_field(lines.at(line + 2), 3);
    expected.payments = record.FORMASPGTO.empty() ? 1 : sales::split_lines(record.FORMASPGTO).size();
    return expected;
}

// The document of one pass, parsed; nothing when the copy was refused.
std::optional<nlohmann::json> pass(const sales::CancellationRecord& record, const std::string& oper) {
    try {
        const sales::Document doc = sales::gera_json_venda_delete(record, oper);
        return fuzzing::check_movement(doc, expected_of(record, oper));
    } catch (const sales::DocumentError& e) {
        require(e.receipt() == std::to_string(record.NRO_CUPOM), "DocumentError does not name the receipt",
                e.what());
        require(!e.reason().empty() && common::is_valid_utf8(e.reason()), "DocumentError without a readable reason",
                e.reason());
        return std::nullopt;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzzing::Texts texts(data, size);
    sales::CancellationRecord record;
    record.MEMO_QUIL = texts[0];
    record.FORMASPGTO = texts[1];
    record.NRO_CUPOM = std::strtoll(texts[2].c_str(), nullptr, 10);

    std::optional<nlohmann::json> venda = pass(record, "");
    std::optional<nlohmann::json> cancelamento = pass(record, "-");
    require(venda.has_value() == cancelamento.has_value(), "one pass accepts the copy and the other refuses it",
            record.MEMO_QUIL);
    if (venda) {
        for (nlohmann::json* doc : {&*venda, &*cancelamento}) {
            doc->erase("numero");
            doc->erase("cancelacion");
        }
        require(*venda == *cancelamento, "the passes differ beyond numero and cancelacion", record.MEMO_QUIL);
    }
    return 0;
}

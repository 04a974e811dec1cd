// A resend request list as the service answers it, through the steps of a
// poll before it runs anything: the cut between the first "{" and the last
// "}", the request table tblJson5, and the day check of every row.
//
// The cut keeps exactly the text strictly between the braces (invalid UTF-8
// read as U+FFFD); JsonTypeError and JsonDepthError are the refusals the poll
// records; a row's day is taken only when its "fecha" is that very day
// written AAAA-MM-DD.

#include <climits>
#include <cstdint>
#include <string>

#include "common/dates.h"
#include "common/encoding.h"
#include "fuzz/fuzz_support.h"
#include "synchronizer/promotions/json_tables.h"
#include "synchronizer/json/json_to_dataset.h"
#include "synchronizer/sales/resend_list_text.h"

using namespace quilmora;

namespace {

using fuzzing::require;

// The text strictly between the first "{" and the last "}" after it, cut by
// byte positions: the reversal of whole characters must come to the same.
std::string between_braces(const std::string& answer) {
    std::string text = fuzzing::as_json_reads(answer);
    const std::size_t open = text.find('{');
    if (open != std::string::npos) text.erase(0, open + 1);
    const std::size_t close = text.rfind('}');
    if (close != std::string::npos) text.erase(close);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string answer(reinterpret_cast<const char*>(data), size);
    std::string mmoResult = answer;
    sales::reduz_resposta(mmoResult);
    require(mmoResult == between_braces(answer), "the cut is not the text between the braces", answer);

    promotions::JsonTables tables;
    json::JsonTable& tblJson5 = tables.tblJson5;
    tblJson5.close();
    try {
        json::JsonToDataset(tblJson5, mmoResult);
    } catch (const json::JsonTypeError&) {
        return 0;
    } catch (const json::JsonDepthError&) {
        return 0;
    }
    for (tblJson5.first(); !tblJson5.eof(); tblJson5.next()) {
        const std::string fecha = tblJson5.text("fecha");
        const std::string codigoCaja = tblJson5.text("codigoCaja");
        require(common::is_valid_utf8(codigoCaja), "codigoCaja is not UTF-8", codigoCaja);
        // A register taken is one the closing reads as a whole number.
        if (sales::caixa_solicitada(codigoCaja) && !codigoCaja.empty()) {
            std::size_t read = 0;
            const long caixa = std::stol(codigoCaja, &read);
            require(read == codigoCaja.size() && caixa >= 0 && caixa <= INT_MAX, "a register taken is no int",
                    codigoCaja);
        }
        if (const auto day = sales::dia_solicitado(fecha)) {
            require(common::is_valid_date(day->year, day->month, day->day), "a day that does not exist", fecha);
            require(common::Formata_Data(common::DateTime{*day, {}}, "AAAA-MM-DD") == fecha,
                    "the day taken is not the one written", fecha);
        }
    }
    return 0;
}

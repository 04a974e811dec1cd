// The promotion answer as the download leaves it in mmoResult, through every
// text cut the storage makes before it writes to the ERP: the reported count,
// the promotion array, each promotion's title, description, type, validity
// date-times, author and limit, and the "Detalhe Item" steps to its detail,
// the groups of both sides and their articles, with the numbers read from
// them. The writes themselves need the database and are not reached.
//
// JsonTypeError, JsonDepthError and common::ConversionError are the refusals the
// storage hands to its caller; any other exception is a finding. Cut from an answer that is
// valid UTF-8 (as every GET answer is once decoded), every text meant for the
// ERP is valid UTF-8 and no longer than its column.

#include <cstdint>
#include <initializer_list>
#include <string>

#include "common/encoding.h"
#include "common/errors.h"
#include "fuzz/fuzz_support.h"
#include "synchronizer/promotions/detalhe_item.h"
#include "synchronizer/json/json_to_dataset.h"
#include "synchronizer/promotions/promotion_text.h"

using namespace quilmora;

namespace {

using fuzzing::require;

constexpr std::size_t kTextoNoErp = 50;   // characters of the ERP's text columns
constexpr std::size_t kDataHoraErp = 19;  // "MM/DD/AAAA HH:MM:SS"

struct Cuts {
    bool utf8 = false;  // whether the answer was valid UTF-8

    void text(const std::string& cut, std::size_t most, const char* what) const {
        if (utf8) require(common::is_valid_utf8(cut), std::string(what) + " is not UTF-8", cut);
        require(common::utf8_length(cut) <= most, std::string(what) + " is longer than its column", cut);
    }
};

void promotion(promotions::JsonTables& tables, const Cuts& cuts) {
    const json::JsonTable& p = tables.tblJson1;
    const std::size_t unlimited = static_cast<std::size_t>(-1);
    cuts.text(promotions::tipo_erp(p.text("tipo")), kTextoNoErp, "the type");
    cuts.text(common::utf8_left(p.text("titulo"), kTextoNoErp), kTextoNoErp, "the title");
    cuts.text(common::utf8_left(p.text("descripcion"), kTextoNoErp), kTextoNoErp, "the description");
    cuts.text(promotions::data_hora_erp(p.text("vigenciaDesde")), kDataHoraErp, "the start");
    cuts.text(promotions::data_hora_erp(p.text("vigenciaHasta")), kDataHoraErp, "the end");
    const std::string autor = promotions::autor_da_promocao(p.text("autor"));
    cuts.text(autor, unlimited, "the author");
    require(autor.find('"') == std::string::npos, "the author keeps a double quote", autor);
    cuts.text(promotions::abre_detalhe(tables), unlimited, "the detail");

    for (const char* lado : {"condiciones", "beneficios"}) {
        cuts.text(promotions::abre_grupos(tables, lado), unlimited, "the groups");
        cuts.text(promotions::abre_artigos(tables), unlimited, "the articles");
        json::JsonTable& artigos = tables.tblJson4;
        if (!artigos.active()) continue;
        for (const char* number : {"precio", "descuento", "paga"}) tables.tblJson2.number(number);
        tables.tblJson3.number("cantidad");
        for (artigos.first(); !artigos.eof(); artigos.next()) {
            cuts.text(artigos.text("codigoBarras"), kTextoNoErp, "the barcode");
            cuts.text(common::utf8_left(artigos.text("nombre"), kTextoNoErp), kTextoNoErp, "the article's name");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string answer(reinterpret_cast<const char*>(data), size);
    Cuts cuts;
    cuts.utf8 = common::is_valid_utf8(answer);
    const std::size_t whole = common::utf8_length(answer);
    cuts.text(promotions::total_informado(answer), whole, "the reported count");
    const std::string array = promotions::texto_das_promocoes(answer);
    require(array.rfind('[', 0) == 0, "the promotion array does not start with [", array);
    cuts.text(array, whole + 1, "the promotion array");

    promotions::JsonTables tables;
    tables.tblJson1.close();
    try {
        json::JsonToDataset(tables.tblJson1, array);
        for (tables.tblJson1.first(); !tables.tblJson1.eof(); tables.tblJson1.next()) {
            // The storage ends the run at a promotion without id.
            if (tables.tblJson1.text("id").empty()) break;
            promotion(tables, cuts);
        }
    } catch (const json::JsonTypeError&) {
    } catch (const json::JsonDepthError&) {
    } catch (const common::ConversionError&) {
    }
    return 0;
}

#pragma once
// The properties every movement document must have, whatever receipt it was
// built from: it parses as JSON, holds exactly its members with their types,
// and carries the receipt's texts as they were, never as members of their own.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "synchronizer/sales/document.h"

namespace quilmora::fuzzing {

struct ExpectedItem {
    std::string codigoArticulo;
    std::string codigoBarras;
    std::string descripcion;  // as stored, before the document's own cleaning
};

struct ExpectedMovement {
    std::string fecha;
    std::string numero;
    bool cancelacion = false;
    std::vector<ExpectedItem> items;
    std::size_t payments = 0;
    std::string documentoCliente;  // empty: null
};

// Checks the document and returns it parsed; a broken property is a finding.
nlohmann::json check_movement(const sales::Document& doc, const ExpectedMovement& expected);

// Checks one element of "pagos" (also of a payment list on its own).
void check_payment(const nlohmann::json& payment);

// The document's text parsed as JSON; a text that does not parse is a finding.
nlohmann::json parse_document(const std::string& text);

}  // namespace quilmora::fuzzing

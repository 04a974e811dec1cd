#pragma once

#include <string>
#include <string_view>

namespace quilmora::erp {

// A plain SQL name: a letter followed by letters, digits, "_" or "$", at most
// 31 characters, as Firebird takes a name written without quotes.
bool is_plain_identifier(std::string_view name);

// Returns `name` when it is a plain identifier, optionally qualified by one
// plain alias ("c.nro_cupom"); throws DatabaseError otherwise. Every table and
// column name goes through here before it becomes part of a statement.
const std::string& checked_name(const std::string& name, bool qualified_allowed);

}  // namespace quilmora::erp

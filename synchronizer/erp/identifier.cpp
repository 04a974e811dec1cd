/*
 * Vets table and column names, which become statement text rather than bound values: checked_name
 * strips an optional alias and passes both parts through is_plain_identifier, throwing at the
 * first that fails.
 */
#include "synchronizer/erp/identifier.h"

#include "synchronizer/erp/database_error.h"

namespace quilmora::erp {

namespace {

constexpr std::size_t max_identifier_length = 31;

bool is_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

bool is_plain_identifier(std::string_view name) {
    if (name.empty() || name.size() > max_identifier_length || !is_letter(name.front())) return false;
    for (char c : name) {
        if (!is_letter(c) && !is_digit(c) && c != '_' && c != '$') return false;
    }
    return true;
}

const std::string& checked_name(const std::string& name, bool qualified_allowed) {
    std::string_view rest = name;
    const std::size_t dot = rest.find('.');
    if (qualified_allowed && dot != std::string_view::npos) {
        // A bad alias empties the rest, so the one test below rejects either part. "c.nro_cupom"
        // leaves "nro_cupom"; "a.b.c" leaves "b.c", which fails on its dot.
        if (!is_plain_identifier(rest.substr(0, dot))) rest = {};
        else rest.remove_prefix(dot + 1);
    }
    if (!is_plain_identifier(rest)) throw DatabaseError("not a plain SQL name: \"" + name + "\"");
    return name;
}

}  // namespace quilmora::erp

#pragma once
// The texts the promotion storage cuts out of the service's answer and out of
// one promotion's fields by plain text searches; the test pages cut a
// promotion's detail and groups the same way.

#include <string>
#include <string_view>

namespace quilmora::promotions {

// The count the answer reports: before its first "[", then before the first
// "," of that, then after the first ":" of that ({"cantidad":3,... gives 3).
std::string total_informado(std::string_view answer);
// The promotion array: after the answer's first "[", less its last character
// (the outer object's closing brace), with "[" put in front.
std::string texto_das_promocoes(std::string_view answer);

// A promotion's `detalles` object as a one-element array: "[" + it + "]".
std::string texto_do_detalhe(std::string_view detalles);
// The group array of one side of a detail, an object whose only member is
// that array: the text after its first ":", less its last character.
std::string texto_dos_grupos(std::string_view lado);

// The ERP's name of a service type: the first of "Descuento_Fijo",
// "Precio_fijo", "Lleva_paga", "Adicional_descuento", "Adicional_regalo" and
// "Descuento_Variable" that occurs anywhere in `tipo`, letter case ignored,
// gives "desconto_fixo", "preco_fixo", "leva_paga", "adicional_desconto",
// "adicional_regalo" or "desconto_variavel"; empty when none occurs.
std::string tipo_erp(std::string_view tipo);

// The author from the author object's JSON text: after its first ":", then
// before the first "}", with every double quote removed.
std::string autor_da_promocao(std::string_view autor);

// A service date-time, year-month-day "T" hours:minutes:seconds, as the ERP's
// timestamp columns take it: month/day/year, a blank and the time; a fraction
// of seconds and a time-zone offset are dropped.
std::string data_hora_erp(std::string_view vigencia);

}  // namespace quilmora::promotions

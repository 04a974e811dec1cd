#pragma once
// Caret lists, letter replacement and word search. Every routine works on
// whole characters of UTF-8 text and folds case only for the letters a to z.

#include <string>
#include <string_view>

namespace quilmora::common {

// "inicio": the text before the first delimiter; "resto": the text after it;
// both give the whole text when there is no delimiter. Any other mode gives an
// empty text. The mode is compared without regard to the case of a to z.
std::string StringDelimitador(std::string_view strTexto, std::string_view delimitIn,
                              std::string_view oqueIn);
// The characters before the first character equal to `delimit` (a delimiter
// that is not exactly one character never matches).
std::string BuscaStringDelimitador(std::string_view strTexto, std::string_view delimit);
// The characters after the first character equal to `delimit`.
std::string ExtraiStringDelimitador(std::string_view strTexto, std::string_view delimit);

// Every character equal to `strLetraAtual` replaced by `strLetraNova`.
std::string TrocaLetra(std::string_view strIn, std::string_view strLetraAtual,
                       std::string_view strLetraNova);

// Whether `palavraIn` occurs in `textoIn`, both upper-cased for a to z.
bool Tem_Palavra_no_Texto(std::string_view palavraIn, std::string_view textoIn);

// The characters in reverse order.
std::string InverteTexto(std::string_view Texto);

}  // namespace quilmora::common

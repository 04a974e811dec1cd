#include "common/text.h"

#include <algorithm>

#include "common/encoding.h"

namespace quilmora::common {
namespace {

// The single character a delimiter stands for, or nothing when the text is
// empty or holds more than one character.
bool single_char(std::string_view text, char32_t& out) {
    const std::u32string cps = utf8_decode(text);
    if (cps.size() != 1) return false;
    out = cps[0];
    return true;
}

// Byte offset and length of the first character equal to `delimit`, if any.
bool find_delimiter(std::string_view text, std::string_view delimit, std::size_t& at, std::size_t& len) {
    char32_t d = 0;
    if (!single_char(delimit, d)) return false;
    const std::string encoded = utf8_encode(std::u32string(1, d));
    // A UTF-8 sequence never matches inside another character, so a byte
    // search finds exactly the character.
    const std::size_t pos = text.find(encoded);
    if (pos == std::string_view::npos) return false;
    at = pos;
    len = encoded.size();
    return true;
}

}  // namespace

std::string BuscaStringDelimitador(std::string_view strTexto, std::string_view delimit) {
    std::size_t at = 0, len = 0;
    if (!find_delimiter(strTexto, delimit, at, len)) return std::string(strTexto);
    return std::string(strTexto.substr(0, at));
}

std::string ExtraiStringDelimitador(std::string_view strTexto, std::string_view delimit) {
    std::size_t at = 0, len = 0;
    if (!find_delimiter(strTexto, delimit, at, len)) return std::string(strTexto);
    return std::string(strTexto.substr(at + len));
}

std::string StringDelimitador(std::string_view strTexto, std::string_view delimitIn, std::string_view oqueIn) {
    const std::string mode = lower_ascii(oqueIn);
    if (mode == "inicio") return BuscaStringDelimitador(strTexto, delimitIn);
    if (mode == "resto") return ExtraiStringDelimitador(strTexto, delimitIn);
    return {};
}

std::string TrocaLetra(std::string_view strIn, std::string_view strLetraAtual, std::string_view strLetraNova) {
    char32_t from = 0;
    if (!single_char(strLetraAtual, from)) return std::string(strIn);
    std::string out;
    out.reserve(strIn.size());
    // An ASCII character is replaced byte by byte in valid UTF-8: no byte of
    // another character can equal it.
    if (from < 0x80 && is_valid_utf8(strIn)) {
        for (char c : strIn) {
            if (c == static_cast<char>(from)) {
                out += strLetraNova;
            } else {
                out += c;
            }
        }
        return out;
    }
    for (char32_t cp : utf8_decode(strIn)) {
        if (cp == from) {
            out += strLetraNova;
        } else {
            utf8_append(out, cp);
        }
    }
    return out;
}

bool Tem_Palavra_no_Texto(std::string_view palavraIn, std::string_view textoIn) {
    if (textoIn.empty()) return false;
    // The letters a to z match their capitals and every other character only
    // itself. Both sides are compared as whole characters (a bad sequence as
    // U+FFFD): a byte search on valid UTF-8 cannot match across a character
    // boundary.
    const auto found = [](std::string_view word, std::string_view text) {
        const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
        return std::search(text.begin(), text.end(), word.begin(), word.end(),
                           [&](char a, char b) { return upper(a) == upper(b); }) != text.end();
    };
    if (is_valid_utf8(palavraIn) && is_valid_utf8(textoIn)) return found(palavraIn, textoIn);
    return found(utf8_encode(utf8_decode(palavraIn)), utf8_encode(utf8_decode(textoIn)));
}

std::string InverteTexto(std::string_view Texto) {
    std::u32string cps = utf8_decode(Texto);
    std::reverse(cps.begin(), cps.end());
    return utf8_encode(cps);
}

}  // namespace quilmora::common

#pragma once

#include <string>

namespace quilmora::service {

// The value of the "Authorization" header for HTTP Basic authentication:
// "Basic " and the Base64 form of the Windows-1252 bytes of
// `pUsuario` + ":" + `pSenha` (both UTF-8). The service decodes the
// credentials as Windows-1252, so an accented letter travels as its one byte.
std::string Autentica(const std::string& pUsuario, const std::string& pSenha);

}  // namespace quilmora::service

/*
 * Joins user and password before the conversion, so Base64 sees one run of Windows-1252 bytes.
 */
#include "synchronizer/service/authorization.h"

#include "common/base64.h"
#include "common/encoding.h"

namespace quilmora::service {

std::string Autentica(const std::string& pUsuario, const std::string& pSenha) {
    return "Basic " + common::base64_encode(common::utf8_to_cp1252(pUsuario + ":" + pSenha));
}

}  // namespace quilmora::service

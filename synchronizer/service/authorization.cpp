#include "synchronizer/service/authorization.h"

#include "common/base64.h"
#include "common/encoding.h"

namespace service {

std::string Autentica(const std::string& pUsuario, const std::string& pSenha) {
    return "Basic " + zel::base64_encode(zel::utf8_to_cp1252(pUsuario + ":" + pSenha));
}

}  // namespace service

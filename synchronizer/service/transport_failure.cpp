/*
 * Maps a libcurl code to a fixed Portuguese sentence and appends libcurl's own text to it. The
 * switch has a default, so every code yields a sentence, including codes that a newer libcurl may
 * add.
 */
#include "synchronizer/service/transport_failure.h"

#include <curl/curl.h>

namespace quilmora::service::detail {
namespace {

// Returns string literals, so the pointer stays valid and is never null; the caller can build a
// std::string from it directly.
const char* portuguese_text(int curl_code) {
    switch (curl_code) {
        case CURLE_COULDNT_RESOLVE_HOST: return "O nome do servidor do serviço não foi encontrado";
        case CURLE_COULDNT_RESOLVE_PROXY: return "O nome do proxy não foi encontrado";
        case CURLE_COULDNT_CONNECT: return "Não foi possível conectar ao serviço";
        case CURLE_OPERATION_TIMEDOUT: return "O serviço não respondeu no tempo limite";
        case CURLE_GOT_NOTHING: return "O serviço fechou a conexão sem responder";
        // The second code means libcurl had to send the body again and could not go back to its
        // start, so it too is a failure while sending.
        case CURLE_SEND_ERROR:
        case CURLE_SEND_FAIL_REWIND: return "A conexão com o serviço caiu durante o envio";
        case CURLE_RECV_ERROR: return "A conexão com o serviço caiu durante a resposta";
        // The transfer ended with fewer bytes than the answer had announced.
        case CURLE_PARTIAL_FILE: return "A resposta do serviço chegou incompleta";
        case CURLE_WEIRD_SERVER_REPLY: return "O serviço respondeu algo que não é HTTP";
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_USE_SSL_FAILED: return "Falha na conexão segura (TLS) com o serviço";
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH: return "O certificado do serviço não foi aceito";
        // These two concern files on this computer, not the certificate the service presented, so
        // they stay apart from the group above.
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CRL_BADFILE: return "Os certificados de confiança deste computador não puderam ser lidos";
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL: return "O endereço do serviço é inválido";
        case CURLE_OUT_OF_MEMORY: return "Memória insuficiente para falar com o serviço";
        default: return "Falha na comunicação com o serviço";
    }
}

}  // namespace

std::string transport_failure_text(int curl_code, const std::string& curl_text) {
    // A refused connection whose curl_text is "Connection refused" reads "Não foi possível
    // conectar ao serviço (Connection refused)".
    return std::string(portuguese_text(curl_code)) + " (" + curl_text + ")";
}

}  // namespace quilmora::service::detail

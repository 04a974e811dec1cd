/*
 * Makes one libcurl share handle for connections, DNS results and TLS sessions, and frees it with
 * the session. Construction ends with a fully configured handle or throws TransportError.
 */
#include "synchronizer/service/post_session.h"

#include <curl/curl.h>

#include "synchronizer/service/curl_transfer.h"
#include "synchronizer/service/http_answer.h"

namespace quilmora::service {

PostSession::PostSession(ServiceClock* clock) : clock_(clock) {
    detail::ensure_curl_global_init();
    CURLSH* share = curl_share_init();
    if (share == nullptr) throw TransportError("libcurl: não foi possível criar as conexões compartilhadas");
    // One thread uses the session, so no locks are needed.
    for (const curl_lock_data data : {CURL_LOCK_DATA_CONNECT, CURL_LOCK_DATA_DNS, CURL_LOCK_DATA_SSL_SESSION}) {
        if (curl_share_setopt(share, CURLSHOPT_SHARE, data) != CURLSHE_OK) {
            // The destructor does not run for a constructor that throws, so the handle has to be
            // freed here.
            curl_share_cleanup(share);
            throw TransportError("libcurl: conexões compartilhadas não suportadas");
        }
    }
    share_ = share;
}

PostSession::~PostSession() { curl_share_cleanup(static_cast<CURLSH*>(share_)); }

}  // namespace quilmora::service

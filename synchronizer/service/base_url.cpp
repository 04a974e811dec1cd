/*
 * Picks the base URL for a selection and moves the selection on after an error; neither function
 * keeps state, so the caller stores the result.
 */
#include "synchronizer/service/base_url.h"

namespace quilmora::service {

std::string coleta_Url_Base(int qualUrlColeta, const BaseUrlSettings& urls, const std::string& current) {
    switch (qualUrlColeta) {
    case 1:
        return urls.urlBase.empty() ? kDefaultBaseUrl : urls.urlBase;
    case 2:
        return urls.urlBase2.empty() ? urls.urlBase : urls.urlBase2;
    case 3:
        return urls.urlBase3.empty() ? urls.urlBase : urls.urlBase3;
    case 4:
        return urls.urlBase4.empty() ? urls.urlBase : urls.urlBase4;
    default:
        return current;
    }
}

int trata_erro_url(int qualUrlColeta, int erroIn) {
    if (erroIn != 500 && erroIn != 408) return qualUrlColeta;
    // A selection outside 1 to 4 restarts the cycle: 4 and 7 both give 1.
    return qualUrlColeta >= 4 || qualUrlColeta < 1 ? 1 : qualUrlColeta + 1;
}

}  // namespace quilmora::service

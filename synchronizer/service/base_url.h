#pragma once
// Which of the four configured base URLs the requests go to, and the move to
// the next one after a server error.

#include <string>

namespace quilmora::service {

// Used when the first base URL setting is empty and the first one is selected.
inline constexpr const char* kDefaultBaseUrl = "http://homologacion.quilmora.com/";

struct BaseUrlSettings {
    std::string urlBase;
    std::string urlBase2;
    std::string urlBase3;
    std::string urlBase4;
};

// The base URL for selection `qualUrlColeta` (1 to 4). Selection 1 falls back
// to the default when the first URL is empty; 2 to 4 fall back to the first URL
// (without the default) when their own is empty; any other selection keeps
// `current`.
std::string coleta_Url_Base(int qualUrlColeta, const BaseUrlSettings& urls, const std::string& current);

// The base URL the jobs send to and which of the four settings it comes
// from. A post answered with 500 or 408 moves the selection on; the base URL
// follows it at the next loading of the settings.
struct BaseUrlInUse {
    int qualUrlColeta = 1;
    std::string URL_BASE;
};

// The selection after an answer with status `erroIn`: 500 and 408 move it on
// in the cycle 1, 2, 3, 4, 1; every other status keeps it.
int trata_erro_url(int qualUrlColeta, int erroIn);

}  // namespace quilmora::service

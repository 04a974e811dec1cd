/*
 * Builds each request's relative path by joining ids between fixed segments; movements, closings
 * and their resend requests share one store prefix, while promotions have a root of their own.
 */
#include "synchronizer/service/request_paths.h"

namespace quilmora::service {
namespace {

// Company "12" and store "3" give "api-minoristas/api/v2/minoristas/12/locales/3". There is no
// slash at either end, so each suffix appended to it starts with one.
std::string store_path(const std::string& idEmpresa, const std::string& idLocal) {
    return "api-minoristas/api/v2/minoristas/" + idEmpresa + "/locales/" + idLocal;
}

}  // namespace

std::string movimientos_path(const std::string& idEmpresa, const std::string& idLocal, const std::string& caixa) {
    return store_path(idEmpresa, idLocal) + "/cajas/" + caixa + "/movimientos";
}

std::string cierres_diarios_path(const std::string& idEmpresa, const std::string& idLocal, const std::string& caixa) {
    return store_path(idEmpresa, idLocal) + "/cajas/" + caixa + "/cierresDiarios";
}

std::string solicitudes_movimientos_path(const std::string& idEmpresa, const std::string& idLocal) {
    return store_path(idEmpresa, idLocal) + "/solicitudes/movimientos";
}

std::string solicitudes_cierres_path(const std::string& idEmpresa, const std::string& idLocal) {
    return store_path(idEmpresa, idLocal) + "/solicitudes/cierresDiarios";
}

// Does not use store_path, so a change to that prefix leaves this path as it is.
std::string promociones_path(const std::string& idEmpresa, const std::string& idLocal) {
    return "pmkt-rest-api/minoristas/" + idEmpresa + "/locales/" + idLocal + "/promocionesConLimitePorTicket";
}

}  // namespace quilmora::service

#pragma once
// The paths of the service's requests, relative to the base URL. Company id,
// store id and register are written as given.

#include <string>

namespace quilmora::service {

// POST of a sale or cancellation movement.
std::string movimientos_path(const std::string& idEmpresa, const std::string& idLocal, const std::string& caixa);
// POST of a daily closing.
std::string cierres_diarios_path(const std::string& idEmpresa, const std::string& idLocal, const std::string& caixa);
// GET of the sales and closing resend requests.
std::string solicitudes_movimientos_path(const std::string& idEmpresa, const std::string& idLocal);
std::string solicitudes_cierres_path(const std::string& idEmpresa, const std::string& idLocal);
// GET of the store's promotions.
std::string promociones_path(const std::string& idEmpresa, const std::string& idLocal);

}  // namespace quilmora::service

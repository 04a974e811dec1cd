/*
 * Compares the path builders' results with paths written out in full; none starts with a slash,
 * since the base URL already ends in one.
 */
#include "synchronizer/service/request_paths.h"

#include <gtest/gtest.h>

namespace quilmora::service {
namespace {

TEST(RequestPaths, EveryRequestOfTheService) {
    // The three ids differ so that swapped arguments show: 5 belongs after minoristas, 1 after
    // locales and 3 after cajas.
    EXPECT_EQ(movimientos_path("5", "1", "3"), "api-minoristas/api/v2/minoristas/5/locales/1/cajas/3/movimientos");
    EXPECT_EQ(cierres_diarios_path("5", "1", "2"),
              "api-minoristas/api/v2/minoristas/5/locales/1/cajas/2/cierresDiarios");
    EXPECT_EQ(solicitudes_movimientos_path("5", "1"),
              "api-minoristas/api/v2/minoristas/5/locales/1/solicitudes/movimientos");
    EXPECT_EQ(solicitudes_cierres_path("5", "1"),
              "api-minoristas/api/v2/minoristas/5/locales/1/solicitudes/cierresDiarios");
    EXPECT_EQ(promociones_path("5", "1"), "pmkt-rest-api/minoristas/5/locales/1/promocionesConLimitePorTicket");
}

}  // namespace
}  // namespace quilmora::service

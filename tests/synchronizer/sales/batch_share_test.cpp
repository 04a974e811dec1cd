/*
 * Checks the limit per register that cota_por_caixa returns for the waiting counts and 400 places.
 */
#include "synchronizer/sales/batch_share.h"

#include <gtest/gtest.h>

#include <vector>

namespace quilmora::sales {
namespace {

TEST(CotaPorCaixa, EachRegisterGetsItsWaitingUpToALikeShareOfTheRest) {
    struct Case {
        const char* name;
        std::vector<long long> aguardando;
        long long cota;
    };
    // For {5, 1000, 300, 20}, 5 and 20 fit whole, leaving 375 for two registers: 187, rounded
    // down. With 500 registers, 400/500 would round to 0, yet 1 is expected.
    const std::vector<Case> cases = {
        {"everything fits", {10, 200, 150}, 400},
        {"nothing waits", {}, 400},
        {"one register floods, another has few", {450, 10}, 390},
        {"two flood alike", {450, 450}, 200},
        {"the few first, the rest shared", {5, 1000, 300, 20}, 187},
        {"more registers than places", std::vector<long long>(500, 1), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cota_por_caixa(c.aguardando, 400), c.cota);
    }
}

}  // namespace
}  // namespace quilmora::sales

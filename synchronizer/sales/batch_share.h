#pragma once
// How the documents of one cycle are shared between the registers.

#include <vector>

namespace quilmora::sales {

// The most documents one register may take of a cycle of `limite`, given the
// documents each register has waiting: the largest share that leaves room,
// within `limite`, for every register's own waiting documents up to that
// share. A register with hundreds waiting (one the service keeps refusing
// for a passing reason) thus cannot take every place of the cycle from the
// others. `limite` itself when everything waiting fits; at least 1.
long long cota_por_caixa(std::vector<long long> aguardando, long long limite);

}  // namespace quilmora::sales

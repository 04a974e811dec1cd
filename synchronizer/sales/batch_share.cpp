#include "synchronizer/sales/batch_share.h"

#include <algorithm>

namespace quilmora::sales {

long long cota_por_caixa(std::vector<long long> aguardando, long long limite) {
    std::sort(aguardando.begin(), aguardando.end());
    long long resto = limite;
    for (std::size_t i = 0; i < aguardando.size(); ++i) {
        const long long caixas = static_cast<long long>(aguardando.size() - i);
        // Every register from here on has at least this many waiting: they
        // share what is left alike.
        if (aguardando[i] * caixas > resto) return std::max(1LL, resto / caixas);
        resto -= aguardando[i];
    }
    return limite;
}

}  // namespace quilmora::sales

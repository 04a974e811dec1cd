#pragma once
// The activity operations with which the posting cycle and the daily closing
// record a post the service accepted, each followed by the row, or by the day
// and register. The status finds the last accepted post in the activity
// journal by them.

namespace quilmora::sales {

inline constexpr const char* kGravacaoVenda = "Gravação venda: ";
inline constexpr const char* kVendaCanceladaP1 = "Venda cancelada p.1 (+): ";
inline constexpr const char* kVendaCanceladaP2 = "Venda cancelada p.2 (-): ";
inline constexpr const char* kFechamento = "Fechamento: ";

inline constexpr const char* kEnviosAceitos[] = {kGravacaoVenda, kVendaCanceladaP1, kVendaCanceladaP2, kFechamento};

}  // namespace quilmora::sales

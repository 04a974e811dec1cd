#pragma once
// The entry points of the synchronizer's jobs and the two timers of its main
// loop. The scheduler calls them; the program wires in the real ones.

#include <string>

namespace shell {

class Jobs {
public:
    virtual ~Jobs() = default;
    virtual void PostVendas(const std::string& qualVenda, const std::string& nCaixaIn) = 0;
    virtual void Envia_fechamento_dia_anterior(const std::string& qualData, const std::string& qualCx) = 0;
    virtual void GetPromocoes() = 0;
    virtual void Trata_leitura_Json() = 0;
    virtual void GetReenvio_Vendas() = 0;
    virtual void GetReenvio_Fecha() = 0;
};

// The scheduler tick timer and the ping answer timer of the main loop.
class TimerControl {
public:
    virtual ~TimerControl() = default;
    // Switches both timers on or off; switching on starts their intervals anew.
    virtual void habilTimer(bool HabilitaIn) = 0;
    // Switches the ping answer timer alone, while the tick timer stays as it is.
    virtual void habilPing(bool HabilitaIn) = 0;
    // The interval of the scheduler tick timer, in milliseconds.
    virtual void set_tick_interval(int milliseconds) = 0;
};

inline constexpr int kFirstTickMilliseconds = 10000;
inline constexpr int kTickMilliseconds = 30000;
inline constexpr int kPingMilliseconds = 20000;

}  // namespace shell

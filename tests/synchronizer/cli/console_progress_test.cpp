/*
 * Feeds timed progress texts to ConsoleProgress through a counter in place of a clock and compares
 * the printed lines.
 */
#include "synchronizer/cli/console_progress.h"

#include <gtest/gtest.h>

#include <sstream>

namespace quilmora::cli {
namespace {

TEST(ConsoleProgress, PrintsAtMostOnceASecondAndNothingForAJobsEnd) {
    std::ostringstream out;
    ConsoleProgress::Milliseconds now = 0;
    ConsoleProgress progress(out, [&] { return now; });
    const struct {
        ConsoleProgress::Milliseconds at;
        const char* texto;
    } steps[] = {{0, "Enviando vendas: 1 de 400"},   {400, "Enviando vendas: 2 de 400"},
                 {999, "Enviando vendas: 3 de 400"}, {1000, "Enviando vendas: 4 de 400"},
                 {1500, ""},                         {2600, "Fechamento: 09/11/2020 / Cx: 1"}};
    // After the line at 0, 400 and 999 come too early and 1000 prints. The empty text prints no
    // blank line, and 2600 is 1600 ms after the last line.
    for (const auto& step : steps) {
        now = step.at;
        progress.show(step.texto);
    }
    EXPECT_EQ(out.str(), "Enviando vendas: 1 de 400\nEnviando vendas: 4 de 400\nFechamento: 09/11/2020 / Cx: 1\n");
}

}  // namespace
}  // namespace quilmora::cli

#include "synchronizer/service/authorization.h"

#include <gtest/gtest.h>

namespace quilmora::service {
namespace {

TEST(Autentica, EncodesTheWindows1252BytesOfUserColonPassword) {
    struct Case {
        const char* usuario;
        const char* senha;
        const char* expected;
    };
    const Case cases[] = {
        {"", "", "Basic Og=="},                              // the lone colon
        {"usuario", "senha", "Basic dXN1YXJpbzpzZW5oYQ=="},
        {"José", "senha", "Basic Sm9z6TpzZW5oYQ=="},         // é as the one byte E9, not C3 A9
    };
    for (const auto& c : cases) EXPECT_EQ(Autentica(c.usuario, c.senha), c.expected) << c.usuario;
}

}  // namespace
}  // namespace quilmora::service

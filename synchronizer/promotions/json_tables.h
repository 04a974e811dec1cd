#pragma once
// The five in-memory tables that receive the service's JSON arrays: the
// promotions, one promotion's detail, the groups of one side of a detail, the
// articles of one group, and the resend requests. The program owns one set;
// the storage of the promotions and the resend requests fill them, and the
// test pages show them.

#include "synchronizer/promotions/json_table.h"

namespace quilmora::promotions {

struct JsonTables {
    JsonTables();

    JsonTable tblJson1;  // promotions
    JsonTable tblJson2;  // one promotion's detail
    JsonTable tblJson3;  // groups of one side (condition or benefit)
    JsonTable tblJson4;  // articles of one group
    JsonTable tblJson5;  // resend requests
};

}  // namespace quilmora::promotions

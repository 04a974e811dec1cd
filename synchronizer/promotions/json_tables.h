#pragma once
// The five in-memory tables that receive the service's JSON arrays: the
// promotions, one promotion's detail, the groups of one side of a detail, the
// articles of one group, and the resend requests. The program owns one set;
// the storage of the promotions and the resend requests fill them, and the
// test pages show them.

#include "synchronizer/json/json_table.h"

namespace quilmora::promotions {

struct JsonTables {
    JsonTables();

    json::JsonTable tblJson1;  // promotions
    json::JsonTable tblJson2;  // one promotion's detail
    json::JsonTable tblJson3;  // groups of one side (condition or benefit)
    json::JsonTable tblJson4;  // articles of one group
    json::JsonTable tblJson5;  // resend requests
};

}  // namespace quilmora::promotions

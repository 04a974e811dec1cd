#pragma once
// What a job is given to do: which rows a posting cycle posts, which days a
// closing run closes.

#include <optional>
#include <string>
#include <variant>

#include "common/dates.h"

namespace quilmora::jobs {

// What a posting cycle posts: the rows waiting to be posted, the rows the
// service refused, or every row of one day.
struct PendingRows {};
struct RefusedRows {};
struct DayRows {
    common::Date dia;
    std::optional<std::string> caixa;  // digits: the sales of this register only
};
using PostingMode = std::variant<PendingRows, RefusedRows, DayRows>;

// The closing of every day still to close, from the day after the last
// closing date up to yesterday.
struct PendingDays {};

// The days a closing run closes: the pending ones, or one given day.
using ClosingDays = std::variant<PendingDays, common::Date>;

}  // namespace quilmora::jobs

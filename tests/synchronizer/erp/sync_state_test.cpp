#include "synchronizer/erp/sync_state.h"

#include <gtest/gtest.h>

namespace quilmora::erp {
namespace {

// The numbers are the ERP's: its other programs write and read them too.
TEST(SyncState, EachStateIsTheNumberTheErpStores) {
    EXPECT_EQ(state_number(SyncState::Pending), 1);
    EXPECT_EQ(state_number(SyncState::Accepted), 2);
    EXPECT_EQ(state_number(SyncState::Refused), 3);
    EXPECT_EQ(state_number(SyncState::PaymentTextCarrier), 99);
    EXPECT_EQ(state_text(SyncState::Refused), "3");
    EXPECT_EQ(state_text(SyncState::PaymentTextCarrier), "99");
}

}  // namespace
}  // namespace quilmora::erp

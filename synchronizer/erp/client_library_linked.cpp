/*
 * Binds the two client entry points at link time, in one shared table.
 */
#include "synchronizer/erp/client_library.h"

namespace quilmora::erp::fb {

const ClientLibrary& client_library() {
    static const ClientLibrary linked{&Firebird::fb_get_master_interface, &fb_sqlstate};
    return linked;
}

}  // namespace quilmora::erp::fb

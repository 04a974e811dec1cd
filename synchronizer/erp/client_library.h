#pragma once
// The two functions of the Firebird client library that the program calls by
// name; everything else is reached through the interfaces they give. Linux
// links the library; Windows loads fbclient.dll when a job first needs it, so
// that a computer without the client still starts, and its jobs say what is
// missing. Only the sources of this folder include it.

#include <firebird/Interface.h>

namespace quilmora::erp::fb {

struct ClientLibrary {
    decltype(&Firebird::fb_get_master_interface) get_master_interface;
    decltype(&fb_sqlstate) sqlstate;
};

// Throws DatabaseError naming the library when it cannot be loaded or lacks
// one of the two functions; the next call tries again.
const ClientLibrary& client_library();

}  // namespace quilmora::erp::fb

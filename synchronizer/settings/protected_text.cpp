/*
 * Tells a sealed password from a plain one by its leading prefix alone, without opening it.
 */
#include "synchronizer/settings/protected_text.h"

namespace quilmora::settings {

bool is_protected_form(const std::string& stored) {
    for (const char* prefix : {kDpapiForm, kMachineKeyForm, kKeyFileForm}) {
        if (stored.rfind(prefix, 0) == 0) return true;
    }
    return false;
}

}  // namespace quilmora::settings

// SPDX-License-Identifier: MIT
#include "Remove/PutBackItem.h"

namespace dustwick {

// Every path returns a name, because the `failed` case falls out of the switch to the final
// return. That return also answers "failed" for any value outside the listed enumerators.
std::string_view PutBackItem::name(Result result) {
    switch (result) {
    case Result::putBack:
        return "putBack";
    case Result::wouldPutBack:
        return "wouldPutBack";
    case Result::gone:
        return "gone";
    case Result::placeTaken:
        return "placeTaken";
    case Result::systemItem:
        return "systemItem";
    case Result::failed:
        break;
    }
    return "failed";
}

} // namespace dustwick

/*
 * A successful setlocale is not enough, so each try also asks nl_langinfo for the codeset of the
 * locale just set.
 */
#include "terminal/text_locale.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>

bool useUtf8Characters() {
    const auto isUtf8 = [] { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; };
    if (std::setlocale(LC_CTYPE, "") != nullptr && isUtf8()) {
        return true;
    }
    return std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr && isUtf8();
}

/*
 * Checks text against kEmailPattern with PCRE2. The pattern is compiled on the first check and
 * reused by later ones, while each check makes its own match data.
 */
#include "game/social/EmailPattern.h"

#include "platform/engine/core/Log.h"

// Must stand before the include: it makes the generic pcre2_ names mean the 8-bit functions.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>

namespace pool::game {

namespace {

struct CodeDeleter {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchDataDeleter {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

/// The compiled pattern, made once; null (with a log line) if PCRE2 refuses it.
const pcre2_code* emailCode() {
    // A failed compile is kept as well, so the error is logged once and later checks just return
    // false.
    static const std::unique_ptr<pcre2_code, CodeDeleter> code = [] {
        int error = 0;
        PCRE2_SIZE offset = 0;
        pcre2_code* compiled = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(kEmailPattern.data()), kEmailPattern.size(),
                                             PCRE2_UTF | PCRE2_UCP, &error, &offset, nullptr);
        if (!compiled) {
            PCRE2_UCHAR message[256];
            pcre2_get_error_message(error, message, sizeof message);
            log::error("the e-mail pattern does not compile at {}: {}", offset, reinterpret_cast<char*>(message));
        }
        return std::unique_ptr<pcre2_code, CodeDeleter>(compiled);
    }();
    return code.get();
}

}  // namespace

bool isValidEmail(std::string_view text) {
    const pcre2_code* code = emailCode();
    if (!code) return false;
    std::unique_ptr<pcre2_match_data, MatchDataDeleter> match(pcre2_match_data_create_from_pattern(code, nullptr));
    int result = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0, match.get(), nullptr);
    // PCRE2 returns a negative number both for no match and for errors such as invalid UTF-8, so
    // either one makes the text invalid.
    return result >= 0;
}

}  // namespace pool::game

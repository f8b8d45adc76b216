#include "database/collation/JapaneseCollation.h"

#include "database/collation/HalfWidthKana.h"

// SQLite's header for its constants only: the calls come in SqliteCalls.
#include <algorithm>
#include <array>
#include <cstring>
#include <sqlite3.h>
#include <string>
#include <unicode/ucol.h>
#include <unicode/utf8.h>

namespace JapaneseCollation {

namespace {

// The half-width fold (database/collation/HalfWidthKana.h) turns a half-width
// character into one of three UTF-8 bytes, as long as the character itself,
// so a text is folded in place before it is compared.
using HalfWidthKana::First;

struct Order {
    UCollator *collator = nullptr;
    std::array<std::array<char, 3>, HalfWidthKana::Count> fullWidth{};
};

void destroyOrder(void *context)
{
    Order *order = static_cast<Order *>(context);
    ucol_close(order->collator);
    delete order;
}

// U+FF61..U+FF9F are EF BD A1..EF BD BF and EF BE 80..EF BE 9F.
inline bool isHalfWidthAt(const unsigned char *p)
{
    return p[0] == 0xEF && ((p[1] == 0xBD && p[2] >= 0xA1) || (p[1] == 0xBE && p[2] <= 0x9F));
}

bool hasHalfWidth(const unsigned char *text, int length)
{
    for (int i = 0; i + 2 < length; ++i) {
        if (text[i] == 0xEF && isHalfWidthAt(text + i))
            return true;
    }
    return false;
}

void toFullWidth(const Order &order, std::string &text)
{
    unsigned char *p = reinterpret_cast<unsigned char *>(text.data());
    const std::size_t length = text.size();
    for (std::size_t i = 0; i + 2 < length;) {
        if (isHalfWidthAt(p + i)) {
            const char32_t c = ((p[i + 1] & 0x3F) << 6 | (p[i + 2] & 0x3F)) | 0xF000;
            std::memcpy(p + i, order.fullWidth[c - First].data(), 3);
            i += 3;
        } else {
            ++i;
        }
    }
}

int compare(void *context, int length1, const void *text1, int length2, const void *text2)
{
    const Order &order = *static_cast<const Order *>(context);
    const char *a = static_cast<const char *>(text1);
    const char *b = static_cast<const char *>(text2);
    std::string wideA, wideB;
    if (hasHalfWidth(static_cast<const unsigned char *>(text1), length1)) {
        wideA.assign(a, std::size_t(length1));
        toFullWidth(order, wideA);
        a = wideA.data();
    }
    if (hasHalfWidth(static_cast<const unsigned char *>(text2), length2)) {
        wideB.assign(b, std::size_t(length2));
        toFullWidth(order, wideB);
        b = wideB.data();
    }
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result = ucol_strcollUTF8(order.collator, a, length1, b, length2, &status);
    if (U_SUCCESS(status))
        return int(result);
    // ICU reads ill-formed UTF-8 as replacement characters and does not fail
    // on it; should it fail all the same, the bytes decide, so that the order
    // stays a total one and an index built on it stays sound.
    const int common = std::memcmp(text1, text2, std::size_t(std::min(length1, length2)));
    return common != 0 ? common : (length1 > length2) - (length1 < length2);
}

// The fold's forms as UTF-8.
bool fillFullWidth(Order &order)
{
    const HalfWidthKana::Fold &fold = HalfWidthKana::fold();
    if (!fold.ok)
        return false;
    for (std::size_t i = 0; i < HalfWidthKana::Count; ++i) {
        const UChar32 c = fold.fullWidth[i];
        if (U8_LENGTH(c) != 3)
            return false;
        uint8_t bytes[3];
        int32_t offset = 0;
        UBool error = false;
        U8_APPEND(bytes, offset, 3, c, error);
        if (error)
            return false;
        std::memcpy(order.fullWidth[i].data(), bytes, 3);
    }
    return true;
}

int fail(const SqliteCalls &calls, char **errorMessage, int code, const char *what, const char *detail)
{
    if (errorMessage)
        *errorMessage = calls.mprintf("%s: %s", what, detail);
    return code;
}

} // namespace

int registerWith(sqlite3 *db, const SqliteCalls &calls, char **errorMessage)
{
    Order *order = new Order;
    UErrorCode status = U_ZERO_ERROR;
    order->collator = ucol_open("ja", &status);
    // A missing "ja" tailoring would quietly fall back to the root order.
    if (U_SUCCESS(status) && status == U_USING_DEFAULT_WARNING)
        status = U_MISSING_RESOURCE_ERROR;
    if (U_SUCCESS(status)) {
        ucol_setStrength(order->collator, UCOL_SECONDARY);
        // Decomposed and composed kana (か + U+3099 and が) are one text.
        ucol_setAttribute(order->collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    }
    if (U_FAILURE(status)) {
        destroyOrder(order);
        return fail(calls, errorMessage, SQLITE_ERROR, "cannot open the Japanese collator",
                    u_errorName(status));
    }
    if (!fillFullWidth(*order)) {
        destroyOrder(order);
        return fail(calls, errorMessage, SQLITE_ERROR, "cannot read the half-width kana forms", "ICU data");
    }
    const int rc = calls.create_collation_v2(db, Name, SQLITE_UTF8, order, compare, destroyOrder);
    if (rc != SQLITE_OK) {
        // On failure SQLite does not call the destructor itself.
        destroyOrder(order);
        return fail(calls, errorMessage, rc, "cannot register the Japanese collation", calls.errmsg(db));
    }
    return SQLITE_OK;
}

} // namespace JapaneseCollation

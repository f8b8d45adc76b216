/*
 * Builds the fold table from ICU's raw decompositions, one character at a time, and marks it ok
 * only once the whole range has passed.
 */
#include "database/collation/HalfWidthKana.h"

#include <unicode/unorm2.h>
#include <unicode/utf16.h>

namespace HalfWidthKana {

namespace {

Fold readFold()
{
    Fold result;
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2 *nfkc = unorm2_getNFKCInstance(&status);
    if (U_FAILURE(status))
        return result;
    for (char32_t c = First; c <= Last; ++c) {
        UChar decomposition[4];
        status = U_ZERO_ERROR;
        // A character without a decomposition gives a negative length, so the length test catches
        // it too.
        const int32_t length = unorm2_getRawDecomposition(nfkc, UChar32(c), decomposition, 4, &status);
        // One BMP character each, never a surrogate: the folds keep a text's length.
        if (U_FAILURE(status) || length != 1 || U16_IS_SURROGATE(decomposition[0]))
            return result;
        result.fullWidth[c - First] = decomposition[0];
    }
    result.ok = true;
    return result;
}

} // namespace

const Fold &fold()
{
    // Initialised once even under concurrent first calls; a failed read is kept too, not retried.
    static const Fold read = readFold();
    return read;
}

} // namespace HalfWidthKana

#pragma once

#include <array>

/// The fold of half-width katakana that the schedule database's Japanese
/// equality and order rest on, in one table for every engine: the SQLite
/// collation applies it before ICU compares, and the server's fold function
/// is written from it, so the two cannot fold differently.
///
/// ICU keeps a half-width voiced mark as a sign of its own (ｸﾞ is ｸ followed
/// by a mark), and a half-width prolonged sound mark does not lengthen the
/// kana before it, so "ｸﾞﾙｰﾌﾟ" would not meet "グループ" at secondary
/// strength. Each character of U+FF61 to U+FF9F has a one-character
/// compatibility form: the full-width kana or punctuation, and for ﾞ and ﾟ
/// the combining voiced and semi-voiced marks U+3099 and U+309A. Those forms,
/// and no other compatibility mapping (NFKC as a whole would merge S and ſ,
/// 一 and ⼀), make the fold.
namespace HalfWidthKana {

inline constexpr char32_t First = 0xFF61;
inline constexpr char32_t Last = 0xFF9F;
inline constexpr std::size_t Count = Last - First + 1;

/// The full-width form of each half-width character, fullWidth[c - First].
struct Fold {
    bool ok = false; ///< false when ICU's data lacks a form (then do not fold at all)
    std::array<char16_t, Count> fullWidth{};
};

/// The fold, read once from ICU's own compatibility data rather than typed
/// out here.
const Fold &fold();

} // namespace HalfWidthKana

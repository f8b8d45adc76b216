#pragma once

#include "colours/Contrast.h"
#include "colours/Scheme.h"
#include "files/Failure.h"

#include <QString>

/// The sentences about colours that a user reads: the names of the colour
/// settings, the contrast verdicts and why a file is no scheme.
namespace ColourWords {

/// The setting of colour slot i as the window names it: its group, then its
/// caption ("スケジュール部＞他ユーザデータ＞文字").
QString slotName(int slot);

/// The foreground of a pair: its setting, or for the detail pane's text,
/// which is no setting, what it is.
QString foreName(const Contrast::Pair &pair);

/// A colour as a user reads it: #RRGGBB, and for a system colour its index
/// and the colour it was resolved to.
QString colourName(OleColor::Value value, const QColor &resolved);

/// A ratio as it is shown: two decimals, "1.73 : 1".
QString ratioText(double ratio);

/// The verdict of a pair: 「読みやすい」, or 「読みにくい、4.5 以上が目安」.
QString verdictText(const Contrast::Verdict &verdict);

/// Why a file is no scheme, with its line: 「3 行目：…」.
QString schemeProblem(const SchemeFile::Problem &problem);

/// Why a file could not be read or written: our sentence for a refusal of
/// the files layer, the system's words otherwise.
QString fileFailure(const Failure &failure, qint64 maxBytes);

} // namespace ColourWords

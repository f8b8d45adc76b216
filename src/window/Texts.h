#pragma once

#include "texts/ColourNames.h"
#include "texts/FailureWords.h"
#include "texts/HandOffWords.h"
#include "texts/Program.h"
#include "texts/ServerWords.h"

#include <QString>

/// The sentences a user reads (texts/), and what only the window can say:
/// the captions its controls are known by.
namespace Texts {

/// The caption a setting is known by on screen, for a setting's key:
/// "接続するデータベースのパス\ファイル名" for DBPath, "行数" for Maxrow, a
/// swatch's "group＞label", an option box's caption. A value that is
/// only carried through is named by its key.
QString settingCaption(const QString &key);

} // namespace Texts

#pragma once

#include "platform/OleColor.h"
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QString>

/// Sentences of the window that more than one place needs, or that turn
/// what the platform layer reports (kinds of failure, colour values) into
/// words. The Japanese texts are the source texts of the translations.
class Texts
{
    Q_DECLARE_TR_FUNCTIONS(Texts)

public:
    /// The title of every message box.
    static QString programTitle();

    /// A colour as the user reads it: "#RRGGBB", or "システムカラー: " and the
    /// system colour's name (its index for one the desktop does not know).
    static QString colourName(OleColor::Value value);

    /// Why the running copy could not be brought forward, with the system's
    /// own words after it in brackets, and what the user can do.
    static QString handOffFailure(const SingleInstance::HandOffError &error);

    /// Why this copy cannot tell whether another one runs, with the folder
    /// to look at, and that the window opens all the same.
    static QString guardFailure(const SingleInstance::GuardError &error);
};
